#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Window/Formats/DateText.h"
#include "Window/Rows/DownloadButtonRules.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Pondwick {

// What a result row shows of one Drive file: its title, the facts line, the folder path, the
// trailing area and the action chips, each decided from plain values by a pure function.
struct ResultRowRules {
    using RowAction = AppModel::RowAction;
    using DownloadState = DownloadQueue::State;

    // The row's trailing area: exactly one of these.
    enum class Trailing { dropTarget, chips, idle };

    // One action chip: the glyph is a symbol, or the download icon for the download chip.
    struct Chip {
        RowAction action = RowAction::Open;
        QString title;
        bool isChosen = false;
        bool showsTitle = false;
        QString symbol;
        QColor color;
        std::optional<DownloadIcon> downloadIcon;
        QString accessibilityHint; // only on the chosen chip

        bool operator==(const Chip &) const = default;
    };

    // One element of the path line after its folder symbol.
    struct PathItem {
        // The gap for the hidden folders, a folder without a web page, a folder that opens.
        enum class Kind { gap, name, button };
        Kind kind = Kind::name;
        QString text;
        QString help; // gap: the hidden folders; the others show their text only while truncated
        QUrl url;     // button

        bool operator==(const PathItem &) const = default;
    };

    // Folders the path line shows in full; a longer path hides its middle behind a gap.
    static constexpr int maxFolders = 5;
    // The side of a chip's glyph and of the download button's icon.
    static constexpr double glyphSize = 22;

    static inline const QString returnHint = QStringLiteral("Return opens this file. Press Down to select a row.");
    static inline const QString uploadHere = QStringLiteral("Upload here");
    static inline const QString folderButtonHelp = QStringLiteral("Open this folder in the browser");

    // The file's name, "Untitled" when Drive gave none.
    static QString title(const SearchResult &result);
    // Owner, one time (opened on the start view, else created), modified, "No link", joined by
    // "  ·  "; empty when none applies.
    static QString facts(const SearchResult &result, bool showsOpenedTime, const QDateTime &now,
                         const DateText &dates = DateText::current());
    // The title and the facts, as assistive technologies read the row.
    static QString accessibilityLabel(const QString &title, const QString &facts);

    // The folders to show, root first; an absent entry is the gap.
    static QList<std::optional<FolderInfo>> pathSegments(const QList<FolderInfo> &folders, int maxFolders);
    // The folders the gap stands for.
    static QList<FolderInfo> hiddenFolders(const QList<FolderInfo> &folders, int maxFolders);
    // The gap's help tag: the hidden folders' names joined by " › ".
    static QString gapHelp(const QList<FolderInfo> &folders, int maxFolders);
    static QString folderButtonLabel(const QString &name);
    // The path line's elements, from `pathSegments` with `maxFolders`; empty while the path is
    // unknown.
    static QList<PathItem> pathLine(const QList<FolderInfo> &folders);

    // The space between the path line's items.
    static constexpr double pathSpacing = 5;
    // The widths the path line's items are drawn at, in whole points: the gap and the separators
    // keep theirs; the folder names share the rest, the shortest first, so that a name that fits
    // its share stays whole and only the long ones are cut.
    static QList<double> fitPathWidths(const QList<double> &naturalWidths, const QList<bool> &shrinks, double available,
                                       double spacing = pathSpacing);

    // The file has a download control: it can be downloaded, or a download of it is recorded.
    static bool isDownloadable(const SearchResult &result, const std::optional<DownloadState> &download);
    // The action Return runs: none unless selected; `rowAction` when the row has it, else open.
    static std::optional<RowAction> chosenAction(bool isSelected, RowAction rowAction, const QList<RowAction> &actions);
    static Trailing trailing(bool isDropTarget, bool isSelected, bool isHovered, bool linkCopied);
    // One chip per row action, in the actions' order.
    static QList<Chip> chips(const SearchResult &result, const std::optional<DownloadState> &download, bool isSelected,
                             RowAction rowAction, bool linkCopied);
    static QString downloadChipTitle(const std::optional<DownloadState> &download);
    // A chip shows its title and capsule while chosen, hovered or told to.
    static bool chipIsOpen(bool isChosen, bool isHovered, bool showsTitle);
    // A folder button's text: brighter and underlined under the pointer.
    static QColor folderButtonColor(bool isHovered);
};

} // namespace Pondwick
