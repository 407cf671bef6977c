#pragma once

#include "Window/PanelWindow.h"

#include <QQuickWindow>
#include <QVariantMap>

class QQmlEngine;

namespace Pondwick {

// The search window: frameless, above other windows, without a taskbar entry, on a transparent
// surface. It hosts one root item for the life of the process; only the content inside the
// 64-point margin takes pointer input, so that clicks on the transparent margin reach the windows
// below. A press on an empty area moves the window; Escape that no item takes cancels.
class SearchPanel : public QQuickWindow, public PanelWindow {
    Q_OBJECT

public:
    // The root item's QML file in the program's QML module.
    static const QUrl rootItemURL;

    explicit SearchPanel(QWindow *parent = nullptr);
    ~SearchPanel() override;

    // Makes the root item with its required properties; false (with the errors logged) when it
    // cannot be made.
    bool hostRootItem(QQmlEngine &engine, const QVariantMap &properties);
    QQuickItem *rootItem() const { return m_rootItem; }

    bool isOnScreen() const override;
    bool isKey() const override;
    QRectF frame() const override;
    void setFrame(const QRectF &frame) override;
    std::optional<ScreenArea> screenArea() const override;
    void orderFrontAndActivate() override;
    void orderOut() override;
    void startMove() override;
    void selectAllInFocusedField() override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRectF contentRect() const;
    void updateInputRegion();

    QQuickItem *m_rootItem = nullptr;
    // Moving by hand where the window manager offers no move (or there is none).
    bool m_isMovingByHand = false;
    QPointF m_grabOffset;
    QPointF m_pressedAt; // the last press, in desktop coordinates
};

} // namespace Pondwick
