#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The chips of the start screen's tabs or of the file types, in order, each with its look decided
// by whether it stands for the value the model holds now. Both rows share the one look. The view
// sets the model's value; a chip sets the model's value to its own.
class ChipList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    // The value the model holds now: an AppModel.HomeView or a Drive file type.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    enum class Kind { HomeTabs, FileTypes };
    Q_ENUM(Kind)

    enum Role {
        ValueRole = Qt::UserRole + 1,
        TitleRole,
        IsSelectedRole,
        TextOpacityRole,
        FillOpacityRole,
    };
    Q_ENUM(Role)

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
    static QList<Chip> chips(Kind kind) { return kind == Kind::HomeTabs ? homeChips() : filterChips(); }

    using QAbstractListModel::QAbstractListModel;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    int current() const { return m_current; }
    void setCurrent(int value);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void kindChanged();
    void currentChanged();

private:
    Kind m_kind = Kind::HomeTabs;
    QList<Chip> m_chips = homeChips();
    int m_current = 0;
};

} // namespace Pondwick
