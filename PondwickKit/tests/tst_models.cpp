/*
 * Pins down the string values, MIME types, sort orders, targets and display names that the Drive
 * model types derive from their own fields, without any network or window. Qt Test calls each slot
 * ending in _data to fill a table, then calls the slot of the same name without that ending once
 * for each row, and the row's values are fetched there by column name. The table for derived
 * targets builds its rows with one helper that gives every row the same identity, so an expected
 * "self" or "target" tells which side of a shortcut the answer came from.
 */
#include "Drive/Models.h"
#include "TestSupport.h"

#include <QtTest>

using namespace Pondwick;

class ModelsTest : public QObject {
    Q_OBJECT

private slots:
    void rawValues();
    // Qt Test pairs the two slots by name alone. If one is renamed without the other, the test
    // runs with no table and its QFETCH calls find no data.
    void derivedTargets_data();
    void derivedTargets();
    void effectiveOrder_data();
    void effectiveOrder();
    void folderDisplayName_data();
    void folderDisplayName();
};

void ModelsTest::rawValues()
{
    // List equality depends on order, so this fixes the sequence of the filters as well as the set
    // of them. A new filter has to be added here at its place.
    QCOMPARE(allCases<FileTypeFilter>(),
             (QList<FileTypeFilter>{FileTypeFilter::All, FileTypeFilter::Docs, FileTypeFilter::Sheets,
                                    FileTypeFilter::Slides, FileTypeFilter::Pdfs, FileTypeFilter::Folders}));
    QCOMPARE(rawValue(SearchMode::IndexedText), QStringLiteral("indexedText"));
    QCOMPARE(rawValue(NameSearchOrder::RecentlyChanged), QStringLiteral("recentlyChanged"));
    QCOMPARE(fromRawValue<FileTypeFilter>(QStringLiteral("docs")), std::optional(FileTypeFilter::Docs));
    // The lookup is case-sensitive: "docs" gives a filter, "Docs" gives nothing instead of falling
    // back to some default.
    QCOMPARE(fromRawValue<FileTypeFilter>(QStringLiteral("Docs")), std::nullopt);
    QCOMPARE(fromRawValue<SearchMode>(QString()), std::nullopt);
    // What requests, stored settings and logs hold, whatever the cases are called.
    QCOMPARE(Test::rawValuesOf<SearchMode>(), QStringList({"name", "indexedText"}));
    QCOMPARE(Test::rawValuesOf<FileTypeFilter>(), QStringList({"all", "docs", "sheets", "slides", "pdfs", "folders"}));
    QCOMPARE(Test::rawValuesOf<NameSearchOrder>(), QStringList({"recentlyOpened", "recentlyChanged"}));
    // The filter for all types has no list at all, which differs from an empty list. Callers have
    // to test the optional before they dereference it, as the next two lines do only for filters
    // known to have a list.
    QVERIFY(!mimeTypes(FileTypeFilter::All).has_value());
    QCOMPARE(*mimeTypes(FileTypeFilter::Pdfs), QStringList{QStringLiteral("application/pdf")});
    QCOMPARE(*mimeTypes(FileTypeFilter::Folders), QStringList{QStringLiteral("application/vnd.google-apps.folder")});
    QVERIFY(Corpus::drive(QStringLiteral("a")) == Corpus::drive(QStringLiteral("a")));
    QVERIFY(!(Corpus::drive(QStringLiteral("a")) == Corpus::drive(QStringLiteral("b"))));
    QVERIFY(Corpus::user() == Corpus::user());
}

namespace {

// The resource key is set to "self-key" on every row, so a download target that mixes the
// shortcut's own key with the target's ID would not match.
SearchResult result(const QString &mimeType, bool canDownload, std::optional<ShortcutTarget> target = std::nullopt)
{
    SearchResult r;
    r.id = QStringLiteral("self");
    r.name = QStringLiteral("Name");
    r.mimeType = mimeType;
    r.resourceKey = QStringLiteral("self-key");
    r.canDownload = canDownload;
    r.shortcutTarget = target;
    return r;
}

const QString folder = QStringLiteral("application/vnd.google-apps.folder");
const QString shortcut = QStringLiteral("application/vnd.google-apps.shortcut");
const QString pdf = QStringLiteral("application/pdf");
const QString doc = QStringLiteral("application/vnd.google-apps.document");

} // namespace

void ModelsTest::derivedTargets_data()
{
    QTest::addColumn<SearchResult>("row");
    QTest::addColumn<std::optional<QString>>("uploadFolder");
    QTest::addColumn<std::optional<DownloadTarget>>("download");

    const std::optional<QString> none;
    const std::optional<DownloadTarget> noDownload;
    const ShortcutTarget toFolder{QStringLiteral("target"), folder, std::nullopt};
    const ShortcutTarget toPdf{QStringLiteral("target"), pdf, QStringLiteral("target-key")};
    // With no MIME type for the target, it can be taken neither for a folder nor for a file, so
    // its row expects both answers to be empty.
    const ShortcutTarget toUnknown{QStringLiteral("target"), std::nullopt, std::nullopt};
    const ShortcutTarget toDoc{QStringLiteral("target"), doc, std::nullopt};

    QTest::newRow("folder") << result(folder, true) << std::optional(QStringLiteral("self")) << noDownload;
    QTest::newRow("shortcut to folder") << result(shortcut, true, toFolder) << std::optional(QStringLiteral("target"))
                                        << noDownload;
    // The download permission of the shortcut itself is false here and must not matter. The ID,
    // the key and the type all have to come from the target.
    QTest::newRow("shortcut to pdf, itself not downloadable")
        << result(shortcut, false, toPdf) << none
        << std::optional(DownloadTarget{QStringLiteral("target"), QStringLiteral("target-key"), pdf});
    QTest::newRow("shortcut, target type unknown") << result(shortcut, true, toUnknown) << none << noDownload;
    QTest::newRow("shortcut to a Google doc") << result(shortcut, true, toDoc) << none << noDownload;
    QTest::newRow("shortcut without target") << result(shortcut, true) << none << noDownload;
    // For a plain file the permission does decide: the same PDF gives no target with false and its
    // own ID and key with true.
    QTest::newRow("pdf, not downloadable") << result(pdf, false) << none << noDownload;
    QTest::newRow("pdf") << result(pdf, true) << none
                         << std::optional(DownloadTarget{QStringLiteral("self"), QStringLiteral("self-key"), pdf});
    // Permission alone is not enough, since a Google document gets no download target even with
    // the flag set to true.
    QTest::newRow("Google doc") << result(doc, true) << none << noDownload;
}

void ModelsTest::derivedTargets()
{
    QFETCH(SearchResult, row);
    QFETCH(std::optional<QString>, uploadFolder);
    QFETCH(std::optional<DownloadTarget>, download);
    QCOMPARE(row.uploadFolderID(), uploadFolder);
    // A failure here prints only the expression, not the two targets, so the row name is the clue
    // to what went wrong.
    QVERIFY(row.downloadTarget() == download);
}

void ModelsTest::effectiveOrder_data()
{
    QTest::addColumn<SearchRequest>("request");
    QTest::addColumn<std::optional<QString>>("order");

    auto recent = SearchRequest::recentlyOpened(20);
    QTest::newRow("recent") << recent << std::optional(QStringLiteral("viewedByMeTime desc"));
    // The row above already holds its own copy of the request, so this change reaches only the
    // next row. The statements therefore have to stay in this order.
    recent.orderBy = QStringLiteral("name");
    QTest::newRow("explicit wins") << recent << std::optional(QStringLiteral("name"));

    SearchRequest search;
    search.query = QStringLiteral("x");
    // Mode and name order are left untouched, so this row also fixes their defaults. Results sort
    // by the time of viewing first, and by the time of change where that is equal.
    QTest::newRow("name, recently opened")
        << search << std::optional(QStringLiteral("viewedByMeTime desc,modifiedTime desc"));
    search.nameOrder = NameSearchOrder::RecentlyChanged;
    QTest::newRow("name, recently changed") << search << std::optional(QStringLiteral("modifiedTime desc"));
    // The name order set above is still in place, yet no order is expected: it counts only while
    // searching by name.
    search.mode = SearchMode::IndexedText;
    QTest::newRow("indexed text") << search << std::optional<QString>();
}

void ModelsTest::effectiveOrder()
{
    QFETCH(SearchRequest, request);
    QFETCH(std::optional<QString>, order);
    QCOMPARE(request.effectiveOrderBy(), order);
}

void ModelsTest::folderDisplayName_data()
{
    QTest::addColumn<FolderInfo>("folderInfo");
    QTest::addColumn<QString>("shown");
    // Both conditions are needed for the longer name. The next two rows each drop one of them, the
    // flag and then the name, and get the plain name back.
    QTest::newRow("shared root named Drive") << FolderInfo{QStringLiteral("Drive"), {}, {}, true} << "Shared Drive";
    QTest::newRow("folder named Drive") << FolderInfo{QStringLiteral("Drive"), {}, {}, false} << "Drive";
    QTest::newRow("shared root, other name") << FolderInfo{QStringLiteral("Team"), {}, {}, true} << "Team";
}

void ModelsTest::folderDisplayName()
{
    QFETCH(FolderInfo, folderInfo);
    QFETCH(QString, shown);
    QCOMPARE(folderInfo.displayName(), shown);
}

QTEST_GUILESS_MAIN(ModelsTest)
#include "tst_models.moc"
