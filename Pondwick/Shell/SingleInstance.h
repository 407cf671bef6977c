#pragma once

#include "Shell/LaunchRequest.h"

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <utility>

class QLocalServer;
class QLocalSocket;

namespace Pondwick {

// One running instance per user. The first launch holds a lock and listens on a local socket in a
// private folder; a later launch finds the lock held, hands its request to the running instance
// and ends. The running instance takes only well-formed messages of bounded size from its own user.
//
// A message is one line of JSON; the running instance answers each with one line: "taken", or
// "refused" and the reason. A launch whose request needs several messages sends them one after
// another, each on its own connection, and stops at the first that is not taken.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds handOverTime{5000};
    // How long a sender may take to send its message.
    static constexpr std::chrono::milliseconds messageTime{5000};
    // Senders served at once. A sender that has sent nothing yet gives its place to a newer one.
    static constexpr int maxSenders = 8;

    // What became of a hand-over.
    struct Answer {
        enum class Kind { taken, refused, unanswered };
        Kind kind = Kind::unanswered;
        QString reason; // refused: why, in words for the user
    };

    // The user's private folder for the socket: $XDG_RUNTIME_DIR/pondwick, else pondwick in the
    // user's cache folder; made with mode 0700. Empty when no such folder can be had safely.
    static QString privateFolder();
    static QString privateFolder(const QString &parent);

    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first: it holds the lock from now on. A lock left by an
    // instance that no longer runs is taken over.
    bool claim();
    // Listens for later launches, replacing a socket a crashed instance left behind. Only after
    // `claim()` succeeded.
    bool listen();
    // Sends the request to the running instance and waits for its answers, each message at most
    // `handOverTime`. Needs no application object.
    Answer handOver(const LaunchRequest &request) const;

    QString socketPath() const;

signals:
    // A later launch's request, in the order they came.
    void requested(const Pondwick::LaunchRequest &request);

private:
    Answer send(const QByteArray &message) const;
    void accept();
    void read(QLocalSocket *sender);
    void answer(QLocalSocket *sender, const QByteArray &line);
    void drop(QLocalSocket *sender);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    // The message read so far of each sender, the oldest sender first.
    QList<std::pair<QLocalSocket *, QByteArray>> m_senders;
};

} // namespace Pondwick
