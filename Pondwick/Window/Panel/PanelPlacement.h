#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <optional>

namespace Pondwick {

// One screen in desktop coordinates (pixels, origin at the top left, y growing downwards).
struct ScreenArea {
    QRectF frame;        // the whole screen
    QRectF visibleFrame; // without panels and docks
    bool operator==(const ScreenArea &) const = default;
};

// Where the search window stands and how large its content is. Pure functions of the screens, the
// pointer and the reported sizes, so that every rule can be checked without a display.
namespace PanelPlacement {

// The transparent border around the content, in which the view draws its shadow.
inline constexpr double margin = 64;
inline constexpr double compactWidth = 680;
inline constexpr double compactListHeight = 426;
// A difference that is not worth a resize.
inline constexpr double tolerance = 0.5;

// Half-open: a point on the right or bottom edge lies on the next screen, never on two.
bool contains(const QRectF &area, const QPointF &point);

// The first screen whose frame holds the pointer; else the primary one, which may be absent.
std::optional<ScreenArea> screenUnderPointer(const QList<ScreenArea> &screens, const QPointF &pointer,
                                             const std::optional<ScreenArea> &primary);

struct Sizes {
    double contentWidth = compactWidth;
    double maxListHeight = compactListHeight;
    bool operator==(const Sizes &) const = default;
};
// The content's sizes for the setting on a screen's visible frame; compact without a screen.
Sizes sizes(bool large, const std::optional<QRectF> &visibleFrame);

// The large view: centred, its content 6 % of the visible height below the visible top.
QRectF largeFrame(const QRectF &visibleFrame, double width, double height);
// The compact view with nothing saved: centred, its content 18 % below the visible top.
QRectF compactFrame(const QRectF &visibleFrame, double width, double height);

// The text form of a saved top-left corner, "{x, y}".
QString pointText(const QPointF &point);
// The point of a saved text; none for anything else (a garbage text is no position).
std::optional<QPointF> parsePoint(const QVariant &stored);
// A saved top-left corner is used only while the band of the compact view's top lies partly on a
// screen's visible frame (it may have been left on a display since unplugged).
bool isUsable(const QPointF &topLeft, const QList<ScreenArea> &screens);

// The most height the result list may take so that the content's bottom stays on the visible
// frame: `chrome` is the content's height without the list.
double listHeightCap(double maxListHeight, const QRectF &frame, const QRectF &visibleFrame, double chrome);

} // namespace PanelPlacement
} // namespace Pondwick
