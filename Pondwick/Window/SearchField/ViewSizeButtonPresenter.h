#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// What the button that switches between the compact and the large view shows in each view.
class ViewSizeButtonPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The view actually shown is the large one.
    Q_PROPERTY(bool isLarge READ isLarge WRITE setIsLarge NOTIFY isLargeChanged)
    // Expand in the compact view, collapse in the large one.
    Q_PROPERTY(QString symbol READ symbol NOTIFY isLargeChanged)
    // The help tag: what a click does, and the key that does the same.
    Q_PROPERTY(QString help READ help NOTIFY isLargeChanged)
    // For assistive technologies: the name, "On" or "Off", and the key.
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY isLargeChanged)
    Q_PROPERTY(QString accessibleHint READ accessibleHint CONSTANT)

public:
    using QObject::QObject;

    bool isLarge() const { return m_isLarge; }
    void setIsLarge(bool large);

    QString symbol() const;
    QString help() const;
    static QString accessibleName() { return QStringLiteral("Large view"); }
    QString accessibleValue() const { return m_isLarge ? QStringLiteral("On") : QStringLiteral("Off"); }
    static QString accessibleHint();

signals:
    void isLargeChanged();

private:
    bool m_isLarge = false;
};

} // namespace Pondwick
