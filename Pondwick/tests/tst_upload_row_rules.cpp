/*
 * Pins down the wording, buttons, list height and button colours of the upload list, with tables
 * of inputs and expected results. The helpers build an upload item in a chosen state, the rule
 * functions turn it into a detail text or a list of controls, and the result is compared with what
 * the table row expects. Controls are first rendered to one line of text each, so an expected row
 * reads as plain strings and a mismatch shows in words. The tests share just constant data, so
 * they can run alone or in any order.
 */
#include "Model/GoogleColor.h"
#include "Window/Uploads/UploadListPresenter.h"
#include "Window/Uploads/UploadRowRules.h"

#include <QtTest>

using namespace Pondwick;

using Item = UploadQueue::Item;
using State = UploadQueue::State;
using Destination = UploadQueue::Destination;

// Lets an Item travel through QVariant, which addColumn and QFETCH rely on. The macro specialises
// a Qt template, so it stands outside any namespace, takes the full type name and comes before the
// first use as a column.
Q_DECLARE_METATYPE(Pondwick::UploadQueue::Item)

// What an upload row says and offers over its states and destinations.
class UploadRowRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data": the data slot fills the
    // table, then the test slot runs once per row. Renaming one without the other breaks the pair.
    void details_data();
    void details();
    void controls_data();
    void controls();
    void listHeight_data();
    void listHeight();
    void iconButtonColours();
};

namespace {

// Everything but state, destination and note is fixed, so a difference between two rows can come
// just from those three. With no note given, the state decides the text.
Item item(State state, Destination destination = Destination::myDrive(), std::optional<QString> note = {})
{
    Item item;
    item.id = QUuid::fromString(QStringLiteral("{6a4b1d0e-2f43-4c8e-9d57-0b7f6c1e2a90}"));
    item.file = QStringLiteral("/home/ana/Budget.pdf");
    item.name = QStringLiteral("Budget.pdf");
    item.mimeType = QStringLiteral("application/pdf");
    item.destination = std::move(destination);
    item.state = std::move(state);
    item.note = std::move(note);
    return item;
}

// Without the flag webViewURL stays empty, which is how the tables get a finished upload that has
// nothing to open or copy.
UploadedFile uploaded(bool withLink)
{
    UploadedFile file{QStringLiteral("d1"), QStringLiteral("Budget.pdf"), std::nullopt};
    if (withLink)
        file.webViewURL = QUrl(QStringLiteral("https://drive.google.com/file/d/d1/view"));
    return file;
}

const Destination reports = Destination::folder(QStringLiteral("fold1"), QStringLiteral("Reports"));

// A control as text: "symbol: help [label] -> action", the ring with its value, or the spinner.
QString render(const UploadRowRules::Control &control)
{
    // The action is written as its enumerator's name, so renaming an enumerator changes the
    // rendered text and the expected strings must follow.
    const QString action =
        QString::fromLatin1(QMetaEnum::fromType<UploadRowRules::Action>().valueToKey(int(control.action)));
    switch (control.kind) {
    case UploadRowRules::Control::Kind::spinner:
        return QStringLiteral("spinner");
    case UploadRowRules::Control::Kind::stopRing:
        // The fraction goes in first through the numeric overload, which fills %1; the four
        // strings then fill %2 to %5 in a single pass, so a percent sign inside one of them is not
        // taken for a placeholder.
        return QStringLiteral("ring %1: %2 [%3, %4] -> %5")
            .arg(control.fraction)
            .arg(control.help, control.label, control.value, action);
    case UploadRowRules::Control::Kind::button:
        break;
    }
    QString text = control.symbol + QStringLiteral(": ") + control.help;
    // The label is written out just where it differs from the help text. An expected string
    // without brackets therefore also asserts that the two are equal.
    if (control.label != control.help)
        text += QStringLiteral(" [") + control.label + QLatin1Char(']');
    if (control.tint)
        text += control.tint == GoogleColor::green() ? QStringLiteral(" (green)") : QStringLiteral(" (tinted)");
    return text + QStringLiteral(" -> ") + action;
}

} // namespace

void UploadRowRulesTest::details_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isWarning");
    // 0.125 is exact in binary, so this is a true tie: 12.5 must become 13, where rounding halves
    // to even would give 12.
    QTest::newRow("uploading, half rounds up")
        << item(State::uploading(0.125)) << "Uploading to My Drive  ·  13%" << false;
    // 0.285 * 100 comes out as 28.499999999999996 in doubles, so plainly rounding that product
    // gives 28. The row demands 29, the answer for the decimal value.
    QTest::newRow("uploading, just below a half in binary")
        << item(State::uploading(0.285)) << "Uploading to My Drive  ·  29%" << false;
    // 0.29 * 100 comes out slightly under 29, so cutting off the decimals would show 28%.
    QTest::newRow("uploading, just below a whole in binary")
        << item(State::uploading(0.29), reports) << "Uploading to “Reports”  ·  29%" << false;
    QTest::newRow("uploading, start") << item(State::uploading(0)) << "Uploading to My Drive  ·  0%" << false;
    QTest::newRow("uploading, end") << item(State::uploading(1)) << "Uploading to My Drive  ·  100%" << false;
    QTest::newRow("uploading into a folder")
        << item(State::uploading(0.4), reports) << "Uploading to “Reports”  ·  40%" << false;
    QTest::newRow("queued") << item(State::queued()) << "Waiting to upload to My Drive" << false;
    QTest::newRow("queued for a folder") << item(State::queued(), reports) << "Waiting to upload to “Reports”" << false;
    QTest::newRow("finished") << item(State::finished(uploaded(true))) << "Uploaded to My Drive" << false;
    QTest::newRow("finished into a folder")
        << item(State::finished(uploaded(true)), reports) << "Uploaded to “Reports”" << false;
    QTest::newRow("waiting for access") << item(State::waitingForAccess()) << "Approve upload access in your browser"
                                        << false;
    QTest::newRow("removing") << item(State::removing(uploaded(true))) << "Moving to Google Drive's trash…" << false;
    QTest::newRow("removed") << item(State::removed(), reports)
                             << "Moved to Google Drive's trash, where it stays for 30 days" << false;
    QTest::newRow("failed") << item(State::failed(QStringLiteral("Stopped."))) << "Stopped." << true;
    // Without its note this item would read "Uploaded to “Reports”" and be no warning; the note
    // replaces the text and also turns the warning on.
    QTest::newRow("a note wins over the state")
        << item(State::finished(uploaded(true)), reports,
                QStringLiteral("Google Drive did not let the app remove this file. Delete it in Google Drive."))
        << "Google Drive did not let the app remove this file. Delete it in Google Drive." << true;
}

void UploadRowRulesTest::details()
{
    QFETCH(Item, item);
    QFETCH(QString, text);
    QFETCH(bool, isWarning);
    // The parentheses around the Detail keep the comma inside its braces from being read as a
    // separator between macro arguments.
    QCOMPARE(UploadRowRules::detail(item), (UploadRowRules::Detail{text, isWarning}));
}

void UploadRowRulesTest::controls_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<bool>("linkCopied");
    QTest::addColumn<QStringList>("controls");
    const QString remove = QStringLiteral("trash.circle: Delete the file you uploaded. Google Drive keeps it in the "
                                          "trash for 30 days. [Remove] -> remove");
    // The ring keeps the raw fraction 0.125, while its spoken value is rounded to 13, in step with
    // the percentage in the detail text.
    QTest::newRow("uploading") << item(State::uploading(0.125)) << false
                               << QStringList{
                                      "ring 0.125: Uploading. Click to stop. [Stop upload, 13 percent] -> cancel"};
    QTest::newRow("uploading just below a whole")
        << item(State::uploading(0.29)) << false
        << QStringList{"ring 0.29: Uploading. Click to stop. [Stop upload, 29 percent] -> cancel"};
    QTest::newRow("finished with a link") << item(State::finished(uploaded(true))) << false
                                          << QStringList{"arrow.up.right.circle: Open in Google Drive -> open",
                                                         "link.circle: Copy Link -> copyLink", remove};
    // A copied link changes the symbol, help and tint of that one button. Its action stays
    // copyLink, so a second click still asks for a copy.
    QTest::newRow("finished, link copied") << item(State::finished(uploaded(true))) << true
                                           << QStringList{"arrow.up.right.circle: Open in Google Drive -> open",
                                                          "checkmark.circle: Copied (green) -> copyLink", remove};
    QTest::newRow("finished without a link") << item(State::finished(uploaded(false))) << false << QStringList{remove};
    // The note changes the detail text but not the controls: the state is still finished, so
    // removal can be tried again.
    QTest::newRow("a failed removal keeps the buttons")
        << item(State::finished(uploaded(true)), reports, QStringLiteral("Remove failed: The request timed out."))
        << false
        << QStringList{"arrow.up.right.circle: Open in Google Drive -> open", "link.circle: Copy Link -> copyLink",
                       remove};
    // linkCopied is true here on purpose: the removing state must win over it and leave no button
    // to press.
    QTest::newRow("removing shows only the spinner")
        << item(State::removing(uploaded(true))) << true << QStringList{"spinner"};
    QTest::newRow("failed") << item(State::failed(QStringLiteral("Stopped."))) << false
                            << QStringList{"arrow.clockwise.circle: Try again -> retry"};
    QTest::newRow("queued") << item(State::queued()) << false
                            << QStringList{"xmark.circle: Stop this upload -> cancel"};
    QTest::newRow("waiting for access") << item(State::waitingForAccess()) << false
                                        << QStringList{"spinner", "xmark.circle: Stop this upload -> cancel"};
    QTest::newRow("removed") << item(State::removed()) << false
                             << QStringList{"arrow.up.right.circle: Open Google Drive's trash -> openTrash"};
}

void UploadRowRulesTest::controls()
{
    QFETCH(Item, item);
    QFETCH(bool, linkCopied);
    QFETCH(QStringList, controls);
    QStringList rendered;
    for (const auto &control : UploadRowRules::controls(item, linkCopied))
        rendered.append(render(control));
    // Comparing whole lists checks the number and order of the controls as well as their texts.
    QCOMPARE(rendered, controls);
}

void UploadRowRulesTest::listHeight_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("scrolls");
    // A row is 58 high and the height stops growing at four rows: 3 * 58 = 174, 4 * 58 = 232, and
    // 40 rows still give 232. Scrolling starts at the fifth row, so four rows fill the list
    // exactly without it.
    QTest::newRow("none") << 0 << 0.0 << false;
    QTest::newRow("one") << 1 << 58.0 << false;
    QTest::newRow("three") << 3 << 174.0 << false;
    QTest::newRow("four") << 4 << 232.0 << false;
    QTest::newRow("five") << 5 << 232.0 << true;
    QTest::newRow("many") << 40 << 232.0 << true;
}

void UploadRowRulesTest::listHeight()
{
    QFETCH(int, count);
    QFETCH(double, height);
    QFETCH(bool, scrolls);
    QCOMPARE(UploadListPresenter::listHeight(count), height);
    QCOMPARE(UploadListPresenter::listScrolls(count), scrolls);
}

// An untinted symbol brightens under the pointer; a tinted one keeps its colour.
void UploadRowRulesTest::iconButtonColours()
{
    // QColor stores alpha as a 16-bit integer, so 0.7 does not come back exactly; comparing
    // rounded hundredths absorbs that.
    QCOMPARE(qRound(UploadRowRules::iconButtonColor(std::nullopt, false).alphaF() * 100), 70);
    QCOMPARE(qRound(UploadRowRules::iconButtonColor(std::nullopt, true).alphaF() * 100), 95);
    QCOMPARE(UploadRowRules::iconButtonColor(GoogleColor::green(), false), GoogleColor::green());
    QCOMPARE(UploadRowRules::iconButtonColor(GoogleColor::green(), true), GoogleColor::green());
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include after
// it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(UploadRowRulesTest)
#include "tst_upload_row_rules.moc"
