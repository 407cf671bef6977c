// The search window under real X input (XTest) on the private display of ./dev test: the whole
// program with its real model and Drive client, Google's servers replaced by the fake server on
// 127.0.0.1 and the sign-in by a stand-in. Each case of the one table names the window state it
// starts from and the hand's moves; the hand moves, hovers, presses and releases as a user's does.
// A case is a name, a state and a member function; add one by adding a row to input_data().

#include "support/SmallDrive.h"
#include "support/X11Program.h"

#include "Drive/CurlHTTPTransport.h"
#include "Drive/GoogleDriveClient.h"
#include "FakeServices.h"
#include "Platform/X11Connection.h"
#include "Window/Panel/SearchPanel.h"

#include <QApplication>
#include <QClipboard>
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
    // ----- The cases
    void copyLinkChipOnUnselectedRow();

    // ----- The window
    void startAt(Start start);
    QQuickItem *item(const QString &objectName) const
    {
        return findItem(panel()->rootItem(), [&](const QQuickItem &item) { return item.objectName() == objectName; });
    }
    // The shown result row of that result, none while the list has not made it.
    QQuickItem *resultRow(const QString &id) const;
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
    m_drive = std::make_unique<SmallDrive>();
    SmallDrive &drive = *m_drive;
    QVERIFY(drive.server.isListening());
    drive.addFolder(QStringLiteral("f-root"), QStringLiteral("My Drive"));
    drive.addFolder(QStringLiteral("f-finance"), QStringLiteral("Finance"), QStringLiteral("f-root"));
    drive.addFile(QStringLiteral("plan"), QStringLiteral("Plan.pdf"), QStringLiteral("application/pdf"),
                  QStringLiteral("f-finance"), "%PDF plan", true);
    for (int i = 1; i <= 3; ++i) {
        const QString number = QString::number(i);
        drive.addFile(QStringLiteral("invoice-") + number, QStringLiteral("Invoice %1.pdf").arg(number),
                      QStringLiteral("application/pdf"), QStringLiteral("f-finance"),
                      "%PDF invoice " + number.toUtf8());
    }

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
    }
    if (start == Start::results) {
        QVERIFY(other->type(QStringLiteral("invoice")));
        QTRY_COMPARE_WITH_TIMEOUT(model.query(), QStringLiteral("invoice"), patience);
        QTRY_COMPARE_WITH_TIMEOUT(model.results().size(), 3, patience);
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
    QTest::newRow("copy link chip, unselected row")
        << Case{Start::results, &WindowInputX11Test::copyLinkChipOnUnselectedRow};
}

void WindowInputX11Test::input()
{
    QFETCH(Case, which);
    startAt(which.start);
    if (QTest::currentTestFailed())
        return;
    (this->*which.run)();
}

void WindowInputX11Test::copyLinkChipOnUnselectedRow()
{
    const QString id = QStringLiteral("invoice-2");
    QQuickItem *row = resultRow(id);
    QVERIFY(row);
    QVERIFY(delegate->model().selection() != std::optional(id));

    // Onto the row, then onto its chip, which stays the same control, shown, while the hand rests
    // there and trembles a little.
    glide(centerOnScreen(*row));
    QPointer<QQuickItem> chip;
    QTRY_VERIFY_WITH_TIMEOUT((chip = control(row, QStringLiteral("rowChip:CopyLink"))), patience);
    glide(centerOnScreen(*chip));
    QEXPECT_FAIL("", "the row's chips are made anew while the pointer moves over them", Abort);
    QVERIFY(holdsStill(chip));
    other->pressButton();
    QTest::qWait(60);
    other->releaseButton();

    QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), m_drive->webLink(id), patience);
    settle();
    QCOMPARE(m_opened, QList<QUrl>());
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
