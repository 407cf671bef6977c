#include "Window/Panel/AppModelPresenter.h"

#include "Model/ErrorMessages.h"
#include "Window/Kit/QmlValues.h"

namespace Pondwick {

namespace {

QVariant flag(const std::optional<bool> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

AppModelPresenter::AppModelPresenter(AppModel *model, QObject *parent)
    : QObject(parent), m_model(model), m_results(new ResultListModel(model, this)),
      m_colors(new GoogleColorPalette(this))
{
    using P = AppModelPresenter;
    const std::pair<void (AppModel::*)(), void (P::*)()> forwarded[] = {
        {&AppModel::statusChanged, &P::statusChanged},
        {&AppModel::signInErrorChanged, &P::signInErrorChanged},
        {&AppModel::openNoteChanged, &P::openNoteChanged},
        {&AppModel::accountEmailChanged, &P::accountEmailChanged},
        {&AppModel::hasDownloadAccessChanged, &P::hasDownloadAccessChanged},
        {&AppModel::hasUploadAccessChanged, &P::hasUploadAccessChanged},
        {&AppModel::selectionChanged, &P::selectionChanged},
        {&AppModel::actionSelectionChanged, &P::actionSelectionChanged},
        {&AppModel::returnTargetChanged, &P::returnTargetChanged},
        {&AppModel::copiedLinkIDChanged, &P::copiedLinkIDChanged},
        {&AppModel::copiedUploadIDChanged, &P::copiedUploadIDChanged},
        {&AppModel::mostRecentFileChanged, &P::mostRecentFileChanged},
        {&AppModel::selectionRowActionsChanged, &P::selectionRowActionsChanged},
    };
    for (const auto &[from, to] : forwarded)
        connect(model, from, this, to);

    // The most recent file's row is a full result row: its download and folder path change it too.
    const auto recentIs = [model](auto matches) {
        const auto file = model->mostRecentFile();
        return file && matches(*file);
    };
    connect(model->downloads(), &DownloadQueue::stateChanged, this, [this, recentIs](const QString &id) {
        if (recentIs([&](const SearchResult &file) { return file.id == id; }))
            emit mostRecentFileChanged();
    });
    connect(model->folderPaths(), &FolderPaths::pathChanged, this, [this, recentIs](const QString &folderID) {
        if (recentIs([&](const SearchResult &file) { return file.parentID == folderID; }))
            emit mostRecentFileChanged();
    });
    const auto everyRow = [this, recentIs] {
        if (recentIs([](const SearchResult &) { return true; }))
            emit mostRecentFileChanged();
    };
    connect(model->downloads(), &DownloadQueue::cleared, this, everyRow);
    connect(model->folderPaths(), &FolderPaths::cleared, this, everyRow);
}

QString AppModelPresenter::statusMessage() const
{
    const auto &error = m_model->status().error;
    return error ? userMessage(*error) : QString();
}

QString AppModelPresenter::signInErrorMessage() const
{
    const auto &error = m_model->signInError();
    return error ? userMessage(*error) : QString();
}

QVariant AppModelPresenter::hasDownloadAccess() const
{
    return flag(m_model->hasDownloadAccess());
}

QVariant AppModelPresenter::hasUploadAccess() const
{
    return flag(m_model->hasUploadAccess());
}

QString AppModelPresenter::copiedUploadID() const
{
    const auto &id = m_model->copiedUploadID();
    return id ? UploadQueue::idText(*id) : QString();
}

QVariantMap AppModelPresenter::mostRecentFile() const
{
    const auto file = m_model->mostRecentFile();
    return file ? m_results->fields(*file) : QVariantMap();
}

QVariantList AppModelPresenter::selectionRowActions() const
{
    return QmlValues::rowActions(m_model->selectionRowActions());
}

QVariantList AppModelPresenter::rowActions(const QString &resultID) const
{
    const SearchResult *result = m_model->resultWithID(resultID);
    return result ? QmlValues::rowActions(m_model->rowActions(*result)) : QVariantList();
}

QVariantList AppModelPresenter::folderPath(const QString &resultID) const
{
    const SearchResult *result = m_model->resultWithID(resultID);
    return result ? QmlValues::folderPath(m_model->folderPath(*result)) : QVariantList();
}

QVariantMap AppModelPresenter::downloadState(const QString &resultID) const
{
    return QmlValues::downloadState(m_model->downloads()->state(resultID));
}

} // namespace Pondwick
