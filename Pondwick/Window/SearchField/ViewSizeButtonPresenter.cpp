/*
 * Turns one flag, which of two views is shown, into the symbol and texts of a button. The texts
 * are worked out on each read, and isLargeChanged makes QML read those that depend on the flag
 * again.
 */
#include "Window/SearchField/ViewSizeButtonPresenter.h"

#include "Window/Menus/MainMenu.h"

#include "Texts/PlatformTexts.h"

namespace Pondwick {

namespace {

QString shortcutText()
{
    // Taken from the menu's own key, so the button's texts follow when that key is changed there.
    return MainMenu::largeViewKey().toString(QKeySequence::NativeText);
}

} // namespace

void ViewSizeButtonPresenter::setIsLarge(bool large)
{
    if (m_isLarge == large)
        return;
    // Stored before the signal, because bindings read the flag while the signal is being emitted.
    m_isLarge = large;
    emit isLargeChanged();
}

QString ViewSizeButtonPresenter::symbol() const
{
    return m_isLarge ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                     : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

QString ViewSizeButtonPresenter::help() const
{
    return m_isLarge ? PlatformTexts::compactViewHelp(shortcutText()) : PlatformTexts::largeViewHelp(shortcutText());
}

QString ViewSizeButtonPresenter::accessibleHint()
{
    return PlatformTexts::shortcutHint(shortcutText());
}

} // namespace Pondwick
