#pragma once

#include <QObject>

class QSocketNotifier;

namespace Pondwick {

// Ends the event loop on SIGTERM, SIGINT and SIGHUP, so that the program ends through its normal
// path (the shortcut released, running work stopped, settings written) and never dies mid-write.
// One at a time per process.
class QuitOnSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

    // False when the signals could not be caught; they then keep their default effect.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signal);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Pondwick
