/*
 * Turns search results, or the single most recent file, into list rows with everything a view
 * draws worked out beforehand. A row's inputs are gathered into a RowState by state, and display
 * turns that into the value of one role, so the same drawing rules serve rows from the model and
 * rows given through setRows. Signals from the model, its downloads and its folder paths are
 * narrowed to the rows and roles they affect. The marks are kept as copies here, because
 * announcing a change needs the former id as well as the new one.
 */
#include "Window/Results/ResultListModel.h"

#include "Model/AppModel.h"
#include "Window/Kit/RowChanges.h"
#include "Window/Kit/WhiteAt.h"
#include "Window/Menus/ResultMenuItems.h"
#include "Window/Results/ResultsAreaPresenter.h"
#include "Window/Results/ResultsPresenter.h"
#include "Window/Rows/DownloadButtonRules.h"
#include "Window/Rows/ResultRowRules.h"
#include "Window/Rows/RowHighlight.h"

#include <algorithm>

namespace Pondwick {

namespace {

using Rules = ResultRowRules;
using RowAction = AppModel::RowAction;

// Built once on first use and shared by roles and roleNames. The strings are the names under which
// delegates read the roles, so renaming one breaks the bindings that use it.
const QHash<int, QByteArray> &names()
{
    static const QHash<int, QByteArray> roles = {
        {ResultListModel::RowIDRole, "rowID"},
        {ResultListModel::NameRole, "name"},
        {ResultListModel::TitleRole, "title"},
        {ResultListModel::FactsRole, "facts"},
        {ResultListModel::AccessibleNameRole, "accessibleName"},
        {ResultListModel::MimeTypeRole, "mimeType"},
        {ResultListModel::ShowsPathLineRole, "showsPathLine"},
        {ResultListModel::PathKnownRole, "pathKnown"},
        {ResultListModel::PathItemsRole, "pathItems"},
        {ResultListModel::IsSelectedRole, "isSelected"},
        {ResultListModel::IsReturnTargetRole, "isReturnTarget"},
        {ResultListModel::LinkCopiedRole, "linkCopied"},
        {ResultListModel::IsDropTargetRole, "isDropTarget"},
        {ResultListModel::TrailingRole, "trailing"},
        {ResultListModel::HoveredTrailingRole, "hoveredTrailing"},
        {ResultListModel::HighlightRole, "restingHighlight"},
        {ResultListModel::HoveredHighlightRole, "hoveredHighlight"},
        {ResultListModel::OpenChipRole, "openChip"},
        {ResultListModel::CopyLinkChipRole, "copyLinkChip"},
        {ResultListModel::DownloadChipRole, "downloadChip"},
        {ResultListModel::DownloadChipIconRole, "downloadChipIcon"},
        {ResultListModel::DownloadIconRole, "downloadIcon"},
        {ResultListModel::HoveredDownloadIconRole, "hoveredDownloadIcon"},
        {ResultListModel::ShowsDownloadButtonRole, "showsDownloadButton"},
        {ResultListModel::DownloadAccessibleNameRole, "downloadAccessibleName"},
        {ResultListModel::DownloadAccessibleValueRole, "downloadAccessibleValue"},
        {ResultListModel::UploadFolderIDRole, "uploadFolderID"},
    };
    return roles;
}

// The roles that follow each kind of change.
const QList<int> markRoles{
    ResultListModel::IsSelectedRole,
    ResultListModel::IsReturnTargetRole,
    ResultListModel::LinkCopiedRole,
    ResultListModel::IsDropTargetRole,
    ResultListModel::TrailingRole,
    ResultListModel::HoveredTrailingRole,
    ResultListModel::HighlightRole,
    ResultListModel::HoveredHighlightRole,
    ResultListModel::OpenChipRole,
    ResultListModel::CopyLinkChipRole,
    ResultListModel::DownloadChipRole,
    ResultListModel::DownloadChipIconRole,
    ResultListModel::ShowsDownloadButtonRole,
};
// The chips belong here because Rules::chips takes the download state as an input.
const QList<int> downloadRoles{
    ResultListModel::OpenChipRole,
    ResultListModel::CopyLinkChipRole,
    ResultListModel::DownloadChipRole,
    ResultListModel::DownloadChipIconRole,
    ResultListModel::DownloadIconRole,
    ResultListModel::HoveredDownloadIconRole,
    ResultListModel::ShowsDownloadButtonRole,
    ResultListModel::DownloadAccessibleNameRole,
    ResultListModel::DownloadAccessibleValueRole,
};
// ShowsPathLineRole is left out: it depends on the result's parent, not on whether the path is
// known.
const QList<int> pathRoles{ResultListModel::PathKnownRole, ResultListModel::PathItemsRole};
// The accessible name is composed from the title and the facts, so it goes stale together with
// them.
const QList<int> factRoles{ResultListModel::FactsRole, ResultListModel::AccessibleNameRole};

// An absent id matches no row, not even one whose own id is empty.
bool is(const std::optional<QString> &id, const QString &rowID)
{
    return id && *id == rowID;
}

ResultListModel::Trailing trailingValue(Rules::Trailing trailing)
{
    switch (trailing) {
    case Rules::Trailing::dropTarget:
        return ResultListModel::Trailing::UploadHere;
    case Rules::Trailing::chips:
        return ResultListModel::Trailing::Chips;
    case Rules::Trailing::idle:
        break;
    }
    return ResultListModel::Trailing::Idle;
}

// A missing chip still yields a map, holding just shown = false, so a view can test that one key
// first. The open state is given for both hover states, which lets the view switch between them
// without asking the model again.
QVariantMap chipRecord(const std::optional<Rules::Chip> &chip)
{
    if (!chip)
        return {{QStringLiteral("shown"), false}};
    return {
        {QStringLiteral("shown"), true},
        {QStringLiteral("title"), chip->title},
        {QStringLiteral("isChosen"), chip->isChosen},
        {QStringLiteral("isOpen"), Rules::chipIsOpen(chip->isChosen, false, chip->showsTitle)},
        {QStringLiteral("hoveredIsOpen"), Rules::chipIsOpen(chip->isChosen, true, chip->showsTitle)},
        {QStringLiteral("symbol"), chip->symbol},
        {QStringLiteral("color"), chip->color},
        {QStringLiteral("accessibleHint"), chip->accessibilityHint},
    };
}

// Flattens the path into records with a separator between neighbours, so n items become 2n - 1
// records. Three items give five: items at 0, 2 and 4, separators at 1 and 3. openFolder relies on
// this layout to turn a record's index back into an item, so the two must change together. An
// empty path gives an empty list.
QVariantList pathRecords(const QList<FolderInfo> &folders)
{
    const auto record = [](const QString &kind, const QString &text, const QString &help, const QColor &color,
                           const QColor &hoveredColor, bool clickable, const QString &accessibleName) {
        return QVariantMap{
            {QStringLiteral("kind"), kind},
            {QStringLiteral("text"), text},
            {QStringLiteral("help"), help},
            {QStringLiteral("color"), color},
            {QStringLiteral("hoveredColor"), hoveredColor},
            {QStringLiteral("clickable"), clickable},
            {QStringLiteral("shrinks"), kind == QLatin1String("name") || kind == QLatin1String("button")},
            {QStringLiteral("accessibleName"), accessibleName}};
    };
    const QColor plain = whiteAt(0.45);
    QVariantList items;
    for (const Rules::PathItem &item : Rules::pathLine(folders)) {
        if (!items.isEmpty())
            items.append(record(QStringLiteral("separator"), QStringLiteral("›"), {}, plain, plain, false, {}));
        switch (item.kind) {
        case Rules::PathItem::Kind::button:
            items.append(record(QStringLiteral("button"), item.text, Rules::folderButtonHelp,
                                Rules::folderButtonColor(false), Rules::folderButtonColor(true), true,
                                Rules::folderButtonLabel(item.text)));
            break;
        case Rules::PathItem::Kind::gap:
            items.append(record(QStringLiteral("gap"), item.text, item.help, plain, plain, false, item.text));
            break;
        case Rules::PathItem::Kind::name:
            items.append(record(QStringLiteral("name"), item.text, item.help, plain, plain, false, item.text));
            break;
        }
    }
    return items;
}

} // namespace

// The model is read at once in the initialisers, so it must not be null here; the constructor
// without a model serves the other case. The marks start from the model's present values because
// the signals connected below report later changes only.
ResultListModel::ResultListModel(AppModel *model, Source source, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_source(source), m_now(QDateTime::currentDateTime()),
      m_selection(model->selection()), m_returnTarget(model->returnTarget()), m_copiedLinkID(model->copiedLinkID())
{
    m_results = sourceRows();
    connect(model, source == Source::results ? &AppModel::resultsChanged : &AppModel::mostRecentFileChanged, this,
            &ResultListModel::follow);
    // The most recent file is looked up again when results change too. If it turns out the same,
    // follow returns without a signal.
    if (source == Source::mostRecentFile)
        connect(model, &AppModel::resultsChanged, this, &ResultListModel::follow);

    connect(model->downloads(), &DownloadQueue::stateChanged, this, [this](const QString &id) {
        changed([&](const SearchResult &result) { return result.id == id; }, downloadRoles);
    });
    connect(model->downloads(), &DownloadQueue::cleared, this,
            [this] { changed([](const SearchResult &) { return true; }, downloadRoles); });
    // Several rows may lie in one folder, and all of them take the new path. A row without a
    // parent never matches.
    connect(model->folderPaths(), &FolderPaths::pathChanged, this, [this](const QString &folderID) {
        changed([&](const SearchResult &result) { return result.parentID == folderID; }, pathRoles);
    });
    connect(model->folderPaths(), &FolderPaths::cleared, this,
            [this] { changed([](const SearchResult &) { return true; }, pathRoles); });

    // The stored copy is replaced first, since state reads it when views respond to the
    // announcement; the old value is kept just long enough to name the row that lost the mark.
    connect(model, &AppModel::selectionChanged, this, [this] {
        const auto before = std::exchange(m_selection, m_model->selection());
        markChanged(before, m_selection, markRoles);
    });
    connect(model, &AppModel::returnTargetChanged, this, [this] {
        const auto before = std::exchange(m_returnTarget, m_model->returnTarget());
        markChanged(before, m_returnTarget, markRoles);
    });
    connect(model, &AppModel::copiedLinkIDChanged, this, [this] {
        const auto before = std::exchange(m_copiedLinkID, m_model->copiedLinkID());
        markChanged(before, m_copiedLinkID, markRoles);
    });
    // Only the selected row shows the chosen chip.
    connect(model, &AppModel::rowActionChanged, this, [this] { markChanged(m_selection, std::nullopt, markRoles); });
    // Whether the home view shows feeds showsOpenedTime, which changes the facts of a row whatever
    // its id.
    connect(model, &AppModel::isHomeChanged, this,
            [this] { changed([](const SearchResult &) { return true; }, factRoles); });
}

// Without a model the rows come from setRows, and the methods that would act on the model do
// nothing.
ResultListModel::ResultListModel(QObject *parent) : QAbstractListModel(parent)
{
}

// Replaces the rows of a list without a model. m_results repeats each given row's result at the
// same index, because lookups by id search m_results while state reads m_givenRows. A reset is
// announced even for equal rows, but countChanged only if the number differs.
void ResultListModel::setRows(const QList<RowState> &rows)
{
    const int before = count();
    beginResetModel();
    m_givenRows = rows;
    m_results.clear();
    for (const RowState &row : rows)
        m_results.append(row.result);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

QList<SearchResult> ResultListModel::sourceRows() const
{
    if (m_source == Source::results)
        return m_model->results();
    const auto file = m_model->mostRecentFile();
    // No recent file means an empty list, otherwise the list has exactly one row.
    return file ? QList<SearchResult>{*file} : QList<SearchResult>{};
}

// Brings the rows up to date with the smallest announcement that fits: rows added at the end,
// values changed in place, or a full reset. The first two let a view keep its existing delegates
// and scroll position, which a reset would discard.
void ResultListModel::follow()
{
    const QList<SearchResult> shown = sourceRows();
    if (shown == m_results)
        return;
    const int before = count();
    // Growth counts as an addition only if the old rows are an unchanged prefix. Going from 20 to
    // 30 rows inserts 20 to 29; if one of the first 20 differs as well, the reset below is used.
    // An empty list is a prefix of anything, so its first fill is an insertion from 0.
    if (shown.size() > m_results.size() && std::equal(m_results.cbegin(), m_results.cend(), shown.cbegin())) {
        beginInsertRows({}, before, int(shown.size()) - 1);
        // Qt requires the rows to change between the begin and end calls, so that views never see
        // a count that disagrees with the announcement.
        m_results = shown;
        endInsertRows();
    } else if (shown.size() == m_results.size() &&
               std::ranges::equal(shown, m_results, {}, &SearchResult::id, &SearchResult::id)) {
        // The same files, some of them changed: their rows stay and take the new values.
        const QList<SearchResult> old = std::exchange(m_results, shown);
        for (int row = 0; row < count(); ++row) {
            if (!(old.at(row) == m_results.at(row)))
                emit dataChanged(index(row), index(row));
        }
    } else {
        // Left for fewer rows, another order or different files, where old and new rows cannot be
        // paired by position.
        beginResetModel();
        m_results = shown;
        endResetModel();
    }
    if (count() != before)
        emit countChanged();
}

void ResultListModel::changed(const std::function<bool(const SearchResult &)> &matches, const QList<int> &roles)
{
    announceRows(*this, m_results, matches, roles);
}

void ResultListModel::markChanged(const std::optional<QString> &before, const std::optional<QString> &after,
                                  const QList<int> &roles)
{
    // Either id may be absent, as when a first selection is made, and then just the other one
    // finds a row. Ids that are not in the list announce nothing.
    changed([&](const SearchResult &result) { return is(before, result.id) || is(after, result.id); }, roles);
}

void ResultListModel::setDropFolderID(const QString &id)
{
    if (id == m_dropFolderID)
        return;
    // An empty string stands for no folder. It becomes an absent id below, so that it is not
    // compared with row ids as if it were one.
    const QString before = std::exchange(m_dropFolderID, id);
    markChanged(before.isEmpty() ? std::nullopt : std::optional(before),
                id.isEmpty() ? std::nullopt : std::optional(id), markRoles);
    emit dropFolderIDChanged();
}

void ResultListModel::setNow(const QDateTime &now)
{
    if (now == m_now)
        return;
    m_now = now;
    // The facts are worded relative to this time, so each row's facts may change, while marks,
    // chips and paths do not depend on it.
    changed([](const SearchResult &) { return true; }, factRoles);
    emit nowChanged();
}

// The pointer leads into m_results and holds only until that list changes, so callers use it at
// once and do not keep it.
const SearchResult *ResultListModel::row(const QString &rowID) const
{
    const auto found = std::ranges::find_if(m_results, [&](const SearchResult &result) { return result.id == rowID; });
    return found == m_results.end() ? nullptr : &*found;
}

int ResultListModel::indexOf(const QString &id) const
{
    const SearchResult *found = row(id);
    // QList stores its elements contiguously, so the distance from the first element is the row
    // number.
    return found ? int(found - m_results.constData()) : -1;
}

void ResultListModel::open(const QString &rowID)
{
    // A view may still hold the id of a row that has since left the list; such a call is ignored.
    // copyLink and download apply the same test.
    if (m_model && row(rowID))
        m_model->open(rowID, true);
}

void ResultListModel::copyLink(const QString &rowID)
{
    if (m_model && row(rowID))
        m_model->copyLink(rowID);
}

void ResultListModel::download(const QString &rowID)
{
    if (m_model && row(rowID))
        m_model->downloadAction(rowID);
}

// The item is an index into the records of PathItemsRole, separators included. The path is read
// afresh instead of being taken from the view, so the index is tested against the path as it is
// now.
void ResultListModel::openFolder(const QString &rowID, int item)
{
    const SearchResult *result = row(rowID);
    if (!m_model || !result)
        return;
    // The path items alternate with their separators.
    const QList<Rules::PathItem> items = Rules::pathLine(m_model->folderPath(*result));
    // With three path items, 4 becomes item 2, 3 is refused as a separator, and 6 is refused
    // because 6 / 2 = 3 is past the end.
    if (item < 0 || item % 2 != 0 || item / 2 >= items.size())
        return;
    const Rules::PathItem &folder = items.at(item / 2);
    // Gaps and plain names are part of the path too, but a click on them leads nowhere.
    if (folder.kind == Rules::PathItem::Kind::button)
        m_model->openFolder(folder.url);
}

// Paths are requested for rows the view reports as shown, not for the whole list. When a path
// changes, the pathChanged connection announces it to the rows in that folder.
void ResultListModel::rowShown(const QString &rowID)
{
    if (m_model && row(rowID))
        m_model->loadFolderPath(rowID);
}

QString ResultListModel::downloadHelp(const QString &rowID) const
{
    const SearchResult *result = row(rowID);
    if (!m_model || !result)
        return {};
    // The queue gives a null pointer for a file it has no state for, which is passed on as an
    // absent state.
    const DownloadQueue::State *state = m_model->downloads()->state(rowID);
    return DownloadButtonRules::hint(state ? std::optional(*state) : std::nullopt, result->size,
                                     DownloadPlaceHint::of(*m_model->settings()));
}

QVariantList ResultListModel::menuItems(const QString &rowID) const
{
    const int index = indexOf(rowID);
    if (index < 0)
        return {};
    // Going through state instead of the model lets given rows have a menu as well. The entry is a
    // local copy, and the result pointer below refers into it.
    const RowState entry = state(index);
    const SearchResult *result = &entry.result;
    QVariantList items;
    for (const auto &item :
         ResultMenuItems::items(result->downloadTarget().has_value(), result->webViewURL.has_value(),
                                       entry.download ? std::optional(entry.download->kind) : std::nullopt))
        items.append(
            QVariantMap{{QStringLiteral("command"), int(item.command)}, {QStringLiteral("title"), item.title}});
    return items;
}

// Gathers all that display needs for one row, which must be a valid index. Given rows already
// carry their state, except for the drop mark, which follows m_dropFolderID in both cases.
ResultListModel::RowState ResultListModel::state(int row) const
{
    if (!m_model) {
        RowState given = m_givenRows.at(row);
        given.isDropTarget = ResultsAreaPresenter::isDropTarget(m_dropFolderID, given.result.id);
        return given;
    }
    RowState state;
    state.result = m_results.at(row);
    const QString &id = state.result.id;
    state.folders = m_model->folderPath(state.result);
    if (const DownloadQueue::State *download = m_model->downloads()->state(id))
        state.download = *download;
    state.isSelected = is(m_selection, id);
    // The row of the most recent file is never marked as the return target; that mark belongs to
    // the results list.
    state.isReturnTarget =
        m_source == Source::results &&
        ResultsAreaPresenter::isReturnTarget(m_selection.value_or(QString()), m_returnTarget.value_or(QString()), id);
    state.linkCopied = is(m_copiedLinkID, id);
    state.isDropTarget = ResultsAreaPresenter::isDropTarget(m_dropFolderID, id);
    // The most recent file shows its opened time everywhere, the results only on the home view.
    state.showsOpenedTime = m_source == Source::mostRecentFile || m_model->isHome();
    state.rowAction = m_model->rowAction();
    state.now = m_now;
    return state;
}

// Works from the given state alone and touches no member, so equal states always draw alike,
// whichever source the row came from.
QVariant ResultListModel::display(const RowState &state, int role)
{
    const SearchResult &result = state.result;
    const auto &download = state.download;
    const bool isSelected = state.isSelected;
    const bool linkCopied = state.linkCopied;
    const bool isDropTarget = state.isDropTarget;
    // Builds the row's chips and picks the one for the action. The rules may leave a chip out, and
    // the absent value then becomes a record that is not shown.
    const auto chip = [&](RowAction action) -> std::optional<Rules::Chip> {
        for (const Rules::Chip &chip : Rules::chips(result, download, isSelected, state.rowAction, linkCopied)) {
            if (chip.action == action)
                return chip;
        }
        return std::nullopt;
    };

    switch (role) {
    case RowIDRole:
        return result.id;
    case NameRole:
        return result.name;
    case TitleRole:
        return Rules::title(result);
    case FactsRole:
        return Rules::facts(result, state.showsOpenedTime, state.now);
    case AccessibleNameRole:
        return Rules::accessibilityLabel(Rules::title(result), Rules::facts(result, state.showsOpenedTime, state.now));
    case MimeTypeRole:
        return result.mimeType;
    case ShowsPathLineRole:
        // A row with a parent has its path line before the path is known; PathKnownRole tells the
        // two stages apart.
        return result.parentID.has_value();
    case PathKnownRole:
        return !state.folders.isEmpty();
    case PathItemsRole:
        return pathRecords(state.folders);
    case IsSelectedRole:
        return isSelected;
    case IsReturnTargetRole:
        return state.isReturnTarget;
    case LinkCopiedRole:
        return linkCopied;
    case IsDropTargetRole:
        return isDropTarget;
    case TrailingRole:
        // The third argument is the hover state. Hover lives in the view, so the resting and the
        // hovered value are separate roles and moving the pointer needs no change in the model.
        return int(trailingValue(Rules::trailing(isDropTarget, isSelected, false, linkCopied)));
    case HoveredTrailingRole:
        return int(trailingValue(Rules::trailing(isDropTarget, isSelected, true, linkCopied)));
    case HighlightRole:
        return RowHighlight::opacity(isDropTarget, isSelected, false);
    case HoveredHighlightRole:
        return RowHighlight::opacity(isDropTarget, isSelected, true);
    case OpenChipRole:
        return chipRecord(chip(RowAction::Open));
    case CopyLinkChipRole:
        return chipRecord(chip(RowAction::CopyLink));
    case DownloadChipRole:
        return chipRecord(chip(RowAction::Download));
    case DownloadChipIconRole: {
        const auto downloadChip = chip(RowAction::Download);
        // Without a chip, or with a chip that has no icon, the view gets an empty map and not an
        // undefined value.
        return downloadChip && downloadChip->downloadIcon ? downloadChip->downloadIcon->toMap() : QVariantMap();
    }
    case DownloadIconRole:
        return DownloadButtonRules::icon(download, false, DownloadButtonRules::iconSize).toMap();
    case HoveredDownloadIconRole:
        return DownloadButtonRules::icon(download, true, DownloadButtonRules::iconSize).toMap();
    case ShowsDownloadButtonRole:
        return Rules::isDownloadable(result, download);
    case DownloadAccessibleNameRole:
        return DownloadButtonRules::accessibilityLabel(download);
    case DownloadAccessibleValueRole:
        return DownloadButtonRules::accessibilityValue(download);
    case UploadFolderIDRole:
        return result.uploadFolderID().value_or(QString());
    default:
        return {};
    }
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    // state reads its lists by index without a check of its own, so a stale or foreign row number
    // must be stopped here.
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    // The state is put together anew for each role read, so nothing is cached that could go stale;
    // a change just has to be announced with the right roles.
    return display(state(index.row()), role);
}

const QHash<int, QByteArray> &ResultListModel::roles()
{
    return names();
}

QHash<int, QByteArray> ResultListModel::roleNames() const
{
    return names();
}

} // namespace Pondwick
