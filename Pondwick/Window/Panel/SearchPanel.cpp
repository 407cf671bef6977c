#include "Window/Panel/SearchPanel.h"

#include "Platform/X11WindowSupport.h"
#include "Window/Menus/MenuCommands.h"
#include "Window/Kit/QmlFactory.h"
#include "Window/Kit/ScaledDrawing.h"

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

const QUrl menuShortcutsURL(QStringLiteral("qrc:/qt-project.org/imports/Pondwick/Window/Menus/MenuShortcuts.qml"));

// Rows and columns place their items when the window polishes them, which a hidden window does not:
// each shown one places its items now, the innermost first, as a column's height needs its rows'.
void placeShownItems(QQuickItem *item)
{
    if (!item->isVisible())
        return;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        placeShownItems(child);
    if (item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout"))
        item->ensurePolished();
}

} // namespace

const QUrl
    SearchPanel::rootItemURL(QStringLiteral("qrc:/qt-project.org/imports/Pondwick/Window/Panel/SearchPanelView.qml"));

SearchPanel::SearchPanel(QWindow *parent) : QQuickWindow(parent)
{
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setColor(Qt::transparent);
    setTitle(QStringLiteral("Pondwick"));
    resize(808, 700);
    connect(this, &QWindow::activeChanged, this, [this] {
        if (isActive()) {
            m_awaitsFocus = false;
            return;
        }
        // Qt may report the focus-out of an earlier hide only after the window was shown again:
        // before the window has the focus back, or once X has given it back.
        if (onResignKey && !(isVisible() && (m_awaitsFocus || X11WindowSupport::holdsInputFocus(quint32(winId())))))
            onResignKey();
    });
}

SearchPanel::~SearchPanel()
{
    delete m_menuShortcuts;
    delete m_rootItem;
}

bool SearchPanel::hostRootItem(QQmlEngine &engine, const QVariantMap &properties, const std::function<void()> &loaded)
{
    m_rootItem = QmlFactory::makeItem(engine, rootItemURL, properties, loaded);
    if (!m_rootItem)
        return false;
    m_rootItem->setParentItem(contentItem());
    followRootProperty("inputArea", "updateInputRegion()");
    followRootProperty("drawnScale", "updateScaledDrawing()");
    updateInputRegion();
    updateScaledDrawing();
    return true;
}

void SearchPanel::followRootProperty(const char *property, const char *slot)
{
    const QMetaProperty followed = m_rootItem->metaObject()->property(m_rootItem->metaObject()->indexOfProperty(property));
    if (followed.hasNotifySignal())
        connect(m_rootItem, followed.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot(slot)));
}

void SearchPanel::updateScaledDrawing()
{
    const QVariant scale = m_rootItem ? m_rootItem->property("drawnScale") : QVariant();
    ScaledDrawing::of(*this).setScale(scale.isValid() ? scale.toSizeF() : QSizeF(1, 1));
}

bool SearchPanel::hostMenuShortcuts(QQmlEngine &engine, MenuCommands *commands)
{
    delete m_menuShortcuts;
    m_menuShortcuts =
        QmlFactory::make(engine, menuShortcutsURL, {{QStringLiteral("commands"), QVariant::fromValue(commands)}});
    return m_menuShortcuts != nullptr;
}

QQuickItem *SearchPanel::focusedItem() const
{
    if (QQuickItem *focused = activeFocusItem())
        return focused;
    // While a popup has the focus, the item that gets it back.
    QQuickItem *item = contentItem();
    while (item && item->scopedFocusItem())
        item = item->scopedFocusItem();
    return item == contentItem() ? nullptr : item;
}

void SearchPanel::invokeOnFocusedField(const char *method)
{
    QQuickItem *field = focusedItem();
    const QByteArray signature = QByteArray(method) + "()";
    if (field && field->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(field, method);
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
    setGeometry(QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height())));
}

std::optional<ScreenArea> SearchPanel::screenArea() const
{
    const QScreen *screen = QWindow::screen();
    if (!screen)
        return std::nullopt;
    return ScreenArea{QRectF(screen->geometry()), QRectF(screen->availableGeometry())};
}

void SearchPanel::settleContent()
{
    if (m_rootItem && !isVisible())
        placeShownItems(m_rootItem);
}

void SearchPanel::orderFrontAndActivate()
{
    if (!isVisible())
        m_awaitsFocus = true;
    show();
    raise();
    requestActivate();
}

void SearchPanel::orderOut()
{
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
    QQuickItem *field = activeFocusItem();
    if (field && field->metaObject()->indexOfMethod("selectAll()") >= 0)
        QMetaObject::invokeMethod(field, "selectAll");
}

bool SearchPanel::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_pressedAt = static_cast<QMouseEvent *>(event)->globalPosition();
    if (m_isMovingByHand) {
        if (event->type() == QEvent::MouseMove) {
            auto *move = static_cast<QMouseEvent *>(event);
            setPosition((move->globalPosition() - m_grabOffset).toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_isMovingByHand = false;
            return true;
        }
    }
    const bool handled = QQuickWindow::event(event);
    if (event->type() == QEvent::MouseButtonPress)
        pressDelivered(static_cast<QMouseEvent *>(event));
    return handled;
}

void SearchPanel::keyPressEvent(QKeyEvent *event)
{
    QQuickWindow::keyPressEvent(event);
    if (event->isAccepted() || event->modifiers() != Qt::NoModifier)
        return;
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (onCancel)
            onCancel();
    } else if (event->key() == Qt::Key_Menu) {
        event->accept();
        if (onContextMenu)
            onContextMenu(mapToGlobal(contentRect().topLeft().toPoint() + QPoint(24, 24)));
    }
}

// Called once the items had the press: Qt Quick delivers it only after the window's own
// mousePressEvent, so the grabs are known only here. Delivery leaves item coordinates in the
// point; the scene position is the window's.
void SearchPanel::pressDelivered(QMouseEvent *event)
{
    // An item or a handler that takes the press grabs its point; an empty area leaves it ungrabbed.
    const QEventPoint &point = event->point(0);
    if (event->exclusiveGrabber(point) || !event->passiveGrabbers(point).isEmpty() ||
        !contentRect().contains(point.scenePosition()))
        return;
    if (event->button() == Qt::LeftButton) {
        event->accept();
        startMove();
    } else if (event->button() == Qt::RightButton) {
        event->accept();
        if (onContextMenu)
            onContextMenu(event->globalPosition().toPoint());
    }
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

bool SearchPanel::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // Also when Qt, still counting the window active from before it was hidden, reports no change.
    if (X11WindowSupport::isFocusIn(eventType, message))
        m_awaitsFocus = false;
    return QQuickWindow::nativeEvent(eventType, message, result);
}

QRectF SearchPanel::contentRect() const
{
    const QRectF window(0, 0, width(), height());
    if (m_rootItem) {
        const QVariant area = m_rootItem->property("inputArea");
        if (area.isValid())
            return m_rootItem->mapRectToScene(area.toRectF()).intersected(window);
    }
    return window.adjusted(margin, margin, -margin, -margin);
}

void SearchPanel::updateInputRegion()
{
    if (!handle())
        return;
    const qreal ratio = devicePixelRatio();
    const QRectF content = contentRect();
    const QRect pixels(
        QPoint(int(std::floor(content.left() * ratio)), int(std::floor(content.top() * ratio))),
        QPoint(int(std::ceil(content.right() * ratio)) - 1, int(std::ceil(content.bottom() * ratio)) - 1));
    if (pixels == m_inputRegion && winId() == m_inputRegionWindow)
        return;
    if (X11WindowSupport::setInputRegion(quint32(winId()), {pixels})) {
        m_inputRegion = pixels;
        m_inputRegionWindow = winId();
    }
}

} // namespace Pondwick
