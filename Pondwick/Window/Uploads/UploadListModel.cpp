/*
 * Turns upload queue items into rows of ready-made values that a view reads by role. rowOf()
 * computes a row's values through display() and stores them, so data() is a plain lookup. The
 * queue's own model signals drive the list: insertions, removals and resets are mirrored at the
 * same positions, while changed data and a newly copied link go through refresh(), which compares
 * old values with new. Clicks come back through perform(), which turns an id and an action key
 * into a call on the queue or the app model.
 */
#include "Window/Uploads/UploadListModel.h"

#include "Model/AppModel.h"
#include "Window/Formats/Percent.h"
#include "Window/Uploads/UploadRowRules.h"

#include <QMetaEnum>

namespace Pondwick {

namespace {

using Rules = UploadRowRules;

const QHash<int, QByteArray> &names()
{
    static const QHash<int, QByteArray> roles = {
        {UploadListModel::ItemIDRole, "itemID"},
        {UploadListModel::NameRole, "name"},
        {UploadListModel::MimeTypeRole, "mimeType"},
        {UploadListModel::DetailRole, "detail"},
        {UploadListModel::DetailColorRole, "detailColor"},
        {UploadListModel::AccessibleNameRole, "accessibleName"},
        {UploadListModel::ControlsRole, "controls"},
        {UploadListModel::FractionRole, "fraction"},
        {UploadListModel::ProgressValueRole, "progressValue"},
    };
    return roles;
}

// A value sits at role - firstRole in its row, so NameRole is at index 1. The roles must stay
// consecutive, and lastRole must name the final one, or a role added after it is neither computed
// nor served.
constexpr int firstRole = UploadListModel::ItemIDRole;
constexpr int lastRole = UploadListModel::ProgressValueRole;

} // namespace

// m_model stays null here, which makes perform() return before it reaches for a queue.
UploadListModel::UploadListModel(QObject *parent) : QAbstractListModel(parent)
{
}

UploadListModel::UploadListModel(AppModel *model, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_copiedID(model->copiedUploadID())
{
    UploadQueue *queue = model->uploads();
    m_items = queue->items();
    // rowOf() reads m_copiedID, so that has to be set before the first row is built.
    for (const UploadQueue::Item &item : std::as_const(m_items))
        m_rows.append(rowOf(item));

    // The queue's rows are these rows, in the same places.
    connect(queue, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(queue, &QAbstractItemModel::rowsInserted, this, [this, queue](const QModelIndex &, int first, int last) {
        m_items = queue->items();
        // Going upwards keeps each insert position valid: for rows 2 to 3, row 2 must exist before
        // row 3 goes in behind it.
        for (int row = first; row <= last; ++row)
            m_rows.insert(row, rowOf(m_items.at(row)));
        endInsertRows();
        emit countChanged();
    });
    connect(queue, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(queue, &QAbstractItemModel::rowsRemoved, this, [this, queue](const QModelIndex &, int first, int last) {
        m_items = queue->items();
        // Both ends are included: first 1 and last 3 remove three rows.
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        emit countChanged();
    });
    connect(queue, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(queue, &QAbstractItemModel::modelReset, this, [this, queue] {
        m_items = queue->items();
        m_rows.clear();
        for (const UploadQueue::Item &item : std::as_const(m_items))
            m_rows.append(rowOf(item));
        endResetModel();
        emit countChanged();
    });
    connect(queue, &QAbstractItemModel::dataChanged, this,
            [this, queue](const QModelIndex &first, const QModelIndex &last) {
                // refresh() builds from m_items, so the new items have to be fetched first.
                m_items = queue->items();
                refresh(first.row(), last.row());
            });
    connect(model, &AppModel::copiedUploadIDChanged, this, [this] {
        m_copiedID = m_model->copiedUploadID();
        // The mark may leave one row and appear on another, so all rows are compared. An empty
        // list passes -1 as the last row and the loop does not run.
        refresh(0, count() - 1);
    });
}

void UploadListModel::setItems(const QList<UploadQueue::Item> &items, const std::optional<QUuid> &copiedID)
{
    const int before = count();
    beginResetModel();
    m_items = items;
    m_copiedID = copiedID;
    m_rows.clear();
    for (const UploadQueue::Item &item : std::as_const(m_items))
        m_rows.append(rowOf(item));
    endResetModel();
    // Unlike the queue's reset above, this announces the count only when it differs.
    if (count() != before)
        emit countChanged();
}

bool UploadListModel::isCopied(const QUuid &id) const
{
    return m_copiedID && *m_copiedID == id;
}

UploadListModel::Row UploadListModel::rowOf(const UploadQueue::Item &item) const
{
    Row row{item.id, {}};
    for (int role = firstRole; role <= lastRole; ++role)
        row.values.append(display(item, isCopied(item.id), role));
    return row;
}

void UploadListModel::refresh(int first, int last)
{
    // The range is held within both lists, since a signal's index may be invalid (row -1) and each
    // row needs an item to be rebuilt from.
    for (int row = std::max(first, 0); row <= last && row < count() && row < m_items.size(); ++row) {
        Row fresh = rowOf(m_items.at(row));
        QList<int> changed;
        for (int role = firstRole; role <= lastRole; ++role) {
            // While the rounded percentage stays the same, a progress report changes FractionRole
            // alone. ControlsRole compares equal, so a view has no reason to rebuild the buttons.
            if (fresh.values.at(role - firstRole) != m_rows.at(row).values.at(role - firstRole))
                changed.append(role);
        }
        // The new row is stored before the signal, because a view may call data() from within it.
        m_rows[row] = std::move(fresh);
        if (!changed.isEmpty())
            emit dataChanged(index(row), index(row), changed);
    }
}

void UploadListModel::perform(const QString &itemID, const QString &action)
{
    const QUuid id = UploadQueue::id(itemID);
    // A click can name an item that has since left the list; it is dropped here, as is text that
    // gives a null id.
    if (!m_model || id.isNull() || std::ranges::none_of(m_items, [&](const auto &item) { return item.id == id; }))
        return;
    bool known = false;
    const auto chosen =
        Rules::Action(QMetaEnum::fromType<Rules::Action>().keyToValue(action.toLatin1().constData(), &known));
    // An unknown key yields -1, which is no Action, so the flag is checked before the value is
    // used.
    if (!known)
        return;
    // No row is edited here: the list changes when the queue or the app model signals back.
    UploadQueue *queue = m_model->uploads();
    switch (chosen) {
    case Rules::Action::cancel:
        queue->cancel(id);
        break;
    case Rules::Action::retry:
        queue->retry(id);
        break;
    case Rules::Action::remove:
        queue->remove(id);
        break;
    case Rules::Action::open:
        m_model->openUpload(id);
        break;
    case Rules::Action::copyLink:
        m_model->copyUploadLink(id);
        break;
    case Rules::Action::openTrash:
        m_model->openGoogleDriveTrash();
        break;
    case Rules::Action::none:
        break;
    }
}

QVariant UploadListModel::display(const UploadQueue::Item &item, bool linkCopied, int role)
{
    switch (role) {
    case ItemIDRole:
        return UploadQueue::idText(item.id);
    case NameRole:
        return item.name;
    case MimeTypeRole:
        return item.mimeType;
    case DetailRole:
        return Rules::detail(item).text;
    case DetailColorRole:
        return Rules::detailColor(Rules::detail(item));
    case AccessibleNameRole:
        return item.name + QStringLiteral(", ") + Rules::detail(item).text;
    case ControlsRole: {
        // Indexed by Control::Kind, so the order must match that enum: stopRing is 1 and gives
        // "ring".
        static const char *const kinds[] = {"button", "ring", "spinner"};
        const QMetaEnum actions = QMetaEnum::fromType<Rules::Action>();
        QVariantList fields;
        for (const Rules::Control &control : Rules::controls(item, linkCopied)) {
            // The ring's fraction and spoken value are left out of the record on purpose of
            // FractionRole and ProgressValueRole; with them inside, each progress step would
            // change the whole list of controls.
            fields.append(QVariantMap{
                {QStringLiteral("kind"), QString::fromLatin1(kinds[int(control.kind)])},
                {QStringLiteral("action"), QString::fromLatin1(actions.valueToKey(int(control.action)))},
                {QStringLiteral("symbol"), control.symbol},
                {QStringLiteral("help"), control.help},
                {QStringLiteral("accessibleName"), control.label},
                {QStringLiteral("color"), Rules::iconButtonColor(control.tint, false)},
                {QStringLiteral("hoveredColor"), Rules::iconButtonColor(control.tint, true)},
            });
        }
        return fields;
    }
    case FractionRole:
    case ProgressValueRole:
        for (const Rules::Control &control : Rules::controls(item, linkCopied)) {
            if (control.kind == Rules::Control::Kind::stopRing)
                return role == FractionRole ? QVariant(control.fraction) : QVariant(control.value);
        }
        // Rows without a ring still answer with a number and a string, so each role keeps its
        // type.
        return role == FractionRole ? QVariant(0.0) : QVariant(QString());
    default:
        return {};
    }
}

int UploadListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row used as a parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant UploadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count() || role < firstRole || role > lastRole)
        return {};
    return m_rows.at(index.row()).values.at(role - firstRole);
}

const QHash<int, QByteArray> &UploadListModel::roles()
{
    return names();
}

QHash<int, QByteArray> UploadListModel::roleNames() const
{
    return names();
}

} // namespace Pondwick
