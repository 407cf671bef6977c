/*
 * Checks FolderPathResolver, which turns a folder id into the list of folders from the top down to
 * it by asking the service for one parent after another. FakeFolders plays the service and records
 * each id it is asked for, so caching and sharing of lookups can be read from counts and order.
 * Its gated mode holds lookups open, which lets a test start more paths or call reset() while they
 * are in flight. Test::await() runs a path to its result or rethrows its error.
 */
#include "Drive/DriveSearchError.h"
#include "Drive/FolderPathResolver.h"
#include "TestSupport.h"

#include <QtTest>

using namespace Pondwick;

namespace {

// Folders by id; every lookup recorded. Gated lookups wait until the test opens them.
class FakeFolders : public DriveSearchService {
public:
    QHash<QString, FolderInfo> folders;
    // Ids whose lookup throws offline(). That is distinct from an id absent from folders, whose
    // lookup succeeds with nullopt.
    QSet<QString> failing;
    bool gated = false;
    QStringList asked;
    // Lookups held open, oldest first. The list holds a copy of the gate the lookup waits on, and
    // resolving that copy releases the lookup, so copies share one result.
    QList<QPair<QString, SharedResult<std::optional<FolderInfo>>>> pending;

    QCoro::Task<SearchPage> search(SearchRequest, std::stop_token) override { co_return SearchPage::empty(); }

    QCoro::Task<std::optional<FolderInfo>> folder(QString id, std::stop_token token) override
    {
        // Recorded before anything can fail or wait, so failed and held lookups count too.
        asked.append(id);
        if (failing.contains(id))
            throw DriveSearchError::offline();
        if (gated) {
            SharedResult<std::optional<FolderInfo>> gate;
            pending.append({id, gate});
            // Passing the token on lets a stop end the wait. The reset test depends on that.
            co_return co_await gate.wait(token);
        }
        co_return answer(id);
    }

    std::optional<FolderInfo> answer(const QString &id) const
    {
        return folders.contains(id) ? std::optional(folders.value(id)) : std::nullopt;
    }

    void openAll()
    {
        // The list is emptied before any gate is resolved. A released lookup may make the resolver
        // ask for the parent, which appends to pending and would disturb a loop over it. Such new
        // lookups wait for the next call.
        for (auto &[id, gate] : std::exchange(pending, {}))
            gate.resolve(answer(id));
    }

    // f1 (top) ... f<count>, each the parent of the next.
    void chain(int count)
    {
        // The id doubles as the name, and only f1 has no parent. chain(3) gives f1, f2 under f1
        // and f3 under f2, while chain(0) adds nothing.
        for (int i = 1; i <= count; ++i)
            folders.insert(name(i), FolderInfo{name(i), i > 1 ? std::optional(name(i - 1)) : std::nullopt, {}, false});
    }
    static QString name(int i) { return QStringLiteral("f%1").arg(i); }
};

QStringList names(const QList<FolderInfo> &path)
{
    QStringList list;
    for (const auto &info : path)
        list.append(info.name);
    return list;
}

} // namespace

class FolderResolverTest : public QObject {
    Q_OBJECT

private slots:
    void paths_data();
    void paths();
    void cachedPathAsksNothing();
    void concurrentPathsShareLookups();
    void cacheEmptiesAtTheLimit();
    void errorsAreNotCached();
    void resetForgetsAndStopsLookups();
    void lookupFinishingAfterResetIsDropped();
};

void FolderResolverTest::paths_data()
{
    QTest::addColumn<int>("chainLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("lookups");

    QStringList nearest30;
    // With a depth of 30 the path from f40 keeps the folders nearest the start, f11 to f40 (40 -
    // 30 + 1 = 11). The walk also stops there, so 30 lookups are made and not 40.
    for (int i = 11; i <= 40; ++i)
        nearest30.append(FakeFolders::name(i));
    QTest::newRow("top of the drive") << 1 << "f1" << 30 << QStringList{"f1"} << 1;
    QTest::newRow("three levels") << 3 << "f3" << 30 << QStringList{"f1", "f2", "f3"} << 3;
    QTest::newRow("40 levels, depth 30") << 40 << "f40" << 30 << nearest30 << 30;
    // It takes one lookup to learn that the folder is missing. Depth 0, in the next row, must not
    // ask at all.
    QTest::newRow("missing folder ends the path") << 0 << "gone" << 30 << QStringList{} << 1;
    QTest::newRow("depth 0") << 3 << "f3" << 0 << QStringList{} << 0;
}

void FolderResolverTest::paths()
{
    QFETCH(int, chainLength);
    QFETCH(QString, start);
    QFETCH(int, maxDepth);
    QFETCH(QStringList, expected);
    QFETCH(int, lookups);
    auto service = std::make_shared<FakeFolders>();
    service->chain(chainLength);
    FolderPathResolver resolver(service, 1000, maxDepth);
    QCOMPARE(names(Test::await(resolver.path(start))), expected);
    // Counted before the loops below are resolved, since those add lookups of their own.
    QCOMPARE(service->asked.size(), lookups);

    // A folder that is its own parent, and a loop of two.
    service->folders.insert("self", FolderInfo{"self", QStringLiteral("self"), {}, false});
    service->folders.insert("a", FolderInfo{"a", QStringLiteral("b"), {}, false});
    service->folders.insert("b", FolderInfo{"b", QStringLiteral("a"), {}, false});
    // The loop of two needs room for both folders, so the depth 0 row skips this. From "a" the
    // walk goes to b and then meets a again, where it ends. Listed top first, that is b, a.
    if (maxDepth > 2) {
        QCOMPARE(names(Test::await(resolver.path("self"))), QStringList{"self"});
        QCOMPARE(names(Test::await(resolver.path("a"))), QStringList({"b", "a"}));
    }
}

void FolderResolverTest::cachedPathAsksNothing()
{
    auto service = std::make_shared<FakeFolders>();
    service->chain(5);
    FolderPathResolver resolver(service, 1000, 30);
    Test::await(resolver.path("f5"));
    Test::await(resolver.path("gone")); // a missing folder is remembered as missing
    // Six by now: f5 to f1 and "gone". The three paths below must add none, f3 included, because
    // each folder on the way to f5 was cached by itself.
    const auto asked = service->asked.size();
    QCOMPARE(names(Test::await(resolver.path("f5"))), QStringList({"f1", "f2", "f3", "f4", "f5"}));
    QCOMPARE(names(Test::await(resolver.path("f3"))), QStringList({"f1", "f2", "f3"}));
    QVERIFY(Test::await(resolver.path("gone")).isEmpty());
    QCOMPARE(service->asked.size(), asked);
}

void FolderResolverTest::concurrentPathsShareLookups()
{
    auto service = std::make_shared<FakeFolders>();
    service->chain(3);
    service->folders.insert("x", FolderInfo{"x", QStringLiteral("f3"), {}, false});
    service->folders.insert("y", FolderInfo{"y", QStringLiteral("f3"), {}, false});
    service->gated = true;
    FolderPathResolver resolver(service, 1000, 30);
    // Twenty rows in one folder, and two sibling folders, all at once.
    std::vector<QCoro::Task<QList<FolderInfo>>> paths;
    // A QCoro task runs as soon as it is called, up to its first real wait, so all 22 paths are
    // under way before any gate opens.
    for (int i = 0; i < 20; ++i)
        paths.push_back(resolver.path("f3"));
    paths.push_back(resolver.path("x"));
    paths.push_back(resolver.path("y"));
    // Each round releases one level: first f3, x and y, then f2, then f1. The limit of five rounds
    // keeps a resolver that goes on asking from looping here forever.
    for (int round = 0; round < 5 && !service->pending.isEmpty(); ++round) {
        service->openAll();
        Test::spin(std::chrono::milliseconds(20));
    }
    // The first 20 paths end at f3 and have three folders; x and y add themselves and have four.
    for (std::size_t i = 0; i < paths.size(); ++i)
        QCOMPARE(Test::await(paths[i]).size(), i < 20 ? 3 : 4);
    QCOMPARE(service->asked.count("f3"), 1);
    QCOMPARE(service->asked.count("f2"), 1);
    QCOMPARE(service->asked.count("f1"), 1);
    // One lookup each for f3, f2, f1, x and y.
    QCOMPARE(service->asked.size(), 5);
}

void FolderResolverTest::cacheEmptiesAtTheLimit()
{
    auto service = std::make_shared<FakeFolders>();
    for (int i = 0; i < 1001; ++i)
        service->folders.insert(QString::number(i), FolderInfo{QString::number(i), std::nullopt, {}, false});
    FolderPathResolver resolver(service, 1000, 30);
    // These folders have no parent, so each path adds exactly one entry and the cache ends up
    // filled to its limit of 1000.
    for (int i = 0; i < 1000; ++i)
        Test::await(resolver.path(QString::number(i)));
    QCOMPARE(resolver.cachedCount(), 1000);
    // The 1001st folder finds the cache full. Everything is dropped and only the new entry
    // remains, so folder "0" has to be looked up a second time.
    Test::await(resolver.path("1000"));
    QCOMPARE(resolver.cachedCount(), 1);
    Test::await(resolver.path("0"));
    QCOMPARE(service->asked.count("0"), 2);
}

void FolderResolverTest::errorsAreNotCached()
{
    auto service = std::make_shared<FakeFolders>();
    service->chain(3);
    service->failing.insert("f2");
    FolderPathResolver resolver(service, 1000, 30);
    // f3 is found, then the lookup of its parent fails and the error ends the whole path.
    QVERIFY_THROWS_EXCEPTION(DriveSearchError, Test::await(resolver.path("f3")));
    service->failing.clear();
    QCOMPARE(names(Test::await(resolver.path("f3"))), QStringList({"f1", "f2", "f3"}));
    QCOMPARE(service->asked, QStringList({"f3", "f2", "f2", "f1"})); // f3 stayed cached, f2 asked again
}

void FolderResolverTest::resetForgetsAndStopsLookups()
{
    auto service = std::make_shared<FakeFolders>();
    service->chain(2);
    FolderPathResolver resolver(service, 1000, 30);
    Test::await(resolver.path("f2"));
    resolver.reset();
    QCOMPARE(resolver.cachedCount(), 0);
    Test::await(resolver.path("f2"));
    QCOMPARE(service->asked, QStringList({"f2", "f1", "f2", "f1"}));

    // A waiter of a lookup stopped by reset() gets what that lookup ends with.
    service->gated = true;
    // Empties the cache again. With f2 still cached, the next path would not ask and no lookup
    // would be pending to stop.
    resolver.reset();
    auto waiting = resolver.path("f2");
    QTRY_COMPARE(service->pending.size(), 1);
    resolver.reset();
    QVERIFY_THROWS_EXCEPTION(CancellationError, Test::await(waiting));
}

void FolderResolverTest::lookupFinishingAfterResetIsDropped()
{
    // A lookup that cannot be stopped finishes after reset() while a newer lookup of the same
    // folder runs: it caches nothing and leaves the newer lookup in flight.
    class Stubborn : public FakeFolders {
    public:
        QCoro::Task<std::optional<FolderInfo>> folder(QString id, std::stop_token) override
        {
            asked.append(id);
            SharedResult<std::optional<FolderInfo>> gate;
            pending.append({id, gate});
            co_return co_await gate.wait(); // ignores the stop
        }
    };
    auto service = std::make_shared<Stubborn>();
    service->folders.insert("top", FolderInfo{"old name", std::nullopt, {}, false});
    FolderPathResolver resolver(service, 1000, 30);
    auto first = resolver.path("top");
    // Needs no event loop: the lookup has started by the time path() returns.
    QCOMPARE(service->pending.size(), 1);
    resolver.reset();
    service->folders.insert("top", FolderInfo{"new name", std::nullopt, {}, false});
    // Must start a lookup of its own. Joining the one from before reset() would bring back the old
    // name.
    auto second = resolver.path("top");
    auto third = resolver.path("top"); // joins the second lookup
    QCOMPARE(service->pending.size(), 2);

    // The gates are in order of asking, so the first belongs to the lookup from before reset(). It
    // is resolved by hand because answer() would already give the new name.
    auto [oldID, oldGate] = service->pending.takeFirst();
    oldGate.resolve(FolderInfo{"old name", std::nullopt, {}, false});
    // The old waiter still receives its own result, although that result no longer enters the
    // cache.
    QCOMPARE(names(Test::await(first)), QStringList{"old name"});
    QCOMPARE(resolver.cachedCount(), 0);

    service->openAll();
    QCOMPARE(names(Test::await(second)), QStringList{"new name"});
    QCOMPARE(names(Test::await(third)), QStringList{"new name"});
    QCOMPARE(names(Test::await(resolver.path("top"))), QStringList{"new name"});
    // Two lookups serve four paths: the third joined the second lookup, and the last was answered
    // from the cache.
    QCOMPARE(service->asked.size(), 2);
}

QTEST_GUILESS_MAIN(FolderResolverTest)
#include "tst_folder_resolver.moc"
