/*
 * Turns the app model's optional and typed values into strings, variants and lists that QML can
 * read, and passes the model's change signals on as its own. The getters read the model at each
 * call and cache nothing, so a view that reads again after a signal gets the current value. The
 * list models and the palette are created once, as children of the presenter, and their pointers
 * stay the same for its lifetime.
 */
#include "Window/Panel/AppModelPresenter.h"

#include "Model/ErrorMessages.h"

namespace Pondwick {

namespace {

// An invalid QVariant reaches QML as undefined, which keeps "not known yet" apart from a known
// false.
QVariant flag(const std::optional<bool> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

AppModelPresenter::AppModelPresenter(AppModel *model, QObject *parent)
    : QObject(parent), m_model(model), m_results(new ResultListModel(model, ResultListModel::Source::results, this)),
      m_recentFile(new ResultListModel(model, ResultListModel::Source::mostRecentFile, this)),
      m_uploads(new UploadListModel(model, this)), m_colors(new GoogleColorPalette(this))
{
    using P = AppModelPresenter;
    // The pointer types admit only signals without parameters, on both sides. A property whose
    // pair is left out would keep its old value in bindings, since nothing else here emits these
    // signals.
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
        {&AppModel::selectionRowActionsChanged, &P::selectionRowActionsChanged},
    };
    for (const auto &[from, to] : forwarded)
        connect(model, from, this, to);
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

QVariantList AppModelPresenter::selectionRowActions() const
{
    QVariantList actions;
    // Passed as plain ints, which QML can compare with the enumerators; the model's order is kept.
    for (const AppModel::RowAction action : m_model->selectionRowActions())
        actions.append(int(action));
    return actions;
}

} // namespace Pondwick
