#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The size of the search window's content, which the views follow. Written by the panel's
// controller only; each setter tells observers only of a real change.
class PanelLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel's controller")
    Q_PROPERTY(bool isLarge READ isLarge NOTIFY isLargeChanged)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY contentWidthChanged)
    Q_PROPERTY(double maxListHeight READ maxListHeight NOTIFY maxListHeightChanged)

public:
    explicit PanelLayout(QObject *parent = nullptr);

    // The large view is on.
    bool isLarge() const { return m_isLarge; }
    void setIsLarge(bool large);
    // The content's width, without the margins.
    double contentWidth() const { return m_contentWidth; }
    void setContentWidth(double width);
    // The most height the result list may take.
    double maxListHeight() const { return m_maxListHeight; }
    void setMaxListHeight(double height);

signals:
    void isLargeChanged();
    void contentWidthChanged();
    void maxListHeightChanged();

private:
    bool m_isLarge = false;
    double m_contentWidth = 680;
    double m_maxListHeight = 426;
};

} // namespace Pondwick
