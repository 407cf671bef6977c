#include "Model/AppEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace Pondwick {

namespace {

constexpr int fileManagerTimeout = 5000; // ms; the file manager may have to start first

void openFolderOf(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

bool AppEnvironment::openInBrowser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QCoro::Task<std::optional<QString>> AppEnvironment::noAccountEmail(std::stop_token)
{
    co_return std::nullopt;
}

void AppEnvironment::revealInFileManager(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous, so that a slow file manager never freezes the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, fileManagerTimeout));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *finished) {
        if (finished->isError())
            openFolderOf(path);
        finished->deleteLater();
    });
}

void AppEnvironment::announceNothing(const QString &)
{
}

} // namespace Pondwick
