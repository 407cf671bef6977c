/*
 * Copies the app model's search state into plain fields and derives from them what the results
 * area draws, so the getters work alike whether a model or the setters filled the fields. Model
 * signals lead to read(), which passes the values through the setters and emits inputsChanged at
 * most once per pass. The selection and the Return target take their own path, through
 * setRowMarks() and rowMarksChanged. Messages and row sizes come from ResultsPresenter.
 */
#include "Window/Results/ResultsAreaPresenter.h"

#include "Window/Results/ResultsPresenter.h"

#include "Model/ErrorMessages.h"

namespace Pondwick {

namespace {

// Built anew on each call from the current fields, so symbol, title and detail agree without a
// cached copy; nullopt turns into empty strings in the getters.
std::optional<ResultsPresenter::Message> messageOf(const ResultsAreaPresenter &presenter)
{
    const QString noMatches = ResultsPresenter::noMatchesDetail(
        FileTypeFilter(presenter.fileTypeValue()), presenter.searchedFileText(), SearchMode(presenter.modeValue()));
    return ResultsPresenter::message(presenter.area(), presenter.isHome(), noMatches, presenter.errorMessage());
}

} // namespace

ResultsAreaPresenter::ResultsAreaPresenter(AppModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    if (!model)
        return;
    // Any of these signals starts a full read. When one change raises several of them, the later
    // passes find equal values and emit nothing.
    for (const auto changed :
         {&AppModel::statusChanged, &AppModel::resultsChanged, &AppModel::isHomeChanged,
          &AppModel::hasMoreResultsChanged, &AppModel::showsBrowserSearchRowChanged, &AppModel::fileTypeChanged,
          &AppModel::modeChanged, &AppModel::searchedFileTextChanged, &AppModel::queryChanged})
        connect(model, changed, this, &ResultsAreaPresenter::read);
    // An absent selection or Return target becomes an empty string, the form the mark rules below
    // test for.
    const auto readMarks = [this] {
        if (m_model)
            setRowMarks(m_model->selection().value_or(QString()), m_model->returnTarget().value_or(QString()));
    };
    connect(model, &AppModel::selectionChanged, this, readMarks);
    connect(model, &AppModel::returnTargetChanged, this, readMarks);
    // The connections report only later changes, so the model's present state is fetched once
    // here.
    read();
    readMarks();
}

void ResultsAreaPresenter::read()
{
    if (!m_model)
        return;
    const AppModel &model = *m_model;
    // While this is set, the setters only note a change in m_readChanged, so no view sees a new
    // status beside an old result count.
    m_reading = true;
    m_readChanged = false;
    setStatusValue(int(model.statusKind()));
    setResultCount(int(model.results().size()));
    setIsHome(model.isHome());
    setHasMoreResults(model.hasMoreResults());
    setShowsBrowserSearchRow(model.showsBrowserSearchRow());
    setFileTypeValue(int(model.fileType()));
    setModeValue(int(model.mode()));
    setSearchedFileText(model.searchedFileText());
    setQuery(model.query());
    const auto &error = model.status().error;
    setErrorMessage(error ? userMessage(*error) : QString());
    // Cleared before the signal, so that a setter called from a connected slot emits for itself
    // again.
    m_reading = false;
    if (m_readChanged)
        emit inputsChanged();
}

void ResultsAreaPresenter::setRowMarks(const QString &selection, const QString &returnTarget)
{
    if (selection == m_selection && returnTarget == m_returnTarget)
        return;
    // Both marks are stored before the one signal, since browserRowIsReturnTarget depends on the
    // pair.
    m_selection = selection;
    m_returnTarget = returnTarget;
    emit rowMarksChanged();
}

AppModel::ResultsArea ResultsAreaPresenter::area() const
{
    return AppModel::resultsArea(m_status, m_resultCount == 0, m_isHome);
}

QString ResultsAreaPresenter::messageSymbol() const
{
    const auto message = messageOf(*this);
    return message ? message->symbol : QString();
}

QString ResultsAreaPresenter::messageTitle() const
{
    const auto message = messageOf(*this);
    return message ? message->title : QString();
}

QString ResultsAreaPresenter::messageDetail() const
{
    const auto message = messageOf(*this);
    return message ? message->detail : QString();
}

bool ResultsAreaPresenter::showsBrowserRowUnderMessage() const
{
    return area() == AppModel::ResultsArea::NoMatches && m_showsBrowserSearchRow;
}

double ResultsAreaPresenter::listHeight() const
{
    return ResultsPresenter::listHeight(m_resultCount, m_hasMoreResults, m_showsBrowserSearchRow, m_maxListHeight);
}

QString ResultsAreaPresenter::loadMoreTitle() const
{
    return m_isHome ? QStringLiteral("Load More Recent Files") : QStringLiteral("Load More Results");
}

QString ResultsAreaPresenter::browserTitle() const
{
    return m_isHome ? QStringLiteral("Open Recent Files in Google Drive")
                    : QStringLiteral("Continue Google Drive Search in Browser");
}

QString ResultsAreaPresenter::browserDetail() const
{
    return ResultsPresenter::browserSearchDetail(m_isHome, m_query, m_fileType);
}

double ResultsAreaPresenter::resultRowHeight()
{
    return ResultsPresenter::resultRowHeight;
}

double ResultsAreaPresenter::loadMoreRowHeight()
{
    return ResultsPresenter::loadMoreRowHeight;
}

double ResultsAreaPresenter::browserRowHeight()
{
    return ResultsPresenter::browserRowHeight;
}

double ResultsAreaPresenter::listMargin()
{
    // Half of the padding goes above the rows and half below.
    return ResultsPresenter::listPadding / 2;
}

bool ResultsAreaPresenter::isReturnTarget(const QString &selection, const QString &returnTarget, const QString &rowID)
{
    // With selection "a" and Return target "a" this is false; with an empty selection it is true
    // for row "a" alone.
    return selection.isEmpty() && !rowID.isEmpty() && returnTarget == rowID;
}

bool ResultsAreaPresenter::isDropTarget(const QString &dropFolderID, const QString &rowID)
{
    return !dropFolderID.isEmpty() && dropFolderID == rowID;
}

QString ResultsAreaPresenter::dropFolderAfterLeave(const QString &dropFolderID, const QString &rowID)
{
    // If the drag has already moved from "a" to "b", a leave of "a" returns "b"; a leave of "b"
    // returns an empty mark.
    return dropFolderID == rowID ? QString() : dropFolderID;
}

} // namespace Pondwick
