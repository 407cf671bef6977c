#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Window/Kit/ScaledDrawing.h"
#include "Window/Panel/SearchPanel.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pondwick;

// The delegate's start-up and wiring, with the window on the offscreen platform and no client
// configuration (the model then has no services).
class AppDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filesBeforeLaunchReachTheModelAfterTheWindowShows();
    void reopenTogglesOnceLaunched();
    void settingsReachTheWindow();
    void rootItemReportsItsHeight();
    void settingsActionOpensTheSettingsWindow();

private:
    SearchPanel *panel() const { return dynamic_cast<SearchPanel *>(&delegate->panelController()->window()); }

    std::shared_ptr<InMemorySettingsStore> store;
    std::unique_ptr<AppDelegate> delegate;
};

void AppDelegateTest::init()
{
    store = std::make_shared<InMemorySettingsStore>();
    AppEnvironment environment;
    environment.settingsStore = store;
    delegate = std::make_unique<AppDelegate>(environment, LinuxServices::build());
    // The settings exist before the event loop; the model and the window not yet.
    delegate->settings();
    QVERIFY(!delegate->panelController());
}

void AppDelegateTest::cleanup()
{
    delegate.reset();
}

void AppDelegateTest::filesBeforeLaunchReachTheModelAfterTheWindowShows()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("notes.txt"));
    delegate->open({file});
    delegate->reopen(); // before launch: nothing to toggle

    QVERIFY(delegate->finishLaunching());
    QVERIFY(panel()->isVisible());
    // Handed to the model, which asks to connect the account first.
    QCOMPARE(delegate->model().openNote(),
             std::optional(QStringLiteral("Connect your Google account to upload files.")));
    QVERIFY(delegate->model().uploads()->items().isEmpty());
}

void AppDelegateTest::reopenTogglesOnceLaunched()
{
    QVERIFY(delegate->finishLaunching());
    QTRY_VERIFY(delegate->model().panelPresented());
    // The window's pictures drawn in pieces learn when its closing and opening scale the content.
    const ScaledDrawing &drawing = ScaledDrawing::of(*panel());
    QTRY_VERIFY(!drawing.isScaled());
    delegate->reopen();
    QTRY_VERIFY(drawing.isScaled());
    QTRY_VERIFY(!panel()->isVisible());
    delegate->reopen();
    QTRY_VERIFY(panel()->isVisible());
    QTRY_VERIFY(!drawing.isScaled());
}

void AppDelegateTest::settingsReachTheWindow()
{
    QVERIFY(delegate->finishLaunching());
    auto *layout = delegate->panelController()->layout();
    QVERIFY(!layout->isLarge());
    delegate->settings().setUsesLargeView(true);
    QVERIFY(layout->isLarge());

    // The shortcut's action reaches the window: shown and focused, it hides.
    QTRY_VERIFY(delegate->model().panelPresented());
    QTRY_VERIFY(panel()->isActive());
    QVERIFY(delegate->settings().onShortcut);
    delegate->settings().onShortcut();
    QTRY_VERIFY(!panel()->isVisible());
}

void AppDelegateTest::rootItemReportsItsHeight()
{
    QVERIFY(delegate->finishLaunching());
    QVERIFY(panel()->rootItem());
    // Without a client configuration: the message card with the two 64-point margins, the window's
    // width following the layout.
    QTRY_COMPARE(panel()->height(), qRound(panel()->rootItem()->height()));
    QVERIFY(panel()->height() > 78 + 128);
    QCOMPARE(panel()->width(), 680 + 128);
    QCOMPARE(panel()->rootItem()->width(), 680.0 + 128);
}

void AppDelegateTest::settingsActionOpensTheSettingsWindow()
{
    QVERIFY(delegate->finishLaunching());
    QTRY_VERIFY(delegate->model().panelPresented());
    QVERIFY(!delegate->settingsWindow());
    delegate->handle(LaunchRequest{LaunchRequest::Kind::settings, {}});
    QVERIFY(delegate->settingsWindow());
    QVERIFY(delegate->settingsWindow()->window());
    QTRY_VERIFY(delegate->settingsWindow()->window()->isVisible());
    // Hiding the program's windows takes it off the screen too.
    delegate->hideWindows();
    QTRY_VERIFY(!delegate->settingsWindow()->window()->isVisible());
}

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    AppDelegateTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_delegate.moc"
