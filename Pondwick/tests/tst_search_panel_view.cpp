// The search window's root view over stand-ins for the model and the controller, offscreen: the view
// each account state shows and the height it reports, the open and close effect, drops, the sign-in
// views and the search field's keys.

#include "Model/QuickAction.h"
#include "Settings/AppSettings.h"
#include "Window/Panel/AppModelPresenter.h"
#include "Window/Results/ChipList.h"
#include "Platform/DesktopPreferences.h"
#include "Window/Panel/PanelEffects.h"
#include "Window/Panel/PanelLayout.h"
#include "Window/Results/ResultListModel.h"
#include "Window/Panel/SearchPanel.h"
#include "Window/Panel/SearchPanelController.h"

#include "support/FakeAppModel.h"
#include "support/FakePanelController.h"
#include "support/ViewWindow.h"

#include <QAccessible>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include <memory>

using namespace Pondwick;
using namespace Pondwick::Test;

using Account = AppModel::Account;

namespace {

// Each property and method of the stand-in that the real type lacks, or has with another type.
QStringList mismatches(const QMetaObject &fake, const QMetaObject &real)
{
    QStringList found;
    const auto isObjectPointer = [](QMetaType type) { return type.flags().testFlag(QMetaType::PointerToQObject); };
    for (int i = QObject::staticMetaObject.propertyCount(); i < fake.propertyCount(); ++i) {
        const QMetaProperty property = fake.property(i);
        const int index = real.indexOfProperty(property.name());
        if (index < 0) {
            found.append(QStringLiteral("no property ") + QLatin1String(property.name()));
            continue;
        }
        const QMetaProperty match = real.property(index);
        const bool sameType = match.metaType() == property.metaType() ||
                              (isObjectPointer(match.metaType()) && isObjectPointer(property.metaType()));
        if (!sameType)
            found.append(QStringLiteral("property %1 is %2").arg(property.name(), match.metaType().name()));
        if (property.isWritable() && !match.isWritable())
            found.append(QStringLiteral("property %1 is read-only").arg(property.name()));
        if (property.hasNotifySignal() &&
            (!match.hasNotifySignal() || match.notifySignal().name() != property.notifySignal().name()))
            found.append(QStringLiteral("property %1 notifies otherwise").arg(property.name()));
    }
    for (int i = QObject::staticMetaObject.methodCount(); i < fake.methodCount(); ++i) {
        const QMetaMethod method = fake.method(i);
        const int index = real.indexOfMethod(method.methodSignature().constData());
        if (index < 0)
            found.append(QStringLiteral("no method ") + QLatin1String(method.methodSignature()));
        else if (real.method(index).returnMetaType() != method.returnMetaType())
            found.append(QStringLiteral("method %1 returns otherwise").arg(method.methodSignature()));
    }
    return found;
}

// Positions what waits to be positioned (the columns do it before the next frame), innermost first,
// without drawing a frame.
void layOut(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems())
        layOut(child);
    item->ensurePolished();
}

QMimeData *files(int count)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (int i = 1; i <= count; ++i)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/home/user/file%1.pdf").arg(i)));
    data->setUrls(urls);
    return data;
}

} // namespace

class SearchPanelViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void standInsHaveTheRealNames_data();
    void standInsHaveTheRealNames();
    void viewByAccount_data();
    void viewByAccount();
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
    FakeAppModel &model() { return m_app->fakeModel; }
    QQuickItem *item(const char *name) const { return m_root->findChild<QQuickItem *>(QLatin1String(name)); }
    QQuickItem *content() const { return item("content"); }
    // The first item, depth first, drawn and of that name; rows that repeaters make are found too.
    QQuickItem *shown(const QString &name) const
    {
        return firstShown(m_root.get(), [&](QQuickItem *item) { return item->objectName() == name; });
    }
    // The last height reported, once the layout has settled.
    double reportedHeight() const
    {
        layOut(m_root.get());
        return m_controller->heights.isEmpty() ? -1 : m_controller->heights.last();
    }
    // Sends a key to the focused item; whether some item took it.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false,
               const QString &text = QString());
    // Drags the files over the content's middle, and drops them there when `drops`.
    void drag(int count, bool drops);
    void leave();
    QPointF contentMiddle() const;
    // A left click in the middle of the item, once the layout has settled.
    void click(QQuickItem *item, QPointF at = QPointF(-1, -1));

    QStringList m_calls;
    std::unique_ptr<FakeAppPresenter> m_app;
    std::unique_ptr<FakePanelController> m_controller;
    std::unique_ptr<PanelLayout> m_layout;
    std::unique_ptr<DesktopPreferences> m_motion;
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
    m_calls.clear();
    m_app = std::make_unique<FakeAppPresenter>();
    model().calls = &m_calls;
    m_controller = std::make_unique<FakePanelController>();
    m_controller->calls = &m_calls;
    m_layout = std::make_unique<PanelLayout>();
    m_motion = std::make_unique<DesktopPreferences>();
    QQmlComponent component(m_engine.get(), SearchPanel::rootItemURL);
    QObject *made = component.createWithInitialProperties({
        {QStringLiteral("app"), QVariant::fromValue<QObject *>(m_app.get())},
        {QStringLiteral("layout"), QVariant::fromValue(m_layout.get())},
        {QStringLiteral("controller"), QVariant::fromValue<QObject *>(m_controller.get())},
        {QStringLiteral("motion"), QVariant::fromValue(m_motion.get())},
    });
    QVERIFY2(made, qPrintable(component.errorString()));
    m_root.reset(qobject_cast<QQuickItem *>(made));
    QVERIFY(m_root);
    m_root->setParentItem(m_window->contentItem());
}

void SearchPanelViewTest::cleanup()
{
    m_root.reset();
    m_motion.reset();
    m_layout.reset();
    m_controller.reset();
    m_app.reset();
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

void SearchPanelViewTest::drag(int count, bool drops)
{
    std::unique_ptr<QMimeData> data(files(count));
    const QPoint at = contentMiddle().toPoint();
    dragFiles(m_window.get(), at, data.get(), true, drops);
}

void SearchPanelViewTest::leave()
{
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(m_window.get(), &leave);
}

void SearchPanelViewTest::standInsHaveTheRealNames_data()
{
    QTest::addColumn<const QMetaObject *>("fake");
    QTest::addColumn<const QMetaObject *>("real");

    QTest::newRow("model") << &FakeAppModel::staticMetaObject << &AppModel::staticMetaObject;
    QTest::newRow("settings") << &FakeAppSettings::staticMetaObject << &AppSettings::staticMetaObject;
    QTest::newRow("the model's face") << &FakeAppPresenter::staticMetaObject << &AppModelPresenter::staticMetaObject;
    QTest::newRow("controller") << &FakePanelController::staticMetaObject << &SearchPanelController::staticMetaObject;
}

void SearchPanelViewTest::standInsHaveTheRealNames()
{
    QFETCH(const QMetaObject *, fake);
    QFETCH(const QMetaObject *, real);
    const QStringList found = mismatches(*fake, *real);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
}

void SearchPanelViewTest::viewByAccount_data()
{
    QTest::addColumn<Account>("account");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("width");

    QTest::newRow("checking") << Account::Checking << false << "checking" << 680.0;
    QTest::newRow("checking, large view") << Account::Checking << true << "checking" << 680.0;
    QTest::newRow("missing configuration") << Account::MissingConfiguration << false << "missingConfiguration" << 680.0;
    QTest::newRow("signed out, large view") << Account::SignedOut << true << "signedOut" << 680.0;
    QTest::newRow("signing in") << Account::SigningIn << false << "signingIn" << 680.0;
    QTest::newRow("signed in") << Account::SignedIn << false << "signedIn" << 680.0;
    QTest::newRow("signed in, large view") << Account::SignedIn << true << "signedIn" << 1100.0;
}

void SearchPanelViewTest::viewByAccount()
{
    QFETCH(Account, account);
    QFETCH(bool, large);
    QFETCH(QString, shown);
    QFETCH(double, width);

    m_layout->setIsLarge(large);
    m_layout->setContentWidth(large ? 1100 : 680);
    model().setIsHome(true);
    model().setAccount(account);

    for (const char *name : {"checking", "missingConfiguration", "signedOut", "signingIn", "signedIn"}) {
        auto *view = item(name);
        QVERIFY(view);
        QCOMPARE(view->isVisible(), shown == QLatin1String(name));
    }
    QCOMPARE(content()->width(), width);
    // Centred in the window, which is the layout's width and both margins wide.
    QCOMPARE(m_root->width(), m_layout->contentWidth() + 128);
    QCOMPARE(content()->x() + width / 2, m_root->width() / 2);
    // The height reported is the content's and both margins.
    const double reported = reportedHeight();
    QVERIFY(content()->height() >= 78);
    QCOMPARE(m_root->height(), content()->height() + 128);
    QCOMPARE(reported, m_root->height());
    if (account == Account::Checking)
        QCOMPARE(reported, 206.0);
    if (account == Account::SignedIn) // the field, and the panel with the start screen and the footer's strip
        QCOMPARE(reported, 128 + 78 + 12 + item("homeSlot")->height() + 10.0);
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

    m_motion->setReduceMotion(reduceMotion);
    model().setAccount(Account::SignedIn);
    auto *effects = m_root->findChild<PanelEffects *>();
    QVERIFY(effects);
    const double height = reportedHeight();
    QSignalSpy scaled(effects, &PanelEffects::scaleChanged);

    // Animated: the fade always runs, the shrinking only without reduced motion.
    model().setPanelPresented(false);
    QCOMPARE(effects->opacityAnimation().state(), QAbstractAnimation::Running);
    QCOMPARE(effects->scaleAnimation().state() == QAbstractAnimation::Running, !reduceMotion);
    model().setPanelPresented(true);

    // With the animation setting off the drawn values change at once.
    model().fakeSettings.setAnimatesPanel(false);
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
    model().setAccount(Account::SignedIn);
    model().setIsHome(true);
    drag(3, true);
    QCOMPARE(m_calls, QStringList{QStringLiteral("uploadFiles(3 files, My Drive)")});
    QCOMPARE(model().uploads.first().at(2), QUrl::fromLocalFile(QStringLiteral("/home/user/file3.pdf")));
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
    model().setAccount(account);
    drag(2, true);
    QVERIFY(m_calls.isEmpty());
    QVERIFY(!item("dropArea")->property("containsDrag").toBool());
}

void SearchPanelViewTest::hintOnlyWhileNoFolderRowIsTargeted()
{
    model().setAccount(Account::SignedIn);
    model().setIsHome(true);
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
    QVERIFY(m_calls.isEmpty());
}

void SearchPanelViewTest::signInErrorShowsUntilANewAttempt()
{
    m_app->setSignInErrorMessage(QStringLiteral("The sign-in was cancelled in the browser."));
    model().setAccount(Account::SignedOut);
    auto *error = item("signInError");
    QVERIFY(error);
    QVERIFY(error->isVisible());
    QCOMPARE(error->property("text").toString(), QStringLiteral("The sign-in was cancelled in the browser."));
    QCOMPARE(error->property("color").value<QColor>().rgba(), GoogleColor::red().rgba());
    const double withError = reportedHeight();

    // The new attempt clears the error as it starts; the attempt was cancelled with the button.
    QVERIFY(press(Qt::Key_Return));
    QCOMPARE(m_calls, QStringList{QStringLiteral("signIn")});
    model().setAccount(Account::SigningIn);
    m_app->setSignInErrorMessage(QString());
    model().setAccount(Account::SignedOut);
    error = item("signInError");
    QVERIFY(!error->isVisible());
    QVERIFY(reportedHeight() < withError);
}

void SearchPanelViewTest::signInKeys_data()
{
    QTest::addColumn<Account>("account");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("taken");

    QTest::newRow("Return signs in") << Account::SignedOut << int(Qt::Key_Return) << 0 << QStringList{"signIn"} << true;
    QTest::newRow("keypad Enter signs in")
        << Account::SignedOut << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringList{"signIn"} << true;
    QTest::newRow("Ctrl+Return is a menu's")
        << Account::SignedOut << int(Qt::Key_Return) << int(Qt::ControlModifier) << QStringList() << false;
    // Untaken, it reaches the window's own Escape, which hides the window.
    QTest::newRow("Escape while signed out")
        << Account::SignedOut << int(Qt::Key_Escape) << 0 << QStringList() << false;
    QTest::newRow("Escape cancels the sign-in, and only that")
        << Account::SigningIn << int(Qt::Key_Escape) << 0 << QStringList{"cancelSignIn"} << true;
    QTest::newRow("Return while signing in")
        << Account::SigningIn << int(Qt::Key_Return) << 0 << QStringList() << false;
}

void SearchPanelViewTest::signInKeys()
{
    QFETCH(Account, account);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, calls);
    QFETCH(bool, taken);

    model().setAccount(account);
    QCOMPARE(press(key, Qt::KeyboardModifiers(modifiers)), taken);
    QCOMPARE(m_calls, calls);
}

void SearchPanelViewTest::longErrorGrowsTheReportedHeight()
{
    model().setAccount(Account::SignedOut);
    m_app->setSignInErrorMessage(QStringLiteral("Your sign-in expired. Connect the account again."));
    const double oneLine = reportedHeight();
    QCOMPARE(oneLine, m_root->height());
    m_app->setSignInErrorMessage(QStringLiteral("Google returned HTTP 400: ") +
                                 QStringLiteral("the request was refused because ").repeated(12));
    QVERIFY(reportedHeight() > oneLine);
    QCOMPARE(reportedHeight(), m_root->height());
    QVERIFY(item("signInError")->property("lineCount").toInt() > 1);
    QCOMPARE(content()->width(), 680.0);
}

void SearchPanelViewTest::searchFieldKeys_data()
{
    QTest::addColumn<bool>("isHome");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("moves"); // what the model's move calls answer
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("presses"); // the later ones are auto-repeats
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("taken"); // by the field's key handling, or by the text field that moves its insertion point
    QTest::addColumn<int>("cursor"); // the insertion point starts at 2

    const int shift = int(Qt::ShiftModifier);
    QTest::newRow("Return opens the selection")
        << false << "plan" << false << int(Qt::Key_Return) << 0 << 1 << QStringList{"openSelection"} << true << 2;
    QTest::newRow("Ctrl+Return is a menu's") << false << "plan" << false << int(Qt::Key_Return)
                                             << int(Qt::ControlModifier) << 1 << QStringList() << false << 2;
    QTest::newRow("Shift+Ctrl+Return is a menu's")
        << false << "plan" << false << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1
        << QStringList() << false << 2;
    QTest::newRow("Down selects a row") << false << "plan" << true << int(Qt::Key_Down) << 0 << 1
                                        << QStringList{"moveSelection(1)"} << true << 2;
    QTest::newRow("Down without rows") << false << "plan" << false << int(Qt::Key_Down) << 0 << 1
                                       << QStringList{"moveSelection(1)"} << false << 2;
    QTest::newRow("Down held repeats") << false << "plan" << true << int(Qt::Key_Down) << 0 << 3
                                       << QStringList{"moveSelection(1)", "moveSelection(1)", "moveSelection(1)"}
                                       << true << 2;
    QTest::newRow("Up from the first row")
        << false << "plan" << true << int(Qt::Key_Up) << 0 << 1 << QStringList{"moveSelection(-1)"} << true << 2;
    QTest::newRow("Up with no row selected: to the start")
        << false << "plan" << false << int(Qt::Key_Up) << 0 << 1 << QStringList{"moveSelection(-1)"} << true << 0;
    QTest::newRow("Up on the Upload tab")
        << true << "" << false << int(Qt::Key_Up) << 0 << 1 << QStringList{"moveSelection(-1)"} << true << 0;
    QTest::newRow("Down on the Upload tab")
        << true << "" << false << int(Qt::Key_Down) << 0 << 1 << QStringList{"moveSelection(1)"} << false << 0;
    QTest::newRow("Right between actions")
        << false << "plan" << true << int(Qt::Key_Right) << 0 << 1 << QStringList{"moveRowAction(1)"} << true << 2;
    QTest::newRow("Right, fewer than two actions: moves the insertion point")
        << false << "plan" << false << int(Qt::Key_Right) << 0 << 1 << QStringList{"moveRowAction(1)"} << true << 3;
    QTest::newRow("Left, fewer than two actions: moves the insertion point")
        << false << "plan" << false << int(Qt::Key_Left) << 0 << 1 << QStringList{"moveRowAction(-1)"} << true << 1;
    QTest::newRow("Tab on the start screen")
        << true << "" << false << int(Qt::Key_Tab) << 0 << 1 << QStringList{"moveHomeView(1)"} << true << 0;
    QTest::newRow("Shift+Tab on the start screen, synthetic")
        << true << "" << false << int(Qt::Key_Tab) << shift << 1 << QStringList{"moveHomeView(-1)"} << true << 0;
    QTest::newRow("Backtab on the start screen, from X11")
        << true << "" << false << int(Qt::Key_Backtab) << shift << 1 << QStringList{"moveHomeView(-1)"} << true << 0;
    QTest::newRow("a query of spaces is the start screen")
        << true << "   " << false << int(Qt::Key_Tab) << 0 << 1 << QStringList{"moveHomeView(1)"} << true << 2;
    QTest::newRow("Tab with a query flips the mode")
        << false << "plan" << false << int(Qt::Key_Tab) << 0 << 1 << QStringList{"mode=IndexedText"} << true << 2;
    QTest::newRow("Backtab with a query flips the mode") << false << "plan" << false << int(Qt::Key_Backtab) << shift
                                                         << 1 << QStringList{"mode=IndexedText"} << true << 2;
    QTest::newRow("Tab twice flips it back") << false << "plan" << false << int(Qt::Key_Tab) << 0 << 2
                                             << QStringList{"mode=IndexedText", "mode=Name"} << true << 2;
    QTest::newRow("Escape goes to the window")
        << false << "plan" << false << int(Qt::Key_Escape) << 0 << 1 << QStringList{"handleEscape"} << true << 2;
    QTest::newRow("Escape twice") << false << "plan" << false << int(Qt::Key_Escape) << 0 << 2
                                  << QStringList{"handleEscape", "handleEscape"} << true << 2;
}

void SearchPanelViewTest::searchFieldKeys()
{
    QFETCH(bool, isHome);
    QFETCH(QString, query);
    QFETCH(bool, moves);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, presses);
    QFETCH(QStringList, calls);
    QFETCH(bool, taken);
    QFETCH(int, cursor);

    model().setQuery(query);
    model().setIsHome(isHome);
    model().selectionMoves = moves;
    model().rowActionMoves = moves;
    model().setAccount(Account::SignedIn);
    auto *field = item("searchText");
    QVERIFY(field);
    QTRY_VERIFY(field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), query);
    field->setProperty("cursorPosition", std::min<int>(2, int(query.size())));
    m_calls.clear();

    for (int i = 0; i < presses; ++i)
        QCOMPARE(press(key, Qt::KeyboardModifiers(modifiers), i > 0), taken);
    QCOMPARE(m_calls, calls);
    QCOMPARE(field->property("cursorPosition").toInt(), cursor);
    // The keys never change the text, and the focus stays in the field.
    QCOMPARE(field->property("text").toString(), query);
    QVERIFY(field->hasActiveFocus());
}

void SearchPanelViewTest::searchFieldFollowsTheModel()
{
    model().setAccount(Account::SignedIn);
    model().setIsHome(true);
    auto *field = item("searchText");
    QTRY_VERIFY(field->hasActiveFocus());

    // Typing writes the query at once.
    press(Qt::Key_A, Qt::NoModifier, false, QStringLiteral("a"));
    press(Qt::Key_B, Qt::NoModifier, false, QStringLiteral("b"));
    QCOMPARE(m_calls, (QStringList{"query=a", "query=ab"}));
    // The model's query shows in the field (Escape clears it there).
    model().setQuery(QString());
    QCOMPARE(field->property("text").toString(), QString());

    // The searching line shows off the start screen only; the mode button too.
    auto *line = item("searchingLine");
    model().setStatusKind(AppModel::SearchStatusKind::Searching);
    QVERIFY(!line->isVisible());
    model().setIsHome(false);
    QTRY_VERIFY(line->isVisible());
    model().setStatusKind(AppModel::SearchStatusKind::Loaded);
    QTRY_VERIFY(!line->isVisible());

    // Another showing of the window takes the focus back to the field.
    auto *other = item("footerNote");
    other->forceActiveFocus();
    QVERIFY(!field->hasActiveFocus());
    model().setFocusRequest(model().focusRequest() + 1);
    QVERIFY(field->hasActiveFocus());
}

void SearchPanelViewTest::footerShowsTheNote()
{
    model().setAccount(Account::SignedIn);
    model().setIsHome(false);
    model().setStatusKind(AppModel::SearchStatusKind::Loaded);
    const double without = reportedHeight();
    auto *note = item("footerNote");
    QVERIFY(!note->isVisible());

    model().setIncompleteSearch(true);
    QVERIFY(note->isVisible());
    QCOMPARE(note->property("text").toString(),
             QStringLiteral("Partial results: Google could not search every drive."));
    QVERIFY(reportedHeight() > without);
    m_app->setOpenNote(QStringLiteral("Saved to Downloads."));
    QCOMPARE(note->property("text").toString(), QStringLiteral("Saved to Downloads."));
}

void SearchPanelViewTest::chipClicks_data()
{
    QTest::addColumn<bool>("home");
    QTest::addColumn<int>("chosen"); // the model's tab or file type before the click
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QPointF>("at"); // in the chip; (-1, -1) is its middle
    QTest::addColumn<QStringList>("calls");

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
    QFETCH(QStringList, calls);

    model().setAccount(Account::SignedIn);
    model().setIsHome(home);
    if (home)
        model().setHomeView(AppModel::HomeView(chosen));
    else
        model().setFileType(FileTypeFilter(chosen));
    m_calls.clear();
    QVERIFY(shown(home ? QStringLiteral("homeChips") : QStringLiteral("filterChips")));
    auto *clicked = shown(chip);
    QVERIFY(clicked);
    QSignalSpy homeChanged(&model(), &FakeAppModel::homeViewChanged);
    QSignalSpy typeChanged(&model(), &FakeAppModel::fileTypeChanged);

    click(clicked, at);
    QCOMPARE(m_calls, calls);
    QCOMPARE(homeChanged.size() + typeChanged.size(), calls.size());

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

    model().setAccount(Account::SignedIn);
    model().setIsHome(true);
    model().setHomeView(view);
    layOut(m_root.get());
    // One tab's content at a time; the Continue tab's place is kept for its view.
    QCOMPARE(shown(QStringLiteral("startView")) != nullptr, content == QLatin1String("startView"));
    QCOMPARE(shown(QStringLiteral("uploadDropArea")) != nullptr, content == QLatin1String("uploadDropArea"));
    QCOMPARE(shown(QStringLiteral("continueSlot")) != nullptr, content == QLatin1String("continueSlot"));
    QVERIFY(shown(QStringLiteral("homeChips")));
    // Off the start screen the file-type chips take the chips' place.
    QVERIFY(!shown(QStringLiteral("filterChips")));
    model().setIsHome(false);
    QVERIFY(!shown(QStringLiteral("homeChips")));
    QVERIFY(shown(QStringLiteral("filterChips")));
}

void SearchPanelViewTest::startTabClicks_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("calls");

    const QString second = QuickAction::all().at(1).id;
    const QString last = QuickAction::all().last().id;
    QTest::newRow("a quick action") << "quickAction:" + second << QStringList{"run(" + second + ")"};
    QTest::newRow("the last quick action") << "quickAction:" + last << QStringList{"run(" + last + ")"};
}

void SearchPanelViewTest::startTabClicks()
{
    QFETCH(QString, clicked);
    QFETCH(QStringList, calls);

    model().setAccount(Account::SignedIn);
    model().setIsHome(true);
    layOut(m_root.get());
    m_calls.clear();
    auto *target = shown(clicked);
    QVERIFY(target);
    // On the row's left side, away from its buttons.
    click(target, QPointF(40, target->height() / 2));
    QCOMPARE(m_calls, calls);
}

void SearchPanelViewTest::uploadTabChoosesOnce()
{
    model().setAccount(Account::SignedIn);
    model().setIsHome(true);
    model().setHomeView(AppModel::HomeView::Upload);
    m_calls.clear();
    auto *button = shown(QStringLiteral("uploadButton"));
    QVERIFY(button);
    click(button);
    QCOMPARE(m_calls, QStringList{"chooseFilesToUpload"});
}

void SearchPanelViewTest::dropOnTheUploadTabUploadsOnce()
{
    model().setAccount(Account::SignedIn);
    model().setIsHome(true);
    model().setHomeView(AppModel::HomeView::Upload);
    m_calls.clear();
    auto *area = shown(QStringLiteral("uploadDropArea"));
    QVERIFY(area);
    layOut(m_root.get());
    std::unique_ptr<QMimeData> data(files(2));
    const QPoint at = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &move);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window.get(), &drop);
    // The window's own drop area takes it, to My Drive; the tab adds no second upload.
    QCOMPARE(m_calls, QStringList{"uploadFiles(2 files, My Drive)"});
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
