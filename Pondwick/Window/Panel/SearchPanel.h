#pragma once

#include "Window/Panel/PanelWindow.h"

#include <QQuickWindow>
#include <QVariantMap>

#include <functional>

class QQmlEngine;

namespace Pondwick {

class MenuCommands;

// The search window: frameless, above other windows, without a taskbar entry, on a transparent
// surface. It hosts one root item for the life of the process; only the root item's inputArea (its
// drawn content) takes pointer input, so that clicks on the transparent rest reach the windows
// below. A press on an empty area moves the window; Escape that no item takes cancels; a right-click
// that no item takes, and the Menu key, ask for the program's menu.
class SearchPanel : public QQuickWindow, public PanelWindow {
    Q_OBJECT

public:
    // The root item's QML file in the program's QML module.
    static const QUrl rootItemURL;

    explicit SearchPanel(QWindow *parent = nullptr);
    ~SearchPanel() override;

    // Makes the root item with its required properties; false (with the errors logged) when it
    // cannot be made. `loaded` runs once its files are loaded, before it is made.
    bool hostRootItem(QQmlEngine &engine, const QVariantMap &properties, const std::function<void()> &loaded = {});
    QQuickItem *rootItem() const { return m_rootItem; }
    // Binds the menus' keys for the whole program, whichever of its windows has the focus; the
    // commands outlive the window. False (with the errors logged) when they cannot be bound.
    bool hostMenuShortcuts(QQmlEngine &engine, MenuCommands *commands);
    // Calls a method without arguments ("copy", "paste", ...) on the text field that has the
    // keyboard focus, or that takes it back when the window is active again (while a menu is open).
    void invokeOnFocusedField(const char *method);

    bool isOnScreen() const override;
    bool isKey() const override;
    QRectF frame() const override;
    void setFrame(const QRectF &frame) override;
    std::optional<ScreenArea> screenArea() const override;
    void settleContent() override;
    void orderFrontAndActivate() override;
    void orderOut() override;
    void startMove() override;
    void selectAllInFocusedField() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private slots:
    void updateInputRegion();
    // The root item's drawnScale, for the pictures drawn in pieces.
    void updateScaledDrawing();

private:
    // Calls `slot` whenever the root item's `property` changes.
    void followRootProperty(const char *property, const char *slot);
    // The root item's inputArea; inside the margin until the root item is made.
    QRectF contentRect() const;
    void pressDelivered(QMouseEvent *event);

    QQuickItem *focusedItem() const;

    // Shown again and not given the focus since: a focus-out reported meanwhile is the one of the
    // hide before, which Qt reports only once it gave up waiting for a focus-in.
    bool m_awaitsFocus = false;
    QQuickItem *m_rootItem = nullptr;
    QObject *m_menuShortcuts = nullptr;
    // Moving by hand where the window manager offers no move (or there is none).
    bool m_isMovingByHand = false;
    QPointF m_grabOffset;
    QPointF m_pressedAt; // the last press, in desktop coordinates
    // The input region last given to the native window: the server keeps it while the window is hidden.
    QRect m_inputRegion;
    WId m_inputRegionWindow = 0;
};

} // namespace Pondwick
