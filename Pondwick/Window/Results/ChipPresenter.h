#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The chips of the start screen's tabs and of the file types: which chips a row has, in order, and
// how one chip looks by whether it is chosen. Both rows share the one look.
class ChipPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The chip stands for the value the model holds now.
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(double textOpacity READ textOpacity NOTIFY isSelectedChanged)
    Q_PROPERTY(double fillOpacity READ fillOpacity NOTIFY isSelectedChanged)
    Q_PROPERTY(double height READ heightValue CONSTANT)
    Q_PROPERTY(double padding READ paddingValue CONSTANT)
    Q_PROPERTY(int fontSize READ fontSizeValue CONSTANT)
    // The rows' chips in order, each {value, title}: value an AppModel.HomeView or a Drive file type.
    Q_PROPERTY(QVariantList homeChips READ homeChipsForQml CONSTANT)
    Q_PROPERTY(QVariantList filterChips READ filterChipsForQml CONSTANT)

public:
    static constexpr double height = 32;
    // Space left and right of the title.
    static constexpr double padding = 15;
    static constexpr int fontSize = 15;

    struct Chip {
        int value = 0;
        QString title;
        bool operator==(const Chip &) const = default;
    };

    static double textOpacity(bool selected) { return selected ? 1.0 : 0.85; }
    static double fillOpacity(bool selected) { return selected ? 0.3 : 0.12; }
    static QString homeTitle(AppModel::HomeView view);
    static QList<Chip> homeChips();
    static QList<Chip> filterChips();

    using QObject::QObject;

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    double textOpacity() const { return textOpacity(m_isSelected); }
    double fillOpacity() const { return fillOpacity(m_isSelected); }
    static double heightValue() { return height; }
    static double paddingValue() { return padding; }
    static int fontSizeValue() { return fontSize; }
    static QVariantList homeChipsForQml() { return forQml(homeChips()); }
    static QVariantList filterChipsForQml() { return forQml(filterChips()); }

signals:
    void isSelectedChanged();

private:
    static QVariantList forQml(const QList<Chip> &chips);

    bool m_isSelected = false;
};

} // namespace Pondwick
