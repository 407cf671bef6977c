#pragma once

#include "Shell/LaunchRequest.h"

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace Pondwick {

// One running instance per user. The first launch holds a lock and listens on a local socket in a
// private folder; a later launch finds the lock held, hands its request to the running instance
// and ends. The running instance takes only well-formed messages of bounded size from its own user.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds handOverTime{5000};
    // How long a sender may take to send its message.
    static constexpr std::chrono::milliseconds messageTime{5000};
    static constexpr int maxSenders = 8;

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
    // Sends the request to the running instance, waiting for it to listen at most `handOverTime`.
    // Needs no application object.
    bool handOver(const LaunchRequest &request) const;

    QString socketPath() const;

signals:
    // A later launch's request, in the order they came.
    void requested(const Pondwick::LaunchRequest &request);

private:
    void accept();
    void read(QLocalSocket *sender);
    void drop(QLocalSocket *sender);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_messages;
};

} // namespace Pondwick
