/*
 * Hosts a QML item in a transparent, frameless window and reports cancelling, lost activation and
 * moves through callbacks that may be unset. A press passes event(), which notes its position, and
 * then mousePressEvent(), which starts a move if nothing in the scene took it. The window system
 * does the move if it can; otherwise event() follows the pointer until the release. Showing and
 * resizing both refresh the input region, built from the same content rectangle that
 * mousePressEvent() tests.
 */
#include "Window/SearchPanel.h"

#include "Platform/X11WindowSupport.h"
#include "Window/QmlFactory.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>

#include <cmath>

namespace Pondwick {

namespace {

constexpr double margin = PanelPlacement::margin;

} // namespace

const QUrl
    SearchPanel::rootItemURL(QStringLiteral("qrc:/qt-project.org/imports/Pondwick/Window/qml/SearchPanelView.qml"));

SearchPanel::SearchPanel(QWindow *parent) : QQuickWindow(parent)
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QSurfaceFormat format = this->format();
    // The format counts only until the native window is created, so the alpha channel is asked for
    // here in the constructor.
    format.setAlphaBufferSize(8);
    setFormat(format);
    setColor(Qt::transparent);
    setTitle(QStringLiteral("Pondwick"));
    resize(808, 700);
    // The signal fires on gaining activation as well, hence the test for having lost it.
    connect(this, &QWindow::activeChanged, this, [this] {
        if (!isActive() && onResignKey)
            onResignKey();
    });
}

SearchPanel::~SearchPanel()
{
    // setParentItem() gives the item a visual parent, not an owner, so it is deleted here, before
    // the base class takes the scene down. Deleting null does nothing.
    delete m_rootItem;
}

bool SearchPanel::hostRootItem(QQmlEngine &engine, const QVariantMap &properties)
{
    m_rootItem = QmlFactory::makeItem(engine, rootItemURL, properties);
    if (!m_rootItem)
        return false;
    m_rootItem->setParentItem(contentItem());
    return true;
}

bool SearchPanel::isOnScreen() const
{
    return isVisible();
}

bool SearchPanel::isKey() const
{
    return isActive();
}

QRectF SearchPanel::frame() const
{
    return QRectF(geometry());
}

void SearchPanel::setFrame(const QRectF &frame)
{
    // Each value is rounded by itself: x 10.6 and width 99.5 become 11 and 100.
    setGeometry(QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height())));
}

std::optional<ScreenArea> SearchPanel::screenArea() const
{
    const QScreen *screen = QWindow::screen();
    if (!screen)
        return std::nullopt;
    return ScreenArea{QRectF(screen->geometry()), QRectF(screen->availableGeometry())};
}

void SearchPanel::orderFrontAndActivate()
{
    show();
    raise();
    // This is only a request: isKey() turns true once the window system has granted it.
    requestActivate();
}

void SearchPanel::orderOut()
{
    // The release may never arrive once the window is hidden. Without the reset, the first pointer
    // move after the next show would drag the window.
    m_isMovingByHand = false;
    hide();
}

void SearchPanel::startMove()
{
    if (startSystemMove())
        return;
    // No window manager that moves windows: follow the pointer until the button is released.
    m_isMovingByHand = true;
    // From where the button went down: the pointer may have moved on since.
    m_grabOffset = m_pressedAt - position();
}

void SearchPanel::selectAllInFocusedField()
{
    // The method is looked up by name, so every kind of text field that has it works, and a
    // focused item without it is left alone.
    QQuickItem *field = activeFocusItem();
    if (field && field->metaObject()->indexOfMethod("selectAll()") >= 0)
        QMetaObject::invokeMethod(field, "selectAll");
}

bool SearchPanel::event(QEvent *event)
{
    // Noted before the base class delivers the press, because that delivery can end in
    // startMove(), which reads it.
    if (event->type() == QEvent::MouseButtonPress)
        m_pressedAt = static_cast<QMouseEvent *>(event)->globalPosition();
    if (m_isMovingByHand) {
        if (event->type() == QEvent::MouseMove) {
            auto *move = static_cast<QMouseEvent *>(event);
            // A press at (500, 300) on a window at (400, 250) gives the offset (100, 50), so a
            // pointer at (520, 310) puts the window at (420, 260).
            setPosition((move->globalPosition() - m_grabOffset).toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_isMovingByHand = false;
            return true;
        }
    }
    return QQuickWindow::event(event);
}

void SearchPanel::keyPressEvent(QKeyEvent *event)
{
    // The scene gets the key first. Escape cancels only if it comes back unaccepted and without
    // modifiers.
    QQuickWindow::keyPressEvent(event);
    if (event->isAccepted() || event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return;
    event->accept();
    if (onCancel)
        onCancel();
}

void SearchPanel::mousePressEvent(QMouseEvent *event)
{
    QQuickWindow::mousePressEvent(event);
    // An item or a handler that takes the press grabs its point; an empty area leaves it ungrabbed.
    const QEventPoint &point = event->point(0);
    // Both kinds of grab are checked, since a pointer handler may hold a point only passively.
    if (event->exclusiveGrabber(point) || !event->passiveGrabbers(point).isEmpty() ||
        event->button() != Qt::LeftButton || !contentRect().contains(event->position()))
        return;
    event->accept();
    startMove();
}

void SearchPanel::moveEvent(QMoveEvent *event)
{
    QQuickWindow::moveEvent(event);
    if (onMove)
        onMove();
}

void SearchPanel::resizeEvent(QResizeEvent *event)
{
    QQuickWindow::resizeEvent(event);
    updateInputRegion();
}

void SearchPanel::showEvent(QShowEvent *event)
{
    QQuickWindow::showEvent(event);
    updateInputRegion();
}

QRectF SearchPanel::contentRect() const
{
    return QRectF(0, 0, width(), height()).adjusted(margin, margin, -margin, -margin);
}

void SearchPanel::updateInputRegion()
{
    // Without a platform window, winId() below would create one. showEvent() calls again when the
    // window is shown.
    if (!handle())
        return;
    const qreal ratio = devicePixelRatio();
    const QRectF content = contentRect();
    // Edges round outwards, so partly covered pixels take input too. QRect includes its bottom
    // right corner, hence the - 1. With width 808, margin 64 and ratio 1.1, the left edge 70.4
    // becomes 70, and the right edge 818.4 becomes 819, which makes 818 the last column.
    const QRect pixels(
        QPoint(int(std::floor(content.left() * ratio)), int(std::floor(content.top() * ratio))),
        QPoint(int(std::ceil(content.right() * ratio)) - 1, int(std::ceil(content.bottom() * ratio)) - 1));
    X11WindowSupport::setInputRegion(quint32(winId()), {pixels});
}

} // namespace Pondwick
