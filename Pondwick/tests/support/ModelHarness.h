#pragma once

// The app model among fakes: every service call waits for the test's answer, the clocks and the
// typing pause are the test's, and so is the network. Later model tests build on it.

#include "FakeServices.h"
#include "LogCapture.h"
#include "Model/AppModel.h"
#include "Platform/FakeGlobalShortcutMonitor.h"
#include "Platform/LoginItem.h"
#include "Settings/InMemorySettingsStore.h"
#include "TestSupport.h"

#include <QTest>

#include <chrono>

namespace Pondwick::Test {

// Reports what the test says; `available` false plays a desktop without a network backend.
class FakeReachability : public NetworkReachability {
public:
    explicit FakeReachability(bool available) : m_available(available) {}

    bool start(std::function<void(bool usable)> report) override
    {
        m_report = std::move(report);
        m_started = true;
        return m_available;
    }
    bool isStarted() const { return m_started; }
    void report(bool usable)
    {
        if (m_available && m_report)
            m_report(usable);
    }

private:
    bool m_available;
    bool m_started = false;
    std::function<void(bool)> m_report;
};

// Pauses that end when the test wakes them, or at once when `instant`.
class FakeSleeps {
public:
    GatedCalls<void, std::chrono::milliseconds> calls;
    bool instant = false;

    QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::stop_token token)
    {
        if (instant) {
            throwIfCancelled(token);
            co_return;
        }
        co_await calls.wait(duration, token);
    }

    // Ends every pause still running; the number woken.
    int wakeAll()
    {
        int woken = 0;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (!calls.at(i).isSettled() && !calls.at(i).isCancelled()) {
                calls.at(i).resolve();
                ++woken;
            }
        }
        return woken;
    }
};

struct FakeClock {
    QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC);
    std::chrono::nanoseconds elapsed{std::chrono::hours(1)};
};

// Takes every change.
class StubLoginItem : public LoginItem {
public:
    Status status() const override { return m_enabled ? Status::Enabled : Status::NotRegistered; }
    std::optional<QString> setEnabled(bool enabled) override
    {
        m_enabled = enabled;
        return std::nullopt;
    }

private:
    bool m_enabled = false;
};

// A page of results named by their identifiers, each opened by the user unless listed in `unopened`.
inline SearchPage page(const QStringList &ids, std::optional<QString> nextPageToken = std::nullopt,
                       bool incomplete = false, const QStringList &unopened = {})
{
    SearchPage result;
    for (const auto &id : ids) {
        SearchResult file;
        file.id = id;
        file.name = QStringLiteral("File ") + id;
        file.mimeType = QStringLiteral("application/pdf");
        file.webViewURL = QUrl(QStringLiteral("https://drive.google.com/file/d/") + id + QStringLiteral("/view"));
        if (!unopened.contains(id))
            file.viewedByMeTime = QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
        result.results.append(file);
    }
    result.nextPageToken = std::move(nextPageToken);
    result.incompleteSearch = incomplete;
    return result;
}

inline QStringList ids(const QList<SearchResult> &results)
{
    QStringList list;
    for (const auto &result : results)
        list.append(result.id);
    return list;
}

struct ModelHarnessOptions {
    bool signInManager = true; // false: no client configuration
    bool searchService = true;
    bool reachabilityBackend = true; // false: the desktop reports nothing
    // None plays a desktop without a Downloads folder.
    std::optional<QString> downloadsFolder = QStringLiteral("/home/user/Downloads");
    // The download folder chosen in the settings before the model starts.
    std::optional<QString> chosenFolder = std::nullopt;
};

class ModelHarness {
public:
    using Options = ModelHarnessOptions;

    std::shared_ptr<FakeAuth> auth;
    std::shared_ptr<FakeSearchService> search = std::make_shared<FakeSearchService>();
    std::shared_ptr<FakeDownloadService> downloads = std::make_shared<FakeDownloadService>();
    std::shared_ptr<FakeUploadService> uploads = std::make_shared<FakeUploadService>();
    std::shared_ptr<GatedCalls<std::optional<QString>, std::monostate>> emailLookups =
        std::make_shared<GatedCalls<std::optional<QString>, std::monostate>>();
    std::shared_ptr<FakeReachability> network;
    std::shared_ptr<FakeSleeps> sleeps = std::make_shared<FakeSleeps>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();

    // What the hooks were asked, in order.
    QList<QUrl> opened;
    bool browserOpens = true;
    QStringList copied;
    QStringList revealed;
    QStringList announced;
    int windowRequests = 0;

    // The settings' hot-key monitor, owned by the settings.
    FakeGlobalShortcutMonitor *monitor = nullptr;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AppModel> model;

    explicit ModelHarness(Options options = {})
        : network(std::make_shared<FakeReachability>(options.reachabilityBackend))
    {
        if (options.signInManager)
            auth = std::make_shared<FakeAuth>();
        if (options.chosenFolder)
            store->setValue(SettingsKeys::downloadFolderBookmark, *options.chosenFolder);
        AppSettings::Services services;
        auto fakeMonitor = std::make_unique<FakeGlobalShortcutMonitor>();
        monitor = fakeMonitor.get();
        services.monitor = std::move(fakeMonitor);
        services.loginItem = std::make_unique<StubLoginItem>();
        services.folderDialog = [](FolderDialogRequest) -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        settings = std::make_unique<AppSettings>(store, std::move(services));

        AppEnvironment environment;
        environment.auth = auth;
        if (options.searchService)
            environment.search = search;
        environment.downloads = downloads;
        environment.uploads = uploads;
        environment.downloadsFolder = options.downloadsFolder;
        environment.openURL = [this](const QUrl &url) {
            opened.append(url);
            return browserOpens;
        };
        environment.accountEmail = [lookups = emailLookups](std::stop_token token) {
            return lookups->wait({}, std::move(token));
        };
        environment.settingsStore = store;
        environment.revealFile = [this](const QString &path) { revealed.append(path); };
        environment.announceDownload = [this](const QString &path) { announced.append(path); };

        AppModel::Platform platform;
        platform.now = [clock = clock] { return clock->now; };
        platform.elapsed = [clock = clock] { return clock->elapsed; };
        platform.sleep = [sleeps = sleeps](std::chrono::milliseconds duration, std::stop_token token) {
            return sleeps->sleep(duration, std::move(token));
        };
        platform.reachability = network;
        platform.copyText = [this](const QString &text) { copied.append(text); };

        model = std::make_unique<AppModel>(std::move(environment), settings.get(), std::move(platform));
        model->onNeedsWindow = [this] { ++windowRequests; };
    }

    ModelHarness(const ModelHarness &) = delete;
    ModelHarness &operator=(const ModelHarness &) = delete;

    // Ends the model, then every call still waiting, and lets their callers finish.
    ~ModelHarness()
    {
        model.reset();
        if (auth)
            auth->abandon();
        search->abandon();
        downloads->abandon();
        uploads->abandon();
        emailLookups->abandon();
        sleeps->calls.abandon();
        if (!QTest::qWaitFor([this] { return waiting() == 0; }, 5000))
            qWarning("calls of the fakes are still waiting");
        spin(std::chrono::milliseconds(20)); // tasks stopped before they began end on the next turns
        settings.reset();
    }

    int waiting() const
    {
        return (auth ? auth->waiting() : 0) + search->waiting() + downloads->waiting() + uploads->waiting() +
               emailLookups->waiting() + sleeps->calls.waiting();
    }

    // Waits (bounded) until the condition holds.
    static bool eventually(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }

    // The search call at `index`, once it came; null when it did not.
    GatedCall<SearchPage, SearchRequest> *searchCall(qsizetype index)
    {
        if (!eventually([&] { return search->searches.size() > index; }))
            return nullptr;
        return &search->searches.at(index);
    }

    // Answers the start-up check for a saved sign-in.
    bool answerSavedSignIn(bool saved)
    {
        if (!auth || !eventually([&] { return auth->savedSignInChecks.size() == 1; }))
            return false;
        auth->savedSignInChecks.at(0).resolve(saved);
        return eventually([&] { return model->account() != AppModel::Account::Checking; });
    }

    // Signed in at start, the recent files shown.
    bool startSignedIn(const SearchPage &recent = page({QStringLiteral("r1"), QStringLiteral("r2")}))
    {
        const auto before = search->searches.size();
        if (!answerSavedSignIn(true))
            return false;
        auto *call = searchCall(before);
        if (!call)
            return false;
        call->resolve(recent);
        return eventually([&] { return model->status().kind == AppModel::SearchStatusKind::Loaded; });
    }

    // Types the query and ends the typing pause; the search call it sends.
    GatedCall<SearchPage, SearchRequest> *type(const QString &query)
    {
        const auto before = search->searches.size();
        const auto pauses = sleeps->calls.size();
        model->setQuery(query);
        if (!eventually([&] { return sleeps->calls.size() > pauses; }))
            return nullptr;
        sleeps->wakeAll();
        return searchCall(before);
    }

    // Shows a typed search's page.
    bool show(const QString &query, const SearchPage &shown)
    {
        auto *call = type(query);
        if (!call)
            return false;
        call->resolve(shown);
        return eventually([&] { return model->status().kind == AppModel::SearchStatusKind::Loaded; });
    }
};

} // namespace Pondwick::Test
