/*
 * Checks the wording, accessibility texts and icons that DownloadButtonRules gives for a
 * download's state, its size and its destination. Two table-driven tests share the work: one
 * varies the state and size with a default destination, the other varies the destination while
 * nothing is downloading. Qt Test fills a table first, then runs the matching test function once
 * for every row, which fetches its columns by name and compares them with what the rules return.
 * Sizes in both go through one formatter fixed to US English, and icons are compared as short text
 * rather than as pixels.
 */
#include "Window/Rows/DownloadButtonRules.h"
#include "support/GlyphText.h"

#include <QtTest>

using namespace Pondwick;
using Test::glyphText;

using DownloadState = DownloadQueue::State;
using OptionalDownload = std::optional<DownloadState>;
using OptionalSize = std::optional<qint64>;
using Place = AppSettings::DownloadPlace;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the column types are
// declared to it here. The macro has to stand at global scope, outside any namespace, which is why
// DownloadPlaceHint is written with its full qualification.
Q_DECLARE_METATYPE(OptionalDownload)
Q_DECLARE_METATYPE(OptionalSize)
Q_DECLARE_METATYPE(Pondwick::DownloadPlaceHint)

// The download button over its states, with and without a size, in US English.
class DownloadButtonRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a table with its test by the _data suffix. Rename one without the other and
    // the test runs without its rows, so its QFETCH calls find no data.
    void states_data();
    void states();
    void destinations_data();
    void destinations();
};

namespace {

const ByteCountText &usEnglish()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The explicit locale and time zone keep texts such as "2.4 MB" from depending on the
    // machine's settings.
    static const ByteCountText bytes(FormatLocale::pinned("en_US", "UTC"));
    return bytes;
}

} // namespace

void DownloadButtonRulesTest::states_data()
{
    // The values streamed into a row are matched to these columns by position and type, so a new
    // column must be added at the same place in every row below. String literals are accepted for
    // the QString columns.
    QTest::addColumn<OptionalDownload>("state");
    QTest::addColumn<OptionalSize>("size");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("hoveredIcon");
    const OptionalSize none;
    // Units are decimal: 2,400,000 bytes is expected as "2.4 MB".
    const OptionalSize size = 2'400'000;
    // The message brings its own full stop. The failed rows expect the hint to add only a space
    // and "Click to try again.", while the accessibility value is the message unchanged.
    const QString failure = QStringLiteral("Google refused the download.");

    QTest::newRow("none, no size") << OptionalDownload() << none
                                   << "Download to the Downloads folder. Shortcut: Ctrl+Return."
                                   << "Download"
                                   << ""
                                   << "arrow.down.circle white 0.7 22"
                                   << "arrow.down.circle white 0.95 22";
    QTest::newRow("none, size") << OptionalDownload() << size
                                << "Download to the Downloads folder (2.4 MB). Shortcut: Ctrl+Return."
                                << "Download"
                                << ""
                                << "arrow.down.circle white 0.7 22"
                                << "arrow.down.circle white 0.95 22";
    // A size of zero is a known size, unlike an absent one: the hint keeps its brackets and says
    // "Zero KB". A check for a non-zero size instead of a present one would fail here.
    QTest::newRow("none, empty file") << OptionalDownload() << OptionalSize(0)
                                      << "Download to the Downloads folder (Zero KB). Shortcut: Ctrl+Return."
                                      << "Download"
                                      << ""
                                      << "arrow.down.circle white 0.7 22"
                                      << "arrow.down.circle white 0.95 22";
    // The percentage is cut, not rounded: 0.426 gives 42, where rounding would give 43. The ring
    // keeps the exact fraction, and its expected size is 19.8, nine tenths of the 22 asked for.
    QTest::newRow("downloading, size") << OptionalDownload(DownloadState::downloading(0.426)) << size
                                       << "Downloading. Click to stop."
                                       << "Stop download"
                                       << "42 percent"
                                       << "ring 0.426 19.8"
                                       << "ring 0.426 hovered 19.8";
    // Cutting also keeps 0.999 at 99 percent, so 100 isn't announced early.
    QTest::newRow("downloading, no size")
        << OptionalDownload(DownloadState::downloading(0.999)) << none << "Downloading. Click to stop."
        << "Stop download"
        << "99 percent"
        << "ring 0.999 19.8"
        << "ring 0.999 hovered 19.8";
    // 0.29 × 100 lies just below 29 in binary; the percent is still 29.
    QTest::newRow("downloading just below a boundary")
        << OptionalDownload(DownloadState::downloading(0.29)) << size << "Downloading. Click to stop."
        << "Stop download"
        << "29 percent"
        << "ring 0.29 19.8"
        << "ring 0.29 hovered 19.8";
    // A full fraction still counts as downloading: the button offers to stop until the state
    // itself becomes finished.
    QTest::newRow("downloaded all") << OptionalDownload(DownloadState::downloading(1.0)) << size
                                    << "Downloading. Click to stop."
                                    << "Stop download"
                                    << "100 percent"
                                    << "ring 1 19.8"
                                    << "ring 1 hovered 19.8";
    // With no fraction there is no percentage to announce, so the value is empty and a spinner
    // replaces the ring. Hovering doesn't change it.
    QTest::newRow("downloading without a fraction")
        << OptionalDownload(DownloadState::downloading()) << none << "Downloading. Click to stop."
        << "Stop download"
        << ""
        << "spinner 22"
        << "spinner 22";
    QTest::newRow("finished, size") << OptionalDownload(DownloadState::finished(QStringLiteral("/tmp/Budget.pdf")))
                                    << size << "Downloaded. Click to show the file in the file manager."
                                    << "Show in File Manager"
                                    << ""
                                    << "checkmark.circle.fill green 22"
                                    << "magnifyingglass.circle.fill green 22";
    // A finished download without a path expects the same texts and icons as one with a path.
    QTest::newRow("finished, no size") << OptionalDownload(DownloadState::finished(std::nullopt)) << none
                                       << "Downloaded. Click to show the file in the file manager."
                                       << "Show in File Manager"
                                       << ""
                                       << "checkmark.circle.fill green 22"
                                       << "magnifyingglass.circle.fill green 22";
    QTest::newRow("failed, size") << OptionalDownload(DownloadState::failed(failure)) << size
                                  << "Google refused the download. Click to try again."
                                  << "Try the download again" << failure << "exclamationmark.circle.fill yellow 22"
                                  << "arrow.clockwise.circle.fill yellow 22";
    QTest::newRow("failed, no size") << OptionalDownload(DownloadState::failed(failure)) << none
                                     << "Google refused the download. Click to try again."
                                     << "Try the download again" << failure << "exclamationmark.circle.fill yellow 22"
                                     << "arrow.clockwise.circle.fill yellow 22";
    // The accessibility value is the hint's first sentence without its full stop.
    QTest::newRow("waiting, size") << OptionalDownload(DownloadState::waitingForAccess()) << size
                                   << "Waiting for your approval in the browser. Click to stop."
                                   << "Stop download"
                                   << "Waiting for your approval in the browser"
                                   << "spinner 22"
                                   << "spinner 22";
    QTest::newRow("waiting, no size") << OptionalDownload(DownloadState::waitingForAccess()) << none
                                      << "Waiting for your approval in the browser. Click to stop."
                                      << "Stop download"
                                      << "Waiting for your approval in the browser"
                                      << "spinner 22"
                                      << "spinner 22";
}

void DownloadButtonRulesTest::states()
{
    QFETCH(OptionalDownload, state);
    QFETCH(OptionalSize, size);
    QFETCH(QString, hint);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, icon);
    QFETCH(QString, hoveredIcon);
    // The empty braces pass a default destination, which must read as the Downloads folder for the
    // rows with no download. A failed QCOMPARE leaves the function, so later comparisons for that
    // row don't run.
    QCOMPARE(DownloadButtonRules::hint(state, size, {}, usEnglish()), hint);
    QCOMPARE(DownloadButtonRules::accessibilityLabel(state), label);
    QCOMPARE(DownloadButtonRules::accessibilityValue(state), value);
    QCOMPARE(glyphText(DownloadButtonRules::icon(state, false, 22)), icon);
    QCOMPARE(glyphText(DownloadButtonRules::icon(state, true, 22)), hoveredIcon);
}

// A file not downloaded yet: the help tag names where it will really go.
void DownloadButtonRulesTest::destinations_data()
{
    QTest::addColumn<DownloadPlaceHint>("place");
    QTest::addColumn<OptionalSize>("size");
    QTest::addColumn<QString>("hint");
    // Only the last part of this path, "Reports", may show in a hint.
    const QString reports = QStringLiteral("/home/ana/Reports");
    // A folder is given here too, but must be ignored because the place is the Downloads folder.
    QTest::newRow("downloads folder") << DownloadPlaceHint{Place::DownloadsFolder, reports, true}
                                      << OptionalSize(2'400'000)
                                      << "Download to the Downloads folder (2.4 MB). Shortcut: Ctrl+Return.";
    QTest::newRow("chosen folder") << DownloadPlaceHint{Place::ChosenFolder, reports, true} << OptionalSize(2'400'000)
                                   << "Download to the folder “Reports” (2.4 MB). Shortcut: Ctrl+Return.";
    // The trailing slash must not leave the folder name empty: "/home/ana/Reports/" still gives
    // "Reports".
    QTest::newRow("chosen folder, no size")
        << DownloadPlaceHint{Place::ChosenFolder, reports + "/", true} << OptionalSize()
        << "Download to the folder “Reports”. Shortcut: Ctrl+Return.";
    // With the last field false, the hint falls back to the Downloads folder although a path is
    // set.
    QTest::newRow("chosen folder missing")
        << DownloadPlaceHint{Place::ChosenFolder, reports, false} << OptionalSize(2'400'000)
        << "Download to the Downloads folder (2.4 MB). Shortcut: Ctrl+Return.";
    QTest::newRow("no folder chosen") << DownloadPlaceHint{Place::ChosenFolder, {}, false} << OptionalSize()
                                      << "Download to the Downloads folder. Shortcut: Ctrl+Return.";
    QTest::newRow("ask each time") << DownloadPlaceHint{Place::Ask, reports, true} << OptionalSize(1'250'000'000)
                                   << "Download and choose where to save it (1.25 GB). Shortcut: Ctrl+Return.";
    // Asking needs no folder, so an empty path and a false last field don't cause the fallback
    // seen above.
    QTest::newRow("ask each time, no size") << DownloadPlaceHint{Place::Ask, {}, false} << OptionalSize()
                                            << "Download and choose where to save it. Shortcut: Ctrl+Return.";
}

void DownloadButtonRulesTest::destinations()
{
    QFETCH(DownloadPlaceHint, place);
    QFETCH(OptionalSize, size);
    QFETCH(QString, hint);
    // No state means nothing has been downloaded yet, the case in which the hint names a
    // destination.
    QCOMPARE(DownloadButtonRules::hint(std::nullopt, size, place, usEnglish()), hint);
    // Once a download is under way the place no longer matters.
    QCOMPARE(DownloadButtonRules::hint(DownloadState::downloading(0.5), size, place, usEnglish()),
             QStringLiteral("Downloading. Click to stop."));
}

// Runs without a GUI application, which is enough as the checks compare only text.
QTEST_GUILESS_MAIN(DownloadButtonRulesTest)
#include "tst_download_button_rules.moc"
