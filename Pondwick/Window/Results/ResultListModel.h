#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Model/DownloadQueue.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace Pondwick {

// The rows of a list of Drive files, each with what its row draws already decided: the texts, the
// path line, the marks (selected, Return target, link copied, drop target), the chips and the
// download control, at rest and under the pointer. A row calls back by its id, one call per action.
// It lists the model's shown results, or the start view's most recent file alone.
class ResultListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the model presenter")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The folder row that dragged files are over (the window's mark); empty when none.
    Q_PROPERTY(QString dropFolderID READ dropFolderID WRITE setDropFolderID NOTIFY dropFolderIDChanged)
    // The time the facts lines are written against: the window's clock.
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)

public:
    enum class Source { results, mostRecentFile };

    // What a row shows at its trailing end.
    enum class Trailing { UploadHere, Chips, Idle };
    Q_ENUM(Trailing)

    enum Role {
        RowIDRole = Qt::UserRole + 1,
        NameRole,
        TitleRole,
        FactsRole,
        AccessibleNameRole,
        MimeTypeRole,
        // The file has a parent folder: the path line keeps its place, shown once the path is known.
        ShowsPathLineRole,
        PathKnownRole,
        // The path line after its folder symbol: records with kind ("gap", "name", "button" or the
        // "separator" between them), text, help, color, hoveredColor, hoveredUnderline, shrinks
        // and accessibleName.
        PathItemsRole,
        IsSelectedRole,
        IsReturnTargetRole,
        LinkCopiedRole,
        IsDropTargetRole,
        // The trailing area and the white behind the row, at rest and under the pointer.
        TrailingRole,
        HoveredTrailingRole,
        HighlightRole,
        HoveredHighlightRole,
        // One record per chip: shown, title, isChosen, showsTitle, symbol, color, accessibleHint.
        OpenChipRole,
        CopyLinkChipRole,
        DownloadChipRole,
        // The download chip's glyph and the idle download button's icon (at rest and under the
        // pointer): DownloadIcon::toMap records.
        DownloadChipIconRole,
        DownloadIconRole,
        HoveredDownloadIconRole,
        ShowsDownloadButtonRole,
        DownloadAccessibleNameRole,
        DownloadAccessibleValueRole,
        // The folder that files dropped on the row go into; empty when the row takes none.
        UploadFolderIDRole,
    };
    Q_ENUM(Role)

    // Everything a row's display depends on.
    struct RowState {
        SearchResult result;
        QList<FolderInfo> folders; // root first; empty while unknown
        std::optional<DownloadQueue::State> download;
        bool isSelected = false;
        bool isReturnTarget = false;
        bool linkCopied = false;
        bool isDropTarget = false;
        bool showsOpenedTime = false;
        AppModel::RowAction rowAction = AppModel::RowAction::Open;
        QDateTime now;
    };

    // Follows the model's results (or its most recent file), downloads, folder paths, selection and
    // marks; the model outlives the list.
    explicit ResultListModel(AppModel *model, Source source = Source::results, QObject *parent = nullptr);

    int count() const { return int(m_results.size()); }
    QString dropFolderID() const { return m_dropFolderID; }
    void setDropFolderID(const QString &id);
    QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now);

    // The row of the result with that id; -1 when it is not listed.
    Q_INVOKABLE int indexOf(const QString &id) const;

    // ----- The rows' actions, by row id
    // A click on the row's body or its Open chip: opens the file and selects the row.
    Q_INVOKABLE void open(const QString &rowID);
    Q_INVOKABLE void copyLink(const QString &rowID);
    // The download action of the file's current state (start, stop, show the file, try again).
    Q_INVOKABLE void download(const QString &rowID);
    // Opens the folder of the path line's item at `item` (an index into the path items).
    Q_INVOKABLE void openFolder(const QString &rowID, int item);
    // The row was shown: its folder path is looked up, once per folder.
    Q_INVOKABLE void rowShown(const QString &rowID);
    // The download button's help tag, read when the pointer arrives (the chosen folder may be gone).
    Q_INVOKABLE QString downloadHelp(const QString &rowID) const;
    // The items of the row's menu; empty when it has none.
    Q_INVOKABLE QVariantList menuItems(const QString &rowID) const;

    // One field of a row, by role.
    static QVariant display(const RowState &state, int role);
    static const QHash<int, QByteArray> &roles();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void dropFolderIDChanged();
    void nowChanged();

protected:
    // Rows given as they are, for views shown without the program's services: their actions do
    // nothing.
    explicit ResultListModel(QObject *parent = nullptr);
    void setRows(const QList<RowState> &rows);

private:
    RowState state(int row) const;
    QList<SearchResult> sourceRows() const;
    // A page appended keeps the rows shown; anything else replaces them.
    void follow();
    // The rows that match change in the roles given (every role when none are given).
    void changed(const std::function<bool(const SearchResult &)> &matches, const QList<int> &roles = {});
    void markChanged(const std::optional<QString> &before, const std::optional<QString> &after,
                     const QList<int> &roles);
    const SearchResult *row(const QString &rowID) const;

    AppModel *m_model = nullptr;
    Source m_source = Source::results;
    QList<SearchResult> m_results;
    QList<RowState> m_givenRows;
    QString m_dropFolderID;
    QDateTime m_now;
    std::optional<QString> m_selection;
    std::optional<QString> m_returnTarget;
    std::optional<QString> m_copiedLinkID;
};

} // namespace Pondwick
