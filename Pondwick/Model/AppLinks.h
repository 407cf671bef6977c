/*
 * Declares functions that return fixed web addresses, built on each call.
 */
#pragma once

#include <QUrl>

namespace Pondwick::AppLinks {

QUrl website();
QUrl privacyPolicy();
QUrl googleDriveRecent();
QUrl googleDriveTrash();
QUrl googleConnections();

} // namespace Pondwick::AppLinks
