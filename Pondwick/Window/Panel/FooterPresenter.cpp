#include "Window/Panel/FooterPresenter.h"

namespace Pondwick {

std::optional<QString> FooterPresenter::footerNote(const State &state)
{
    using Status = AppModel::SearchStatusKind;
    if (state.openNote)
        return state.openNote;
    if (!state.isHome && state.status == Status::Loaded && state.searchedFileText && state.hasResults)
        return fallbackRemark();
    if (state.isHome)
        return std::nullopt;
    if (state.status == Status::Loaded && state.incompleteSearch)
        return partialRemark();
    return std::nullopt;
}

void FooterPresenter::setOpenNote(const QString &note)
{
    // The views know no absent text: an empty note is none.
    set(m_state.openNote, note.isEmpty() ? std::nullopt : std::optional<QString>(note));
}

void FooterPresenter::refresh()
{
    const QString note = footerNote(m_state).value_or(QString());
    if (note == m_note)
        return;
    m_note = note;
    emit noteChanged();
}

} // namespace Pondwick
