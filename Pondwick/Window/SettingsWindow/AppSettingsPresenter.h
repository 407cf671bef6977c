#pragma once

#include "Async/Spawn.h"
#include "Settings/AppSettings.h"
#include "Settings/MenuTree.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The settings as the views read them: `settings` for everything QML reads as it is, and here the
// global shortcut, which is optional (off), in words, and the folder chooser, which is awaited in
// C++. Every property notifies when the settings' value changes.
class AppSettingsPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program")
    Q_PROPERTY(Pondwick::AppSettings *settings READ settings CONSTANT)
    // The shortcut as keys ("Ctrl+Alt+G") and in words ("Control Alt G"); empty while it is off.
    Q_PROPERTY(QString shortcutText READ shortcutText NOTIFY shortcutChanged)
    Q_PROPERTY(QString shortcutSpokenText READ shortcutSpokenText NOTIFY shortcutChanged)
    Q_PROPERTY(bool shortcutIsOff READ shortcutIsOff NOTIFY shortcutChanged)

public:
    // The settings outlive the presenter.
    explicit AppSettingsPresenter(AppSettings *settings, QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    QString shortcutText() const;
    QString shortcutSpokenText() const;
    bool shortcutIsOff() const { return !m_settings->shortcut(); }

    // The menus the shortcut is checked against; none until the shell gives them. Not owned.
    const MenuTree *menu = nullptr;

    // Shows the folder chooser; folderChoiceEnded tells whether a folder was chosen. The settings
    // update chosenFolder and folderProblem themselves.
    Q_INVOKABLE void chooseFolder();
    // Makes the keys (a stored key code and a GlobalShortcut.Modifiers bit set) the shortcut.
    Q_INVOKABLE void setShortcut(quint32 keyCode, quint64 modifiers);
    Q_INVOKABLE void turnShortcutOff();
    // Why these keys should not become the shortcut; empty when nothing stands against them.
    Q_INVOKABLE QString keysProblem(quint32 keyCode, quint64 modifiers) const;
    // The keys as the shortcut would show them, and in words.
    Q_INVOKABLE static QString keysText(quint32 keyCode, quint64 modifiers);
    Q_INVOKABLE static QString keysSpokenText(quint32 keyCode, quint64 modifiers);

signals:
    void shortcutChanged();
    void folderChoiceEnded(bool chosen);

private:
    QCoro::Task<void> runFolderChoice(std::stop_token token);

    AppSettings *m_settings;
    TaskScope m_tasks;
};

} // namespace Pondwick
