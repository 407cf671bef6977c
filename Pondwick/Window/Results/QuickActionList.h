#pragma once

#include "Model/QuickAction.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The start view's quick actions in menu order, one row each, with what the row draws already
// decided. The view sets which action is selected; the row runs its action by its id.
class QuickActionList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The id of the selected action; empty when none is.
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    enum Role {
        ActionIDRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        SymbolRole,
        TileRole,
        GlyphRole,
        IsSelectedRole,
        HighlightRole,
        ShowsActionHintRole,
        ShowsKeyHintRole,
        HintTextRole,
        AccessibleNameRole,
        AccessibleDescriptionRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    QString selection() const { return m_selection; }
    void setSelection(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void selectionChanged();

private:
    QString m_selection;
};

} // namespace Pondwick
