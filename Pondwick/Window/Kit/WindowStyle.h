#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The search window's shared colours and timings. There is no blur behind windows here, so where the
// window is glass it draws one of the two named dark bases, nearly opaque, and text never sits on the
// bare desktop.
class WindowStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Base of the search field's capsule and of the sign-in check's bar (the darker glass).
    Q_PROPERTY(QColor fieldGlass READ fieldGlass CONSTANT)
    // Base of the results panel and of the message panels (the lighter glass).
    Q_PROPERTY(QColor panelGlass READ panelGlass CONSTANT)
    // Length of the field tint's change when a search starts or ends, in milliseconds.
    Q_PROPERTY(int fieldTintDuration READ fieldTintDuration CONSTANT)
    // Length of the progress ring's move to a new fraction, in milliseconds.
    Q_PROPERTY(int progressDuration READ progressDuration CONSTANT)
    // Length of one sweep of the searching line, in milliseconds.
    Q_PROPERTY(int sweepDuration READ sweepDuration CONSTANT)

public:
    using QObject::QObject;

    static QColor fieldGlass() { return QColor::fromRgbF(0.075f, 0.08f, 0.095f, 0.94f); }
    static QColor panelGlass() { return QColor::fromRgbF(0.13f, 0.137f, 0.157f, 0.93f); }
    static int fieldTintDuration() { return 300; }
    static int progressDuration() { return 150; }
    static int sweepDuration() { return 1100; }

    // The search field's glow and edge brighten while a search runs.
    Q_INVOKABLE static qreal fieldGlowOpacity(bool searching) { return searching ? 0.42 : 0.24; }
    Q_INVOKABLE static qreal fieldBorderOpacity(bool searching) { return searching ? 0.75 : 0.4; }
};

} // namespace Pondwick
