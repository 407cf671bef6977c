#pragma once

#include <QObject>
#include <QSizeF>

class QQuickWindow;

namespace Pondwick {

// The scale a window's content is drawn under while it moves (the search window's opening and
// closing), told at every step. Pictures drawn in pieces follow it (ShownItem::followScaledDrawing):
// under a scale their pieces' shared edges fall between pixels, where each piece rounds its own edge
// and a hairline of what lies below shows between them, so they place those edges on whole pixels.
class ScaledDrawing : public QObject {
    Q_OBJECT

public:
    // The window's own, made on the first question and gone with the window.
    static ScaledDrawing &of(QQuickWindow &window);

    bool isScaled() const { return m_scale != QSizeF(1, 1); }
    void setScale(const QSizeF &scale);

signals:
    void scaleChanged();

private:
    explicit ScaledDrawing(QQuickWindow *window);

    QSizeF m_scale{1, 1};
};

} // namespace Pondwick
