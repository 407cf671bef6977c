#pragma once

#include "Platform/GlobalShortcut.h"
#include "Settings/AppSettings.h"
#include "Settings/MenuTree.h"

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QKeyEvent;

namespace Pondwick {

// Records a new global shortcut. While recording, every key press addressed to the recorder's own
// window is taken here and never reaches a control or a menu key: a modifier key only changes what
// the button shows; Escape cancels; Backspace or Delete alone turns the shortcut off; any other
// press becomes the shortcut, unless it is refused, which beeps and keeps recording. Keys typed into
// the program's other windows pass on untouched, and a recording ends as soon as its window is no
// longer the active one or another window of the program is shown. The hot key is released
// meanwhile, so that the keys reach the program.
class ShortcutRecorderState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    // Why the last pressed keys were refused; empty when they were not. Kept after a recording
    // ends, until the next one starts.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // The button's text: "Type shortcut", the held modifiers and "…" ("Ctrl+Alt+…"), "None", or the
    // shortcut ("Ctrl+Alt+G").
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString help READ help NOTIFY isRecordingChanged)
    // Read out after the button's name, "Keyboard shortcut".
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY titleChanged)
    // Beside the button while not recording: a clear button while a shortcut is set, a Default
    // button while it is off.
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY titleChanged)
    Q_PROPERTY(bool showsDefaultButton READ showsDefaultButton NOTIFY titleChanged)
    Q_PROPERTY(QString defaultHelp READ defaultHelp CONSTANT)

public:
    // The settings outlive the state.
    explicit ShortcutRecorderState(AppSettings *settings, QObject *parent = nullptr);
    ~ShortcutRecorderState() override;

    bool isRecording() const { return m_isRecording; }
    GlobalShortcut::Modifiers heldModifiers() const { return m_heldModifiers; }
    QString problem() const { return m_problem; }
    QString title() const;
    QString help() const;
    QString accessibleValue() const;
    bool showsClearButton() const;
    bool showsDefaultButton() const;
    static QString defaultHelp();

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // The recorder button: stops a recording, else starts one.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void turnShortcutOff();
    Q_INVOKABLE void useDefaultShortcut();

    // One key event of a recording; true when it is taken. A press or release of a modifier key
    // passes `isKeyDown` false with the modifiers held afterwards.
    bool handle(quint32 keyCode, GlobalShortcut::Modifiers modifiers, bool isKeyDown);

    // The window whose keys a recording takes; none takes no key events. Not owned.
    void setWindow(QWindow *window);

    // The menus whose keys cannot become the shortcut; none until the shell gives them. Not owned.
    const MenuTree *menu = nullptr;
    // The refusal's beep.
    std::function<void()> beep;

signals:
    void isRecordingChanged();
    void problemChanged();
    void titleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKeyEvent(QKeyEvent *event);
    void windowActivationChanged();
    void setProblem(const QString &problem);
    void setHeldModifiers(GlobalShortcut::Modifiers modifiers);

    AppSettings *m_settings;
    bool m_isRecording = false;
    GlobalShortcut::Modifiers m_heldModifiers;
    QString m_problem;
    QPointer<QWindow> m_window;
};

} // namespace Pondwick
