// The program as main() builds it (the delegate, the Linux services, the settings, model and search
// window), with a saved sign-in and Google's servers at the benchmark's on 127.0.0.1, so that it
// starts as a signed-in user's does and reaches nothing else. Reports its first frame as
// bare-window does, then the first key after the start: it sets a query and reports the frame that
// shows it ("firstkey <query set ns> <frame ns>").
// Without the single-instance socket: the benchmark starts it over and over.
//
// With --shortcut, it reports how its shortcut shows and hides the window (ShortcutFrames: a shown
// window counts once the search field holds the keyboard focus) until it is ended.
// With --answers N, it then searches N times for "Bench<i>" and prints, for each, the time of the
// first frame that shows the answer's rows ("rows <i> <monotonic ns> <rows>"), then quits.
//
//   startup-window <server origin> <client configuration file> <refresh token> [--answers N | --shortcut]
#include "Drive/CurlHTTPTransport.h"
#include "FakeDrive.h"
#include "FakeOAuth.h"
#include "FirstFrame.h"
#include "OAuth/InMemoryCredentialStore.h"
#include "Settings/InMemorySettingsStore.h"
#include "Shell/AppDelegate.h"
#include "Shell/ApplicationSetup.h"
#include "Shell/LinuxServices.h"
#include "Shell/QuitOnSignals.h"
#include "TestCertificate.h"

#include <QApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace Pondwick;
using namespace Pondwick::Test;

namespace {

// The environment as the program builds it, from a client configuration file, with the saved
// sign-in in memory and every one of Google's servers at the benchmark's.
AppEnvironment environmentAt(const QUrl &server, const QString &configuration, const QString &refreshToken)
{
    AppEnvironment::Sources sources;
    sources.configurationFiles = [configuration] { return QStringList{configuration}; };
    sources.credentialStore = [refreshToken] { return std::make_shared<InMemoryCredentialStore>(refreshToken); };
    sources.settingsStore = [] { return std::make_shared<InMemorySettingsStore>(); };
    sources.servers = {server.resolved(QUrl(FakeOAuth::authorizationPath)), server.resolved(QUrl(FakeOAuth::tokenPath)),
                       server.resolved(QUrl(FakeOAuth::revocationPath)),
                       server.resolved(QUrl(QString(FakeDrive::apiPath))),
                       server.resolved(QUrl(QString(FakeDrive::uploadPath)))};
    AppEnvironment environment = AppEnvironment::live(sources);
    environment.openURL = [](const QUrl &) { return false; };
    return environment;
}

using Bench::monotonicNanoseconds;

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Searches one query after another; each time, the first frame whose sync found the result list
// holding rows (its delegates made in the polish before it) is the frame that shows the answer.
class AnswerRounds : public QObject {
public:
    AnswerRounds(AppModel &model, QQuickWindow &window, int rounds) : m_model(model), m_window(window), m_rounds(rounds)
    {
        connect(&window, &QQuickWindow::beforeSynchronizing, this, &AnswerRounds::beforeSync, Qt::DirectConnection);
        connect(&window, &QQuickWindow::frameSwapped, this, &AnswerRounds::swapped, Qt::DirectConnection);
        QTimer::singleShot(500, this, &AnswerRounds::next);
        QTimer::singleShot(20000, this, [] { QCoreApplication::exit(2); });
    }

private:
    int shownRows()
    {
        if (!m_list)
            m_list = findItem(m_window.contentItem(), QStringLiteral("resultsListView"));
        if (!m_list || !m_list->isVisible())
            return 0;
        const auto *content = m_list->property("contentItem").value<QQuickItem *>();
        const int made = content ? int(content->childItems().size()) : 0;
        return made > 0 ? m_list->property("count").toInt() : 0;
    }

    void next()
    {
        if (m_round == m_rounds) {
            QCoreApplication::quit();
            return;
        }
        m_waiting = true;
        m_shows = false;
        m_model.setQuery(QStringLiteral("Bench%1").arg(m_round));
    }

    void beforeSync()
    {
        if (m_waiting && !m_shows)
            m_shows = shownRows() >= 100;
    }

    void swapped()
    {
        if (!m_shows || !m_waiting)
            return;
        m_waiting = false;
        std::printf("rows %d %lld %d\n", m_round, monotonicNanoseconds(), shownRows());
        std::fflush(stdout);
        ++m_round;
        // The list back to the start view, then the next search.
        QTimer::singleShot(150, this, [this] {
            m_model.setQuery(QString());
            QTimer::singleShot(250, this, &AnswerRounds::next);
        });
    }

    AppModel &m_model;
    QQuickWindow &m_window;
    int m_rounds;
    int m_round = 0;
    bool m_waiting = false;
    bool m_shows = false;
    QPointer<QQuickItem> m_list;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool shortcut = argc == 5 && QByteArray(argv[4]) == "--shortcut";
    if (argc != 4 && !shortcut && !(argc == 6 && QByteArray(argv[4]) == "--answers"))
        return 2;
    const int answers = argc == 6 ? std::max(1, std::atoi(argv[5])) : 0;
    Bench::markPhase("main");
    ApplicationSetup::beforeApplication();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ApplicationSetup::describeApplication();
    QuitOnSignals quitOnSignals;
    Bench::markPhase("application");
    // The server's certificate, for the transport alone (the only client here).
    CurlHTTPTransport::trustOnly(QByteArray(Test::testCertificatePem));

    AppDelegate delegate(environmentAt(QUrl(QString::fromLocal8Bit(argv[1])), QString::fromLocal8Bit(argv[2]),
                                       QString::fromLocal8Bit(argv[3])),
                         LinuxServices::build());
    delegate.settings();
    std::unique_ptr<AnswerRounds> rounds;
    std::unique_ptr<Bench::ShortcutFrames> frames;
    QTimer::singleShot(0, &delegate, [&delegate, &rounds, &frames, answers, shortcut] {
        if (!delegate.finishLaunching()) {
            QCoreApplication::exit(1);
            return;
        }
        auto *window = dynamic_cast<QQuickWindow *>(&delegate.panelController()->window());
        // Nothing is drawn before the event loop runs again.
        if (shortcut) {
            frames = std::make_unique<Bench::ShortcutFrames>(*window, [window] {
                const QQuickItem *focused = window->activeFocusItem();
                return focused && focused->inherits("QQuickTextInput");
            });
            std::printf("ready\n");
            std::fflush(stdout);
        } else if (answers == 0) {
            Bench::markPhase("window");
            // Then the first key after the start: from the query set to the frame that shows it.
            Bench::reportFirstFrame(window, [window, &delegate](std::function<void()> done) {
                const long long typed = monotonicNanoseconds();
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window,
                    [typed, done] {
                        std::printf("firstkey %lld %lld\n", typed, monotonicNanoseconds());
                        std::fflush(stdout);
                        done();
                    },
                    Qt::SingleShotConnection);
                delegate.model().setQuery(QStringLiteral("Bench"));
            });
        } else
            rounds = std::make_unique<AnswerRounds>(delegate.model(), *window, answers);
    });
    const int status = QApplication::exec();
    rounds.reset();
    frames.reset();
    return status;
}
