#include "support/X11Program.h"

#include "Platform/X11Connection.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Panel/SearchPanel.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;

using M = GlobalShortcut::Modifiers;

// The settings window of the running program on a real X server: a shortcut recorded from real
// key presses is stored by its key position and then works as the global shortcut.
class SettingsWindowX11Test : public QObject, private X11Program {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordedShortcutWorks();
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
        other->release({"LCTL", "LALT", "AC05", "AC06"});
    other.reset();
}

void SettingsWindowX11Test::recordedShortcutWorks()
{
    delegate->openSettings();
    SettingsWindowController *settingsWindow = delegate->settingsWindow();
    QVERIFY(settingsWindow);
    QTRY_VERIFY(settingsWindow->window()->isActive());
    QTRY_VERIFY(!panel()->isVisible()); // the search window stepped aside as it lost the focus
    settle();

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
    QVERIFY(other->grab("AC05", XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    other->ungrabAll();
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
