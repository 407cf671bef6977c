#include "Window/SearchField/SearchFieldPresenter.h"

#include <QMetaObject>

namespace Pondwick {

void SearchFieldPresenter::setModel(QObject *model)
{
    if (m_model == model)
        return;
    m_model = model;
    emit modelChanged();
}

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

SearchFieldPresenter::KeyResult SearchFieldPresenter::keyPressed(int key, int modifiers)
{
    const auto mods = Qt::KeyboardModifiers(modifiers);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return with a modifier belongs to the menu commands.
        if ((mods & ~Qt::KeypadModifier) != Qt::NoModifier)
            return KeyResult::Ignored;
        call("openSelection", 0);
        return KeyResult::Handled;
    case Qt::Key_Down:
        return callForFlag("moveSelection", 1) ? KeyResult::Handled : KeyResult::Ignored;
    case Qt::Key_Up:
        // A single-line field here leaves its insertion point where it is on Up.
        return callForFlag("moveSelection", -1) ? KeyResult::Handled : KeyResult::CursorToStart;
    case Qt::Key_Right:
        return callForFlag("moveRowAction", 1) ? KeyResult::Handled : KeyResult::Ignored;
    case Qt::Key_Left:
        return callForFlag("moveRowAction", -1) ? KeyResult::Handled : KeyResult::Ignored;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // X11 sends Shift+Tab as Backtab; synthetic events send Tab with Shift.
        const bool back = key == Qt::Key_Backtab || mods.testFlag(Qt::ShiftModifier);
        if (m_isHome)
            call("moveHomeView", back ? -1 : 1);
        else
            toggleMode();
        return KeyResult::Handled;
    }
    case Qt::Key_Escape:
        emit dismissRequested();
        return KeyResult::Handled;
    default:
        return KeyResult::Ignored;
    }
}

void SearchFieldPresenter::toggleMode()
{
    if (!m_model)
        return;
    const auto mode = m_model->property("mode").value<SearchMode>();
    m_model->setProperty("mode",
                         QVariant::fromValue(mode == SearchMode::Name ? SearchMode::IndexedText : SearchMode::Name));
}

bool SearchFieldPresenter::callForFlag(const char *method, int step)
{
    bool used = false;
    if (m_model && !QMetaObject::invokeMethod(m_model, method, Q_RETURN_ARG(bool, used), Q_ARG(int, step)))
        qWarning("the model has no %s(int)", method);
    return used;
}

void SearchFieldPresenter::call(const char *method, int step)
{
    if (!m_model)
        return;
    const bool called = step == 0 ? QMetaObject::invokeMethod(m_model, method)
                                  : QMetaObject::invokeMethod(m_model, method, Q_ARG(int, step));
    if (!called)
        qWarning("the model has no %s", method);
}

} // namespace Pondwick
