#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace Pondwick {

// A browser link of a search result, kept as the text Drive sent: checked to be an http or https
// URL when the answer is read, and made a QUrl only when it is used (most links of a page never
// are, and parsing them all took a third of the time of the page's JSON).
class WebLink {
public:
    // The link when the text is an http or https URL that QUrl reads in strict mode; none otherwise.
    static std::optional<WebLink> fromText(const QString &text);

    // Any URL; for callers and tests that have one.
    WebLink(const QUrl &url) : m_text(url.toString(QUrl::FullyEncoded)) {}

    QUrl url() const { return QUrl(m_text, QUrl::StrictMode); }
    operator QUrl() const { return url(); }
    QString toString(QUrl::FormattingOptions options = QUrl::PrettyDecoded) const { return url().toString(options); }
    const QString &text() const { return m_text; }

    // The same URL, whatever the spelling (a scheme in capitals, for example).
    bool operator==(const WebLink &other) const { return m_text == other.m_text || url() == other.url(); }

private:
    explicit WebLink(QString text) : m_text(std::move(text)) {}

    QString m_text;
};

} // namespace Pondwick
