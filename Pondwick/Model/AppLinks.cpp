#include "AppLinks.h"

namespace Pondwick::AppLinks {

// The maker's site is a setting of the build (see Pondwick/CMakeLists.txt).
QUrl website()
{
    return QUrl(QStringLiteral(PONDWICK_MAKER_SITE "/pondwick/"));
}

QUrl privacyPolicy()
{
    return QUrl(QStringLiteral(PONDWICK_MAKER_SITE "/pondwick/privacy/"));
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
