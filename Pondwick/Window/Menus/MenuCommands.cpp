/*
 * Decides which menu items may run and carries them out on the model, on the settings or through
 * the hooks. A menu asks validate() for an item's state; a click or a bound key leads to
 * perform(), which validates once more. The items with program-wide keys are gathered once, at
 * construction, and their positions in that list are the indexes that shortcuts() gives out and
 * performShortcut() takes back.
 */
#include "Window/Menus/MenuCommands.h"

#include "Model/AppLinks.h"
#include "Model/AppModel.h"
#include "Model/QuickAction.h"

#include <QVariantMap>

#include <algorithm>

namespace Pondwick {

namespace {

// Walks the tree depth first and keeps the order of the menus. Items that edit text are left out
// even when they have a key; they still run through perform() when chosen from a menu.
void collectBound(const MenuTree &menu, QList<MenuItem> &bound)
{
    for (const auto &item : menu) {
        collectBound(item.children, bound);
        if (item.command != MenuCommand::None && !item.isSeparator() && !item.editsText() &&
            !item.keySequence().isEmpty())
            bound.append(item);
    }
}

void call(const std::function<void()> &hook)
{
    // A hook may be left unset; its command then does nothing.
    if (hook)
        hook();
}

} // namespace

MenuCommands::MenuCommands(AppModel *model, MenuTree mainMenu, Hooks hooks, QObject *parent)
    : QObject(parent), m_model(model), m_mainMenu(std::move(mainMenu)), m_hooks(std::move(hooks))
{
    // Reads the member, since the parameter has already been moved from.
    collectBound(m_mainMenu, m_bound);
}

MenuValidation MenuCommands::validate(const MenuItem &item) const
{
    // Under a file dialog only Quit runs (it ends the dialog as cancelled); the rest wait for it.
    if (item.command != MenuCommand::Quit && isDialogOpen()) {
        // Only the enabled state is overruled, so Large View keeps its check mark while it waits.
        MenuValidation waiting = validateNow(item);
        waiting.enabled = false;
        return waiting;
    }
    return validateNow(item);
}

bool MenuCommands::isDialogOpen() const
{
    // Without the hook, no dialog counts as open.
    return m_hooks.isDialogOpen && m_hooks.isDialogOpen();
}

MenuValidation MenuCommands::validateNow(const MenuItem &item) const
{
    const bool signedIn = m_model->account() == AppModel::Account::SignedIn;
    switch (item.command) {
    case MenuCommand::ConnectAccount:
        return {m_model->account() == AppModel::Account::SignedOut, {}};
    case MenuCommand::DisconnectAccount:
    case MenuCommand::RunQuickAction:
        return {signedIn, {}};
    case MenuCommand::DownloadSelection:
        return {m_model->canDownloadSelection(), {}};
    case MenuCommand::ContinueInBrowser:
        return {m_model->canContinueInBrowser(), {}};
    case MenuCommand::CopyLink:
        return {m_model->canCopySelectionLink(), {}};
    case MenuCommand::ToggleLargeView:
        // The one command with a checked value; signed out, it is disabled but still shows the
        // setting.
        return {signedIn, m_model->settings()->usesLargeView()};
    default:
        // Commands with no condition of their own take MenuValidation's defaults, which must mean
        // enabled for perform() to run them.
        return {};
    }
}

void MenuCommands::perform(const MenuItem &item)
{
    // Keys bound for the whole program reach us under a dialog too.
    if (!validate(item).enabled)
        return;
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // command without a case.
    switch (item.command) {
    case MenuCommand::None:
    case MenuCommand::Separator:
        break;
    case MenuCommand::ShowSearch:
        call(m_hooks.showSearch);
        break;
    case MenuCommand::OpenSettings:
        call(m_hooks.openSettings);
        break;
    case MenuCommand::ShowAbout:
        call(m_hooks.showAbout);
        break;
    case MenuCommand::OpenWebsite:
        // Tested here because call() only takes hooks without arguments.
        if (m_hooks.openURL)
            m_hooks.openURL(AppLinks::website());
        break;
    case MenuCommand::OpenPrivacyPolicy:
        if (m_hooks.openURL)
            m_hooks.openURL(AppLinks::privacyPolicy());
        break;
    case MenuCommand::DownloadSelection:
        m_model->downloadSelection();
        break;
    case MenuCommand::ContinueInBrowser:
        m_model->continueInBrowser();
        break;
    case MenuCommand::RunQuickAction:
        runQuickAction(item.representedID);
        break;
    case MenuCommand::CopyLink:
        m_model->copySelectionLink();
        break;
    case MenuCommand::ToggleLargeView: {
        AppSettings *settings = m_model->settings();
        settings->setUsesLargeView(!settings->usesLargeView());
        break;
    }
    case MenuCommand::ConnectAccount:
        // The search window is asked for before the sign-in starts; disconnecting goes the other
        // way round, signing out before the window is shown.
        call(m_hooks.showSearch);
        m_model->signIn();
        break;
    case MenuCommand::DisconnectAccount:
        m_model->signOut();
        call(m_hooks.showSearch);
        break;
    case MenuCommand::Hide:
        call(m_hooks.hide);
        break;
    case MenuCommand::Quit:
        call(m_hooks.quit);
        break;
    case MenuCommand::Undo:
        editText("undo");
        break;
    case MenuCommand::Redo:
        editText("redo");
        break;
    case MenuCommand::Cut:
        editText("cut");
        break;
    case MenuCommand::Copy:
        editText("copy");
        break;
    case MenuCommand::Paste:
        editText("paste");
        break;
    case MenuCommand::SelectAll:
        editText("selectAll");
        break;
    }
}

void MenuCommands::editText(const char *method) const
{
    if (m_hooks.editText)
        m_hooks.editText(method);
}

void MenuCommands::runQuickAction(const QString &id)
{
    const auto &actions = QuickAction::all();
    // Compares each action's id with the item's representedID; an id that is not in the list runs
    // nothing.
    const auto action = std::ranges::find(actions, id, &QuickAction::id);
    if (action != actions.end())
        m_model->run(*action);
}

QVariantList MenuCommands::shortcuts() const
{
    QVariantList list;
    for (qsizetype i = 0; i < m_bound.size(); ++i) {
        // The index is the item's place in m_bound, not in its menu. With the tree of
        // MainMenu::make(), "Settings…" gets 0, since "About Pondwick" before it has no key.
        list.append(QVariantMap{
            {QStringLiteral("sequence"), m_bound.at(i).keySequence().toString(QKeySequence::PortableText)},
            {QStringLiteral("index"), int(i)},
        });
    }
    return list;
}

void MenuCommands::performShortcut(int index)
{
    // An index outside the list is ignored, and perform() still refuses an item that is disabled
    // at that moment.
    if (index >= 0 && index < m_bound.size())
        perform(m_bound.at(index));
}

} // namespace Pondwick
