/*
 * Turns what the user typed into a Drive search expression. The text becomes either one exact
 * phrase or a list of words, each escaped and wrapped in a "contains" clause; file type and trash
 * conditions follow, all joined with "and". A text without words gives no query.
 */
#include "DriveQueryBuilder.h"

namespace Pondwick::DriveQueryBuilder {

namespace {

// The field goes in unescaped, so it must be a plain field name; only the words are escaped.
QStringList clausesFor(const QString &field, const QStringList &words)
{
    QStringList clauses;
    for (const auto &word : words)
        clauses.append(field + QStringLiteral(" contains '") + escape(word) + QLatin1Char('\''));
    return clauses;
}

// A space keeps the parts separate: a"b is searched as the two words a and b.
QString withoutDoubleQuotes(QString text)
{
    return text.replace(QLatin1Char('"'), QLatin1Char(' '));
}

} // namespace

const QString &recentlyOpenedQuery()
{
    static const QString query = QStringLiteral("trashed = false and mimeType != '") +
                                 QString(SearchResult::folderMimeType) +
                                 QStringLiteral("' and viewedByMeTime > '2000-01-01T00:00:00'");
    return query;
}

QString escape(const QString &text)
{
    QString escaped = text;
    // Backslashes go first: otherwise the one added before a quote would be doubled and the quote
    // would end the string. For example, it's becomes it\'s.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return escaped;
}

QStringList terms(const QString &text)
{
    QStringList words;
    QString current;
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            if (!current.isEmpty())
                words.append(std::exchange(current, {}));
        } else {
            current.append(ch);
        }
    }
    if (!current.isEmpty())
        words.append(current);
    return words;
}

std::optional<QString> exactPhrase(const QString &text)
{
    const QString trimmedText = text.trimmed(); // QChar::isSpace: Unicode whitespace
    // The length check also rules out a lone quote, which would count as both start and end.
    if (trimmedText.size() <= 2 || !trimmedText.startsWith(QLatin1Char('"')) || !trimmedText.endsWith(QLatin1Char('"')))
        return std::nullopt;
    QString inner = trimmedText.mid(1, trimmedText.size() - 2);
    inner.remove(QLatin1Char('"'));
    const QStringList words = terms(inner);
    if (words.isEmpty())
        return std::nullopt;
    // Runs of whitespace shrink to one space, and inner double quotes are already gone, so the
    // phrase cannot close its own quotes.
    return words.join(QLatin1Char(' '));
}

std::optional<QString> query(const QString &text, SearchMode mode, FileTypeFilter fileType)
{
    QStringList clauses;
    if (mode == SearchMode::IndexedText) {
        if (const auto phrase = exactPhrase(text))
            clauses.append(QStringLiteral("fullText contains '\"") + escape(*phrase) + QStringLiteral("\"'"));
        else
            clauses = clausesFor(QStringLiteral("fullText"), terms(withoutDoubleQuotes(text)));
    } else {
        clauses = clausesFor(QStringLiteral("name"), terms(withoutDoubleQuotes(text)));
    }
    // Checked before the other conditions are added, or a blank text would list every file of the
    // chosen type.
    if (clauses.isEmpty())
        return std::nullopt;

    if (const auto types = mimeTypes(fileType)) {
        QStringList typeClauses;
        for (const auto &type : *types)
            typeClauses.append(QStringLiteral("mimeType = '") + escape(type) + QLatin1Char('\''));
        // Parentheses keep the alternatives together among the "and" clauses: (mimeType = 'a' or
        // mimeType = 'b') and trashed = false.
        if (typeClauses.size() == 1)
            clauses.append(typeClauses.first());
        else if (!typeClauses.isEmpty())
            clauses.append(QLatin1Char('(') + typeClauses.join(QStringLiteral(" or ")) + QLatin1Char(')'));
    }
    clauses.append(QStringLiteral("trashed = false"));
    return clauses.join(QStringLiteral(" and "));
}

} // namespace Pondwick::DriveQueryBuilder
