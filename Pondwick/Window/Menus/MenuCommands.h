#pragma once

#include "Settings/MenuTree.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace Pondwick {

class AppModel;

// What the commands reach beyond the model; each does nothing while empty.
struct MenuCommandHooks {
    std::function<void()> showSearch;
    std::function<void()> openSettings;
    std::function<void()> showAbout;
    // Takes every window of the program off the screen.
    std::function<void()> hide;
    std::function<void()> quit;
    // Calls an editing method ("cut", "copy", "paste", "selectAll", "undo", "redo") on the text
    // field that has the keyboard focus.
    std::function<void(const char *method)> editText;
    // Opens a page in the browser; whether it opened is not used.
    std::function<bool(const QUrl &)> openURL;
    // A file dialog of the program is open: every command but Quit waits for it.
    std::function<bool()> isDialogOpen;
};

// Whether a menu item can be chosen now, and its check mark where it has one.
struct MenuValidation {
    bool enabled = true;
    std::optional<bool> checked;
    bool operator==(const MenuValidation &) const = default;
};

// The menus' commands: which are available (the enabled states and the Large View check mark of
// every visible menu) and what each does. A command that is not available does nothing, also when
// its key is pressed: the keys stay bound, so that an unavailable one never falls through to the
// search field (Ctrl+Return would otherwise act as Return there).
class MenuCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    // The main menu's keys, bound for the whole program: each entry's "sequence" (portable text)
    // and its "index" for `performShortcut()`. The editing keys are left to the text fields.
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)

public:
    using Hooks = MenuCommandHooks;

    // The model outlives the commands.
    MenuCommands(AppModel *model, MenuTree mainMenu, Hooks hooks, QObject *parent = nullptr);

    const MenuTree &mainMenu() const { return m_mainMenu; }
    // The items whose keys `shortcuts` binds, in the same order.
    const QList<MenuItem> &boundItems() const { return m_bound; }

    // Under an open file dialog every command but Quit is unavailable.
    MenuValidation validate(const MenuItem &item) const;
    // Runs the item's command when it is available now.
    void perform(const MenuItem &item);

    QVariantList shortcuts() const;
    Q_INVOKABLE void performShortcut(int index);

private:
    bool isDialogOpen() const;
    MenuValidation validateNow(const MenuItem &item) const;
    void runQuickAction(const QString &id);
    void editText(const char *method) const;

    AppModel *m_model;
    MenuTree m_mainMenu;
    Hooks m_hooks;
    QList<MenuItem> m_bound;
};

} // namespace Pondwick
