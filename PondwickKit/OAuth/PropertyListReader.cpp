/*
 * Turns the bytes of an XML property list into nested QVariants by recursive descent over one
 * stream reader. document() checks the plist wrapper and calls value(), which goes down into
 * dictionary() and array() and is called back by them for nested values. The methods share the
 * reader's position: a value begins on its start element and ends on its own end element. An empty
 * optional at any level is passed straight up, so a partial result is not returned.
 */
#include "PropertyListReader.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace Pondwick {

namespace {

// Deeper nesting than any configuration needs; bounds the recursion on hostile input.
constexpr int maximumDepth = 64;

class Parser {
public:
    explicit Parser(const QByteArray &xml) : m_xml(xml) {}

    std::optional<QVariant> document()
    {
        if (!nextElement() || !m_xml.isStartElement() || m_xml.name() != u"plist")
            return std::nullopt;
        if (!nextElement() || !m_xml.isStartElement())
            return std::nullopt;
        auto top = value(0);
        // The next element after the top value must be the closing plist tag, so a second value
        // beside the first is refused.
        if (!top || !nextElement() || !m_xml.isEndElement())
            return std::nullopt;
        // Nothing but comments and white space may follow.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement() || (m_xml.isCharacters() && !m_xml.isWhitespace()))
                return std::nullopt;
        }
        // atEnd() is also true after a parse error, so the loop above can stop on malformed or
        // cut-off XML; this check tells the two ends apart.
        if (m_xml.hasError())
            return std::nullopt;
        return top;
    }

private:
    // Moves to the next start or end element; false at the end, on an error or on stray text.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    return false;
                break;
            case QXmlStreamReader::EntityReference:
            case QXmlStreamReader::Invalid:
                return false;
            default: // declaration, document type, comments, processing instructions
                break;
            }
        }
        return false;
    }

    // The value whose start element is the current token; on success the reader stands on its
    // end element.
    std::optional<QVariant> value(int depth)
    {
        // The top value has depth 0, so a value at depth 64 is still read and one at depth 65
        // gives none.
        if (depth > maximumDepth)
            return std::nullopt;
        const auto name = m_xml.name();
        if (name == u"dict")
            return dictionary(depth);
        if (name == u"array")
            return array(depth);
        const auto text = elementText();
        if (!text)
            return std::nullopt;
        if (name == u"string")
            return QVariant(*text);
        if (name == u"integer") {
            bool ok = false;
            // Empty text, a fraction such as 1.5 and a number that does not fit 64 bits all leave
            // ok false.
            const qlonglong number = text->trimmed().toLongLong(&ok);
            return ok ? std::optional<QVariant>(number) : std::nullopt;
        }
        if (name == u"real") {
            bool ok = false;
            const double number = text->trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(number) : std::nullopt;
        }
        if (name == u"true" || name == u"false") {
            if (!text->trimmed().isEmpty())
                return std::nullopt;
            return QVariant(name == u"true");
        }
        if (name == u"date") {
            const auto date = QDateTime::fromString(text->trimmed(), Qt::ISODate);
            return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
        }
        if (name == u"data") {
            QByteArray encoded = text->toLatin1();
            // Base64 in a property list is often wrapped and indented. The strict decoding below
            // would stop at that white space, so it is removed first.
            encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? std::optional<QVariant>(*decoded) : std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<QString> elementText()
    {
        // A child element inside the text raises a reader error, which the check below turns into
        // none.
        QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return std::nullopt;
        return text;
    }

    std::optional<QVariant> dictionary(int depth)
    {
        QVariantMap entries;
        while (nextElement()) {
            // Keys and values consume their own end tags, so an end element seen here closes this
            // dictionary.
            if (m_xml.isEndElement())
                return QVariant(entries);
            if (m_xml.name() != u"key")
                return std::nullopt;
            const auto key = elementText();
            // A key directly followed by the closing dict tag has no value and is refused.
            if (!key || !nextElement() || !m_xml.isStartElement())
                return std::nullopt;
            auto entry = value(depth + 1);
            if (!entry)
                return std::nullopt;
            // When a key is repeated, the later value replaces the earlier one.
            entries.insert(*key, *entry);
        }
        return std::nullopt;
    }

    std::optional<QVariant> array(int depth)
    {
        QVariantList items;
        while (nextElement()) {
            if (m_xml.isEndElement())
                return QVariant(items);
            auto item = value(depth + 1);
            if (!item)
                return std::nullopt;
            items.append(*item);
        }
        return std::nullopt;
    }

    QXmlStreamReader m_xml;
};

} // namespace

std::optional<QVariant> PropertyListReader::read(const QByteArray &xml)
{
    return Parser(xml).document();
}

} // namespace Pondwick
