/*
 * Turns a search result, its download state and the row's selection and pointer flags into the
 * texts, colours, path items and chips a row shows. Nothing is kept between calls, so a caller
 * asks again with fresh values after a change. For the path, pathSegments() and hiddenFolders()
 * split the folders by the same arithmetic and pathLine() joins their answers, while
 * fitPathWidths() works on measured widths alone. For the chips, AppModel gives the row's actions,
 * chosenAction() names the one Return runs, and chips() dresses each of them.
 */
#include "Window/Rows/ResultRowRules.h"

#include "Model/GoogleColor.h"
#include "Texts/PlatformTexts.h"
#include "Window/Kit/WhiteAt.h"
#include "Window/Rows/RowHighlight.h"

#include <algorithm>
#include <cmath>

namespace Pondwick {

namespace {

const QString factSeparator = QStringLiteral("  ·  ");

} // namespace

QString ResultRowRules::title(const SearchResult &result)
{
    return result.name.isEmpty() ? QStringLiteral("Untitled") : result.name;
}

QString ResultRowRules::facts(const SearchResult &result, bool showsOpenedTime, const QDateTime &now,
                              const DateText &dates)
{
    QStringList parts;
    if (result.owner)
        parts.append(result.owner->isMe ? QStringLiteral("You") : result.owner->name);
    // The opened time replaces the created time instead of joining it. A file without a viewed
    // time falls back to the created time, even when showsOpenedTime is set.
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

QString ResultRowRules::accessibilityLabel(const QString &title, const QString &facts)
{
    return facts.isEmpty() ? title : title + QStringLiteral(", ") + facts;
}

// The gap takes up one of the maxFolders places, so a longer path keeps its root and its last
// maxFolders - 2 folders. Six folders with a limit of 5 give folder 1, the gap, then folders 4, 5
// and 6.
QList<std::optional<FolderInfo>> ResultRowRules::pathSegments(const QList<FolderInfo> &folders, int maxFolders)
{
    QList<std::optional<FolderInfo>> segments;
    if (folders.size() <= maxFolders) {
        for (const FolderInfo &folder : folders)
            segments.append(folder);
        return segments;
    }
    segments.append(folders.first());
    segments.append(std::nullopt);
    // For a path over the limit, maxFolders must be at least 2; a smaller limit would start this
    // slice past the end of the list.
    for (const FolderInfo &folder : folders.sliced(folders.size() - (maxFolders - 2)))
        segments.append(folder);
    return segments;
}

// Must stay the exact complement of pathSegments(), or the gap's help would name the wrong
// folders. The root is skipped, and one folder more than the excess is hidden because the gap
// itself uses a place: six folders with a limit of 5 hide two, folders 2 and 3.
QList<FolderInfo> ResultRowRules::hiddenFolders(const QList<FolderInfo> &folders, int maxFolders)
{
    if (folders.size() <= maxFolders)
        return {};
    return folders.sliced(1, folders.size() - maxFolders + 1);
}

QString ResultRowRules::gapHelp(const QList<FolderInfo> &folders, int maxFolders)
{
    QStringList names;
    for (const FolderInfo &folder : hiddenFolders(folders, maxFolders))
        names.append(folder.displayName());
    return names.join(QStringLiteral(" › "));
}

QString ResultRowRules::folderButtonLabel(const QString &name)
{
    return QStringLiteral("Open folder ") + name;
}

QList<ResultRowRules::PathItem> ResultRowRules::pathLine(const QList<FolderInfo> &folders)
{
    QList<PathItem> items;
    for (const std::optional<FolderInfo> &segment : pathSegments(folders, maxFolders)) {
        // The absent entry is tested first because the other branches dereference the segment.
        if (!segment)
            items.append({PathItem::Kind::gap, QStringLiteral("…"), gapHelp(folders, maxFolders), {}});
        else if (segment->webViewURL)
            items.append({PathItem::Kind::button, segment->displayName(), {}, *segment->webViewURL});
        else
            items.append({PathItem::Kind::name, segment->displayName(), {}, {}});
    }
    return items;
}

// Hands the room out from the shortest name to the longest, so what a short name leaves over goes
// to the longer ones. Natural widths 30, 10 and 100, the 10 fixed, with 100 available and spacing
// 5: 100 - 10 - 10 leaves 80, the first share is 40 and the 30 stays whole, then the last name
// gets the remaining 50. The result keeps the order of the input.
QList<double> ResultRowRules::fitPathWidths(const QList<double> &naturalWidths, const QList<bool> &shrinks,
                                            double available, double spacing)
{
    QList<double> widths;
    QList<qsizetype> shrinking;
    double room = available - spacing * double(std::max<qsizetype>(naturalWidths.size() - 1, 0));
    for (qsizetype i = 0; i < naturalWidths.size(); ++i) {
        // Rounding up keeps an item from being drawn narrower than its text; a negative
        // measurement counts as zero.
        widths.append(std::ceil(std::max(naturalWidths[i], 0.0)));
        // An item without a flag, when shrinks is the shorter list, keeps its width.
        if (i < shrinks.size() && shrinks[i])
            shrinking.append(i);
        else
            room -= widths[i];
    }
    // Indexes are sorted, not widths, so each result lands in its own place; equal widths keep
    // their path order.
    std::stable_sort(shrinking.begin(), shrinking.end(),
                     [&](qsizetype a, qsizetype b) { return widths[a] < widths[b]; });
    qsizetype left = shrinking.size();
    for (const qsizetype i : shrinking) {
        // The share is worked out anew from what is left, and rounded down so the names never take
        // more than the room. Once the fixed items have used up everything, the share is 0 rather
        // than negative.
        const double share = std::floor(std::max(room, 0.0) / double(left));
        widths[i] = std::min(widths[i], share);
        room -= widths[i];
        --left;
    }
    return widths;
}

// A recorded download is enough by itself, so its state stays reachable when the file offers no
// download target.
bool ResultRowRules::isDownloadable(const SearchResult &result, const std::optional<DownloadState> &download)
{
    return result.downloadTarget() || download;
}

std::optional<ResultRowRules::RowAction> ResultRowRules::chosenAction(bool isSelected, RowAction rowAction,
                                                                      const QList<RowAction> &actions)
{
    if (!isSelected)
        return std::nullopt;
    return actions.contains(rowAction) ? rowAction : RowAction::Open;
}

// The order of the tests is the priority: a drop target hides the chips even on a selected row. A
// copied link keeps the chips up after the pointer has left, so that its confirmation can be seen.
ResultRowRules::Trailing ResultRowRules::trailing(bool isDropTarget, bool isSelected, bool isHovered, bool linkCopied)
{
    if (isDropTarget)
        return Trailing::dropTarget;
    if (isSelected || isHovered || linkCopied)
        return Trailing::chips;
    return Trailing::idle;
}

QString ResultRowRules::downloadChipTitle(const std::optional<DownloadState> &download)
{
    if (!download)
        return QStringLiteral("Download");
    // There is no default case, so a compiler that checks enum switches can point out a state
    // added later. Both unfinished states leave the switch for the shared title below.
    switch (download->kind) {
    case DownloadQueue::StateKind::Finished:
        return PlatformTexts::showInFileManager;
    case DownloadQueue::StateKind::Failed:
        return QStringLiteral("Try Again");
    case DownloadQueue::StateKind::Downloading:
    case DownloadQueue::StateKind::WaitingForAccess:
        break;
    }
    return QStringLiteral("Stop");
}

QList<ResultRowRules::Chip> ResultRowRules::chips(const SearchResult &result,
                                                  const std::optional<DownloadState> &download, bool isSelected,
                                                  RowAction rowAction, bool linkCopied)
{
    const QList<RowAction> actions = AppModel::rowActions(result, download.has_value());
    const std::optional<RowAction> chosen = chosenAction(isSelected, rowAction, actions);
    QList<Chip> chips;
    for (const RowAction action : actions) {
        Chip chip;
        chip.action = action;
        // An empty optional equals no action, so an unselected row has no chosen chip.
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
            // Lets chipIsOpen() keep this chip open without hover or selection while it says
            // "Copied".
            chip.showsTitle = linkCopied;
            chip.symbol = linkCopied ? QStringLiteral("checkmark.circle") : QStringLiteral("link.circle");
            chip.color = linkCopied ? GoogleColor::green() : glyph;
            break;
        case RowAction::Download:
            chip.title = downloadChipTitle(download);
            // The icon stands in for symbol and color, which keep their defaults on this chip.
            chip.downloadIcon = DownloadButtonRules::icon(download, chip.isChosen, glyphSize);
            break;
        }
        if (chip.isChosen)
            chip.accessibilityHint = QStringLiteral("Return runs this action");
        chips.append(chip);
    }
    return chips;
}

bool ResultRowRules::chipIsOpen(bool isChosen, bool isHovered, bool showsTitle)
{
    return isChosen || isHovered || showsTitle;
}

QColor ResultRowRules::folderButtonColor(bool isHovered)
{
    return whiteAt(isHovered ? 0.95 : 0.68);
}

} // namespace Pondwick
