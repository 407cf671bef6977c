#pragma once

#include "Platform/DesktopPreferences.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace Pondwick {

// The light or dark colours of the windows that follow the desktop's style (the settings and the
// About window; the search window is always dark), as the desktop's preferences ask for them. It
// gives the windows it is attached to its palette, which their controls and items inherit.
class WindowScheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    // What a problem is said in: orange, lighter on a dark window.
    Q_PROPERTY(QColor problem READ problem NOTIFY changed)
    // The colour of text that says less: a detail line, a version.
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    // A thin line between rows, and the outline of a group of rows.
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)

public:
    // None: always light.
    explicit WindowScheme(DesktopPreferences *preferences = nullptr, QObject *parent = nullptr);

    bool isDark() const;
    QPalette palette() const { return palette(isDark()); }
    QColor problem() const { return problem(isDark()); }
    QColor secondaryText() const;
    QColor separator() const;

    // The colours of each style.
    static QPalette palette(bool dark);
    static QColor problem(bool dark);

    // Gives a window or an item the palette now and at each change of the preference; a window
    // also its background. Its items and controls inherit the palette.
    Q_INVOKABLE void attach(QObject *target);

signals:
    void changed();

private:
    void apply(QObject *target) const;

    QPointer<DesktopPreferences> m_preferences;
    QList<QPointer<QObject>> m_targets;
};

} // namespace Pondwick
