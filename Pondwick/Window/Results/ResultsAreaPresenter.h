#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The results area and the Continue tab as the views draw them: which of the list, the blank
// placeholder or a message shows, the list's height and dimming, the texts of its last two rows, and
// the per-row rules (return target, drop target, context menu). It follows the app model itself;
// the window's controller gives it the list's most height.
class ResultsAreaPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsList READ showsList NOTIFY inputsChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY inputsChanged)
    Q_PROPERTY(bool showsMessage READ showsMessage NOTIFY inputsChanged)
    Q_PROPERTY(QString messageSymbol READ messageSymbol NOTIFY inputsChanged)
    Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString messageDetail READ messageDetail NOTIFY inputsChanged)
    // "No matches" keeps the browser row under it.
    Q_PROPERTY(bool showsBrowserRowUnderMessage READ showsBrowserRowUnderMessage NOTIFY inputsChanged)
    Q_PROPERTY(double listHeight READ listHeight NOTIFY inputsChanged)
    // The list dims while a new search runs over it.
    Q_PROPERTY(double listOpacity READ listOpacity NOTIFY inputsChanged)
    Q_PROPERTY(QString loadMoreTitle READ loadMoreTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString browserTitle READ browserTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString browserDetail READ browserDetail NOTIFY inputsChanged)
    // The row under "No matches" is selected, or Return acts on it although nothing is.
    Q_PROPERTY(bool browserRowSelected READ browserRowSelected NOTIFY rowMarksChanged)
    Q_PROPERTY(bool browserRowIsReturnTarget READ browserRowIsReturnTarget NOTIFY rowMarksChanged)

    Q_PROPERTY(double resultRowHeight READ resultRowHeight CONSTANT)
    Q_PROPERTY(double loadMoreRowHeight READ loadMoreRowHeight CONSTANT)
    Q_PROPERTY(double browserRowHeight READ browserRowHeight CONSTANT)
    // The space above the first row and below the last.
    Q_PROPERTY(double listMargin READ listMargin CONSTANT)
    Q_PROPERTY(double placeholderHeight READ placeholderHeight CONSTANT)

public:
    static constexpr double placeholderHeightValue = 76;

    // Follows the model when there is one (it outlives the presenter), else what the setters give.
    // On the start view (the Continue tab) it shows that tab's texts and messages.
    explicit ResultsAreaPresenter(AppModel *model = nullptr, QObject *parent = nullptr);

    int statusValue() const { return int(m_status); }
    void setStatusValue(int status) { set(m_status, AppModel::SearchStatusKind(status)); }
    int resultCount() const { return m_resultCount; }
    void setResultCount(int count) { set(m_resultCount, count); }
    bool isHome() const { return m_isHome; }
    void setIsHome(bool home) { set(m_isHome, home); }
    bool hasMoreResults() const { return m_hasMoreResults; }
    void setHasMoreResults(bool more) { set(m_hasMoreResults, more); }
    bool showsBrowserSearchRow() const { return m_showsBrowserSearchRow; }
    void setShowsBrowserSearchRow(bool shows) { set(m_showsBrowserSearchRow, shows); }
    double maxListHeight() const { return m_maxListHeight; }
    void setMaxListHeight(double height) { set(m_maxListHeight, height); }
    int fileTypeValue() const { return int(m_fileType); }
    void setFileTypeValue(int type) { set(m_fileType, FileTypeFilter(type)); }
    int modeValue() const { return int(m_mode); }
    void setModeValue(int mode) { set(m_mode, SearchMode(mode)); }
    bool searchedFileText() const { return m_searchedFileText; }
    void setSearchedFileText(bool searched) { set(m_searchedFileText, searched); }
    QString query() const { return m_query; }
    void setQuery(const QString &query) { set(m_query, query); }
    QString errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &message) { set(m_errorMessage, message); }
    // The selected row and the one Return acts on; each empty when none.
    void setRowMarks(const QString &selection, const QString &returnTarget);

    AppModel::ResultsArea area() const;
    bool showsList() const { return area() == AppModel::ResultsArea::List; }
    bool showsPlaceholder() const { return area() == AppModel::ResultsArea::Placeholder; }
    bool showsMessage() const { return !showsList() && !showsPlaceholder(); }
    QString messageSymbol() const;
    QString messageTitle() const;
    QString messageDetail() const;
    bool showsBrowserRowUnderMessage() const;
    double listHeight() const;
    double listOpacity() const { return m_status == AppModel::SearchStatusKind::Searching ? 0.5 : 1.0; }
    QString loadMoreTitle() const;
    QString browserTitle() const;
    QString browserDetail() const;
    bool browserRowSelected() const { return m_selection == AppModel::browserSearchRowID; }
    bool browserRowIsReturnTarget() const
    {
        return isReturnTarget(m_selection, m_returnTarget, AppModel::browserSearchRowID);
    }

    static double resultRowHeight();
    static double loadMoreRowHeight();
    static double browserRowHeight();
    static double listMargin();
    static double placeholderHeight() { return placeholderHeightValue; }

    // Return would act on the row although nothing is selected: never on the selected row.
    Q_INVOKABLE static bool isReturnTarget(const QString &selection, const QString &returnTarget, const QString &rowID);
    // The row that dragged files are over; nothing is marked while the mark is empty.
    Q_INVOKABLE static bool isDropTarget(const QString &dropFolderID, const QString &rowID);
    // The mark after the drag left the row (or ended over it): cleared only while it still names
    // that row, so a late leave of one row keeps the next row's mark.
    Q_INVOKABLE static QString dropFolderAfterLeave(const QString &dropFolderID, const QString &rowID);

signals:
    void inputsChanged();
    void rowMarksChanged();

private:
    template<typename T> void set(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        // A read of the model tells its changes once, as one.
        if (m_reading)
            m_readChanged = true;
        else
            emit inputsChanged();
    }

    void read();

    QPointer<AppModel> m_model;
    bool m_reading = false;
    bool m_readChanged = false;
    QString m_selection;
    QString m_returnTarget;
    AppModel::SearchStatusKind m_status = AppModel::SearchStatusKind::Idle;
    int m_resultCount = 0;
    bool m_isHome = false;
    bool m_hasMoreResults = false;
    bool m_showsBrowserSearchRow = false;
    double m_maxListHeight = 0;
    FileTypeFilter m_fileType = FileTypeFilter::All;
    SearchMode m_mode = SearchMode::Name;
    bool m_searchedFileText = false;
    QString m_query;
    QString m_errorMessage;
};

} // namespace Pondwick
