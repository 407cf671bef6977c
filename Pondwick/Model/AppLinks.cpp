#include "AppLinks.h"

namespace Pondwick::AppLinks {

// The product's own pages are settings of the build (see Pondwick/CMakeLists.txt).
QUrl website()
{
    return QUrl(QStringLiteral(PONDWICK_WEBSITE_URL));
}

QUrl privacyPolicy()
{
    return QUrl(QStringLiteral(PONDWICK_PRIVACY_URL));
}

QUrl googleDriveRecent()
{
    return QUrl(QStringLiteral("https://drive.google.com/drive/recent"));
}

QUrl googleDriveTrash()
{
    return QUrl(QStringLiteral("https://drive.google.com/drive/trash"));
}

QUrl googleConnections()
{
    return QUrl(QStringLiteral("https://myaccount.google.com/connections"));
}

} // namespace Pondwick::AppLinks
