/*
 * Computes the window's place and size from the values passed in and keeps no state. Frames
 * include the transparent margin, while the rules are about the content, so the margin is taken
 * off when a frame is made and added back when a frame or a saved corner is checked. pointText()
 * and parsePoint() are the two halves of the saved position, and isUsable() decides whether such a
 * position still fits the screens.
 */
#include "Window/Panel/PanelPlacement.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Pondwick::PanelPlacement {

namespace {

// The part of the compact view that must stay reachable: its top 78 points, less 120 on each side
// and 20 above and below.
constexpr double bandHeight = 78;
constexpr double bandInsetX = 120;
constexpr double bandInsetY = 20;

} // namespace

bool contains(const QRectF &area, const QPointF &point)
{
    // QRectF::contains() would count the right and bottom edges too.
    return point.x() >= area.left() && point.x() < area.left() + area.width() && point.y() >= area.top() &&
           point.y() < area.top() + area.height();
}

std::optional<ScreenArea> screenUnderPointer(const QList<ScreenArea> &screens, const QPointF &pointer,
                                             const std::optional<ScreenArea> &primary)
{
    for (const auto &screen : screens) {
        // Tests the whole frame, so a pointer over a dock still finds its screen.
        if (contains(screen.frame, pointer))
            return screen;
    }
    return primary;
}

Sizes sizes(bool large, const std::optional<QRectF> &visibleFrame)
{
    if (!large || !visibleFrame)
        return {};
    // A visible frame of 1920 by 1040 gives a width of 1200 (1536 capped) and a list height of
    // 675.2; one of 800 by 700 falls back to 680 and 426.
    return {std::max(compactWidth, std::min(1200.0, 0.8 * visibleFrame->width())),
            std::max(0.88 * visibleFrame->height() - 240, compactListHeight)};
}

QRectF largeFrame(const QRectF &visibleFrame, double width, double height)
{
    // With a visible top of 0 and a height of 1040 the window starts at -1.6, which puts the
    // content at 62.4.
    const double top = visibleFrame.top() + 0.06 * visibleFrame.height() - margin;
    return {visibleFrame.center().x() - width / 2, top, width, height};
}

QRectF compactFrame(const QRectF &visibleFrame, double width, double height)
{
    const double top = visibleFrame.top() + 0.18 * visibleFrame.height() - margin;
    return {visibleFrame.center().x() - width / 2, top, width, height};
}

QString pointText(const QPointF &point)
{
    // The shortest digits that read back as the same double, with a decimal point in every locale.
    return QStringLiteral("{%1, %2}")
        .arg(QString::number(point.x(), 'g', QLocale::FloatingPointShortest),
             QString::number(point.y(), 'g', QLocale::FloatingPointShortest));
}

std::optional<QPointF> parsePoint(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral(R"(^\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}$)"));
    const auto match = form.match(stored.toString().trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool xRead = false;
    bool yRead = false;
    const double x = match.captured(1).toDouble(&xRead);
    const double y = match.captured(2).toDouble(&yRead);
    if (!xRead || !yRead || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(x, y);
}

bool isUsable(const QPointF &topLeft, const QList<ScreenArea> &screens)
{
    // A corner at (0, 0) gives a band from x 184 to 624 and y 84 to 122. With x at -600 it still
    // reaches 24 pixels into a screen that starts at 0; at -624 it only touches the edge, which
    // does not count.
    const QRectF band(topLeft.x() + margin + bandInsetX, topLeft.y() + margin + bandInsetY,
                      compactWidth - 2 * bandInsetX, bandHeight - 2 * bandInsetY);
    return std::any_of(screens.begin(), screens.end(),
                       [&](const ScreenArea &screen) { return screen.visibleFrame.intersects(band); });
}

double listHeightCap(double maxListHeight, const QRectF &frame, const QRectF &visibleFrame, double chrome)
{
    const double room = visibleFrame.bottom() - (frame.top() + margin) - chrome;
    // Rounded down so that the list never passes the bottom edge; no room gives 0. std::clamp
    // needs `maxListHeight` to be at least 0.
    return std::clamp(std::floor(room), 0.0, maxListHeight);
}

} // namespace Pondwick::PanelPlacement
