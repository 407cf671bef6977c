/*
 * Picks the footer's line from a snapshot of the model by a fixed precedence, and signals only
 * when the text differs. Each watched model signal takes a whole new snapshot instead of patching
 * one field.
 */
#include "Window/Panel/FooterPresenter.h"

namespace Pondwick {

std::optional<QString> FooterPresenter::footerNote(const State &state)
{
    using Status = AppModel::SearchStatusKind;
    if (state.openNote)
        return state.openNote;
    // Wins over the partial remark: an incomplete file text search shows this one if it has
    // results, the partial one if it has none.
    if (!state.isHome && state.status == Status::Loaded && state.searchedFileText && state.hasResults)
        return fallbackRemark();
    if (state.isHome)
        return std::nullopt;
    if (state.status == Status::Loaded && state.incompleteSearch)
        return partialRemark();
    return std::nullopt;
}

FooterPresenter::State FooterPresenter::stateOf(const AppModel &model)
{
    // Filled by position, so the order must match State's members; swapped bools would still
    // compile.
    return {model.openNote(),           model.isHome(),          model.statusKind(), model.searchedFileText(),
            !model.results().isEmpty(), model.incompleteSearch()};
}

FooterPresenter::FooterPresenter(AppModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    if (!model)
        return;
    const auto read = [this] {
        if (m_model)
            setState(stateOf(*m_model));
    };
    // A field added to State needs its signal here too, or the note goes stale.
    for (const auto changed :
         {&AppModel::openNoteChanged, &AppModel::isHomeChanged, &AppModel::statusChanged,
          &AppModel::searchedFileTextChanged, &AppModel::resultsChanged, &AppModel::incompleteSearchChanged})
        connect(model, changed, this, read);
    read();
}

void FooterPresenter::setState(const State &state)
{
    m_state = state;
    // The views know no absent text: an empty note is none.
    const QString note = footerNote(m_state).value_or(QString());
    if (note == m_note)
        return;
    m_note = note;
    emit noteChanged();
}

} // namespace Pondwick
