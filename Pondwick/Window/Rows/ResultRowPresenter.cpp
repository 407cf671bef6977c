/*
 * Derives what a file's row shows from a handful of inputs. The static functions hold the
 * decisions and work on plain values; the members convert the stored variants through RowValues,
 * call those functions and pack the results into maps for QML. Setters store through setInput,
 * which emits a change signal only for a new value, and the outputs are computed again at each
 * read. Path widths run on a second signal: the views measure the items from pathItems, hand the
 * widths back, and pathWidths fits them to the line.
 */
#include "Window/Rows/ResultRowPresenter.h"

#include "Model/GoogleColor.h"
#include "Texts/PlatformTexts.h"
#include "Window/Kit/WhiteAt.h"
#include "Window/Rows/PresenterInput.h"
#include "Window/Rows/RowHighlight.h"
#include "Window/Rows/RowValues.h"

#include <algorithm>
#include <cmath>

namespace Pondwick {

namespace {

const QString factSeparator = QStringLiteral("  ·  ");

} // namespace

QString ResultRowPresenter::title(const SearchResult &result)
{
    return result.name.isEmpty() ? QStringLiteral("Untitled") : result.name;
}

QString ResultRowPresenter::facts(const SearchResult &result, bool showsOpenedTime, const QDateTime &now,
                                  const DateText &dates)
{
    QStringList parts;
    if (result.owner)
        parts.append(result.owner->isMe ? QStringLiteral("You") : result.owner->name);
    // At most one of these two times appears. A file without a viewed time falls back to its
    // creation time even where opened times are wanted.
    if (showsOpenedTime && result.viewedByMeTime)
        parts.append(QStringLiteral("Opened ") + dates.relative(*result.viewedByMeTime, now));
    else if (result.createdTime)
        parts.append(QStringLiteral("Created ") + dates.format(*result.createdTime, now));
    if (result.modifiedTime)
        parts.append(QStringLiteral("Modified ") + dates.format(*result.modifiedTime, now));
    if (!result.webViewURL)
        parts.append(QStringLiteral("No link"));
    return parts.join(factSeparator);
}

QString ResultRowPresenter::accessibilityLabel(const QString &title, const QString &facts)
{
    return facts.isEmpty() ? title : title + QStringLiteral(", ") + facts;
}

// Keeps the first folder, a gap and the last maxFolders - 2 folders, so a shortened path has
// exactly maxFolders entries. With seven folders A to G and a limit of 5, sliced(4) yields E, F, G
// and the result is A, gap, E, F, G. A path longer than the limit needs a limit of at least 2, or
// the slice would start past the end.
QList<std::optional<FolderInfo>> ResultRowPresenter::pathSegments(const QList<FolderInfo> &folders, int maxFolders)
{
    QList<std::optional<FolderInfo>> segments;
    if (folders.size() <= maxFolders) {
        for (const FolderInfo &folder : folders)
            segments.append(folder);
        return segments;
    }
    segments.append(folders.first());
    segments.append(std::nullopt);
    for (const FolderInfo &folder : folders.sliced(folders.size() - (maxFolders - 2)))
        segments.append(folder);
    return segments;
}

// The exact complement of what pathSegments keeps, so the two formulas must change together. For A
// to G with a limit of 5 it takes 7 - 5 + 1 = 3 folders from index 1: B, C, D.
QList<FolderInfo> ResultRowPresenter::hiddenFolders(const QList<FolderInfo> &folders, int maxFolders)
{
    if (folders.size() <= maxFolders)
        return {};
    return folders.sliced(1, folders.size() - maxFolders + 1);
}

QString ResultRowPresenter::gapHelp(const QList<FolderInfo> &folders, int maxFolders)
{
    QStringList names;
    for (const FolderInfo &folder : hiddenFolders(folders, maxFolders))
        names.append(folder.displayName());
    return names.join(QStringLiteral(" › "));
}

QString ResultRowPresenter::folderButtonLabel(const QString &name)
{
    return QStringLiteral("Open folder ") + name;
}

// A folder becomes a button only when it has a web address to open; otherwise its name is plain
// text. The gap carries the hidden names as its help.
QList<ResultRowPresenter::PathItem> ResultRowPresenter::pathLine(const QList<FolderInfo> &folders)
{
    QList<PathItem> items;
    for (const std::optional<FolderInfo> &segment : pathSegments(folders, maxFolders)) {
        if (!segment)
            items.append({PathItem::Kind::gap, QStringLiteral("…"), gapHelp(folders, maxFolders), {}});
        else if (segment->webViewURL)
            items.append({PathItem::Kind::button, segment->displayName(), {}, *segment->webViewURL});
        else
            items.append({PathItem::Kind::name, segment->displayName(), {}, {}});
    }
    return items;
}

// Fixed items are paid for first, then the shrinking ones divide what is left. Take widths 40, 8,
// 100 with the 8 fixed, 118 available and a spacing of 5: two spaces and the fixed item leave 100.
// The first share is 50, so 40 stays whole; the last item may then use all of the remaining 60 and
// is cut to it. The total is 40 + 8 + 60 + 10 = 118.
QList<double> ResultRowPresenter::fitPathWidths(const QList<double> &naturalWidths, const QList<bool> &shrinks,
                                                double available, double spacing)
{
    QList<double> widths;
    QList<qsizetype> shrinking;
    // The number of spaces is one less than the number of items; the lower bound keeps an empty
    // list from adding room.
    double room = available - spacing * double(std::max<qsizetype>(naturalWidths.size() - 1, 0));
    for (qsizetype i = 0; i < naturalWidths.size(); ++i) {
        // Rounding up keeps a fractional text width from losing its last part of a point.
        widths.append(std::ceil(std::max(naturalWidths[i], 0.0)));
        // An item without an entry in the shrink list counts as fixed.
        if (i < shrinks.size() && shrinks[i])
            shrinking.append(i);
        else
            room -= widths[i];
    }
    // Shortest first, because what a short name leaves of its share raises the share of the longer
    // ones after it. Sorting indices keeps the widths themselves in item order.
    std::stable_sort(shrinking.begin(), shrinking.end(),
                     [&](qsizetype a, qsizetype b) { return widths[a] < widths[b]; });
    qsizetype left = shrinking.size();
    for (const qsizetype i : shrinking) {
        // Fixed items alone can exceed the line and make the room negative; the names then get
        // width 0. Points lost to rounding down pass to the next name: a room of 101 for two names
        // of 80 gives 50 and then 51.
        const double share = std::floor(std::max(room, 0.0) / double(left));
        widths[i] = std::min(widths[i], share);
        room -= widths[i];
        --left;
    }
    return widths;
}

bool ResultRowPresenter::isDownloadable(const SearchResult &result, const std::optional<DownloadState> &download)
{
    return result.downloadTarget() || download;
}

std::optional<ResultRowPresenter::RowAction> ResultRowPresenter::chosenAction(bool isSelected, RowAction rowAction,
                                                                              const QList<RowAction> &actions)
{
    if (!isSelected)
        return std::nullopt;
    // An action the row lacks falls back to Open, so a selected row still has something for Return
    // to run.
    return actions.contains(rowAction) ? rowAction : RowAction::Open;
}

ResultRowPresenter::Trailing ResultRowPresenter::trailing(bool isDropTarget, bool isSelected, bool isHovered,
                                                          bool linkCopied)
{
    // The order is the priority: a drop target hides the chips even on a selected or hovered row.
    // A copied link holds the chips open after the pointer leaves, so that "Copied" can still be
    // read.
    if (isDropTarget)
        return Trailing::dropTarget;
    if (isSelected || isHovered || linkCopied)
        return Trailing::chips;
    return Trailing::idle;
}

QString ResultRowPresenter::downloadChipTitle(const std::optional<DownloadState> &download)
{
    if (!download)
        return QStringLiteral("Download");
    switch (download->kind) {
    case DownloadQueue::StateKind::Finished:
        return PlatformTexts::showInFileManager;
    case DownloadQueue::StateKind::Failed:
        return QStringLiteral("Try Again");
    case DownloadQueue::StateKind::Downloading:
    case DownloadQueue::StateKind::WaitingForAccess:
        // Running and waiting downloads share the title after the switch, since both can be
        // stopped.
        break;
    }
    return QStringLiteral("Stop");
}

QList<ResultRowPresenter::Chip> ResultRowPresenter::chips(const SearchResult &result,
                                                          const std::optional<DownloadState> &download, bool isSelected,
                                                          RowAction rowAction, bool linkCopied)
{
    // Only the presence of a download reaches the choice of actions; its state shapes the download
    // chip's title and icon below.
    const QList<RowAction> actions = AppModel::rowActions(result, download.has_value());
    const std::optional<RowAction> chosen = chosenAction(isSelected, rowAction, actions);
    QList<Chip> chips;
    for (const RowAction action : actions) {
        Chip chip;
        chip.action = action;
        // On an unselected row the optional is empty and equals no action, so no chip is marked as
        // chosen.
        chip.isChosen = chosen == action;
        const QColor glyph = whiteAt(chip.isChosen ? 0.95 : 0.6);
        switch (action) {
        case RowAction::Open:
            chip.title = QStringLiteral("Open");
            chip.symbol = QStringLiteral("arrow.up.right.circle");
            chip.color = glyph;
            break;
        case RowAction::CopyLink:
            chip.title = linkCopied ? QStringLiteral("Copied") : QStringLiteral("Copy Link");
            // Forces the chip open through chipIsOpen, so the confirmation shows without hover or
            // selection. The green below likewise takes precedence over the chosen chip's brighter
            // white.
            chip.showsTitle = linkCopied;
            chip.symbol = linkCopied ? QStringLiteral("checkmark.circle") : QStringLiteral("link.circle");
            chip.color = linkCopied ? GoogleColor::green() : glyph;
            break;
        case RowAction::Download:
            chip.title = downloadChipTitle(download);
            // This chip leaves symbol and color unset, as its glyph comes from the icon record.
            chip.downloadIcon = DownloadButtonPresenter::icon(download, chip.isChosen, glyphSize);
            break;
        }
        if (chip.isChosen)
            chip.accessibilityHint = QStringLiteral("Return runs this action");
        chips.append(chip);
    }
    return chips;
}

bool ResultRowPresenter::chipIsOpen(bool isChosen, bool isHovered, bool showsTitle)
{
    return isChosen || isHovered || showsTitle;
}

QColor ResultRowPresenter::folderButtonColor(bool isHovered)
{
    return whiteAt(isHovered ? 0.95 : 0.68);
}

ResultRowPresenter::ResultRowPresenter(QObject *parent) : QObject(parent)
{
    // Path widths depend on the path items, so a change of the inputs must announce them too. The
    // link runs one way: if new measures announced the inputs, the items would be renewed and
    // measured again, without end.
    connect(this, &ResultRowPresenter::inputsChanged, this, &ResultRowPresenter::pathWidthsChanged);
}

void ResultRowPresenter::setResult(const QVariant &result)
{
    // Following comes first because setInput emits at once, and the outputs read during that
    // signal ask the follower whether the object is alive. Later changes of the object's fields
    // arrive as inputsChanged while m_result itself stays the same.
    m_follower.follow(result, this, QMetaMethod::fromSignal(&ResultRowPresenter::inputsChanged));
    setInput(this, m_result, result, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setFolderPath(const QVariant &path)
{
    setInput(this, m_folderPath, path, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setDownloadState(const QVariant &state)
{
    setInput(this, m_downloadState, state, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setNow(const QDateTime &now)
{
    setInput(this, m_now, now, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setIsSelected(bool selected)
{
    setInput(this, m_isSelected, selected, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setIsReturnTarget(bool target)
{
    setInput(this, m_isReturnTarget, target, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setIsHovered(bool hovered)
{
    setInput(this, m_isHovered, hovered, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setIsDropTarget(bool target)
{
    setInput(this, m_isDropTarget, target, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setLinkCopied(bool copied)
{
    setInput(this, m_linkCopied, copied, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setShowsOpenedTime(bool shows)
{
    setInput(this, m_showsOpenedTime, shows, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setRowAction(int action)
{
    // QML can pass any integer; one that names no enumerator becomes Open before it is stored, so
    // chips and chosenAction see known values only.
    const auto known = QMetaEnum::fromType<RowAction>().valueToKey(action) ? RowAction(action) : RowAction::Open;
    setInput(this, m_rowAction, known, &ResultRowPresenter::inputsChanged);
}

void ResultRowPresenter::setPathNaturalWidths(const QVariantList &widths)
{
    setInput(this, m_pathNaturalWidths, widths, &ResultRowPresenter::pathWidthsChanged);
}

void ResultRowPresenter::setPathAvailableWidth(double width)
{
    setInput(this, m_pathAvailableWidth, width, &ResultRowPresenter::pathWidthsChanged);
}

SearchResult ResultRowPresenter::file() const
{
    // Converted at each call rather than kept, because a followed object changes in place and a
    // stored copy would go stale.
    return RowValues::searchResult(m_follower.live(m_result));
}

std::optional<DownloadQueue::State> ResultRowPresenter::download() const
{
    return RowValues::downloadState(m_downloadState);
}

ResultRowPresenter::Trailing ResultRowPresenter::currentTrailing() const
{
    return trailing(m_isDropTarget, m_isSelected, m_isHovered, m_linkCopied);
}

QString ResultRowPresenter::titleText() const
{
    return title(file());
}

QString ResultRowPresenter::factsText() const
{
    return facts(file(), m_showsOpenedTime, m_now);
}

QString ResultRowPresenter::accessibleName() const
{
    return accessibilityLabel(titleText(), factsText());
}

QString ResultRowPresenter::mimeType() const
{
    return RowValues::field(m_follower.live(m_result), "mimeType").toString();
}

QString ResultRowPresenter::fileName() const
{
    // The name as recorded, without the "Untitled" that title puts in place of an empty one.
    return RowValues::field(m_follower.live(m_result), "name").toString();
}

bool ResultRowPresenter::showsPathLine() const
{
    return file().parentID.has_value();
}

bool ResultRowPresenter::pathKnown() const
{
    return !RowValues::folderPath(m_folderPath).isEmpty();
}

QVariantList ResultRowPresenter::pathItems() const
{
    // Indexed by the value of PathItem::Kind, so the order here must match that enum.
    static const char *const kinds[] = {"gap", "name", "button"};
    const auto record = [](const QString &kind, const QString &text, const QString &help, const QUrl &url,
                           const QColor &color, const QColor &hoveredColor, bool hoveredUnderline,
                           const QString &accessibleName) {
        return QVariantMap{{QStringLiteral("kind"), kind},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("help"), help},
                           {QStringLiteral("url"), url},
                           {QStringLiteral("color"), color},
                           {QStringLiteral("hoveredColor"), hoveredColor},
                           {QStringLiteral("hoveredUnderline"), hoveredUnderline},
                           {QStringLiteral("accessibleName"), accessibleName}};
    };
    const QColor plain = whiteAt(0.45);
    QVariantList items;
    for (const PathItem &item : pathLine(RowValues::folderPath(m_folderPath))) {
        // A separator goes before each item but the first, so n path elements become 2n - 1
        // records; a full line of 5 gives 9. Views must measure the separators as well, since
        // pathWidths pairs widths with these records by index.
        if (!items.isEmpty())
            items.append(record(QStringLiteral("separator"), QStringLiteral("›"), {}, {}, plain, plain, false, {}));
        if (item.kind == PathItem::Kind::button) {
            items.append(record(QStringLiteral("button"), item.text, folderButtonHelp, item.url,
                                folderButtonColor(false), folderButtonColor(true), true, folderButtonLabel(item.text)));
        } else {
            items.append(record(QString::fromLatin1(kinds[int(item.kind)]), item.text, item.help, {}, plain, plain,
                                false, item.text));
        }
    }
    return items;
}

QVariantList ResultRowPresenter::pathWidths() const
{
    const QVariantList items = pathItems();
    QList<double> natural;
    QList<bool> shrinks;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Right after the items change there may be fewer measures than items; a missing one
        // counts as 0 until the views supply it, and surplus ones are ignored.
        natural.append(i < m_pathNaturalWidths.size() ? m_pathNaturalWidths[i].toDouble() : 0);
        const QString kind = items[i].toMap().value(QStringLiteral("kind")).toString();
        shrinks.append(kind == QStringLiteral("name") || kind == QStringLiteral("button"));
    }
    QVariantList widths;
    for (const double width : fitPathWidths(natural, shrinks, m_pathAvailableWidth))
        widths.append(width);
    return widths;
}

double ResultRowPresenter::pathNaturalWidth() const
{
    double total = 0;
    // Rounds each width up as fitPathWidths does, so both agree on the space needed: 40.2, 8 and
    // 99.5 take 41 + 8 + 100 plus two spaces of 5, which is 159, and a line that wide cuts none of
    // them.
    for (const QVariant &width : m_pathNaturalWidths)
        total += std::ceil(width.toDouble());
    return total + pathSpacing * double(std::max<qsizetype>(m_pathNaturalWidths.size() - 1, 0));
}

bool ResultRowPresenter::showsUploadHere() const
{
    return currentTrailing() == Trailing::dropTarget;
}

bool ResultRowPresenter::showsChips() const
{
    return currentTrailing() == Trailing::chips;
}

bool ResultRowPresenter::showsIdle() const
{
    return currentTrailing() == Trailing::idle;
}

bool ResultRowPresenter::showsReturnHint() const
{
    // Both the Return hint and the download button belong to the idle area, so they can show
    // together and both give way once chips or the drop text appear.
    return showsIdle() && m_isReturnTarget;
}

bool ResultRowPresenter::showsDownloadButton() const
{
    return showsIdle() && isDownloadable(file(), download());
}

QVariantList ResultRowPresenter::chipFields() const
{
    QVariantList fields;
    for (const Chip &chip : chips(file(), download(), m_isSelected, m_rowAction, m_linkCopied)) {
        // The action travels both as its number, the form setRowAction takes, and as its
        // enumerator's name. A chip without a download icon gets an invalid variant, which QML
        // reads as undefined.
        fields.append(QVariantMap{
            {QStringLiteral("action"), int(chip.action)},
            {QStringLiteral("key"), QString::fromLatin1(QMetaEnum::fromType<RowAction>().valueToKey(int(chip.action)))},
            {QStringLiteral("title"), chip.title},
            {QStringLiteral("isChosen"), chip.isChosen},
            {QStringLiteral("showsTitle"), chip.showsTitle},
            {QStringLiteral("symbol"), chip.symbol},
            {QStringLiteral("color"), chip.color},
            {QStringLiteral("icon"), chip.downloadIcon ? QVariant(chip.downloadIcon->toMap()) : QVariant()},
            {QStringLiteral("accessibleHint"), chip.accessibilityHint},
        });
    }
    return fields;
}

double ResultRowPresenter::highlight() const
{
    return RowHighlight::opacity(m_isDropTarget, m_isSelected, m_isHovered);
}

QVariant ResultRowPresenter::sizeValue() const
{
    const auto size = file().size;
    // Tests whether a size is present, not its value, so an empty file reports 0 and only an
    // absent size is undefined.
    return size ? QVariant(*size) : QVariant();
}

} // namespace Pondwick
