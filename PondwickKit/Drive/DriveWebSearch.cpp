/*
 * Builds the link that opens a search on Drive's web page, from the trimmed text and an operator
 * for the file type.
 */
#include "DriveWebSearch.h"

namespace Pondwick::DriveWebSearch {

const QString &baseURL()
{
    static const QString url = QStringLiteral("https://drive.google.com/drive/search");
    return url;
}

std::optional<QUrl> url(const QString &text, FileTypeFilter fileType)
{
    QString joined = text.trimmed();
    if (joined.isEmpty())
        return std::nullopt;
    // Added after the blank check, so a file type without text gives no link; "a b" without an
    // operator ends as "?q=a%20b".
    if (const auto op = webSearchOperator(fileType))
        joined += QLatin1Char(' ') + *op;
    // toPercentEncoding leaves exactly the unreserved set (letters, digits, "-._~") as it is.
    const QByteArray encoded = joined.toUtf8().toPercentEncoding();
    const QUrl link(baseURL() + QStringLiteral("?q=") + QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

} // namespace Pondwick::DriveWebSearch
