#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Window/Formats/DateText.h"
#include "Window/Rows/DownloadButtonPresenter.h"
#include "Window/Rows/RecordFollower.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

// What a result row shows of one Drive file: its title, the facts line, the folder path, the
// trailing area and the action chips. Every decision is taken from plain values the list passes;
// the views set them as inputs and read the outputs, which change together.
class ResultRowPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The file: a record with the result list's roles (the list's model data, or a map).
    Q_PROPERTY(QVariant result READ result WRITE setResult NOTIFY inputsChanged)
    // The folders above the file, root first: records with name, webViewURL, isSharedDriveRoot.
    Q_PROPERTY(QVariant folderPath READ folderPath WRITE setFolderPath NOTIFY inputsChanged)
    // The file's download state as the app model gives it; empty when none.
    Q_PROPERTY(QVariant downloadState READ downloadState WRITE setDownloadState NOTIFY inputsChanged)
    // The time the texts are written against: the window's clock.
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY inputsChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY inputsChanged)
    Q_PROPERTY(bool isReturnTarget READ isReturnTarget WRITE setIsReturnTarget NOTIFY inputsChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY inputsChanged)
    Q_PROPERTY(bool isDropTarget READ isDropTarget WRITE setIsDropTarget NOTIFY inputsChanged)
    Q_PROPERTY(bool linkCopied READ linkCopied WRITE setLinkCopied NOTIFY inputsChanged)
    Q_PROPERTY(bool showsOpenedTime READ showsOpenedTime WRITE setShowsOpenedTime NOTIFY inputsChanged)
    // The AppModel.RowAction value that Return runs on the selected row.
    Q_PROPERTY(int rowAction READ rowAction WRITE setRowAction NOTIFY inputsChanged)

    Q_PROPERTY(QString title READ titleText NOTIFY inputsChanged)
    Q_PROPERTY(QString facts READ factsText NOTIFY inputsChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY inputsChanged)
    Q_PROPERTY(QString mimeType READ mimeType NOTIFY inputsChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY inputsChanged)
    // The file has a parent folder: the path line keeps its place, shown once the path is known.
    Q_PROPERTY(bool showsPathLine READ showsPathLine NOTIFY inputsChanged)
    Q_PROPERTY(bool pathKnown READ pathKnown NOTIFY inputsChanged)
    // The path line after its folder symbol: records with kind ("gap", "name", "button" or the
    // "separator" between them), text, help, url, color, and under the pointer hoveredColor and
    // hoveredUnderline, and accessibleName.
    Q_PROPERTY(QVariantList pathItems READ pathItems NOTIFY inputsChanged)
    // The width each path item takes uncut, in the order of `pathItems`, and the width the line
    // offers them (after its folder symbol); the views measure both.
    // (Their own signal: the measures follow the items and must not renew them.)
    Q_PROPERTY(
        QVariantList pathNaturalWidths READ pathNaturalWidths WRITE setPathNaturalWidths NOTIFY pathWidthsChanged)
    Q_PROPERTY(double pathAvailableWidth READ pathAvailableWidth WRITE setPathAvailableWidth NOTIFY pathWidthsChanged)
    // The width each path item is drawn at, and the width the items take uncut, spacing included.
    Q_PROPERTY(QVariantList pathWidths READ pathWidths NOTIFY pathWidthsChanged)
    Q_PROPERTY(double pathNaturalWidth READ pathNaturalWidth NOTIFY pathWidthsChanged)
    // Exactly one of the trailing areas shows.
    Q_PROPERTY(bool showsUploadHere READ showsUploadHere NOTIFY inputsChanged)
    Q_PROPERTY(bool showsChips READ showsChips NOTIFY inputsChanged)
    Q_PROPERTY(bool showsIdle READ showsIdle NOTIFY inputsChanged)
    Q_PROPERTY(bool showsReturnHint READ showsReturnHint NOTIFY inputsChanged)
    Q_PROPERTY(bool showsDownloadButton READ showsDownloadButton NOTIFY inputsChanged)
    // The chips in order: records with action (an AppModel.RowAction value), title, isChosen,
    // showsTitle, symbol, color, icon (the download icon's record, for the download chip) and
    // accessibleHint. Whether a chip is open follows its own pointer: chipIsOpen().
    Q_PROPERTY(QVariantList chips READ chipFields NOTIFY inputsChanged)
    // The white behind the row, and whether the drop target's border shows.
    Q_PROPERTY(double highlight READ highlight NOTIFY inputsChanged)
    Q_PROPERTY(bool showsDropBorder READ isDropTarget NOTIFY inputsChanged)
    // The file's size for the download button; undefined when Drive gave none.
    Q_PROPERTY(QVariant size READ sizeValue NOTIFY inputsChanged)
    Q_PROPERTY(QString returnHint READ returnHintText CONSTANT)
    Q_PROPERTY(QString uploadHereText READ uploadHereText CONSTANT)

public:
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
    Q_INVOKABLE static bool chipIsOpen(bool isChosen, bool isHovered, bool showsTitle);
    // A folder button's text: brighter and underlined under the pointer.
    static QColor folderButtonColor(bool isHovered);

    explicit ResultRowPresenter(QObject *parent = nullptr);

    QVariant result() const { return m_result; }
    void setResult(const QVariant &result);
    QVariant folderPath() const { return m_folderPath; }
    void setFolderPath(const QVariant &path);
    QVariant downloadState() const { return m_downloadState; }
    void setDownloadState(const QVariant &state);
    QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    bool isReturnTarget() const { return m_isReturnTarget; }
    void setIsReturnTarget(bool target);
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);
    bool isDropTarget() const { return m_isDropTarget; }
    void setIsDropTarget(bool target);
    bool linkCopied() const { return m_linkCopied; }
    void setLinkCopied(bool copied);
    bool showsOpenedTime() const { return m_showsOpenedTime; }
    void setShowsOpenedTime(bool shows);
    int rowAction() const { return int(m_rowAction); }
    void setRowAction(int action);
    QVariantList pathNaturalWidths() const { return m_pathNaturalWidths; }
    void setPathNaturalWidths(const QVariantList &widths);
    double pathAvailableWidth() const { return m_pathAvailableWidth; }
    void setPathAvailableWidth(double width);

    QString titleText() const;
    QString factsText() const;
    QString accessibleName() const;
    QString mimeType() const;
    QString fileName() const;
    bool showsPathLine() const;
    bool pathKnown() const;
    QVariantList pathItems() const;
    QVariantList pathWidths() const;
    double pathNaturalWidth() const;
    bool showsUploadHere() const;
    bool showsChips() const;
    bool showsIdle() const;
    bool showsReturnHint() const;
    bool showsDownloadButton() const;
    QVariantList chipFields() const;
    double highlight() const;
    QVariant sizeValue() const;
    static QString returnHintText() { return returnHint; }
    static QString uploadHereText() { return uploadHere; }

signals:
    void inputsChanged();
    // Also on every change of the other inputs.
    void pathWidthsChanged();

private:
    SearchResult file() const;
    std::optional<DownloadState> download() const;
    Trailing currentTrailing() const;

    QVariant m_result;
    RecordFollower m_follower;
    QVariant m_folderPath;
    QVariant m_downloadState;
    QDateTime m_now;
    bool m_isSelected = false;
    bool m_isReturnTarget = false;
    bool m_isHovered = false;
    bool m_isDropTarget = false;
    bool m_linkCopied = false;
    bool m_showsOpenedTime = false;
    RowAction m_rowAction = RowAction::Open;
    QVariantList m_pathNaturalWidths;
    double m_pathAvailableWidth = 0;
};

} // namespace Pondwick
