/*
 * Lets one process per private folder act as the running instance and has later launches pass
 * their requests to it. The winner of claim calls listen; a launch that loses calls handOver,
 * which sends each batch on a connection of its own and waits for a one-line answer. On the
 * receiving side accept lists each sender with its buffer, read collects bytes up to a newline,
 * and answer or drop takes the sender off again. That list, m_senders, decides who is still
 * served: a socket not on it is ignored by read and drop.
 */
#include "Shell/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pondwick {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "pondwick.shell")

const QString socketName = QStringLiteral("instance");
const QString lockName = QStringLiteral("instance.lock");
const QString takenAnswer = QStringLiteral("taken");
const QString refusedAnswer = QStringLiteral("refused");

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

// Prefers the runtime folder, but falls back to the cache when that is unset, relative or fails
// the checks below. Launches find each other only if they arrive at the same folder.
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
    // An existing entry is no failure yet; the lstat below decides whether it can be used. lstat
    // does not follow a link, so a link fails the folder test.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Only a real folder of our own that nobody else can enter (never a link planted by another).
    struct stat status {};
    if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid())
        return {};
    // A folder with mode 0755 has 055 left after the mask and is narrowed to 0700; if that fails,
    // the folder is not used.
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

// m_lock is released after this body, when the members are destroyed. The server is thus closed
// while no other launch can hold the lock and listen on the same path.
SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(socketName);
}

// Tries once without waiting; false means that the lock could not be had.
bool SingleInstance::claim()
{
    return m_lock->tryLock(0);
}

// Call only after claim has succeeded: the first step removes the socket file, which would cut off
// a live instance.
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

// Stops at the first batch that is not taken, though earlier batches have then already been
// accepted.
SingleInstance::Answer SingleInstance::handOver(const LaunchRequest &request) const
{
    for (const auto &batch : request.batches()) {
        Answer answer = send(batch.encode());
        if (answer.kind != Answer::Kind::taken)
            return answer;
    }
    return {Answer::Kind::taken, {}};
}

// One deadline covers connecting, writing and waiting for the answer. Running out of time, or an
// answer that is neither word, gives a default Answer.
SingleInstance::Answer SingleInstance::send(const QByteArray &message) const
{
    const QDeadlineTimer deadline(handOverTime);
    // Kept at 1 ms or more, since Qt's wait functions take a negative time as no limit.
    const auto remaining = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 1)); };
    QLocalSocket socket;
    // The running instance may be starting, between its lock and its socket.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(remaining()))
            break;
        if (deadline.hasExpired())
            return {};
        // A refused connection can fail at once, so the pause keeps the retries from spinning.
        QThread::msleep(50);
    }
    socket.write(message + '\n');
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining()))
            return {};
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remaining()))
            return {};
    }
    const QString line = QString::fromUtf8(socket.readLine()).trimmed();
    socket.abort();
    if (line == takenAnswer)
        return {Answer::Kind::taken, {}};
    // The reason follows the word: "refused the request is too large" yields "the request is too
    // large".
    if (line.startsWith(refusedAnswer))
        return {Answer::Kind::refused, line.mid(refusedAnswer.size()).trimmed()};
    return {};
}

// Loops because several connections may be pending by the time the slot runs.
void SingleInstance::accept()
{
    while (QLocalSocket *sender = m_server->nextPendingConnection()) {
        if (!isOwnUser(sender)) {
            sender->abort();
            sender->deleteLater();
            continue;
        }
        if (m_senders.size() >= maxSenders) {
            // Make room by closing the oldest connection that has sent nothing: a launch sends its
            // message at once, so a stalled one must not keep the next out.
            const auto idle = std::ranges::find_if(m_senders, [](const auto &entry) {
                return entry.second.isEmpty() && entry.first->bytesAvailable() == 0;
            });
            if (idle == m_senders.end()) {
                // This sender was never listed; answer copes with that and still sends the line
                // and disposes of the socket.
                answer(sender, refusedAnswer.toUtf8() + " too many launches are sending at once");
                continue;
            }
            qCInfo(instanceLog) << "Closed a connection that sent nothing, to serve a later launch";
            drop(idle->first);
        }
        m_senders.append(std::pair(sender, QByteArray()));
        connect(sender, &QLocalSocket::readyRead, this, [this, sender] { read(sender); });
        connect(sender, &QLocalSocket::disconnected, this, [this, sender] {
            // The last bytes can arrive together with the hang-up. If they complete the message,
            // read answers it and unlists the sender, so neither the warning nor drop applies.
            read(sender);
            const auto found = std::ranges::find(m_senders, sender, &std::pair<QLocalSocket *, QByteArray>::first);
            if (found != m_senders.end() && !found->second.isEmpty())
                qCWarning(instanceLog) << "A later launch hung up before its message ended";
            drop(sender);
        });
        // A sender that never finishes is cut off.
        QTimer::singleShot(messageTime, sender, [this, sender] { drop(sender); });
        // Data that came before readyRead was connected raises no new signal, so it is fetched
        // here.
        read(sender);
    }
}

// May run many times for one message, adding to the buffer until a newline turns up. Each sender
// gets one request: bytes after the first newline are ignored.
void SingleInstance::read(QLocalSocket *sender)
{
    const auto found = std::ranges::find(m_senders, sender, &std::pair<QLocalSocket *, QByteArray>::first);
    if (found == m_senders.end())
        return;
    found->second.append(sender->readAll());
    const qsizetype end = found->second.indexOf('\n');
    if (end < 0) {
        // Checked while no newline has come, so an endless message cannot keep growing the buffer.
        if (found->second.size() > LaunchRequest::maxMessageSize) {
            qCWarning(instanceLog) << "Refused an oversized message from a later launch";
            answer(sender, refusedAnswer.toUtf8() + " the request is too large");
        }
        return;
    }
    const QByteArray message = found->second.left(end);
    QString problem;
    auto request = LaunchRequest::decode(message, &problem);
    if (!request) {
        qCWarning(instanceLog) << "Refused a message from a later launch:" << problem;
        answer(sender, refusedAnswer.toUtf8() + ' ' + problem.toUtf8());
        return;
    }
    if (request->kind == LaunchRequest::Kind::open) {
        // Files that are gone are left out quietly: of three paths with one deleted, two go on.
        // Only an empty remainder is refused.
        request->files = LaunchRequest::existingFiles(request->files);
        if (request->files.isEmpty()) {
            qCInfo(instanceLog) << "A later launch named files that no longer exist";
            answer(sender, refusedAnswer.toUtf8() + " none of the files exists any more");
            return;
        }
    }
    // Answered before the signal, so the sender is already unlisted when the connected slots run.
    answer(sender, takenAnswer.toUtf8());
    emit requested(*request);
}

void SingleInstance::answer(QLocalSocket *sender, const QByteArray &line)
{
    // Off the list of senders: it takes no place and is read no more.
    m_senders.removeIf([sender](const auto &entry) { return entry.first == sender; });
    // Without this, the hang-up that follows would run accept's disconnected handler.
    sender->disconnect(this);
    connect(sender, &QLocalSocket::disconnected, sender, &QObject::deleteLater);
    // Ends the connection if the other side never reads the answer; the timer goes away with the
    // socket.
    QTimer::singleShot(messageTime, sender, [sender] { sender->abort(); });
    sender->write(line + '\n');
    // Qt holds the close back until the written line has gone out, unlike abort.
    sender->disconnectFromServer();
    // A sender that had already hung up emits no further disconnected signal, so it is deleted
    // here.
    if (sender->state() == QLocalSocket::UnconnectedState)
        sender->deleteLater();
}

// Safe to call again: once answered or dropped, a sender is no longer listed and its deletion is
// already arranged.
void SingleInstance::drop(QLocalSocket *sender)
{
    const qsizetype removed = m_senders.removeIf([sender](const auto &entry) { return entry.first == sender; });
    if (removed == 0)
        return;
    // Comes before abort, which emits disconnected and would otherwise lead back into read and
    // this method.
    sender->disconnect(this);
    sender->abort();
    sender->deleteLater();
}

} // namespace Pondwick
