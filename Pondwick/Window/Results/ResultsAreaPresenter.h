#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The results area and the Continue tab as the views draw them: which of the list, the blank
// placeholder or a message shows, the list's height and dimming, the texts of its last two rows, and
// the per-row rules (return target, drop target, context menu).
class ResultsAreaPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An AppModel.SearchStatusKind value.
    Q_PROPERTY(int status READ statusValue WRITE setStatusValue NOTIFY inputsChanged)
    Q_PROPERTY(int resultCount READ resultCount WRITE setResultCount NOTIFY inputsChanged)
    // The start view shows (the Continue tab): its texts and its messages.
    Q_PROPERTY(bool isHome READ isHome WRITE setIsHome NOTIFY inputsChanged)
    Q_PROPERTY(bool hasMoreResults READ hasMoreResults WRITE setHasMoreResults NOTIFY inputsChanged)
    Q_PROPERTY(
        bool showsBrowserSearchRow READ showsBrowserSearchRow WRITE setShowsBrowserSearchRow NOTIFY inputsChanged)
    Q_PROPERTY(double maxListHeight READ maxListHeight WRITE setMaxListHeight NOTIFY inputsChanged)
    // A Pondwick::FileTypeFilter and a Pondwick::SearchMode value.
    Q_PROPERTY(int fileType READ fileTypeValue WRITE setFileTypeValue NOTIFY inputsChanged)
    Q_PROPERTY(int mode READ modeValue WRITE setModeValue NOTIFY inputsChanged)
    Q_PROPERTY(bool searchedFileText READ searchedFileText WRITE setSearchedFileText NOTIFY inputsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY inputsChanged)
    // The failed search's sentence.
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY inputsChanged)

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

    Q_PROPERTY(double resultRowHeight READ resultRowHeight CONSTANT)
    Q_PROPERTY(double loadMoreRowHeight READ loadMoreRowHeight CONSTANT)
    Q_PROPERTY(double browserRowHeight READ browserRowHeight CONSTANT)
    // The space above the first row and below the last.
    Q_PROPERTY(double listMargin READ listMargin CONSTANT)
    Q_PROPERTY(double placeholderHeight READ placeholderHeight CONSTANT)

public:
    static constexpr double placeholderHeightValue = 76;

    using QObject::QObject;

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

private:
    template<typename T> void set(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit inputsChanged();
    }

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
