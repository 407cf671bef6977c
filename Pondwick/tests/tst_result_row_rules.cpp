/*
 * Checks the rules that turn a file and its state into what its row shows: title, facts line,
 * folder path, width of each path item, chosen action, trailing area and chips. The rules are
 * called as plain functions, with the time, the date format and the row's state passed in, so no
 * window or model is built. Most tests pair a _data function that lists the cases with a function
 * that runs one of them. Path lines and chips are first rendered as short text, so a whole row can
 * be compared with one readable string.
 */
#include "Window/Rows/ResultRowRules.h"
#include "Window/Rows/RowHighlight.h"
#include "support/GlyphText.h"

#include <QtTest>

using namespace Pondwick;
using Test::colourName;
using Test::glyphText;

using RowAction = AppModel::RowAction;
using DownloadState = DownloadQueue::State;
using Trailing = ResultRowRules::Trailing;
using OptionalDownload = std::optional<DownloadState>;

// Lets these types travel through the test tables as columns. The macro specialises a template in
// the global namespace, so it has to stand outside any other.
Q_DECLARE_METATYPE(Pondwick::SearchResult)
Q_DECLARE_METATYPE(OptionalDownload)
Q_DECLARE_METATYPE(QList<Pondwick::FolderInfo>)

// What a result row decides of a file, with ICU pinned to US English in UTC and an injected now.
class ResultRowRulesTest : public QObject {
    Q_OBJECT

private slots:
    void titles();
    void facts_data();
    void facts();
    void factsFollowTheClock();
    void pathLine_data();
    void pathLine();
    void pathWidths_data();
    void pathWidths();
    void chosenAction_data();
    void chosenAction();
    void trailingArea_data();
    void trailingArea();
    void chips_data();
    void chips();
    void chipOpens_data();
    void chipOpens();
};

namespace {

// Noon in the middle of 2026 leaves room on both sides: a few hours back is still the same day,
// and the dates in March and April fall in the same year.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-15T12:00:00Z"), Qt::ISODate);
// Built on first use and shared by the tests. The pinned locale and zone keep the expected texts
// the same on every machine.
const DateText &usEnglish()
{
    static const DateText dates(FormatLocale::pinned("en_US", "UTC"));
    return dates;
}

// The texts passed in end in Z, so the result is in UTC like now.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

const QUrl link(QStringLiteral("https://drive.google.com/file/d/f1/view"));

// With no arguments this gives a PDF with a link, no owner and no dates, so a case names just what
// it changes.
SearchResult file(std::optional<Person> owner = {}, std::optional<QDateTime> created = {},
                  std::optional<QDateTime> modified = {}, std::optional<QDateTime> viewed = {}, bool hasLink = true,
                  bool downloadable = true)
{
    SearchResult result;
    result.id = QStringLiteral("f1");
    result.name = QStringLiteral("Budget.pdf");
    // The flag changes only the MIME type, while canDownload stays true in both cases. The rules
    // therefore have to see from the type that a Google document cannot be downloaded as it is.
    result.mimeType =
        downloadable ? QStringLiteral("application/pdf") : QStringLiteral("application/vnd.google-apps.document");
    result.canDownload = true;
    result.owner = std::move(owner);
    result.createdTime = std::move(created);
    result.modifiedTime = std::move(modified);
    result.viewedByMeTime = std::move(viewed);
    if (hasLink)
        result.webViewURL = link;
    return result;
}

// The flag, not the name, makes the facts line say "You"; a colleague is shown by name.
const Person me{QStringLiteral("Ana Lima"), true};
const Person colleague{QStringLiteral("Rui Costa"), false};

// Folders are named from F1 at the root downwards, each with its own link. A count of 0 gives an
// empty path.
QList<FolderInfo> folders(int count)
{
    QList<FolderInfo> path;
    for (int i = 1; i <= count; ++i) {
        FolderInfo folder;
        folder.name = QStringLiteral("F%1").arg(i);
        folder.webViewURL = QUrl(QStringLiteral("https://drive.google.com/drive/folders/f%1").arg(i));
        path.append(folder);
    }
    return path;
}

// A path line as text: "[F1]" a folder button, "F1" a plain name, "…(F2 › F3)" the gap and its help.
QString render(const QList<ResultRowRules::PathItem> &items)
{
    QStringList parts;
    for (const auto &item : items) {
        // The kind alone decides the form, so a folder that wrongly became a button shows up as
        // brackets in the compared text.
        switch (item.kind) {
        case ResultRowRules::PathItem::Kind::gap:
            parts.append(item.text + QLatin1Char('(') + item.help + QLatin1Char(')'));
            break;
        case ResultRowRules::PathItem::Kind::name:
            parts.append(item.text);
            break;
        case ResultRowRules::PathItem::Kind::button:
            parts.append(QLatin1Char('[') + item.text + QLatin1Char(']'));
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

// A chip as text: its title, "*" when chosen (with the hint), "+" when it keeps its title open,
// and its glyph.
QString render(const ResultRowRules::Chip &chip)
{
    QString text = chip.title;
    // A chosen chip gets a plain "*" only with exactly this hint, and "*?" with another or none.
    // An unchosen chip that has a hint gets "?". The expected texts contain no question mark, so
    // they also prove that hints appear on the chosen chip and nowhere else.
    if (chip.isChosen)
        text += chip.accessibilityHint == QLatin1String("Return runs this action") ? QStringLiteral("*")
                                                                                   : QStringLiteral("*?");
    else if (!chip.accessibilityHint.isEmpty())
        text += QStringLiteral("?");
    if (chip.showsTitle)
        text += QLatin1Char('+');
    // A chip with a download icon is described by that icon alone; its symbol and colour are left
    // out of the text.
    if (chip.downloadIcon)
        return text + QLatin1Char(' ') + glyphText(*chip.downloadIcon);
    return text + QLatin1Char(' ') + chip.symbol + QLatin1Char(' ') + colourName(chip.color);
}

} // namespace

void ResultRowRulesTest::titles()
{
    SearchResult result = file();
    QCOMPARE(ResultRowRules::title(result), QStringLiteral("Budget.pdf"));
    // The same file is used again with its name cleared, so only the missing name can cause the
    // other title.
    result.name.clear();
    QCOMPARE(ResultRowRules::title(result), QStringLiteral("Untitled"));
}

void ResultRowRulesTest::facts_data()
{
    QTest::addColumn<SearchResult>("result");
    QTest::addColumn<bool>("showsOpenedTime");
    QTest::addColumn<QString>("expected");
    // March and April lie in the same year as now and are written without a year, while the 2024
    // date must carry one.
    const QDateTime march = at("2026-03-05T09:00:00Z");
    const QDateTime april = at("2026-04-02T16:30:00Z");
    const QDateTime earlier = at("2024-11-20T10:00:00Z");
    const QDateTime threeHoursAgo = now.addSecs(-3 * 3600);

    QTest::newRow("you, this year, link")
        << file(me, march, april) << false << "You  ·  Created Mar 5  ·  Modified Apr 2";
    // The year is decided for each date by itself: March stays short although the modified date
    // beside it shows 2024.
    QTest::newRow("modified in another year")
        << file(me, march, earlier) << false << "You  ·  Created Mar 5  ·  Modified Nov 20, 2024";
    QTest::newRow("named owner, other years, no link")
        << file(colleague, at("2023-03-05T09:00:00Z"), earlier, {}, false) << false
        << "Rui Costa  ·  Created Mar 5, 2023  ·  Modified Nov 20, 2024  ·  No link";
    QTest::newRow("no owner") << file({}, march, april) << false << "Created Mar 5  ·  Modified Apr 2";
    // With showsOpenedTime set, the opening time takes the place of the created date; the other
    // facts keep their positions.
    QTest::newRow("start view: opened") << file(me, march, april, threeHoursAgo) << true
                                        << "You  ·  Opened 3 hours ago  ·  Modified Apr 2";
    QTest::newRow("start view: opened yesterday, no link")
        << file(colleague, march, april, now.addDays(-1), false) << true
        << "Rui Costa  ·  Opened yesterday  ·  Modified Apr 2  ·  No link";
    // The flag alone is not enough. Without an opening time the line falls back to the created
    // date.
    QTest::newRow("start view without an opening time")
        << file(me, march, april) << true << "You  ·  Created Mar 5  ·  Modified Apr 2";
    QTest::newRow("search results never show the opening time")
        << file(me, march, april, threeHoursAgo) << false << "You  ·  Created Mar 5  ·  Modified Apr 2";
    QTest::newRow("opened, nothing else") << file({}, {}, {}, threeHoursAgo) << true << "Opened 3 hours ago";
    QTest::newRow("owner without dates or link") << file(me, {}, {}, {}, false) << false << "You  ·  No link";
    // With nothing before it, the last fact has no separator in front.
    QTest::newRow("only no link") << file({}, {}, {}, {}, false) << false << "No link";
    // Having a link adds no text, so a file with no owner and no dates gives an empty line and not
    // a stray separator.
    QTest::newRow("empty") << file() << false << "";
}

void ResultRowRulesTest::facts()
{
    QFETCH(SearchResult, result);
    QFETCH(bool, showsOpenedTime);
    QFETCH(QString, expected);
    // Now is passed in, so the relative times depend on the case and not on when the test runs.
    QCOMPARE(ResultRowRules::facts(result, showsOpenedTime, now, usEnglish()), expected);
}

// The same row read against a later now: relative times and the current year move with it.
void ResultRowRulesTest::factsFollowTheClock()
{
    // Opened at 09:00, with now at 12:00. The modified time is left out to keep the expected line
    // short.
    const SearchResult result = file(me, at("2026-03-05T09:00:00Z"), {}, now.addSecs(-3 * 3600));
    QCOMPARE(ResultRowRules::facts(result, true, now, usEnglish()), QStringLiteral("You  ·  Opened 3 hours ago"));
    QCOMPARE(ResultRowRules::facts(result, true, now.addSecs(2 * 3600), usEnglish()),
             QStringLiteral("You  ·  Opened 5 hours ago"));
    // 27 hours after the opening the text has changed from hours to a day word.
    QCOMPARE(ResultRowRules::facts(result, true, now.addDays(1), usEnglish()),
             QStringLiteral("You  ·  Opened yesterday"));
    // The first instant of 2027 in UTC is enough to turn 2026 into another year. The opening time
    // is switched off here so that the created date shows.
    QCOMPARE(ResultRowRules::facts(result, false, at("2027-01-01T00:00:00Z"), usEnglish()),
             QStringLiteral("You  ·  Created Mar 5, 2026"));
}

void ResultRowRulesTest::pathLine_data()
{
    QTest::addColumn<QList<FolderInfo>>("path");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("unknown") << QList<FolderInfo>() << "" << QStringList();
    // Five is the most that is shown whole.
    QTest::newRow("five folders, whole") << folders(5) << "[F1] [F2] [F3] [F4] [F5]" << QStringList();
    // One folder too many hides two, because the gap takes a place of its own: the root, the gap
    // and the last three make five. With eight folders the same five places leave four hidden.
    QTest::newRow("six folders") << folders(6) << "[F1] …(F2 › F3) [F4] [F5] [F6]" << QStringList{"F2", "F3"};
    QTest::newRow("eight folders") << folders(8) << "[F1] …(F2 › F3 › F4 › F5) [F6] [F7] [F8]"
                                   << QStringList{"F2", "F3", "F4", "F5"};

    QList<FolderInfo> shared = folders(6);
    // Two roots carry the name "Drive" so that both places are covered: the first is a button, the
    // second falls into the gap and is seen in its help text. The hidden list still holds "Drive",
    // since the replacement is made for display and the folder itself is unchanged.
    shared[0].name = QStringLiteral("Drive");
    shared[0].isSharedDriveRoot = true;
    shared[1].isSharedDriveRoot = true;
    shared[1].name = QStringLiteral("Drive");
    QTest::newRow("shared drive root named Drive")
        << shared << "[Shared Drive] …(Shared Drive › F3) [F4] [F5] [F6]" << QStringList{"Drive", "F3"};
    QList<FolderInfo> ordinary = folders(2);
    // The first folder leaves the shared drive mark unset and the second sets it to false. Both
    // must keep the name "Drive".
    ordinary[0].name = QStringLiteral("Drive");
    ordinary[1].name = QStringLiteral("Drive");
    ordinary[1].isSharedDriveRoot = false;
    QTest::newRow("ordinary folder named Drive") << ordinary << "[Drive] [Drive]" << QStringList();
    QList<FolderInfo> team = folders(1);
    team[0].name = QStringLiteral("Team");
    // A shared drive with a name of its own keeps it; only the name "Drive" is replaced.
    team[0].isSharedDriveRoot = true;
    QTest::newRow("shared drive root with its own name") << team << "[Team]" << QStringList();

    QList<FolderInfo> noLinks = folders(3);
    // Without an address there is nothing to open, so the middle folder becomes a plain name while
    // its neighbours stay buttons.
    noLinks[1].webViewURL.reset();
    QTest::newRow("folder without a web page is plain text") << noLinks << "[F1] F2 [F3]" << QStringList();
}

void ResultRowRulesTest::pathLine()
{
    QFETCH(QList<FolderInfo>, path);
    QFETCH(QString, line);
    QFETCH(QStringList, hidden);
    QCOMPARE(render(ResultRowRules::pathLine(path)), line);
    QStringList hiddenNames;
    // The names come from the folders themselves and not from the line, so they are the names
    // before any replacement for display.
    for (const FolderInfo &folder : ResultRowRules::hiddenFolders(path, ResultRowRules::maxFolders))
        hiddenNames.append(folder.name);
    QCOMPARE(hiddenNames, hidden);
    // The segments keep the folders themselves, root first, the gap as an empty entry.
    const auto segments = ResultRowRules::pathSegments(path, ResultRowRules::maxFolders);
    // Three folders give three segments and eight give five, since the whole gap counts as one
    // segment.
    QCOMPARE(segments.size(), std::min<qsizetype>(path.size(), ResultRowRules::maxFolders));
    // An empty path has no first or last element to read, so those checks are skipped for it.
    if (!path.isEmpty()) {
        QCOMPARE(segments.first(), std::optional(path.first()));
        QCOMPARE(segments.last(), std::optional(path.last()));
    }
}

void ResultRowRulesTest::pathWidths_data()
{
    // Items as the path line holds them: folder names (which may be cut) between separators and a
    // gap (which keep their width); widths in points, 5 points between items.
    QTest::addColumn<QList<double>>("natural");
    // One flag for each width, at the same position: true for a name that may be cut, false for a
    // separator or the gap.
    QTest::addColumn<QList<bool>>("shrinks");
    QTest::addColumn<double>("available");
    QTest::addColumn<QList<double>>("widths");
    // The names stand at positions 0, 4, 6, 8 and 10. Position 2 is the gap, and the other five
    // are separators.
    const QList<bool> fiveFolders{true, false, false, false, true, false, true, false, true, false, true};
    const QList<double> fiveNatural{80, 8, 10, 8, 110, 8, 40, 8, 45, 8, 200};
    // 575 uncut: 475 of names, 50 of gap and separators, 50 of spacing.
    QTest::newRow("room for every name") << fiveNatural << fiveFolders << 600.0 << fiveNatural;
    // The limit itself still counts as enough, so nothing is cut at 575.
    QTest::newRow("exactly enough room") << fiveNatural << fiveFolders << 575.0 << fiveNatural;
    // 449 less 100 for fixed items and spacing leaves 349, a share of 69.8 for each of five names.
    // 40 and 45 fit and are set aside, leaving 264 for three, or 88 each. Now 80 fits too, and the
    // last two get 184 / 2 = 92.
    QTest::newRow("short names stay whole, long ones share the rest")
        << fiveNatural << fiveFolders << 449.0 << QList<double>{80, 8, 10, 8, 92, 8, 40, 8, 45, 8, 92};
    // 150 less 100 leaves 50 for five names, so each gets 10; even the shortest name, at 40, is
    // over its share.
    QTest::newRow("every name cut to an equal share")
        << fiveNatural << fiveFolders << 150.0 << QList<double>{10, 8, 10, 8, 10, 8, 10, 8, 10, 8, 10};
    // The fixed items and the spacing alone need 100, so the names get 0 and not a negative width.
    // The fixed items keep their size even though the line is then wider than the room given.
    QTest::newRow("no room at all") << fiveNatural << fiveFolders << 20.0
                                    << QList<double>{0, 8, 10, 8, 0, 8, 0, 8, 0, 8, 0};
    // Rounding applies to names and fixed items alike and never goes down, since a text given less
    // than its natural width would be cut: 40.2 becomes 41 and 7.5 becomes 8.
    QTest::newRow("fractions round up to whole points")
        << QList<double>{40.2, 7.5} << QList<bool>{true, false} << 100.0 << QList<double>{41, 8};
    // No items means no names to share the room between, and the result is empty as well.
    QTest::newRow("empty line") << QList<double>() << QList<bool>() << 100.0 << QList<double>();
}

// A name that fits its share of the line stays whole; only the longer ones are cut.
void ResultRowRulesTest::pathWidths()
{
    QFETCH(QList<double>, natural);
    QFETCH(QList<bool>, shrinks);
    QFETCH(double, available);
    QFETCH(QList<double>, widths);
    // The result has one width for each input, in the same order, including the items that were
    // not cut.
    QCOMPARE(ResultRowRules::fitPathWidths(natural, shrinks, available), widths);
}

void ResultRowRulesTest::chosenAction_data()
{
    QTest::addColumn<SearchResult>("result");
    QTest::addColumn<OptionalDownload>("download");
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<RowAction>("rowAction");
    QTest::addColumn<int>("chosen"); // -1 for none
    // The two files mark the ends of the range: full allows every action, while bare has no link
    // and is a Google document, so only Open is left for it.
    const SearchResult full = file(me);
    const SearchResult bare = file(me, {}, {}, {}, false, false);
    // The remembered action is Download, but a row that is not selected has no chosen action at
    // all.
    QTest::newRow("not selected") << full << OptionalDownload() << false << RowAction::Download << -1;
    QTest::newRow("selected, open") << full << OptionalDownload() << true << RowAction::Open << int(RowAction::Open);
    QTest::newRow("selected, download") << full << OptionalDownload() << true << RowAction::Download
                                        << int(RowAction::Download);
    QTest::newRow("selected, copy link") << full << OptionalDownload() << true << RowAction::CopyLink
                                         << int(RowAction::CopyLink);
    // The remembered action belongs to the selection and not to the file, so it can name something
    // this file does not offer. Open is what remains.
    QTest::newRow("download on a file that cannot be downloaded falls back to open")
        << bare << OptionalDownload() << true << RowAction::Download << int(RowAction::Open);
    QTest::newRow("copy link without a link falls back to open")
        << bare << OptionalDownload() << true << RowAction::CopyLink << int(RowAction::Open);
    // The same file as in the fallback cases, but with a failed download on record. Download then
    // stays on offer, so that the row can show the failure and start again.
    QTest::newRow("a recorded download keeps the download action")
        << bare << OptionalDownload(DownloadState::failed(QStringLiteral("No access."))) << true << RowAction::Download
        << int(RowAction::Download);
}

void ResultRowRulesTest::chosenAction()
{
    QFETCH(SearchResult, result);
    QFETCH(OptionalDownload, download);
    QFETCH(bool, isSelected);
    QFETCH(RowAction, rowAction);
    QFETCH(int, chosen);
    // Whether a download is on record matters here, not its state: has_value() is true for a
    // failed one too.
    const auto actions = AppModel::rowActions(result, download.has_value());
    const auto action = ResultRowRules::chosenAction(isSelected, rowAction, actions);
    // The optional becomes an int so that no action can be written as -1 in the table.
    QCOMPARE(action ? int(*action) : -1, chosen);
    // Two functions answer whether a file can be downloaded, and they have to agree in every case,
    // including a recorded download on a file that otherwise could not have one.
    QCOMPARE(ResultRowRules::isDownloadable(result, download), actions.contains(RowAction::Download));
}

void ResultRowRulesTest::trailingArea_data()
{
    QTest::addColumn<bool>("isDropTarget");
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<bool>("isHovered");
    QTest::addColumn<bool>("linkCopied");
    QTest::addColumn<Trailing>("trailing");
    QTest::addColumn<double>("highlight");
    // The cases fix an order of precedence: drop target before selected, selected before hovered.
    // The strongest state alone sets the highlight, so the values are not added up.
    QTest::newRow("idle") << false << false << false << false << Trailing::idle << 0.0;
    QTest::newRow("hovered") << false << false << true << false << Trailing::chips << 0.06;
    QTest::newRow("selected") << false << true << false << false << Trailing::chips << 0.14;
    QTest::newRow("selected and hovered") << false << true << true << false << Trailing::chips << 0.14;
    // A copied link brings out the chips so that "Copied" can be read, but it does not light up
    // the row.
    QTest::newRow("link copied on an idle row") << false << false << false << true << Trailing::chips << 0.0;
    QTest::newRow("drop target") << true << false << false << false << Trailing::dropTarget << 0.22;
    QTest::newRow("drop target wins") << true << true << true << true << Trailing::dropTarget << 0.22;
}

void ResultRowRulesTest::trailingArea()
{
    QFETCH(bool, isDropTarget);
    QFETCH(bool, isSelected);
    QFETCH(bool, isHovered);
    QFETCH(bool, linkCopied);
    QFETCH(Trailing, trailing);
    QFETCH(double, highlight);
    QCOMPARE(ResultRowRules::trailing(isDropTarget, isSelected, isHovered, linkCopied), trailing);
    // The highlight is not told about the copied link, which is why that case keeps 0.0.
    QCOMPARE(RowHighlight::opacity(isDropTarget, isSelected, isHovered), highlight);
}

void ResultRowRulesTest::chips_data()
{
    QTest::addColumn<SearchResult>("result");
    QTest::addColumn<OptionalDownload>("download");
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<RowAction>("rowAction");
    QTest::addColumn<bool>("linkCopied");
    QTest::addColumn<QStringList>("chips");
    const SearchResult full = file(me);
    const SearchResult bare = file(me, {}, {}, {}, false, false);
    // The rules for chips are not told about hovering; a row that is merely hovered is passed as
    // not selected. Even though the action is Open, no chip is marked.
    QTest::newRow("hovered, none chosen")
        << full << OptionalDownload() << false << RowAction::Open << false
        << QStringList{"Open arrow.up.right.circle white 0.6", "Copy Link link.circle white 0.6",
                       "Download arrow.down.circle white 0.7 22"};
    QTest::newRow("selected, open chosen")
        << full << OptionalDownload() << true << RowAction::Open << false
        << QStringList{"Open* arrow.up.right.circle white 0.95", "Copy Link link.circle white 0.6",
                       "Download arrow.down.circle white 0.7 22"};
    // Choosing the download chip also changes its icon, from 0.7 to 0.95, in step with the change
    // from 0.6 on the other chips.
    QTest::newRow("download chosen shows the hovered icon")
        << full << OptionalDownload() << true << RowAction::Download << false
        << QStringList{"Open arrow.up.right.circle white 0.6", "Copy Link link.circle white 0.6",
                       "Download* arrow.down.circle white 0.95 22"};
    // A finished download offers to show the file. When chosen, the tick gives way to a magnifying
    // glass, which stands for the action instead of the state.
    QTest::newRow("finished, chosen") << full
                                      << OptionalDownload(
                                             DownloadState::finished(QStringLiteral("/home/ana/Downloads/Budget.pdf")))
                                      << true << RowAction::Download << false
                                      << QStringList{"Open arrow.up.right.circle white 0.6",
                                                     "Copy Link link.circle white 0.6",
                                                     "Show in File Manager* magnifyingglass.circle.fill green 22"};
    // The path of the finished file is missing here, and the chip has the same title all the same.
    QTest::newRow("finished, not chosen")
        << full << OptionalDownload(DownloadState::finished(std::nullopt)) << false << RowAction::Open << false
        << QStringList{"Open arrow.up.right.circle white 0.6", "Copy Link link.circle white 0.6",
                       "Show in File Manager checkmark.circle.fill green 22"};
    // A failure shows in the download chip even while another chip is chosen.
    QTest::newRow("failed, copy link chosen")
        << full << OptionalDownload(DownloadState::failed(QStringLiteral("Google refused the download."))) << true
        << RowAction::CopyLink << false
        << QStringList{"Open arrow.up.right.circle white 0.6", "Copy Link* link.circle white 0.95",
                       "Try Again exclamationmark.circle.fill yellow 22"};
    // While a download runs the chip stops it, and its progress of 0.4 is drawn as a ring.
    QTest::newRow("downloading, chosen") << full << OptionalDownload(DownloadState::downloading(0.4)) << true
                                         << RowAction::Download << false
                                         << QStringList{"Open arrow.up.right.circle white 0.6",
                                                        "Copy Link link.circle white 0.6",
                                                        "Stop* ring 0.4 hovered 19.8"};
    // Waiting for access can be stopped as well, but there is no progress yet, so a spinner takes
    // the place of the ring.
    QTest::newRow("waiting for access") << full << OptionalDownload(DownloadState::waitingForAccess()) << false
                                        << RowAction::Open << false
                                        << QStringList{"Open arrow.up.right.circle white 0.6",
                                                       "Copy Link link.circle white 0.6", "Stop spinner 22"};
    // The copied chip keeps its title open, written "+", although the row is not selected and
    // nothing is chosen.
    QTest::newRow("link copied on an idle row")
        << full << OptionalDownload() << false << RowAction::Open << true
        << QStringList{"Open arrow.up.right.circle white 0.6", "Copied+ checkmark.circle green",
                       "Download arrow.down.circle white 0.7 22"};
    QTest::newRow("link copied, copy chosen")
        << full << OptionalDownload() << true << RowAction::CopyLink << true
        << QStringList{"Open arrow.up.right.circle white 0.6", "Copied*+ checkmark.circle green",
                       "Download arrow.down.circle white 0.7 22"};
    // Chips for actions the file does not have are left out, not greyed. The choice falls back to
    // Open, as in chosenAction.
    QTest::newRow("no link, not downloadable, download asked")
        << bare << OptionalDownload() << true << RowAction::Download << false
        << QStringList{"Open* arrow.up.right.circle white 0.95"};
    QTest::newRow("a recorded download keeps its chip")
        << bare << OptionalDownload(DownloadState::failed(QStringLiteral("No access."))) << false << RowAction::Open
        << false
        << QStringList{"Open arrow.up.right.circle white 0.6", "Try Again exclamationmark.circle.fill yellow 22"};
}

void ResultRowRulesTest::chips()
{
    QFETCH(SearchResult, result);
    QFETCH(OptionalDownload, download);
    QFETCH(bool, isSelected);
    QFETCH(RowAction, rowAction);
    QFETCH(bool, linkCopied);
    QFETCH(QStringList, chips);
    QStringList rendered;
    // The chips are compared as a list, so their order and number count as much as their contents.
    for (const auto &chip : ResultRowRules::chips(result, download, isSelected, rowAction, linkCopied))
        rendered.append(render(chip));
    QCOMPARE(rendered, chips);
}

void ResultRowRulesTest::chipOpens_data()
{
    QTest::addColumn<bool>("isChosen");
    QTest::addColumn<bool>("isHovered");
    QTest::addColumn<bool>("showsTitle");
    QTest::addColumn<bool>("isOpen");
    // Each reason to open is tried alone, so any one of them has to be enough. Only with none of
    // them does the chip stay closed.
    QTest::newRow("closed") << false << false << false << false;
    QTest::newRow("chosen") << true << false << false << true;
    QTest::newRow("hovered") << false << true << false << true;
    QTest::newRow("shows its title") << false << false << true << true;
}

void ResultRowRulesTest::chipOpens()
{
    QFETCH(bool, isChosen);
    QFETCH(bool, isHovered);
    QFETCH(bool, showsTitle);
    QFETCH(bool, isOpen);
    // A chip that shows its title, such as "Copied", stays open without being chosen or hovered.
    QCOMPARE(ResultRowRules::chipIsOpen(isChosen, isHovered, showsTitle), isOpen);
}

// The rules return values and draw nothing, so no GUI application is needed.
QTEST_GUILESS_MAIN(ResultRowRulesTest)
#include "tst_result_row_rules.moc"
