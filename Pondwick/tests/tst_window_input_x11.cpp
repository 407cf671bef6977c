// The search window under real X input (XTest) on the private display of ./dev test: the whole
// program with its real model and Drive client, Google's servers replaced by the fake server on
// 127.0.0.1 and the sign-in by a stand-in. Each case of the one table names the window state it
// starts from and the hand's moves; the hand moves, hovers, presses and releases as a user's does.
// A case is a name, the state it starts from and a member function; add one by adding a row to
// input_data() (and a Start, when none fits).

#include "support/AccessiblePress.h"
#include "support/SmallDrive.h"
#include "support/X11Program.h"

#include "Drive/CurlHTTPTransport.h"
#include "Drive/GoogleDriveClient.h"
#include "FakeServices.h"
#include "Platform/X11Connection.h"
#include "Window/Panel/PanelTexts.h"
#include "Window/Panel/SearchPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

constexpr int patience = 20000; // ms, for a loaded machine under the sanitizers

// The first item under `under` (itself included, along the visual tree) that matches.
QQuickItem *findItem(QQuickItem *under, const std::function<bool(const QQuickItem &)> &matches)
{
    if (!under || matches(*under))
        return under;
    for (QQuickItem *child : under->childItems()) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

// Shown on screen: visible, with a size, and not faded out.
bool isShown(const QQuickItem &item)
{
    return item.isVisible() && item.width() > 0 && item.height() > 0 && item.opacity() > 0;
}

QPoint centerOnScreen(const QQuickItem &item)
{
    return item.mapToGlobal(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

} // namespace

class WindowInputX11Test : public QObject, private X11Program {
    Q_OBJECT

public:
    // Where a case starts.
    enum class Start {
        signedOut, // the signed-out card
        startTab,  // signed in, the Start tab with the most recent file
        results,   // signed in, a search's results listed
    };
    struct Case {
        Start start = Start::results;
        void (WindowInputX11Test::*run)() = nullptr;
    };

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void input_data();
    void input();

private:
    // ----- The cases. The row is the case's: the result "invoice-2", not selected, or the Start
    // tab's most recent file.
    void copyLinkChip();
    void downloadChip();
    void folderButton();
    void stopWhileProgressArrives();
    void accessiblePressLoadMore();
    void accessiblePressContinueInBrowser();
    void escapeCancelsSigningInAfterHideAndShow();
    void returnRetriesAfterFailureAfterHideAndShow();
    void returnSignsInAfterHideAndShow();
    void returnSignsInAfterDisconnect();
    void escapeCancelsSigningInAfterDisconnect();
    void largeViewSignedOutTakesClicksOnlyOnTheCard();
    void scrollBarByHand();
    void signInButtonsByHand();

    // ----- The sign-in views
    // The view the window shows when the keys come, reached from the signed-out card.
    enum class SignInView { signedOut, failedSignIn, signingIn };
    void reach(SignInView view);
    // The browser takes the focus and the window goes; the user brings it back with the shortcut.
    void hideAndShow();
    // Disconnect Account, chosen in the window's menu as a hand does.
    void disconnect();
    // Letters, then the key, in the view that shows: the sign-ins started by then (the key's
    // included), and whether the key cancelled one. The window stays and no query was typed.
    void pressInSignInView(const char *key, int signIns, bool cancels);

    // ----- The window
    void startAt(Start start);
    QQuickItem *item(const QString &objectName) const
    {
        return findItem(panel()->rootItem(), [&](const QQuickItem &item) { return item.objectName() == objectName; });
    }
    // The shown result row of that result, none while the list has not made it.
    QQuickItem *resultRow(const QString &id) const;
    // The case's row and its file.
    QString rowFile() const
    {
        return m_start == Start::startTab ? QStringLiteral("plan") : QStringLiteral("invoice-2");
    }
    QQuickItem *caseRow() const
    {
        if (m_start != Start::startTab)
            return resultRow(rowFile());
        QQuickItem *row = item(QStringLiteral("recentFileRow"));
        return row && isShown(*row) ? row : nullptr;
    }
    // Onto the case's row, then onto its control: true when the control showed and stayed itself.
    bool hoverOnto(QQuickItem *row, const std::function<QQuickItem *()> &findControl, QPointer<QQuickItem> &control);
    void click();
    // The shown control of a row, by its object name.
    static QQuickItem *control(QQuickItem *row, const QString &objectName)
    {
        return findItem(row, [&](const QQuickItem &item) { return item.objectName() == objectName && isShown(item); });
    }
    // The pointer glides onto `to` in small steps, as a hand moves it, then rests.
    void glide(QPoint to);
    // The control under the resting pointer stays itself and shown for a while, the pointer moving
    // by a point now and then.
    bool holdsStill(const QPointer<QQuickItem> &control);

    // ----- What the program did
    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }

    QTemporaryDir m_home;
    std::unique_ptr<SmallDrive> m_drive;
    std::shared_ptr<FakeAuth> m_auth;
    QList<QUrl> m_opened;
    QPoint m_pointer;
    Start m_start = Start::results;
    QByteArray m_slowBytes = QByteArray(1024 * 1024, 'p');
};

Q_DECLARE_METATYPE(WindowInputX11Test::Case)

void WindowInputX11Test::initTestCase()
{
    if (!onPrivateDisplay() || !applicationX11Connection())
        QSKIP("needs the private X display that ./dev test starts");
    FakeGoogleServer::trustCertificate();
    // The window must run without a warning from its views.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(qrc|file):.*\\.qml")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Bb]inding loop")));
}

void WindowInputX11Test::cleanup()
{
    delegate.reset();
    if (m_auth)
        m_auth->abandon();
    m_auth.reset();
    if (other)
        other->release({"LCTL", "LALT", "AC05", "RTRN", "ESC"});
    other.reset();
    m_drive.reset();
    m_opened.clear();
    QTest::qWait(20); // tasks stopped by the abandoned calls end on the next turns
}

void WindowInputX11Test::cleanupTestCase()
{
    cleanup();
}

void WindowInputX11Test::startAt(Start start)
{
    m_start = start;
    m_drive = std::make_unique<SmallDrive>();
    SmallDrive &drive = *m_drive;
    QVERIFY(drive.server.isListening());
    drive.addFolder(QStringLiteral("f-root"), QStringLiteral("My Drive"));
    drive.addFolder(QStringLiteral("f-finance"), QStringLiteral("Finance"), QStringLiteral("f-root"));
    drive.addFile(QStringLiteral("plan"), QStringLiteral("Plan.pdf"), QStringLiteral("application/pdf"),
                  QStringLiteral("f-finance"), "%PDF plan", true);
    // More invoices than a page holds: the list ends with Load More and the browser row.
    for (int i = 1; i <= SearchRequest::defaultPageSize + 5; ++i) {
        const QString number = QString::number(i);
        drive.addFile(QStringLiteral("invoice-") + number, QStringLiteral("Invoice %1.pdf").arg(number),
                      QStringLiteral("application/pdf"), QStringLiteral("f-finance"),
                      "%PDF invoice " + number.toUtf8());
    }
    // The second invoice's bytes come slowly, a progress report every tenth of a second.
    drive.drive.setContent(QStringLiteral("invoice-2"), m_slowBytes);
    drive.server.route("GET", FakeDrive::filePath(QStringLiteral("invoice-2")), [this](const RecordedRequest &request) {
        if (request.query().queryItemValue("alt") != QLatin1String("media"))
            return FakeResponse::json(200, QJsonDocument(*m_drive->drive.file(QStringLiteral("invoice-2"))).toJson());
        return FakeResponse::text(200, m_slowBytes, "application/pdf")
            .inSlices(16 * 1024, std::chrono::milliseconds(100));
    });

    m_auth = std::make_shared<FakeAuth>();
    auto client = std::make_shared<GoogleDriveClient>(std::make_shared<CurlHTTPTransport>(m_home.path()), m_auth,
                                                      drive.drive.baseURL(), drive.drive.uploadBaseURL());
    AppEnvironment environment;
    environment.auth = m_auth;
    environment.search = client;
    environment.downloads = client;
    environment.uploads = client;
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Downloads")));
    environment.downloadsFolder = m_home.filePath(QStringLiteral("Downloads"));
    // Nothing leaves the test: links are only recorded.
    environment.openURL = [this](const QUrl &url) {
        m_opened.append(url);
        return true;
    };
    environment.revealFile = [this](const QString &path) { m_opened.append(QUrl::fromLocalFile(path)); };
    QVERIFY(launch(environment));
    QTRY_VERIFY_WITH_TIMEOUT(panel()->isVisible(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(panel()->isActive(), patience);
    QGuiApplication::clipboard()->clear();

    QTRY_COMPARE_WITH_TIMEOUT(m_auth->savedSignInChecks.size(), 1, patience);
    m_auth->savedSignInChecks.at(0).resolve(start != Start::signedOut);
    AppModel &model = delegate->model();
    if (start == Start::signedOut) {
        QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SignedOut, patience);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SignedIn, patience);
        QTRY_VERIFY_WITH_TIMEOUT(!model.results().isEmpty(), patience); // the recent files
        QTRY_VERIFY_WITH_TIMEOUT(!model.folderPath(model.results().constFirst()).isEmpty(), patience);
    }
    if (start == Start::results) {
        QVERIFY(other->type(QStringLiteral("invoice")));
        QTRY_COMPARE_WITH_TIMEOUT(model.query(), QStringLiteral("invoice"), patience);
        QTRY_COMPARE_WITH_TIMEOUT(model.results().size(), SearchRequest::defaultPageSize, patience);
        QTRY_VERIFY_WITH_TIMEOUT(model.statusKind() == AppModel::SearchStatusKind::Loaded, patience);
    }
    settle();
    m_pointer = panel()->geometry().topLeft() - QPoint(40, 40);
    other->movePointer(m_pointer);
    settle();
}

QQuickItem *WindowInputX11Test::resultRow(const QString &id) const
{
    QQuickItem *list = item(QStringLiteral("resultsListView"));
    const QList<SearchResult> &results = delegate->model().results();
    const auto found = std::ranges::find_if(results, [&](const SearchResult &result) { return result.id == id; });
    QQuickItem *row = nullptr;
    if (!list || found == results.end() ||
        !QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                   Q_ARG(int, int(found - results.begin()))))
        return nullptr;
    return row && isShown(*row) ? row : nullptr;
}

void WindowInputX11Test::glide(QPoint to)
{
    constexpr int steps = 8;
    const QPoint from = m_pointer;
    for (int step = 1; step <= steps; ++step) {
        other->movePointer(from + (to - from) * step / steps);
        QTest::qWait(15);
    }
    m_pointer = to;
    settle();
}

bool WindowInputX11Test::holdsStill(const QPointer<QQuickItem> &control)
{
    for (int sample = 0; sample < 30; ++sample) {
        if (sample % 5 == 0)
            other->movePointer(m_pointer + QPoint(sample % 2, 0));
        QTest::qWait(20);
        if (!control || !isShown(*control))
            return false;
    }
    other->movePointer(m_pointer);
    return true;
}

void WindowInputX11Test::input_data()
{
    QTest::addColumn<Case>("which");
    using T = WindowInputX11Test;
    QTest::newRow("copy link chip, unselected result") << Case{Start::results, &T::copyLinkChip};
    QTest::newRow("download chip, unselected result") << Case{Start::results, &T::downloadChip};
    QTest::newRow("folder name, unselected result") << Case{Start::results, &T::folderButton};
    QTest::newRow("copy link chip, Start tab's file") << Case{Start::startTab, &T::copyLinkChip};
    QTest::newRow("download chip, Start tab's file") << Case{Start::startTab, &T::downloadChip};
    QTest::newRow("folder name, Start tab's file") << Case{Start::startTab, &T::folderButton};
    QTest::newRow("stop while progress arrives") << Case{Start::results, &T::stopWhileProgressArrives};
    QTest::newRow("accessible press, Load More") << Case{Start::results, &T::accessiblePressLoadMore};
    QTest::newRow("accessible press, continue in browser")
        << Case{Start::results, &T::accessiblePressContinueInBrowser};
    QTest::newRow("hidden and shown while signing in: Escape cancels")
        << Case{Start::signedOut, &WindowInputX11Test::escapeCancelsSigningInAfterHideAndShow};
    QTest::newRow("hidden and shown after a failed sign-in: Return retries")
        << Case{Start::signedOut, &WindowInputX11Test::returnRetriesAfterFailureAfterHideAndShow};
    QTest::newRow("hidden and shown signed out: Return signs in")
        << Case{Start::signedOut, &WindowInputX11Test::returnSignsInAfterHideAndShow};
    QTest::newRow("after Disconnect: Return signs in")
        << Case{Start::startTab, &WindowInputX11Test::returnSignsInAfterDisconnect};
    QTest::newRow("after Disconnect, signing in: Escape cancels")
        << Case{Start::startTab, &WindowInputX11Test::escapeCancelsSigningInAfterDisconnect};
    QTest::newRow("large view signed out: a click beside the card")
        << Case{Start::signedOut, &WindowInputX11Test::largeViewSignedOutTakesClicksOnlyOnTheCard};
    QTest::newRow("results' scroll bar: hover, drag, press beside the thumb, wheel")
        << Case{Start::results, &WindowInputX11Test::scrollBarByHand};
    QTest::newRow("sign-in buttons: hover, double click, cancel")
        << Case{Start::signedOut, &WindowInputX11Test::signInButtonsByHand};
}

void WindowInputX11Test::input()
{
    QFETCH(Case, which);
    startAt(which.start);
    if (QTest::currentTestFailed())
        return;
    (this->*which.run)();
}

bool WindowInputX11Test::hoverOnto(QQuickItem *row, const std::function<QQuickItem *()> &findControl,
                                   QPointer<QQuickItem> &control)
{
    if (!row)
        return false;
    glide(centerOnScreen(*row));
    // The row's trailing area changes under the pointer and its chips open: the hand aims once the
    // row has settled.
    QTest::qWait(400);
    if (!QTest::qWaitFor([&] { return (control = findControl()) != nullptr; }, patience))
        return false;
    glide(centerOnScreen(*control));
    return holdsStill(control) && control->contains(control->mapFromGlobal(QPointF(m_pointer)));
}

void WindowInputX11Test::click()
{
    other->pressButton();
    QTest::qWait(60);
    other->releaseButton();
}

void WindowInputX11Test::scrollBarByHand()
{
    QQuickItem *list = item(QStringLiteral("resultsListView"));
    QQuickItem *thumb = item(QStringLiteral("scrollThumb"));
    QVERIFY(list && thumb);
    QQuickItem *bar = thumb->parentItem();
    const auto contentY = [&] { return list->property("contentY").toDouble(); };
    const auto thumbTop = [&] { return thumb->mapToGlobal(QPointF(0, 0)).y(); };
    const double start = contentY();
    const std::optional<QString> selection = delegate->model().selection();
    QCOMPARE(thumb->opacity(), 0.0);

    // Over the thumb it shows; held and moved, it follows the hand and the rows scroll under it.
    glide(centerOnScreen(*thumb));
    QTRY_COMPARE_WITH_TIMEOUT(thumb->opacity(), 0.75, patience);
    const double top = thumbTop();
    other->pressButton();
    glide(m_pointer + QPoint(0, 40));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(thumbTop() - (top + 40)) <= 1, patience);
    QVERIFY(contentY() > start + 40);
    other->releaseButton();
    settle();
    QCOMPARE(thumb->opacity(), 0.75);

    // A press below the thumb brings its end there: at the track's end, the list's end.
    const QPointF trackEnd = bar->mapToGlobal(QPointF(bar->width() / 2, bar->height() - 1));
    glide(trackEnd.toPoint());
    click();
    QTRY_VERIFY2_WITH_TIMEOUT(list->property("atYEnd").toBool(), qPrintable(QString::number(contentY())), patience);

    // A wheel turned over the bar scrolls the list.
    const double atEnd = contentY();
    for (int turn = 0; turn < 3; ++turn) {
        other->pressButton(4);
        other->releaseButton(4);
    }
    QTRY_VERIFY_WITH_TIMEOUT(contentY() < atEnd, patience);

    // Away from the bar, it fades; none of it opened or selected a row.
    glide(centerOnScreen(*list));
    QTRY_COMPARE_WITH_TIMEOUT(thumb->opacity(), 0.0, patience);
    QCOMPARE(delegate->model().selection(), selection);
    QCOMPARE(m_opened, QList<QUrl>());
}

void WindowInputX11Test::signInButtonsByHand()
{
    // A shown button of the window by its text; none of the window's shown items is one of Qt Quick
    // Controls, whose module would then load before the window's first frame.
    const auto button = [&](const QString &text) -> QQuickItem * {
        QQuickItem *found = findItem(panel()->rootItem(), [&](const QQuickItem &item) {
            const QAccessibleInterface *accessible =
                QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(&item));
            return item.property("text") == text && isShown(item) && accessible &&
                   accessible->role() == QAccessible::Button;
        });
        const QQuickItem *control = findItem(panel()->rootItem(), [](const QQuickItem &item) {
            return item.inherits("QQuickControl") && isShown(item);
        });
        return control ? nullptr : found;
    };
    AppModel &model = delegate->model();
    QQuickItem *connect = button(PanelTexts::connectAccount());
    QVERIFY(connect);

    // Hovered, then held: the veil brightens; a double click starts one sign-in.
    glide(centerOnScreen(*connect));
    QTRY_VERIFY_WITH_TIMEOUT(connect->property("hovered").toBool(), patience);
    other->pressButton();
    QTRY_VERIFY_WITH_TIMEOUT(connect->property("down").toBool(), patience);
    other->releaseButton();
    other->pressButton();
    other->releaseButton();
    QTRY_COMPARE_WITH_TIMEOUT(m_auth->signIns.size(), 1, patience);
    QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SigningIn, patience);
    settle();
    QCOMPARE(m_auth->signIns.size(), 1);

    // The signing-in view's Cancel, pressed and dragged off before the release, does nothing;
    // double clicked, it cancels, and the second press does not reach what the signed-out view
    // then shows under it.
    QQuickItem *cancel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cancel = button(PanelTexts::cancel())) != nullptr, patience);
    glide(centerOnScreen(*cancel));
    other->pressButton();
    glide(m_pointer + QPoint(0, 80));
    other->releaseButton();
    settle();
    QCOMPARE(model.account(), AppModel::Account::SigningIn);
    glide(centerOnScreen(*cancel));
    other->pressButton();
    other->releaseButton();
    other->pressButton();
    other->releaseButton();
    QTRY_VERIFY_WITH_TIMEOUT(m_auth->events.contains(QStringLiteral("cancelSignIn")), patience);
    QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SignedOut, patience);
    settle();
    QCOMPARE(model.account(), AppModel::Account::SignedOut);
    QCOMPARE(m_auth->signIns.size(), 1);
}

void WindowInputX11Test::copyLinkChip()
{
    QQuickItem *row = caseRow();
    QVERIFY(row);
    QVERIFY(delegate->model().selection() != std::optional(rowFile()));
    QPointer<QQuickItem> chip;
    QVERIFY(hoverOnto(
        row, [&] { return control(row, QStringLiteral("rowChip:CopyLink")); }, chip));
    click();

    QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), m_drive->webLink(rowFile()), patience);
    settle();
    QCOMPARE(m_opened, QList<QUrl>());
}

void WindowInputX11Test::downloadChip()
{
    QQuickItem *row = caseRow();
    QVERIFY(row);
    QPointer<QQuickItem> chip;
    QVERIFY(hoverOnto(
        row, [&] { return control(row, QStringLiteral("rowChip:Download")); }, chip));
    click();

    QTRY_VERIFY_WITH_TIMEOUT(delegate->model().downloads()->state(rowFile()), patience);
    settle();
    QCOMPARE(m_opened, QList<QUrl>());
}

void WindowInputX11Test::folderButton()
{
    QQuickItem *row = caseRow();
    QVERIFY(row);
    QPointer<QQuickItem> folder;
    QVERIFY(hoverOnto(
        row,
        [&] {
            return findItem(row, [](const QQuickItem &item) {
                return item.property("text") == QStringLiteral("Finance") && item.property("clickable").toBool() &&
                       isShown(item);
            });
        },
        folder));
    click();

    QTRY_COMPARE_WITH_TIMEOUT(m_opened, QList<QUrl>{QUrl(m_drive->webLink(QStringLiteral("f-finance")))}, patience);
    settle();
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(clipboardText().isEmpty());
}

void WindowInputX11Test::stopWhileProgressArrives()
{
    QQuickItem *row = caseRow();
    QVERIFY(row);
    QPointer<QQuickItem> chip;
    QVERIFY(hoverOnto(
        row, [&] { return control(row, QStringLiteral("rowChip:Download")); }, chip));
    click();
    // The download asks which access the sign-in holds; the stand-in reports none, so it goes on.
    QTRY_VERIFY_WITH_TIMEOUT(!m_auth->scopeReads.isEmpty(), patience);
    m_auth->scopeReads.at(0).resolve(std::nullopt);
    DownloadQueue &downloads = *delegate->model().downloads();
    const auto progressed = [&] {
        const DownloadQueue::State *state = downloads.state(rowFile());
        return state && state->kind == DownloadQueue::StateKind::Downloading && state->fraction.value_or(0) > 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(progressed(), patience);

    // The same chip, now Stop, stays under the pointer while the reports arrive; a click stops.
    QVERIFY(holdsStill(chip));
    QCOMPARE(chip->property("title").toString(), QStringLiteral("Stop"));
    click();
    QTRY_VERIFY_WITH_TIMEOUT(!downloads.state(rowFile()), patience);
    QCOMPARE(m_opened, QList<QUrl>());
}

void WindowInputX11Test::accessiblePressLoadMore()
{
    QQuickItem *row = item(QStringLiteral("loadMoreRow"));
    QVERIFY(row);
    QVERIFY(pressThroughAccessibility(row));
    QTRY_VERIFY_WITH_TIMEOUT(delegate->model().results().size() > SearchRequest::defaultPageSize, patience);
}

void WindowInputX11Test::accessiblePressContinueInBrowser()
{
    QQuickItem *row = item(QStringLiteral("browserSearchRow"));
    QVERIFY(row);
    const std::optional<QUrl> link = delegate->model().browserRowURL();
    QVERIFY(link);
    QVERIFY(pressThroughAccessibility(row));
    QTRY_COMPARE_WITH_TIMEOUT(m_opened, QList<QUrl>{*link}, patience);
}

void WindowInputX11Test::reach(SignInView view)
{
    AppModel &model = delegate->model();
    QCOMPARE(model.account(), AppModel::Account::SignedOut);
    if (view == SignInView::signedOut)
        return;
    model.signIn();
    QTRY_COMPARE_WITH_TIMEOUT(m_auth->signIns.size(), 1, patience);
    if (view == SignInView::failedSignIn) {
        m_auth->signIns.last().fail(DriveSearchError::signInTimedOut());
        QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SignedOut, patience);
        QVERIFY(model.signInError());
    }
}

void WindowInputX11Test::hideAndShow()
{
    const xcb_window_t browser = other->openWindow(QRect(0, 0, 200, 200));
    other->focus(browser);
    QTRY_VERIFY_WITH_TIMEOUT(!panel()->isVisible(), patience);
    // Past the guard that takes a toggle right after a focus loss for the click that caused it.
    QTest::qWait(int(2 * SearchPanelController::focusLossGuard.count()));
    other->tap({"LCTL", "LALT", "AC05"});
    QTRY_VERIFY_WITH_TIMEOUT(panel()->isVisible(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(panel()->isActive(), patience);
    settle();
}

void WindowInputX11Test::disconnect()
{
    // The search field has the focus, as it has whenever it shows.
    QTRY_VERIFY_WITH_TIMEOUT(panel()->activeFocusItem() && panel()->activeFocusItem()->objectName() == u"searchText",
                             patience);
    // A right-click on the field's background opens the menu; Account, then Disconnect Account.
    const QRect frame = panel()->geometry();
    glide(QPoint(frame.left() + 64 + 12, frame.top() + 64 + 39));
    other->pressButton(3);
    other->releaseButton(3);
    QTRY_VERIFY_WITH_TIMEOUT(delegate->contextMenu() && delegate->contextMenu()->isVisible(), patience);
    QMenu *menu = delegate->contextMenu();
    const auto actionNamed = [](QMenu *in, const QString &text) -> QAction * {
        const auto actions = in->actions();
        const auto found = std::ranges::find_if(actions, [&](QAction *action) { return action->text() == text; });
        return found == actions.end() ? nullptr : *found;
    };
    QAction *account = actionNamed(menu, QStringLiteral("Account"));
    QVERIFY(account && account->menu());
    glide(menu->mapToGlobal(menu->actionGeometry(account).center()));
    QTRY_VERIFY_WITH_TIMEOUT(account->menu()->isVisible(), patience);
    QMenu *submenu = account->menu();
    QAction *disconnect = actionNamed(submenu, QStringLiteral("Disconnect Account"));
    QVERIFY(disconnect && disconnect->isEnabled());
    const QPoint target = submenu->mapToGlobal(submenu->actionGeometry(disconnect).center());
    // Into the submenu along its first row, so that the pointer crosses no other item of the menu.
    glide(QPoint(target.x(), submenu->mapToGlobal(submenu->actionGeometry(submenu->actions().first()).center()).y()));
    glide(target);
    other->pressButton();
    other->releaseButton();
    QTRY_COMPARE_WITH_TIMEOUT(delegate->model().account(), AppModel::Account::SignedOut, patience);
    QTRY_VERIFY_WITH_TIMEOUT(!delegate->contextMenu(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(panel()->isActive(), patience);
    settle();
}

void WindowInputX11Test::pressInSignInView(const char *key, int signIns, bool cancels)
{
    AppModel &model = delegate->model();
    QVERIFY(other->type(QStringLiteral("qa")));
    other->tap({key});
    QTRY_COMPARE_WITH_TIMEOUT(m_auth->signIns.size(), signIns, patience);
    if (cancels) {
        QTRY_VERIFY_WITH_TIMEOUT(m_auth->events.contains(QStringLiteral("cancelSignIn")), patience);
        QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SignedOut, patience);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(model.account(), AppModel::Account::SigningIn, patience);
        QVERIFY(!model.signInError());
    }
    settle();
    QVERIFY(panel()->isVisible());
    QCOMPARE(model.query(), QString());
    QCOMPARE(m_auth->events.contains(QStringLiteral("cancelSignIn")), cancels);
}

void WindowInputX11Test::escapeCancelsSigningInAfterHideAndShow()
{
    reach(SignInView::signingIn);
    hideAndShow();
    pressInSignInView("ESC", 1, true);
}

void WindowInputX11Test::returnRetriesAfterFailureAfterHideAndShow()
{
    reach(SignInView::failedSignIn);
    hideAndShow();
    pressInSignInView("RTRN", 2, false);
}

void WindowInputX11Test::returnSignsInAfterHideAndShow()
{
    reach(SignInView::signedOut);
    hideAndShow();
    pressInSignInView("RTRN", 1, false);
}

void WindowInputX11Test::returnSignsInAfterDisconnect()
{
    disconnect();
    pressInSignInView("RTRN", 1, false);
}

void WindowInputX11Test::escapeCancelsSigningInAfterDisconnect()
{
    disconnect();
    reach(SignInView::signingIn);
    pressInSignInView("ESC", 1, true);
}

void WindowInputX11Test::largeViewSignedOutTakesClicksOnlyOnTheCard()
{
    // The card stands where it rests at once, without the opening spring.
    delegate->settings().setAnimatesPanel(false);
    delegate->settings().setUsesLargeView(true);
    settle();
    const QRect frame = panel()->geometry();
    QVERIFY2(frame.width() > 680 + 128 + 200, "the large view is wider than the card");
    QQuickItem *card = item(QStringLiteral("signedOut"));
    QVERIFY(card && isShown(*card));

    // Another client's window under all of it (the backdrop needs a compositor, which Xvfb lacks).
    other->tap({"LCTL", "LALT", "AC05"});
    QTRY_VERIFY_WITH_TIMEOUT(!panel()->isVisible(), patience);
    other->openWindow(frame.adjusted(-50, -50, 50, 50));
    other->tap({"LCTL", "LALT", "AC05"});
    QTRY_VERIFY_WITH_TIMEOUT(panel()->isVisible(), patience);
    QTRY_COMPARE_WITH_TIMEOUT(panel()->geometry(), frame, patience);
    settle();
    const QRect cardArea(card->mapToGlobal(QPointF(0, 0)).toPoint(), card->size().toSize());

    // Beside the card, within the window: a click, then a drag as one that moves a window.
    const QPoint beside(cardArea.left() - 60, cardArea.center().y());
    QVERIFY(frame.contains(beside));
    glide(beside);
    other->pressButton();
    other->releaseButton();
    QTRY_COMPARE_WITH_TIMEOUT(other->buttonPressesReceived(), 1, patience);
    glide(QPoint(cardArea.right() + 60, cardArea.top() + 20));
    other->pressButton();
    glide(m_pointer + QPoint(80, 40));
    other->releaseButton();
    QTRY_COMPARE_WITH_TIMEOUT(other->buttonPressesReceived(), 2, patience);
    settle();
    QCOMPARE(panel()->geometry(), frame);
    QVERIFY(panel()->isVisible());

    // The card takes its own clicks.
    glide(cardArea.topLeft() + QPoint(20, 20));
    other->pressButton();
    other->releaseButton();
    settle();
    QCOMPARE(other->buttonPressesReceived(), 2);
}

int main(int argc, char *argv[])
{
    // Real input needs a real X server: the private one of ./dev test, never the user's desktop.
    qputenv("QT_QPA_PLATFORM", onPrivateDisplay() ? "xcb" : "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    WindowInputX11Test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_input_x11.moc"
