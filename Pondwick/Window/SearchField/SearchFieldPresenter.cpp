/*
 * Keeps copies of the app model's home, mode and searching states for the search field, and turns
 * key presses into calls on the model. Model signals lead to read(), whose setters emit only on a
 * real change; the query is not copied but read from the model each time. Changes made here go to
 * the model first and come back through its signals. Without a model the setters for the three
 * states still work, while model calls are skipped.
 */
#include "Window/SearchField/SearchFieldPresenter.h"

namespace Pondwick {

SearchFieldPresenter::SearchFieldPresenter(AppModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    if (!model)
        return;
    connect(model, &AppModel::queryChanged, this, &SearchFieldPresenter::queryChanged);
    connect(model, &AppModel::focusRequestChanged, this, &SearchFieldPresenter::focusRequested);
    // One loop serves the three signals because they share a signature; read() refreshes
    // everything, whichever of them fired.
    for (const auto changed : {&AppModel::isHomeChanged, &AppModel::modeChanged, &AppModel::statusChanged})
        connect(model, changed, this, &SearchFieldPresenter::read);
    // Signals report only later changes, so the current state has to be fetched once here.
    read();
}

void SearchFieldPresenter::read()
{
    if (!m_model)
        return;
    setIsHome(m_model->isHome());
    setMode(m_model->mode());
    setIsSearching(m_model->statusKind() == AppModel::SearchStatusKind::Searching);
}

// Nothing is stored here, so without a model the text is dropped and query() stays empty.
void SearchFieldPresenter::setQuery(const QString &query)
{
    if (m_model)
        m_model->setQuery(query);
}

// Changes only the presenter's copy, not the model. The searching line depends on this flag and on
// m_isSearching, so its value is taken before the change and compared after: leaving the start
// view during a search turns it from hidden to shown and emits both signals, while without a
// search only isHomeChanged goes out.
void SearchFieldPresenter::setIsHome(bool home)
{
    if (m_isHome == home)
        return;
    const bool line = showsSearchingLine();
    m_isHome = home;
    emit isHomeChanged();
    if (line != showsSearchingLine())
        emit showsSearchingLineChanged();
}

void SearchFieldPresenter::setMode(SearchMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void SearchFieldPresenter::setIsSearching(bool searching)
{
    if (m_isSearching == searching)
        return;
    // Has to be read before the flag changes, or the comparison below would never find a
    // difference.
    const bool line = showsSearchingLine();
    m_isSearching = searching;
    emit isSearchingChanged();
    if (line != showsSearchingLine())
        emit showsSearchingLineChanged();
}

QString SearchFieldPresenter::modeLabel() const
{
    return m_mode == SearchMode::Name ? QStringLiteral("Name") : QStringLiteral("All text");
}

QString SearchFieldPresenter::modeAccessibleName() const
{
    return QStringLiteral("Search mode: ") +
           (m_mode == SearchMode::Name ? QStringLiteral("Name") : QStringLiteral("All indexed text"));
}

// An arrow key is Handled only when the model reports that it moved something; otherwise the text
// field gets its chance, with Up sending the insertion point to the start. Return, Tab and Escape
// are consumed even when there is no model.
SearchFieldPresenter::KeyResult SearchFieldPresenter::keyPressed(int key, int modifiers)
{
    const auto mods = Qt::KeyboardModifiers(modifiers);
    AppModel *model = m_model;
    switch (key) {
    // The keypad's Enter carries KeypadModifier, which is masked out below so that it counts as a
    // plain Return.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return with a modifier belongs to the menu commands.
        if ((mods & ~Qt::KeypadModifier) != Qt::NoModifier)
            return KeyResult::Ignored;
        if (model)
            model->openSelection();
        return KeyResult::Handled;
    case Qt::Key_Down:
        return model && model->moveSelection(1) ? KeyResult::Handled : KeyResult::Ignored;
    case Qt::Key_Up:
        // A single-line field here leaves its insertion point where it is on Up.
        return model && model->moveSelection(-1) ? KeyResult::Handled : KeyResult::CursorToStart;
    case Qt::Key_Right:
        return model && model->moveRowAction(1) ? KeyResult::Handled : KeyResult::Ignored;
    case Qt::Key_Left:
        return model && model->moveRowAction(-1) ? KeyResult::Handled : KeyResult::Ignored;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // X11 sends Shift+Tab as Backtab; synthetic events send Tab with Shift.
        const bool back = key == Qt::Key_Backtab || mods.testFlag(Qt::ShiftModifier);
        // Off the start view the direction doesn't matter, since there are just two modes to
        // switch between. Tab is Handled in both cases, so it doesn't move the focus out of the
        // field.
        if (!m_isHome)
            toggleMode();
        else if (model)
            model->moveHomeView(back ? -1 : 1);
        return KeyResult::Handled;
    }
    case Qt::Key_Escape:
        emit dismissRequested();
        return KeyResult::Handled;
    default:
        return KeyResult::Ignored;
    }
}

// Goes by the model's own mode rather than the copy in m_mode, which follows once modeChanged
// leads to read().
void SearchFieldPresenter::toggleMode()
{
    if (m_model)
        m_model->setMode(m_model->mode() == SearchMode::Name ? SearchMode::IndexedText : SearchMode::Name);
}

void SearchFieldPresenter::toggleLargeView()
{
    if (m_model)
        m_model->settings()->setUsesLargeView(!m_model->settings()->usesLargeView());
}

} // namespace Pondwick
