#include "support/X11Program.h"

#include "Platform/X11Connection.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Panel/SearchPanel.h"
#include "support/RunningApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

using M = GlobalShortcut::Modifiers;

namespace {

const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

QFileDialog *shownFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A visible item of the window that shows `text`: a label, or a help tag in the window's overlay.
bool showsText(QQuickWindow *window, const QString &text)
{
    return RunningApp::find(window->contentItem(), [&](const QQuickItem &item) {
               return item.isVisible() && item.property("text").toString() == text;
           }) != nullptr;
}

} // namespace

// The settings window of the running program on a real X server: a shortcut recorded from real
// key presses is stored by its key position and then works as the global shortcut; keys typed into
// the program's other windows are never recorded.
class SettingsWindowX11Test : public QObject, private X11Program {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordedShortcutWorks();
    void keysForTheFolderDialogAreNotRecorded();

private:
    // Opens the settings window; none when it did not take the focus.
    SettingsWindowController *openSettings();
    // Clicks a widget in its middle, as a hand does.
    void click(const QWidget &widget) { other->click(widget.mapToGlobal(widget.rect().center())); }
};

void SettingsWindowX11Test::initTestCase()
{
    if (!applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
}

void SettingsWindowX11Test::init()
{
    QVERIFY(launch(AppEnvironment{})); // no client configuration: no services
    QTRY_VERIFY(panel()->isActive());
    settle();
}

void SettingsWindowX11Test::cleanup()
{
    delegate.reset();
    if (other)
        other->release({"LCTL", "LALT", "AC05", "AC06", "AC09"});
    other.reset();
}

SettingsWindowController *SettingsWindowX11Test::openSettings()
{
    delegate->openSettings();
    SettingsWindowController *settingsWindow = delegate->settingsWindow();
    if (!settingsWindow || !QTest::qWaitFor([&] { return settingsWindow->window()->isActive(); }))
        return nullptr;
    settle();
    return settingsWindow;
}

void SettingsWindowX11Test::recordedShortcutWorks()
{
    SettingsWindowController *settingsWindow = openSettings();
    QVERIFY(settingsWindow);
    QTRY_VERIFY(!panel()->isVisible()); // the search window stepped aside as it lost the focus

    ShortcutRecorderState *recorder = settingsWindow->recorder();
    recorder->start();
    // The modifiers as they go down: X reports each key's press with the state from before it.
    other->press({"LCTL", "LALT"});
    QTRY_COMPARE(recorder->title(), QStringLiteral("Ctrl+Alt+\u2026"));
    // The default shortcut's grab is released meanwhile: its keys reach the window and are judged.
    other->tap({"AC06"});
    other->release({"LCTL", "LALT"});
    QTRY_VERIFY(!recorder->isRecording());
    // Stored by the key's position (H), not by the X keycode.
    QCOMPARE(delegate->settings().shortcut(), std::optional(GlobalShortcut{4, M::control | M::option}));
    QCOMPARE(delegate->settings().shortcutProblem(), QString());
    settle();

    // The new keys show the search window from anywhere; the old ones are free again.
    other->tap({"LCTL", "LALT", "AC06"});
    QTRY_VERIFY(panel()->isVisible());
    QTRY_VERIFY(panel()->isActive());
    settle();
    other->tap({"LCTL", "LALT", "AC06"});
    QTRY_VERIFY(!panel()->isVisible());
    QVERIFY(other->grab("AC05", ctrlAlt));
    other->ungrabAll();
}

void SettingsWindowX11Test::keysForTheFolderDialogAreNotRecorded()
{
    SettingsWindowController *settingsWindow = openSettings();
    QVERIFY(settingsWindow);
    QQuickWindow *window = settingsWindow->window();
    ShortcutRecorderState *recorder = settingsWindow->recorder();
    QQuickItem *button = RunningApp::find(settingsWindow->rootItem(), QStringLiteral("shortcutRecorder"));
    QVERIFY(button);

    // The pointer rests on the recorder: its help tag offers a recording; a click starts one, and
    // the tag no longer offers it.
    other->movePointer(RunningApp::centerOnScreen(*button));
    QTRY_VERIFY(showsText(window, QStringLiteral("Click to record a new shortcut")));
    other->pressButton();
    other->releaseButton();
    QTRY_VERIFY(recorder->isRecording());
    QTRY_VERIFY(showsText(window, QStringLiteral("Press the new shortcut")));
    QVERIFY(!showsText(window, QStringLiteral("Click to record a new shortcut")));

    // "Choose…" opens the folder dialog, which takes the keys: the recording ends there.
    settingsWindow->general()->chooseFolder();
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownFileDialog()) != nullptr);
    auto *path = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!path)
        QSKIP("the desktop's own folder dialog has no path field of ours to type into");
    QTRY_VERIFY(dialog->isActiveWindow());
    QTRY_VERIFY(!recorder->isRecording());
    settle();

    // The recorder's window takes the focus again and records; then the dialog takes it back.
    other->focus(xcb_window_t(window->winId()));
    QTRY_VERIFY(window->isActive());
    recorder->start();
    other->focus(xcb_window_t(dialog->windowHandle()->winId()));
    QTRY_VERIFY(dialog->isActiveWindow());
    QTRY_VERIFY(!recorder->isRecording());
    QVERIFY(!delegate->settings().isRecordingShortcut());

    // What is typed into the path field stays there, Ctrl+L included.
    click(*path);
    QTRY_VERIFY(path->hasFocus());
    path->clear();
    other->tap({"LCTL", "AC09"});
    QVERIFY(other->type(QStringLiteral("notes")));
    QTRY_COMPARE(path->text(), QStringLiteral("notes"));
    QCOMPARE(delegate->settings().shortcut(), std::optional(GlobalShortcut::defaultShortcut()));
    QCOMPARE(recorder->problem(), QString());
    // The hot key is held again.
    QVERIFY(!other->grab("AC05", ctrlAlt));
    dialog->reject();
}

int main(int argc, char *argv[])
{
    // Real input needs a real X server: the private one of ./dev test, never the user's desktop.
    qputenv("QT_QPA_PLATFORM", onPrivateDisplay() ? "xcb" : "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    SettingsWindowX11Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_window_x11.moc"
