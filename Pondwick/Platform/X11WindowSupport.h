#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace Pondwick {

// Small questions to the X server about windows and the pointer, on the application's own X
// connection. Each answers "cannot tell" (none or false) without X.
namespace X11WindowSupport {

// Where the pointer was at the global shortcut's press, while the press's action runs, in Qt's
// desktop coordinates: none at other times, or where those are not the server's pixels (a scaled
// screen). Placing a window there needs no round trip to ask the server.
std::optional<QPoint> pointerAtShortcutPress();
// Runs a press's action with the pointer the press reported (root pixels) noted for it.
void runShortcutAction(std::optional<QPoint> pointer, const std::function<void()> &action);

// Whether the primary mouse button is down now; none when the server cannot be asked.
std::optional<bool> primaryButtonHeld();
// The window that owns the drag-and-drop selection: it changes when a drag from another client
// begins. 0 when none or without X.
quint32 dragSelectionOwner();

// Counts the drags that begin on the display: each takes the drag-and-drop selection anew, also
// when the same window of the same client took it for the drag before (so its owner alone does
// not tell a new drag). Heard through the XFixes extension while the watch exists.
class DragSelectionWatch : public QAbstractNativeEventFilter {
public:
    DragSelectionWatch();
    ~DragSelectionWatch() override;
    DragSelectionWatch(const DragSelectionWatch &) = delete;
    DragSelectionWatch &operator=(const DragSelectionWatch &) = delete;

    // The drags heard so far; none when the server cannot report them (no X, no XFixes).
    std::optional<quint64> drags() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool m_watching = false;
    quint8 m_firstEvent = 0;
    quint32 m_selection = 0;
    quint64 m_drags = 0;
};
// Whether the X server's keyboard focus is on `window` or inside it; false without X.
bool holdsInputFocus(quint32 window);
// Whether a native event of a window is the X server giving it the keyboard focus (not only the
// pointer's passing over it).
bool isFocusIn(const QByteArray &eventType, const void *message);
// A compositing manager runs (someone owns _NET_WM_CM_S0).
bool hasCompositor();
// Lets pointer input reach the window only inside `rects` (window pixels); elsewhere clicks go
// to the windows below. False without X or the SHAPE extension.
bool setInputRegion(quint32 window, const QList<QRect> &rects);
// Tags the window with the activation token the desktop handed over with a shortcut press, so
// that the desktop lets it take the focus when it is shown or raised next. False without X.
bool setStartupId(quint32 window, const QByteArray &id);

} // namespace X11WindowSupport
} // namespace Pondwick
