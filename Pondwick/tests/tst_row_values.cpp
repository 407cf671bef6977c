/*
 * Feeds variant maps, objects and script values to the row value readers and the row presenters,
 * and compares what comes back with typed records and literal texts. Helpers build one sample
 * result, a folder record and role-keyed fields, so a round trip can be checked against its
 * original. The presenter tests change one input after another on the same presenter, so a later
 * check relies on the inputs set before it, and signal counts run on until the spy is cleared. No
 * QML view is loaded here: the records stand for what a delegate would hand over.
 */
#include "Window/Rows/DownloadButtonPresenter.h"
#include "Window/Rows/ListRowPresenter.h"
#include "Window/Results/ResultListModel.h"
#include "Window/Rows/ResultRowPresenter.h"
#include "Window/Rows/RowValues.h"
#include "Window/Uploads/UploadListPresenter.h"
#include "Window/Uploads/UploadRowPresenter.h"
#include "support/ModelHarness.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Pondwick;
using namespace Pondwick::Test;

using DownloadState = DownloadQueue::State;
using OptionalDownload = std::optional<DownloadState>;

// Test table columns are stored by meta-type, so addColumn and QFETCH need both types declared
// before the first test that uses them.
Q_DECLARE_METATYPE(Pondwick::SearchResult)
Q_DECLARE_METATYPE(OptionalDownload)

// The values QML hands the row presenters read back as the model gave them, and the presenters'
// outputs following their inputs.
// An upload list delegate's model data: its fields change in place.
class UploadRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name NOTIFY nameChanged)
    Q_PROPERTY(QVariant state MEMBER state NOTIFY stateChanged)
    Q_PROPERTY(QVariant webViewURL MEMBER webViewURL NOTIFY webViewURLChanged)

public:
    // Writing through setProperty emits the notify signal when the value differs; assigning the
    // member directly emits nothing. The tests use both, so a direct assignment has to come before
    // the record is handed to a presenter.
    QString name;
    // Starts as an invalid variant, which the upload row reads as an item still waiting.
    QVariant state;
    QVariant webViewURL;

signals:
    void nameChanged();
    void stateChanged();
    void webViewURLChanged();
};

class RowValuesTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs a slot ending in _data first and then the slot it is named after, once for each
    // row added.
    void searchResultsRoundTrip_data();
    void searchResultsRoundTrip();
    void recordsFromObjectsAndScript();
    void downloadStates_data();
    void downloadStates();
    void uploadItems();
    void objectRecordsAreFollowed();
    void resultRowFollowsItsInputs();
    void downloadHintReadsTheFolderAsItIsNow();
    void listRowKinds();
    void uploadRowAndList();
};

namespace {

// The fields of a result keyed by the result list's role names, as a list delegate reads them.
QVariantMap roles(const SearchResult &result)
{
    // The list takes the harness's model by pointer. Declared first, the harness is destroyed
    // last, so the model outlives the list; the returned map is a value and needs neither.
    Pondwick::Test::ModelHarness harness;
    const ResultListModel list(harness.model.get());
    return list.fields(result);
}

// The three dates are spread on purpose around the 15 June 2026 the tests use as now: viewed that
// same day, created earlier that year, modified in an earlier year. The owner is someone else, not
// the signed-in user.
SearchResult result(const QString &mimeType, bool canDownload)
{
    SearchResult file;
    file.id = QStringLiteral("f1");
    file.name = QStringLiteral("Budget");
    file.mimeType = mimeType;
    file.canDownload = canDownload;
    file.owner = Person{QStringLiteral("Rui Costa"), false};
    file.createdTime = QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
    file.modifiedTime = QDateTime(QDate(2024, 11, 20), QTime(9, 0), Qt::UTC);
    file.viewedByMeTime = QDateTime(QDate(2026, 6, 15), QTime(9, 0), Qt::UTC);
    file.parentID = QStringLiteral("p1");
    file.webViewURL = QUrl(QStringLiteral("https://drive.google.com/file/d/f1/view"));
    file.size = 2'400'000;
    return file;
}

QVariantMap folder(const QString &name, bool withLink = true)
{
    QVariantMap record{{QStringLiteral("name"), name}, {QStringLiteral("isSharedDriveRoot"), false}};
    // Without a link the key is left out altogether, not stored as an empty URL.
    if (withLink)
        record.insert(QStringLiteral("webViewURL"),
                      QUrl(QStringLiteral("https://drive.google.com/drive/folders/") + name));
    return record;
}

// Reads whichever field is named, not just titles, as text: a bool becomes "true" or "false", and
// a missing field becomes an empty string. One list comparison thus checks number, order and value
// together, but cannot tell a missing field from an empty one.
QStringList chipTitles(const QVariantList &chips, const char *field = "title")
{
    QStringList titles;
    for (const QVariant &chip : chips)
        titles.append(chip.toMap().value(QString::fromLatin1(field)).toString());
    return titles;
}

} // namespace

// A result handed to the views as the result list's fields comes back with everything a row reads.
void RowValuesTest::searchResultsRoundTrip_data()
{
    QTest::addColumn<SearchResult>("original");
    QTest::newRow("downloadable file") << result(QStringLiteral("application/pdf"), true);
    QTest::newRow("file that cannot be downloaded") << result(QStringLiteral("application/pdf"), false);
    QTest::newRow("google document") << result(QStringLiteral("application/vnd.google-apps.document"), true);
    // A shortcut's own type says nothing of what it points to, so the target's type has to survive
    // the trip too.
    SearchResult shortcut = result(QString(SearchResult::shortcutMimeType), false);
    shortcut.shortcutTarget = ShortcutTarget{QStringLiteral("t1"), QStringLiteral("image/png"), std::nullopt};
    QTest::newRow("shortcut to a file") << shortcut;
    // The row above already holds its own copy, so changing the target here affects the sheet case
    // alone.
    shortcut.shortcutTarget->mimeType = QStringLiteral("application/vnd.google-apps.spreadsheet");
    QTest::newRow("shortcut to a sheet") << shortcut;
    // Only the id and type are set, so absent owner, dates, parent, link and size must come back
    // without failing.
    SearchResult bare;
    bare.id = QStringLiteral("f2");
    bare.mimeType = QStringLiteral("text/plain");
    QTest::newRow("nothing known") << bare;
}

void RowValuesTest::searchResultsRoundTrip()
{
    QFETCH(SearchResult, original);
    const SearchResult rebuilt = RowValues::searchResult(roles(original));
    // A fixed time, locale and time zone keep the date texts the same on any machine and day.
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    const DateText dates(FormatLocale::pinned("en_US", "UTC"));
    QCOMPARE(rebuilt.id, original.id);
    QCOMPARE(ResultRowPresenter::title(rebuilt), ResultRowPresenter::title(original));
    QCOMPARE(rebuilt.mimeType, original.mimeType);
    // Compared as displayed text and not field by field, so a difference that no text shows would
    // pass here.
    QCOMPARE(ResultRowPresenter::facts(rebuilt, true, now, dates),
             ResultRowPresenter::facts(original, true, now, dates));
    QCOMPARE(ResultRowPresenter::facts(rebuilt, false, now, dates),
             ResultRowPresenter::facts(original, false, now, dates));
    QCOMPARE(rebuilt.parentID, original.parentID);
    QCOMPARE(rebuilt.size, original.size);
    // Only whether there is a target is compared, not its contents.
    QCOMPARE(rebuilt.downloadTarget().has_value(), original.downloadTarget().has_value());
    QCOMPARE(AppModel::rowActions(rebuilt, false), AppModel::rowActions(original, false));
}

// The same record as a list delegate's object and as a script object.
void RowValuesTest::recordsFromObjectsAndScript()
{
    // A plain QObject declares none of these names, so setProperty makes them dynamic properties;
    // the reader has to find those as well as declared ones.
    QObject record;
    record.setProperty("name", QStringLiteral("Plan.txt"));
    record.setProperty("ownerName", QStringLiteral("Ana Lima"));
    record.setProperty("ownerIsMe", true);
    const SearchResult fromObject = RowValues::searchResult(QVariant::fromValue(&record));
    QCOMPARE(fromObject.name, QStringLiteral("Plan.txt"));
    QCOMPARE(fromObject.owner, std::optional(Person{QStringLiteral("Ana Lima"), true}));
    QVERIFY(!fromObject.webViewURL);

    QJSEngine engine;
    // The parentheses make the script an object literal and not a block. The kind arrives as a
    // bare number, and 0 has to mean Downloading, so reordering the enumerators would break this
    // case.
    const QJSValue state = engine.evaluate(QStringLiteral("({kind: 0, fraction: 0.25})"));
    QCOMPARE(RowValues::downloadState(QVariant::fromValue(state)), std::optional(DownloadState::downloading(0.25)));
    // The first folder's flag overrides its name, giving "Shared Drive" for 'Drive'. The second
    // leaves out both flag and link, which must read as no link.
    const QJSValue path = engine.evaluate(QStringLiteral("[{name: 'Drive', isSharedDriveRoot: true}, {name: 'F2'}]"));
    const QList<FolderInfo> folders = RowValues::folderPath(QVariant::fromValue(path));
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders.first().displayName(), QStringLiteral("Shared Drive"));
    QVERIFY(!folders.last().webViewURL);
    // An undefined size means unknown, which is kept apart from a size of zero.
    QCOMPARE(RowValues::size(QVariant::fromValue(engine.evaluate(QStringLiteral("undefined")))), std::nullopt);
    QCOMPARE(RowValues::size(QVariant::fromValue(engine.evaluate(QStringLiteral("2400000")))),
             std::optional<qint64>(2'400'000));
}

void RowValuesTest::downloadStates_data()
{
    using Kind = DownloadQueue::StateKind;
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<OptionalDownload>("state");
    // Keeps the enum's own type in the variant, where a script would give a plain number.
    const auto kind = [](Kind k) { return QVariant::fromValue(k); };
    QTest::newRow("none") << QVariantMap() << OptionalDownload();
    QTest::newRow("downloading") << QVariantMap{{"kind", kind(Kind::Downloading)}, {"fraction", 0.4}}
                                 << OptionalDownload(DownloadState::downloading(0.4));
    // A missing fraction still gives a download, one without known progress, and not a rejected
    // record.
    QTest::newRow("downloading, size unknown")
        << QVariantMap{{"kind", kind(Kind::Downloading)}} << OptionalDownload(DownloadState::downloading());
    QTest::newRow("finished") << QVariantMap{{"kind", kind(Kind::Finished)}, {"file", "/tmp/a.pdf"}}
                              << OptionalDownload(DownloadState::finished(QStringLiteral("/tmp/a.pdf")));
    QTest::newRow("finished, file unknown")
        << QVariantMap{{"kind", kind(Kind::Finished)}} << OptionalDownload(DownloadState::finished(std::nullopt));
    QTest::newRow("failed") << QVariantMap{{"kind", kind(Kind::Failed)}, {"message", "No access."}}
                            << OptionalDownload(DownloadState::failed(QStringLiteral("No access.")));
    QTest::newRow("waiting") << QVariantMap{{"kind", kind(Kind::WaitingForAccess)}}
                             << OptionalDownload(DownloadState::waitingForAccess());
    // A kind may also come as the enumerator's name, spelled exactly.
    QTest::newRow("kind by its key") << QVariantMap{{"kind", "Failed"}, {"message", "No access."}}
                                     << OptionalDownload(DownloadState::failed(QStringLiteral("No access.")));
    // A number or name that matches no kind gives no state at all, and no fallback kind.
    QTest::newRow("unknown kind") << QVariantMap{{"kind", 42}} << OptionalDownload();
    QTest::newRow("unknown key") << QVariantMap{{"kind", "paused"}} << OptionalDownload();
}

void RowValuesTest::downloadStates()
{
    QFETCH(QVariantMap, record);
    QFETCH(OptionalDownload, state);
    QCOMPARE(RowValues::downloadState(record), state);
}

void RowValuesTest::uploadItems()
{
    using Kind = UploadQueue::StateKind;
    const QVariantMap finished{{"id", "6a4b1d0e-2f43-4c8e-9d57-0b7f6c1e2a90"},
                               {"name", "Budget.pdf"},
                               {"state", QVariant::fromValue(Kind::Finished)},
                               {"webViewURL", QUrl(QStringLiteral("https://drive.google.com/file/d/d1/view"))},
                               {"destinationName", "Reports"},
                               {"isFolderDestination", true},
                               {"note", QVariant()}};
    const UploadQueue::Item item = RowValues::uploadItem(finished);
    QVERIFY(!item.id.isNull());
    QCOMPARE(item.state.kind, Kind::Finished);
    // The link sits beside the state in the record but belongs to the finished state's file once
    // read.
    QVERIFY(item.state.file && item.state.file->webViewURL);
    QCOMPARE(UploadRowPresenter::detail(item).text, QStringLiteral("Uploaded to “Reports”"));
    QVERIFY(!item.note);

    // The copy keeps "Reports" as its destination name, yet the text must say My Drive, because
    // the folder flag decides whether the name is used.
    QVariantMap uploading = finished;
    uploading.insert("state", "Uploading");
    // In floating point 0.29 × 100 comes to just under 29, so cutting off the decimals would show
    // 28%; the percentage has to be rounded.
    uploading.insert("fraction", 0.29);
    uploading.insert("isFolderDestination", false);
    QCOMPARE(UploadRowPresenter::detail(RowValues::uploadItem(uploading)).text,
             QStringLiteral("Uploading to My Drive  ·  29%"));
}

// A row's outputs follow each input, and announce only real changes.
// A record given as an object is read again when its fields change, and reads as none once gone.
void RowValuesTest::objectRecordsAreFollowed()
{
    // Held by pointer so the test can destroy the record while a row still refers to it.
    auto record = std::make_unique<UploadRecord>();
    record->setProperty("name", QStringLiteral("Plan.pdf"));
    UploadRowPresenter row;
    row.setItem(QVariant::fromValue<QObject *>(record.get()));
    QCOMPARE(row.detailText(), QStringLiteral("Waiting to upload to My Drive"));

    // Created after setItem, so it counts the field changes alone: one for the link and one for
    // the state, although the link by itself changes no text.
    QSignalSpy changed(&row, &UploadRowPresenter::inputsChanged);
    record->setProperty("webViewURL", QUrl(QStringLiteral("https://drive.google.com/file/d/u1/view")));
    record->setProperty("state", QVariant::fromValue(UploadQueue::StateKind::Finished));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(row.detailText(), QStringLiteral("Uploaded to My Drive"));
    QCOMPARE(row.controlFields().size(), 3);

    // Another record: the first one's changes no longer reach the row.
    UploadRecord other;
    other.name = QStringLiteral("Other.pdf");
    row.setItem(QVariant::fromValue<QObject *>(&other));
    changed.clear();
    record->setProperty("name", QStringLiteral("Renamed.pdf"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(row.name(), QStringLiteral("Other.pdf"));

    // A result row follows its record the same way.
    ResultRowPresenter result;
    // The upload record serves here too, since fields are looked up by name and this check needs
    // only the name.
    result.setResult(QVariant::fromValue<QObject *>(record.get()));
    QSignalSpy resultChanged(&result, &ResultRowPresenter::inputsChanged);
    record->setProperty("name", QStringLiteral("Budget.pdf"));
    QCOMPARE(resultChanged.count(), 1);
    QCOMPARE(result.titleText(), QStringLiteral("Budget.pdf"));
    // The row must notice that its record is gone and fall back to the untitled text, not read a
    // deleted object.
    record.reset();
    QCOMPARE(result.titleText(), QStringLiteral("Untitled"));
}

void RowValuesTest::resultRowFollowsItsInputs()
{
    ResultRowPresenter row;
    // Watches from before the first input: the result and the time each count once, and setting
    // hovered to the false it already holds adds nothing.
    QSignalSpy changed(&row, &ResultRowPresenter::inputsChanged);
    row.setResult(roles(result(QStringLiteral("application/pdf"), true)));
    row.setNow(QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC));
    QCOMPARE(changed.count(), 2);
    row.setIsHovered(false);
    QCOMPARE(changed.count(), 2);

    QVERIFY(row.showsIdle() && row.showsDownloadButton() && !row.showsReturnHint());
    // The path line shows before the folder names have been loaded.
    QVERIFY(row.showsPathLine() && !row.pathKnown());
    QCOMPARE(row.sizeValue(), QVariant(qint64(2'400'000)));
    row.setIsReturnTarget(true);
    QVERIFY(row.showsReturnHint());

    // Two folders give three items: a button for the one with a link, a separator, and a plain
    // name for the one without.
    row.setFolderPath(QVariantList{folder("F1"), folder("F2", false)});
    QVERIFY(row.pathKnown());
    QCOMPARE(chipTitles(row.pathItems(), "kind"), (QStringList{"button", "separator", "name"}));
    QCOMPARE(chipTitles(row.pathItems(), "accessibleName"), (QStringList{"Open folder F1", "", "F2"}));
    QCOMPARE(chipTitles(row.pathItems(), "help"), (QStringList{"Open this folder in the browser", "", ""}));
    QCOMPARE(chipTitles(row.pathItems(), "hoveredUnderline"), (QStringList{"true", "false", "false"}));

    // Selection puts the chips in place of the idle area, so the return hint goes too, although
    // the row is still the return target.
    row.setIsSelected(true);
    row.setRowAction(int(AppModel::RowAction::Download));
    QVERIFY(row.showsChips() && !row.showsDownloadButton() && !row.showsReturnHint());
    QCOMPARE(row.highlight(), 0.14);
    QCOMPARE(chipTitles(row.chipFields()), (QStringList{"Open", "Copy Link", "Download"}));
    QCOMPARE(chipTitles(row.chipFields(), "isChosen"), (QStringList{"false", "false", "true"}));
    row.setDownloadState(QVariantMap{{"kind", QVariant::fromValue(DownloadQueue::StateKind::Finished)}});
    QCOMPARE(chipTitles(row.chipFields()).last(), QStringLiteral("Show in File Manager"));

    // The row is still selected, but being a drop target outranks that: the chips give way and the
    // highlight rises from 0.14 to 0.22.
    row.setIsDropTarget(true);
    QVERIFY(row.showsUploadHere() && !row.showsChips());
    QCOMPARE(row.highlight(), 0.22);
}

// The help tag names the chosen folder while it exists, and the Downloads folder once it is gone.
void RowValuesTest::downloadHintReadsTheFolderAsItIsNow()
{
    // Set before the harness and the button exist, because the expected texts use US formatting.
    qputenv("LC_ALL", "en_US.UTF-8");
    QTemporaryDir home;
    // The folder must really exist on disk, since the hint names it only while it does.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Reports")));
    const QString reports = home.filePath(QStringLiteral("Reports"));
    ModelHarness h({.chosenFolder = reports});
    h.settings->setDownloadPlace(AppSettings::DownloadPlace::ChosenFolder);

    DownloadButtonPresenter button;
    button.setSize(qint64(2'400'000));
    button.setSettings(h.settings.get());
    QCOMPARE(button.hintText(), QStringLiteral("Download to the folder “Reports” (2.4 MB). Shortcut: Ctrl+Return."));
    QSignalSpy changed(&button, &DownloadButtonPresenter::inputsChanged);
    h.settings->setDownloadPlace(AppSettings::DownloadPlace::Ask);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(button.hintText(),
             QStringLiteral("Download and choose where to save it (2.4 MB). Shortcut: Ctrl+Return."));
    // Second announcement, after the switch to Ask. Removing the folder below announces nothing,
    // so the hover is the third and is what makes the tag be read again.
    h.settings->setDownloadPlace(AppSettings::DownloadPlace::ChosenFolder);

    QVERIFY(QDir(reports).removeRecursively());
    button.setIsHovered(true); // the pointer arrives: the tag is read again
    QCOMPARE(changed.count(), 3);
    QCOMPARE(button.hintText(), QStringLiteral("Download to the Downloads folder (2.4 MB). Shortcut: Ctrl+Return."));
    QCOMPARE(button.iconFields().value("kind").toString(), QStringLiteral("symbol"));
    QCOMPARE(button.iconFields().value("symbol").toString(), QStringLiteral("arrow.down.circle"));
    // A color stores its alpha at limited precision, so whole percents are compared and not the
    // raw fraction.
    QCOMPARE(qRound(button.iconFields().value("color").value<QColor>().alphaF() * 100), 95);

    button.setState(
        QVariantMap{{"kind", QVariant::fromValue(DownloadQueue::StateKind::Downloading)}, {"fraction", 0.29}});
    QCOMPARE(button.accessibleValue(), QStringLiteral("29 percent"));
    QCOMPARE(button.iconFields().value("kind").toString(), QStringLiteral("ring"));
}

void RowValuesTest::listRowKinds()
{
    ListRowPresenter row;
    // The shortcut counts from one: the action at index 5 gets Ctrl+6.
    row.setAction(QuickAction::allForQml().at(5));
    QVERIFY(row.showsKeyHint() && !row.showsActionHint());
    QCOMPARE(row.hintText(), QStringLiteral("Ctrl+6"));
    QCOMPARE(row.accessibleHint(), QStringLiteral("Shortcut: Ctrl+6"));
    row.setIsSelected(true);
    QVERIFY(row.showsActionHint());
    QCOMPARE(row.hintText(), QStringLiteral("Open"));
    QCOMPARE(row.highlight(), 0.14);

    row.setKind(ListRowPresenter::Kind::BrowserSearch);
    // Asking for a divider is not enough: a selected row hides it, and it appears once the
    // selection ends.
    row.setShowsDivider(true);
    QVERIFY(!row.divider());
    row.setIsSelected(false);
    QVERIFY(row.divider());
    QCOMPARE(row.hintText(), QStringLiteral("Ctrl+Shift+Return"));
    QCOMPARE(row.accessibleHint(), QStringLiteral("Shortcut: Ctrl+Shift+Return"));

    // The divider is still asked for, but this kind shows neither divider nor hints.
    row.setKind(ListRowPresenter::Kind::LoadMore);
    row.setTitle(QStringLiteral("Load More Results"));
    QVERIFY(!row.divider() && !row.showsKeyHint() && !row.showsActionHint());
    // Loading replaces the title set above, and the accessible name leaves out the ellipsis.
    row.setIsLoading(true);
    QCOMPARE(row.text(), QStringLiteral("Loading…"));
    QCOMPARE(row.accessibleName(), QStringLiteral("Loading"));
    QCOMPARE(row.accessibleHint(), QString());
}

void RowValuesTest::uploadRowAndList()
{
    UploadRowPresenter row;
    row.setItem(QVariantMap{{"state", QVariant::fromValue(UploadQueue::StateKind::Failed)}, {"message", "Stopped."}});
    QCOMPARE(row.detailText(), QStringLiteral("Stopped."));
    QVERIFY(row.detailIsWarning());
    const QVariantMap retry = row.controlFields().first().toMap();
    QCOMPARE(retry.value("action").toString(), QStringLiteral("retry"));
    QCOMPARE(qRound(retry.value("color").value<QColor>().alphaF() * 100), 70);
    QCOMPARE(qRound(retry.value("hoveredColor").value<QColor>().alphaF() * 100), 95);

    UploadListPresenter list;
    QSignalSpy changed(&list, &UploadListPresenter::countChanged);
    // The repeated count must not announce again.
    list.setCount(5);
    list.setCount(5);
    QCOMPARE(changed.count(), 1);
    // The height stops at four rows of 58, 4 × 58 = 232, so the fifth row is reached by scrolling.
    QCOMPARE(list.height(), 232.0);
    QVERIFY(list.scrolls());
}

QTEST_MAIN(RowValuesTest)
#include "tst_row_values.moc"
