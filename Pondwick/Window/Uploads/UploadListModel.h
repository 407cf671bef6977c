#pragma once

#include "Model/UploadQueue.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

class AppModel;

// The upload rows, one per item of the upload queue in its order, each with what its row draws
// already decided: the texts, the detail's colour and the controls; the running upload's fraction
// is a role of its own, so that a progress report moves the ring and nothing else. A row calls
// back by its item's id, one call per action.
class UploadListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the model presenter")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIDRole = Qt::UserRole + 1,
        NameRole,
        MimeTypeRole,
        DetailRole,
        DetailColorRole,
        // The name and the detail, read as one.
        AccessibleNameRole,
        // Left to right: records with kind ("button", "ring", "spinner"), action (an
        // UploadRowRules::Action key), symbol, help, accessibleName, color and hoveredColor.
        ControlsRole,
        // The stop ring's fraction and its spoken value.
        FractionRole,
        ProgressValueRole,
    };
    Q_ENUM(Role)

    // Follows the model's upload queue and its copied link; the model outlives the list.
    explicit UploadListModel(AppModel *model, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }

    // Runs a control's action (an UploadRowRules::Action key) on the item with that id.
    Q_INVOKABLE void perform(const QString &itemID, const QString &action);

    static QVariant display(const UploadQueue::Item &item, bool linkCopied, int role);
    static const QHash<int, QByteArray> &roles();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

protected:
    // Items given as they are, for views shown without the program's services: their actions do
    // nothing.
    explicit UploadListModel(QObject *parent = nullptr);
    void setItems(const QList<UploadQueue::Item> &items, const std::optional<QUuid> &copiedID);

private:
    struct Row {
        QUuid id;
        QList<QVariant> values; // by role, from ItemIDRole
    };
    Row rowOf(const UploadQueue::Item &item) const;
    // Takes the items again: rows whose values changed announce only the roles that did.
    void refresh(int first, int last);
    bool isCopied(const QUuid &id) const;

    AppModel *m_model = nullptr;
    QList<UploadQueue::Item> m_items;
    std::optional<QUuid> m_copiedID;
    QList<Row> m_rows;
};

} // namespace Pondwick
