#include "Shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pondwick {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "pondwick.shell")

const QString socketName = QStringLiteral("instance");
const QString lockName = QStringLiteral("instance.lock");

// The peer of a local connection runs as this process's user.
bool isOwnUser(const QLocalSocket *socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const int descriptor = int(socket->socketDescriptor());
    if (descriptor < 0 || getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

} // namespace

QString SingleInstance::privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = privateFolder(runtime);
        if (!folder.isEmpty())
            return folder;
    }
    return privateFolder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

QString SingleInstance::privateFolder(const QString &parent)
{
    if (parent.isEmpty() || !QDir().mkpath(parent))
        return {};
    const QString folder = QDir(parent).absoluteFilePath(QStringLiteral("pondwick"));
    const QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Only a real folder of our own that nobody else can enter (never a link planted by another).
    struct stat status {};
    if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid())
        return {};
    if ((status.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0)
        return {};
    return folder;
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_lock(std::make_unique<QLockFile>(QDir(folder).filePath(lockName)))
{
    // Held for the life of the instance; a lock whose process is gone is stale at once.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(socketName);
}

bool SingleInstance::claim()
{
    return m_lock->tryLock(0);
}

bool SingleInstance::listen()
{
    // The lock is ours, so a socket file there is a crashed instance's.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(maxSenders);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!m_server->listen(socketPath())) {
        qCWarning(instanceLog) << "Cannot listen for later launches:" << m_server->errorString();
        return false;
    }
    return true;
}

bool SingleInstance::handOver(const LaunchRequest &request) const
{
    const QByteArray message = request.encode();
    const QDeadlineTimer deadline(handOverTime);
    QLocalSocket socket;
    // The running instance may be starting, between its lock and its socket.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return false;
    }
    // The end of the connection ends the message.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(std::max<qint64>(deadline.remainingTime(), 1)));
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket *sender = m_server->nextPendingConnection()) {
        if (m_messages.size() >= maxSenders || !isOwnUser(sender)) {
            sender->abort();
            sender->deleteLater();
            continue;
        }
        m_messages.insert(sender, {});
        connect(sender, &QLocalSocket::readyRead, this, [this, sender] { read(sender); });
        connect(sender, &QLocalSocket::disconnected, this, [this, sender] {
            read(sender);
            const QByteArray message = m_messages.value(sender);
            drop(sender);
            if (const auto request = LaunchRequest::decode(message))
                emit requested(*request);
            else
                qCWarning(instanceLog) << "Ignored a malformed message from a later launch";
        });
        // A sender that never finishes is cut off.
        QTimer::singleShot(messageTime, sender, [this, sender] { drop(sender); });
        read(sender);
    }
}

void SingleInstance::read(QLocalSocket *sender)
{
    auto found = m_messages.find(sender);
    if (found == m_messages.end())
        return;
    found->append(sender->readAll());
    if (found->size() > LaunchRequest::maxMessageSize) {
        qCWarning(instanceLog) << "Ignored an oversized message from a later launch";
        drop(sender);
    }
}

void SingleInstance::drop(QLocalSocket *sender)
{
    if (!m_messages.remove(sender))
        return;
    sender->disconnect(this);
    sender->abort();
    sender->deleteLater();
}

} // namespace Pondwick
