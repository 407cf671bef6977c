#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Pondwick {

// The time the window's texts are written against ("3 hours ago", this year's dates without the
// year). It moves on every minute while the window is shown and whenever the window shows, so
// texts never stay at the time a row was first drawn. Bind `shown` to the window's visibility.
class WindowClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // The window is on screen: turning true reads the clock at once; the minute's tick runs only
    // while it holds.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    using Source = std::function<QDateTime()>;

    static constexpr int tickInterval = 60'000; // milliseconds

    explicit WindowClock(QObject *parent = nullptr);
    // Reads `source` in place of the system clock, at once and from then on.
    explicit WindowClock(Source source, QObject *parent = nullptr);

    QDateTime now() const { return m_now; }
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    const QTimer &ticker() const { return m_ticker; }

    // Reads the clock again; the window calls it each time it shows.
    Q_INVOKABLE void advance();

signals:
    void nowChanged();
    void shownChanged();

private:
    Source m_source;
    QDateTime m_now;
    bool m_shown = true;
    QTimer m_ticker;
};

} // namespace Pondwick
