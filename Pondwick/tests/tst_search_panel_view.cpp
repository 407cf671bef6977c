// The search window's root view over the real app model among fakes and the window's controller
// with a fake window, offscreen: the view each account state shows and the height it reports, the
// open and close effect, drops, the sign-in views and the search field's keys.

#include "Drive/DriveSearchError.h"
#include "Model/ErrorMessages.h"
#include "Model/GoogleColor.h"
#include "Model/QuickAction.h"
#include "Window/Panel/PanelEffects.h"
#include "Window/Panel/SearchPanel.h"
#include "Window/Results/ChipList.h"
#include "Window/Results/ResultsPresenter.h"

#include "support/PanelHarness.h"
#include "support/ViewWindow.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Pondwick;
using namespace Pondwick::Test;

using Account = AppModel::Account;

namespace {

// Positions what waits to be positioned (the columns do it before the next frame), innermost first,
// without drawing a frame.
void layOut(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems())
        layOut(child);
    item->ensurePolished();
}

ModelHarness::Options withSignIn()
{
    return {};
}

// The model's state that the keys and clicks change, one "name=value" each.
QStringList stateOf(const ModelHarness &h)
{
    const AppModel &model = *h.model;
    const auto key = [](auto value) {
        return QLatin1String(QMetaEnum::fromType<decltype(value)>().valueToKey(int(value)));
    };
    return {
        QStringLiteral("selection=") + model.selection().value_or(QString()),
        QStringLiteral("rowAction=") + key(model.rowAction()),
        QStringLiteral("mode=") + key(model.mode()),
        QStringLiteral("fileType=") + key(model.fileType()),
        QStringLiteral("homeView=") + key(model.homeView()),
        QStringLiteral("query=") + model.query(),
        QStringLiteral("opened=%1").arg(h.opened.size()),
        QStringLiteral("presented=%1").arg(model.panelPresented() ? QStringLiteral("true") : QStringLiteral("false"))};
}

// The entries of `after` that differ from `before`.
QStringList changes(const QStringList &before, const QStringList &after)
{
    QStringList changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i) != before.value(i))
            changed.append(after.at(i));
    }
    return changed;
}

// The file chooser: counts its calls and chooses nothing.
QCoro::Task<QStringList> chooseNothing(std::shared_ptr<int> calls, std::stop_token)
{
    ++*calls;
    co_return QStringList();
}

} // namespace

class SearchPanelViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void viewByAccount_data();
    void viewByAccount();
    void resultsAreaFollowsTheModelAndTheLayout();
    void closingEffect_data();
    void closingEffect();
    void droppedFilesGoToMyDriveInOneCall();
    void nothingIsDroppedBeforeSignIn_data();
    void nothingIsDroppedBeforeSignIn();
    void hintOnlyWhileNoFolderRowIsTargeted();
    void signInErrorShowsUntilANewAttempt();
    void signInKeys_data();
    void signInKeys();
    void longErrorGrowsTheReportedHeight();
    void searchFieldKeys_data();
    void searchFieldKeys();
    void searchFieldFollowsTheModel();
    void footerShowsTheNote();
    void chipClicks_data();
    void chipClicks();
    void homeTabContent_data();
    void homeTabContent();
    void startTabClicks_data();
    void startTabClicks();
    void uploadTabChoosesOnce();
    void dropOnTheUploadTabUploadsOnce();

private:
    // The window's root view over a new model and controller.
    void makeView(ModelHarness::Options options = withSignIn());
    // The model in that account state: checking until the saved sign-in is answered, signed in
    // with two recent files on the start screen.
    bool reach(Account account);
    AppModel &model() const { return m_panel->model(); }
    ModelHarness &harness() const { return m_panel->harness; }
    QQuickItem *item(const char *name) const { return m_root->findChild<QQuickItem *>(QLatin1String(name)); }
    QQuickItem *content() const { return item("content"); }
    // The first item, depth first, drawn and of that name; rows that repeaters make are found too.
    QQuickItem *shown(const QString &name) const
    {
        return firstShown(m_root.get(), [&](QQuickItem *item) { return item->objectName() == name; });
    }
    // The window's height, once the layout has settled and the controller applied the last report.
    double reportedHeight() const
    {
        layOut(m_root.get());
        m_panel->desktop->turn();
        return m_panel->window->frame().height();
    }
    // Sends a key to the focused item; whether some item took it.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false,
               const QString &text = QString());
    // Drags the files over the content's middle, and drops them there when `drops`.
    void drag(int count, bool drops);
    void leave();
    QMimeData *files(int count) const;
    QPointF contentMiddle() const;
    // A left click in the middle of the item, once the layout has settled.
    void click(QQuickItem *item, QPointF at = QPointF(-1, -1));
    // The uploads queued, each "name to destination".
    QStringList uploads() const;

    QTemporaryDir m_dir;
    std::unique_ptr<PanelHarness> m_panel;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickItem> m_root;
};

void SearchPanelViewTest::initTestCase()
{
    // One window and one engine for all: the views are compiled once.
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1240, 640);
    m_engine = std::make_unique<QQmlEngine>();
    m_window->show();
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void SearchPanelViewTest::cleanupTestCase()
{
    m_engine.reset();
    m_window.reset();
}

void SearchPanelViewTest::init()
{
    makeView();
}

void SearchPanelViewTest::makeView(ModelHarness::Options options)
{
    m_root.reset();
    m_panel.reset();
    m_panel = std::make_unique<PanelHarness>(QList<ScreenArea>{{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)}},
                                             QPointF(900, 500), options);
    QQmlComponent component(m_engine.get(), SearchPanel::rootItemURL);
    QObject *made = component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue(m_panel->controller.get())}});
    QVERIFY2(made, qPrintable(component.errorString()));
    m_root.reset(qobject_cast<QQuickItem *>(made));
    QVERIFY(m_root);
    m_root->setParentItem(m_window->contentItem());
}

void SearchPanelViewTest::cleanup()
{
    m_root.reset();
    m_panel.reset();
}

bool SearchPanelViewTest::reach(Account account)
{
    ModelHarness &h = harness();
    switch (account) {
    case Account::Checking:
    case Account::MissingConfiguration:
        return model().account() == account;
    case Account::SignedOut:
        return h.answerSavedSignIn(false);
    case Account::SigningIn:
        if (!h.answerSavedSignIn(false))
            return false;
        model().signIn();
        return ModelHarness::eventually([&] { return h.auth->signIns.size() == 1; });
    case Account::SignedIn:
        return h.startSignedIn();
    }
    return false;
}

bool SearchPanelViewTest::press(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(m_window.get(), &event);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(m_window.get(), &release);
    return event.isAccepted();
}

QPointF SearchPanelViewTest::contentMiddle() const
{
    return content()->mapToScene(QPointF(content()->width() / 2, content()->height() - 5));
}

void SearchPanelViewTest::click(QQuickItem *item, QPointF at)
{
    layOut(m_root.get());
    if (at.x() < 0)
        at = QPointF(item->width() / 2, item->height() / 2);
    const QPointF scene = item->mapToScene(at);
    const QPointF global = m_window->mapToGlobal(scene);
    QMouseEvent press(QEvent::MouseButtonPress, scene, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, scene, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &release);
}

QMimeData *SearchPanelViewTest::files(int count) const
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (int i = 1; i <= count; ++i)
        urls.append(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("file%1.pdf").arg(i))));
    data->setUrls(urls);
    return data;
}

void SearchPanelViewTest::drag(int count, bool drops)
{
    layOut(m_root.get());
    std::unique_ptr<QMimeData> data(files(count));
    const QPoint at = contentMiddle().toPoint();
    dragFiles(m_window.get(), at, data.get(), true, drops);
}

void SearchPanelViewTest::leave()
{
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(m_window.get(), &leave);
}

QStringList SearchPanelViewTest::uploads() const
{
    QStringList list;
    for (const auto &item : model().uploads()->items())
        list.append(item.name + QStringLiteral(" to ") +
                    (item.destination == UploadQueue::Destination::myDrive() ? QStringLiteral("My Drive")
                                                                             : QStringLiteral("a folder")));
    return list;
}

void SearchPanelViewTest::viewByAccount_data()
{
    QTest::addColumn<Account>("account");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("width");
    // The views made when they first show that exist by then: those that have shown, but for the
    // checking bar, let go when the check ends.
    QTest::addColumn<QStringList>("made");

    QTest::newRow("checking") << Account::Checking << false << "checking" << 680.0 << QStringList{"checking"};
    QTest::newRow("checking, large view")
        << Account::Checking << true << "checking" << 680.0 << QStringList{"checking"};
    QTest::newRow("missing configuration") << Account::MissingConfiguration << false << "missingConfiguration"
                                           << 680.0 << QStringList{"missingConfiguration"};
    QTest::newRow("signed out, large view")
        << Account::SignedOut << true << "signedOut" << 680.0 << QStringList{"signedOut"};
    QTest::newRow("signing in") << Account::SigningIn << false << "signingIn" << 680.0
                                << QStringList{"signedOut", "signingIn"};
    QTest::newRow("signed in") << Account::SignedIn << false << "signedIn" << 680.0 << QStringList();
    QTest::newRow("signed in, large view") << Account::SignedIn << true << "signedIn" << 1100.0 << QStringList();
}

void SearchPanelViewTest::viewByAccount()
{
    QFETCH(Account, account);
    QFETCH(bool, large);
    QFETCH(QString, shown);
    QFETCH(double, width);
    QFETCH(QStringList, made);

    if (account == Account::MissingConfiguration) {
        ModelHarness::Options options;
        options.signInManager = false;
        makeView(options);
    }
    m_panel->layout().setIsLarge(large);
    m_panel->layout().setContentWidth(large ? 1100 : 680);
    QVERIFY(reach(account));

    for (const char *name : {"checking", "missingConfiguration", "signedOut", "signingIn", "signedIn"}) {
        auto *view = item(name);
        QVERIFY(view);
        QCOMPARE(view->isVisible(), shown == QLatin1String(name));
    }
    // Not even for a moment while the account changes: the start screen shows at a signed-in start,
    // never the results area.
    for (const char *name : {"checking", "missingConfiguration", "signedOut", "signingIn", "resultsSlot"}) {
        auto *slot = item(name);
        QVERIFY(slot);
        QCOMPARE(slot->property("item").value<QObject *>() != nullptr, made.contains(QLatin1String(name)));
    }
    QCOMPARE(content()->width(), width);
    // Centred in the window, which is the layout's width and both margins wide.
    QCOMPARE(m_root->width(), m_panel->layout().contentWidth() + 128);
    QCOMPARE(content()->x() + width / 2, m_root->width() / 2);
    // The window takes the content's height and both margins.
    const double reported = reportedHeight();
    QVERIFY(content()->height() >= 78);
    QCOMPARE(m_root->height(), content()->height() + 128);
    QCOMPARE(reported, m_root->height());
    if (account == Account::Checking)
        QCOMPARE(reported, 206.0);
    if (account == Account::SignedIn) // the field, and the panel with the start screen and the footer's strip
        QCOMPARE(reported, 128 + 78 + 12 + item("homeSlot")->height() + 10.0);
}

void SearchPanelViewTest::resultsAreaFollowsTheModelAndTheLayout()
{
    ModelHarness &h = harness();
    ResultsAreaPresenter &area = *m_panel->controller->resultsArea();
    QVERIFY(reach(Account::SignedIn));
    auto *search = h.type(QStringLiteral("plan"));
    QVERIFY(search);
    search->fail(DriveSearchError::permissionDenied(QStringLiteral("Access denied.")));
    QTRY_COMPARE(model().statusKind(), AppModel::SearchStatusKind::Failed);
    QVERIFY(area.showsMessage());
    QCOMPARE(area.messageDetail(), userMessage(DriveSearchError::permissionDenied(QStringLiteral("Access denied."))));
    QCOMPARE(shown(QStringLiteral("resultsMessage"))->property("detail").toString(), area.messageDetail());

    // The list is capped by the layout's most height, in whole rows, as the controller sets it.
    const QStringList ids{"a", "b", "c", "d", "e", "f", "g"};
    QVERIFY(h.show(QStringLiteral("plans"), page(ids)));
    QVERIFY(area.showsList());
    for (const double cap : {426.0, 200.0}) {
        m_panel->layout().setMaxListHeight(cap);
        QCOMPARE(area.listHeight(),
                 ResultsPresenter::listHeight(ids.size(), false, model().showsBrowserSearchRow(), cap));
    }
}

void SearchPanelViewTest::closingEffect_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<double>("closedXScale");
    QTest::addColumn<double>("closedYScale");

    QTest::newRow("shrinks and fades") << false << 0.32 << 0.12;
    QTest::newRow("reduce motion: only fades") << true << 1.0 << 1.0;
}

void SearchPanelViewTest::closingEffect()
{
    QFETCH(bool, reduceMotion);
    QFETCH(double, closedXScale);
    QFETCH(double, closedYScale);

    m_panel->preferences.setReduceMotion(reduceMotion);
    QVERIFY(reach(Account::SignedIn));
    PanelEffects *effects = m_panel->controller->panel()->effects();
    const double height = reportedHeight();
    QSignalSpy scaled(effects, &PanelEffects::scaleChanged);

    // Animated: the fade always runs, the shrinking only without reduced motion.
    model().setPanelPresented(false);
    QCOMPARE(effects->opacityAnimation().state(), QAbstractAnimation::Running);
    QCOMPARE(effects->scaleAnimation().state() == QAbstractAnimation::Running, !reduceMotion);
    model().setPanelPresented(true);

    // With the animation setting off the drawn values change at once.
    model().settings()->setAnimatesPanel(false);
    model().setPanelPresented(false);
    QCOMPARE(content()->opacity(), 0.0);
    QCOMPARE(effects->xScale(), closedXScale);
    QCOMPARE(effects->yScale(), closedYScale);
    QCOMPARE(scaled.isEmpty(), reduceMotion);
    // A drawing transform: the reported height stays.
    QCOMPARE(reportedHeight(), height);

    model().setPanelPresented(true);
    QCOMPARE(content()->opacity(), 1.0);
    QCOMPARE(effects->xScale(), 1.0);
    QCOMPARE(effects->yScale(), 1.0);
}

void SearchPanelViewTest::droppedFilesGoToMyDriveInOneCall()
{
    QVERIFY(reach(Account::SignedIn));
    drag(3, true);
    QCOMPARE(uploads(), (QStringList{"file1.pdf to My Drive", "file2.pdf to My Drive", "file3.pdf to My Drive"}));
}

void SearchPanelViewTest::nothingIsDroppedBeforeSignIn_data()
{
    QTest::addColumn<Account>("account");
    QTest::newRow("checking") << Account::Checking;
    QTest::newRow("missing configuration") << Account::MissingConfiguration;
    QTest::newRow("signed out") << Account::SignedOut;
    QTest::newRow("signing in") << Account::SigningIn;
}

void SearchPanelViewTest::nothingIsDroppedBeforeSignIn()
{
    QFETCH(Account, account);
    if (account == Account::MissingConfiguration) {
        ModelHarness::Options options;
        options.signInManager = false;
        makeView(options);
    }
    QVERIFY(reach(account));
    drag(2, true);
    QVERIFY(uploads().isEmpty());
    QVERIFY(!item("dropArea")->property("containsDrag").toBool());
    QVERIFY(!item("dropHint")->isVisible());
}

void SearchPanelViewTest::hintOnlyWhileNoFolderRowIsTargeted()
{
    QVERIFY(reach(Account::SignedIn));
    auto *hint = item("dropHint");
    QVERIFY(hint);
    QVERIFY(!hint->isVisible());

    drag(1, false);
    QTRY_COMPARE(hint->opacity(), 1.0);
    // A folder row marks itself as the drag's target: the row shows where the files go instead.
    m_root->setProperty("dropFolderID", QStringLiteral("folder-1"));
    QTRY_VERIFY(!hint->isVisible());
    m_root->setProperty("dropFolderID", QString());
    QTRY_COMPARE(hint->opacity(), 1.0);

    leave();
    QTRY_VERIFY(!hint->isVisible());
    QVERIFY(uploads().isEmpty());
}

void SearchPanelViewTest::signInErrorShowsUntilANewAttempt()
{
    QVERIFY(reach(Account::SigningIn));
    harness().auth->signIns.at(0).fail(DriveSearchError::signInTimedOut());
    QTRY_COMPARE(model().account(), Account::SignedOut);
    auto *error = item("signInError");
    QVERIFY(error);
    QVERIFY(error->isVisible());
    QCOMPARE(error->property("text").toString(), userMessage(DriveSearchError::signInTimedOut()));
    QCOMPARE(error->property("color").value<QColor>().rgba(), GoogleColor::red().rgba());
    const double withError = reportedHeight();

    // The new attempt clears the error as it starts; the attempt was cancelled with the button.
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(model().account(), Account::SigningIn);
    QVERIFY(ModelHarness::eventually([&] { return harness().auth->signIns.size() == 2; }));
    model().cancelSignIn();
    QTRY_COMPARE(model().account(), Account::SignedOut);
    error = item("signInError");
    QVERIFY(!error->isVisible());
    QVERIFY(reportedHeight() < withError);
}

void SearchPanelViewTest::signInKeys_data()
{
    QTest::addColumn<Account>("account");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Account>("after");
    QTest::addColumn<bool>("taken");

    QTest::newRow("Return signs in") << Account::SignedOut << int(Qt::Key_Return) << 0 << Account::SigningIn << true;
    QTest::newRow("keypad Enter signs in")
        << Account::SignedOut << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << Account::SigningIn << true;
    QTest::newRow("Ctrl+Return is a menu's")
        << Account::SignedOut << int(Qt::Key_Return) << int(Qt::ControlModifier) << Account::SignedOut << false;
    // Untaken, it reaches the window's own Escape, which hides the window.
    QTest::newRow("Escape while signed out")
        << Account::SignedOut << int(Qt::Key_Escape) << 0 << Account::SignedOut << false;
    QTest::newRow("Escape cancels the sign-in, and only that")
        << Account::SigningIn << int(Qt::Key_Escape) << 0 << Account::SignedOut << true;
    QTest::newRow("Return while signing in")
        << Account::SigningIn << int(Qt::Key_Return) << 0 << Account::SigningIn << false;
}

void SearchPanelViewTest::signInKeys()
{
    QFETCH(Account, account);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Account, after);
    QFETCH(bool, taken);

    QVERIFY(reach(account));
    const QStringList before = stateOf(harness());
    QCOMPARE(press(key, Qt::KeyboardModifiers(modifiers)), taken);
    QTRY_COMPARE(model().account(), after);
    QCOMPARE(stateOf(harness()), before);
    // One attempt at most, the one that was running or the one the key began.
    QTRY_COMPARE(harness().auth->signIns.size(), account == Account::SigningIn || after == Account::SigningIn ? 1 : 0);
}

void SearchPanelViewTest::longErrorGrowsTheReportedHeight()
{
    ModelHarness &h = harness();
    QVERIFY(reach(Account::SigningIn));
    h.auth->signIns.at(0).fail(DriveSearchError::signInTimedOut());
    QTRY_COMPARE(model().account(), Account::SignedOut);
    const double oneLine = reportedHeight();
    QCOMPARE(oneLine, m_root->height());

    model().signIn();
    QVERIFY(ModelHarness::eventually([&] { return h.auth->signIns.size() == 2; }));
    h.auth->signIns.at(1).fail(
        DriveSearchError::badResponse(400, QStringLiteral("the request was refused because ").repeated(12).trimmed()));
    QTRY_COMPARE(model().account(), Account::SignedOut);
    QVERIFY(reportedHeight() > oneLine);
    QCOMPARE(reportedHeight(), m_root->height());
    QVERIFY(item("signInError")->property("lineCount").toInt() > 1);
    QCOMPARE(content()->width(), 680.0);
}

void SearchPanelViewTest::searchFieldKeys_data()
{
    QTest::addColumn<QString>("query");    // typed, its page shown; blank: the start screen
    QTest::addColumn<QStringList>("rows"); // the page's files
    QTest::addColumn<QString>("selected"); // the row selected before the keys
    QTest::addColumn<AppModel::HomeView>("tab");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses"); // the later ones are auto-repeats
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("taken"); // by the field's key handling, or by the text field that moves its insertion point
    QTest::addColumn<int>("cursor"); // the insertion point starts at 2

    using View = AppModel::HomeView;
    const QStringList ab{"a", "b"};
    const int shift = int(Qt::ShiftModifier);
    QTest::newRow("Return opens the selection")
        << "plan" << ab << "b" << View::Start << int(Qt::Key_Return) << 0 << 1 << QStringList{"opened=1"} << true << 2;
    QTest::newRow("Return without a selection opens the first row")
        << "plan" << ab << "" << View::Start << int(Qt::Key_Return) << 0 << 1 << QStringList{"opened=1"} << true << 2;
    QTest::newRow("Ctrl+Return is a menu's") << "plan" << ab << "a" << View::Start << int(Qt::Key_Return)
                                             << int(Qt::ControlModifier) << 1 << QStringList() << false << 2;
    QTest::newRow("Shift+Ctrl+Return is a menu's")
        << "plan" << ab << "a" << View::Start << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier)
        << 1 << QStringList() << false << 2;
    QTest::newRow("Down selects a row") << "plan" << ab << "" << View::Start << int(Qt::Key_Down) << 0 << 1
                                        << QStringList{"selection=a"} << true << 2;
    QTest::newRow("Down held repeats") << "plan" << QStringList{"a", "b", "c", "d"} << "" << View::Start
                                       << int(Qt::Key_Down) << 0 << 3 << QStringList{"selection=c"} << true << 2;
    QTest::newRow("Up from the first row")
        << "plan" << ab << "a" << View::Start << int(Qt::Key_Up) << 0 << 1 << QStringList{"selection="} << true << 2;
    QTest::newRow("Up with no row selected: to the start")
        << "plan" << ab << "" << View::Start << int(Qt::Key_Up) << 0 << 1 << QStringList() << true << 0;
    QTest::newRow("Up on the Upload tab")
        << "" << QStringList() << "" << View::Upload << int(Qt::Key_Up) << 0 << 1 << QStringList() << true << 0;
    QTest::newRow("Down on the Upload tab")
        << "" << QStringList() << "" << View::Upload << int(Qt::Key_Down) << 0 << 1 << QStringList() << false << 0;
    QTest::newRow("Right between actions") << "plan" << ab << "a" << View::Start << int(Qt::Key_Right) << 0 << 1
                                           << QStringList{"rowAction=CopyLink"} << true << 2;
    QTest::newRow("Right, fewer than two actions: moves the insertion point")
        << "plan" << ab << "" << View::Start << int(Qt::Key_Right) << 0 << 1 << QStringList() << true << 3;
    QTest::newRow("Left, fewer than two actions: moves the insertion point")
        << "plan" << ab << "" << View::Start << int(Qt::Key_Left) << 0 << 1 << QStringList() << true << 1;
    QTest::newRow("Tab on the start screen") << "" << QStringList() << "" << View::Start << int(Qt::Key_Tab) << 0 << 1
                                             << QStringList{"homeView=ContinueWork"} << true << 0;
    QTest::newRow("Shift+Tab on the start screen, synthetic")
        << "" << QStringList() << "" << View::Start << int(Qt::Key_Tab) << shift << 1 << QStringList{"homeView=Upload"}
        << true << 0;
    QTest::newRow("Backtab on the start screen, from X11")
        << "" << QStringList() << "" << View::Start << int(Qt::Key_Backtab) << shift << 1
        << QStringList{"homeView=Upload"} << true << 0;
    QTest::newRow("a query of spaces is the start screen")
        << "   " << QStringList() << "" << View::Start << int(Qt::Key_Tab) << 0 << 1
        << QStringList{"homeView=ContinueWork"} << true << 2;
    QTest::newRow("Tab with a query flips the mode") << "plan" << ab << "" << View::Start << int(Qt::Key_Tab) << 0 << 1
                                                     << QStringList{"mode=IndexedText"} << true << 2;
    QTest::newRow("Backtab with a query flips the mode") << "plan" << ab << "" << View::Start << int(Qt::Key_Backtab)
                                                         << shift << 1 << QStringList{"mode=IndexedText"} << true << 2;
    QTest::newRow("Escape clears the query")
        << "plan" << ab << "" << View::Start << int(Qt::Key_Escape) << 0 << 1 << QStringList{"query="} << true << 0;
    QTest::newRow("Escape on the start screen hides the window")
        << "" << QStringList() << "" << View::Start << int(Qt::Key_Escape) << 0 << 1 << QStringList{"presented=false"}
        << true << 0;
}

void SearchPanelViewTest::searchFieldKeys()
{
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(QString, selected);
    QFETCH(AppModel::HomeView, tab);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QStringList, changes);
    QFETCH(bool, taken);
    QFETCH(int, cursor);

    ModelHarness &h = harness();
    QVERIFY(reach(Account::SignedIn));
    if (query.trimmed().isEmpty())
        model().setQuery(query);
    else
        QVERIFY(h.show(query, page(rows)));
    model().setHomeView(tab);
    if (!selected.isEmpty())
        model().setSelection(selected);
    // On screen with the focus, as the shortcut leaves it.
    m_panel->window->onScreen = true;
    m_panel->window->key = true;
    auto *field = item("searchText");
    QVERIFY(field);
    QTRY_VERIFY(field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), query);
    field->setProperty("cursorPosition", std::min<int>(2, int(query.size())));
    const QStringList before = stateOf(h);

    for (int i = 0; i < presses; ++i)
        QCOMPARE(press(key, Qt::KeyboardModifiers(modifiers), i > 0), taken);
    QCOMPARE(::changes(before, stateOf(h)), changes);
    QCOMPARE(field->property("cursorPosition").toInt(), cursor);
    // The keys write no text of their own, and the focus stays in the field.
    QCOMPARE(field->property("text").toString(), model().query());
    QVERIFY(field->hasActiveFocus());
}

void SearchPanelViewTest::searchFieldFollowsTheModel()
{
    ModelHarness &h = harness();
    QVERIFY(reach(Account::SignedIn));
    auto *field = item("searchText");
    QTRY_VERIFY(field->hasActiveFocus());
    // The prompt shows only in an empty field: not over typed text, nor over text being composed.
    auto *prompt = item("searchPrompt");
    QVERIFY(prompt && prompt->isVisible());
    QInputMethodEvent composing(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(field, &composing);
    QVERIFY(!prompt->isVisible());
    QInputMethodEvent cancelled;
    QCoreApplication::sendEvent(field, &cancelled);
    QVERIFY(prompt->isVisible());

    // Typing writes the query at once.
    press(Qt::Key_P, Qt::NoModifier, false, QStringLiteral("p"));
    press(Qt::Key_L, Qt::NoModifier, false, QStringLiteral("l"));
    QCOMPARE(model().query(), QStringLiteral("pl"));
    QVERIFY(!prompt->isVisible());
    // The model's query shows in the field (Escape clears it there).
    model().setQuery(QString());
    QCOMPARE(field->property("text").toString(), QString());
    QVERIFY(prompt->isVisible());

    // The searching line shows while a search runs off the start screen; the mode button too.
    auto *line = item("searchingLine");
    QVERIFY(!line->isVisible());
    auto *search = h.type(QStringLiteral("plan"));
    QVERIFY(search);
    QCOMPARE(model().statusKind(), AppModel::SearchStatusKind::Searching);
    QTRY_VERIFY(line->isVisible());
    search->resolve(page({QStringLiteral("a")}));
    QTRY_COMPARE(model().statusKind(), AppModel::SearchStatusKind::Loaded);
    QTRY_VERIFY(!line->isVisible());

    // Another showing of the window takes the focus back to the field.
    auto *other = item("footerNote");
    other->forceActiveFocus();
    QVERIFY(!field->hasActiveFocus());
    model().panelDidShow();
    QVERIFY(field->hasActiveFocus());
}

void SearchPanelViewTest::footerShowsTheNote()
{
    ModelHarness &h = harness();
    QVERIFY(reach(Account::SignedIn));
    QVERIFY(h.show(QStringLiteral("plan"), page({QStringLiteral("a")})));
    const double without = reportedHeight();
    auto *note = item("footerNote");
    QVERIFY(!note->isVisible());

    QVERIFY(h.show(QStringLiteral("plans"), page({QStringLiteral("a")}, std::nullopt, true)));
    QVERIFY(note->isVisible());
    QCOMPARE(note->property("text").toString(),
             QStringLiteral("Partial results: Google could not search every drive."));
    QVERIFY(reportedHeight() > without);
    // The last action's note comes first: here the browser that did not open.
    h.browserOpens = false;
    model().open(QStringLiteral("a"), true);
    QVERIFY(model().openNote());
    QCOMPARE(note->property("text").toString(), *model().openNote());
}

void SearchPanelViewTest::chipClicks_data()
{
    QTest::addColumn<bool>("home");
    QTest::addColumn<int>("chosen"); // the model's tab or file type before the click
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QPointF>("at"); // in the chip; (-1, -1) is its middle
    QTest::addColumn<QStringList>("changes");

    const QPointF middle(-1, -1), corner(1, 1);
    QTest::newRow("home: the chosen tab")
        << true << int(AppModel::HomeView::Start) << "homeChip:Start" << middle << QStringList();
    QTest::newRow("home: another tab") << true << int(AppModel::HomeView::Start) << "homeChip:Upload" << middle
                                       << QStringList{"homeView=Upload"};
    QTest::newRow("home: back to Start") << true << int(AppModel::HomeView::ContinueWork) << "homeChip:Start" << middle
                                         << QStringList{"homeView=Start"};
    // Only the capsule takes clicks, not the corners of its rectangle.
    QTest::newRow("home: the corner outside the capsule")
        << true << int(AppModel::HomeView::Start) << "homeChip:Continue" << corner << QStringList();
    QTest::newRow("filter: the chosen type")
        << false << int(FileTypeFilter::All) << "filterChip:All" << middle << QStringList();
    QTest::newRow("filter: another type")
        << false << int(FileTypeFilter::All) << "filterChip:PDFs" << middle << QStringList{"fileType=Pdfs"};
    QTest::newRow("filter: the last type")
        << false << int(FileTypeFilter::Pdfs) << "filterChip:Folders" << middle << QStringList{"fileType=Folders"};
    QTest::newRow("filter: the corner outside the capsule")
        << false << int(FileTypeFilter::All) << "filterChip:Docs" << corner << QStringList();
}

void SearchPanelViewTest::chipClicks()
{
    QFETCH(bool, home);
    QFETCH(int, chosen);
    QFETCH(QString, chip);
    QFETCH(QPointF, at);
    QFETCH(QStringList, changes);

    QVERIFY(reach(Account::SignedIn));
    if (home) {
        model().setHomeView(AppModel::HomeView(chosen));
    } else {
        model().setQuery(QStringLiteral("plan"));
        model().setFileType(FileTypeFilter(chosen));
    }
    QVERIFY(shown(home ? QStringLiteral("homeChips") : QStringLiteral("filterChips")));
    auto *clicked = shown(chip);
    QVERIFY(clicked);
    QSignalSpy homeChanged(&model(), &AppModel::homeViewChanged);
    QSignalSpy typeChanged(&model(), &AppModel::fileTypeChanged);
    const QStringList before = stateOf(harness());

    click(clicked, at);
    QCOMPARE(::changes(before, stateOf(harness())), changes);
    QCOMPARE(homeChanged.size() + typeChanged.size(), changes.size());

    // Exactly the chip of the model's value shows as chosen, also to assistive technologies.
    const QString prefix = home ? QStringLiteral("homeChip:") : QStringLiteral("filterChip:");
    const int now = home ? int(model().homeView()) : int(model().fileType());
    const QStringList titles = [&] {
        QStringList all;
        for (const auto &each : home ? ChipList::homeChips() : ChipList::filterChips())
            all.append(each.title);
        return all;
    }();
    for (const QString &title : titles) {
        QQuickItem *each = shown(prefix + title);
        QVERIFY(each);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(each);
        const bool selected = each->property("isSelected").toBool();
        QCOMPARE(selected, title == titles.at(now));
        QVERIFY(accessible);
        QCOMPARE(bool(accessible->state().selected), selected);
    }
}

void SearchPanelViewTest::homeTabContent_data()
{
    QTest::addColumn<AppModel::HomeView>("view");
    QTest::addColumn<QString>("content");

    QTest::newRow("Start") << AppModel::HomeView::Start << "startView";
    QTest::newRow("Continue") << AppModel::HomeView::ContinueWork << "continueSlot";
    QTest::newRow("Upload") << AppModel::HomeView::Upload << "uploadDropArea";
}

void SearchPanelViewTest::homeTabContent()
{
    QFETCH(AppModel::HomeView, view);
    QFETCH(QString, content);

    QVERIFY(reach(Account::SignedIn));
    model().setHomeView(view);
    layOut(m_root.get());
    // One tab's content at a time; the Continue tab's place is kept for its view.
    QCOMPARE(shown(QStringLiteral("startView")) != nullptr, content == QLatin1String("startView"));
    QCOMPARE(shown(QStringLiteral("uploadDropArea")) != nullptr, content == QLatin1String("uploadDropArea"));
    QCOMPARE(shown(QStringLiteral("continueSlot")) != nullptr, content == QLatin1String("continueSlot"));
    QVERIFY(shown(QStringLiteral("homeChips")));
    // Off the start screen the file-type chips take the chips' place.
    QVERIFY(!shown(QStringLiteral("filterChips")));
    const auto made = [&](const char *slot) { return item(slot)->property("item").value<QQuickItem *>(); };
    const QPointer<QQuickItem> startScreen = made("homeSlot");
    QVERIFY(startScreen);
    model().setQuery(QStringLiteral("plan"));
    QVERIFY(!shown(QStringLiteral("homeChips")));
    QVERIFY(shown(QStringLiteral("filterChips")));
    // Back on the start screen, the same one shows, on its tab: it was kept, hidden, while the
    // search showed, and so are the file-type chips for the next search, scrolled back to their start.
    const QPointer<QQuickItem> typeChips = made("filterChipsSlot");
    shown(QStringLiteral("filterChips"))->setProperty("contentX", 30);
    model().setQuery(QString());
    layOut(m_root.get());
    QCOMPARE(made("homeSlot"), startScreen.data());
    QVERIFY(shown(QStringLiteral("homeChips")));
    QVERIFY(shown(content));
    QVERIFY(!shown(QStringLiteral("filterChips")));
    model().setQuery(QStringLiteral("plan again"));
    QCOMPARE(made("filterChipsSlot"), typeChips.data());
    QVERIFY(shown(QStringLiteral("filterChips")));
    QCOMPARE(shown(QStringLiteral("filterChips"))->property("contentX").toReal(), 0.0);
}

void SearchPanelViewTest::startTabClicks_data()
{
    QTest::addColumn<int>("action"); // its place in the list

    QTest::newRow("a quick action") << 1;
    QTest::newRow("the last quick action") << int(QuickAction::all().size() - 1);
}

void SearchPanelViewTest::startTabClicks()
{
    QFETCH(int, action);

    const QuickAction &chosen = QuickAction::all().at(action);
    QVERIFY(reach(Account::SignedIn));
    layOut(m_root.get());
    auto *target = shown(QStringLiteral("quickAction:") + chosen.id);
    QVERIFY(target);
    // On the row's left side, away from its buttons.
    click(target, QPointF(40, target->height() / 2));
    QCOMPARE(harness().opened, QList<QUrl>{chosen.url});
    QCOMPARE(model().actionSelection(), std::optional(chosen.id));
}

void SearchPanelViewTest::uploadTabChoosesOnce()
{
    auto calls = std::make_shared<int>(0);
    model().chooseFiles = [calls](std::stop_token token) { return chooseNothing(calls, std::move(token)); };
    QVERIFY(reach(Account::SignedIn));
    model().setHomeView(AppModel::HomeView::Upload);
    auto *button = shown(QStringLiteral("uploadButton"));
    QVERIFY(button);
    click(button);
    QTRY_COMPARE(*calls, 1);
    spin(std::chrono::milliseconds(20));
    QCOMPARE(*calls, 1);
}

void SearchPanelViewTest::dropOnTheUploadTabUploadsOnce()
{
    QVERIFY(reach(Account::SignedIn));
    model().setHomeView(AppModel::HomeView::Upload);
    auto *area = shown(QStringLiteral("uploadDropArea"));
    QVERIFY(area);
    layOut(m_root.get());
    std::unique_ptr<QMimeData> data(files(2));
    const QPoint at = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
    dragFiles(m_window.get(), at, data.get(), true, true);
    // The window's own drop area takes it, to My Drive; the tab adds no second upload.
    QCOMPARE(uploads(), (QStringList{"file1.pdf to My Drive", "file2.pdf to My Drive"}));
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    SearchPanelViewTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_search_panel_view.moc"
