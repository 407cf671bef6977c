/*
 * Checks how a file's MIME type and name become the symbol, label, colours and badge of its icon.
 * FileKind::make() is compared field by field with a table, and FileKind::extensionBadge() is
 * tested separately with names alone. The last two tests go through FileIconPresenter, setting the
 * type and then the name, to check the badge's point size and how often kindChanged is emitted.
 */
#include "Model/GoogleColor.h"
#include "Window/Kit/FileIconPresenter.h"
#include "Window/Kit/FileKind.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Pondwick;

// Which kind a MIME type and a name make: every row of the kind table, the order of the rows, and
// the extension badge of files of no known kind.
class FileKindsTest : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void badges_data();
    void badges();
    void badgeSizes_data();
    void badgeSizes();
    void presenterFollowsItsFile();
};

namespace {

// QColor compares its stored components exactly, so these opacities, 18 and 75 percent, must equal
// those of the kind table; a close value fails.
const QColor dimWhite = QColor::fromRgbF(1, 1, 1, 0.18f);
const QColor white = Qt::white;
const QColor dimBlack = QColor::fromRgbF(0, 0, 0, 0.75f);

} // namespace

void FileKindsTest::kinds_data()
{
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("tile");
    QTest::addColumn<QColor>("glyph");
    QTest::addColumn<QString>("badge"); // empty: none

    // Takes plain literals and converts them from UTF-8, which keeps the rows short. A row that
    // leaves out the last argument expects no badge.
    auto row = [](const char *tag, const char *mime, const char *name, const char *symbol, const char *label,
                  QColor tile, QColor glyph, const char *badge = "") {
        QTest::newRow(tag) << QString::fromUtf8(mime) << QString::fromUtf8(name) << QString::fromUtf8(symbol)
                           << QString::fromUtf8(label) << tile << glyph << QString::fromUtf8(badge);
    };
// Joins adjacent string literals, so it works only with a literal argument: GOOGLE("folder") is
// "application/vnd.google-apps.folder".
#define GOOGLE(type) "application/vnd.google-apps." type
    // The type beats the name: Plans.zip is still a folder and gets no ZIP badge.
    row("folder", GOOGLE("folder"), "Plans.zip", "folder.fill", "Folder", dimWhite, white);
    row("google doc", GOOGLE("document"), "Notes", "doc.text.fill", "Google Doc", GoogleColor::blue(), white);
    row("google sheet", GOOGLE("spreadsheet"), "Budget", "tablecells.fill", "Google Sheet", GoogleColor::green(),
        white);
    // Yellow tiles carry a dark glyph; the other tiles in this table carry a white one.
    row("google slides", GOOGLE("presentation"), "Deck", "rectangle.fill.on.rectangle.fill", "Google Slides",
        GoogleColor::yellow(), dimBlack);
    row("google form", GOOGLE("form"), "Survey", "list.bullet.rectangle.fill", "Google Form", GoogleColor::purple(),
        white);
    row("google drawing", GOOGLE("drawing"), "Sketch", "scribble.variable", "Google Drawing", GoogleColor::red(),
        white);
    row("google site", GOOGLE("site"), "Site", "globe", "Google Site", dimWhite, white);
    // The extension gs would qualify as a badge, but a listed type never reaches the badge rule.
    row("apps script", GOOGLE("script"), "Macro.gs", "curlybraces", "Apps Script", dimWhite, white);
    row("shortcut to a folder", GOOGLE("shortcut"), "Plans", "arrowshape.turn.up.right.fill", "Shortcut", dimWhite,
        white);
    row("pdf", "application/pdf", "Scan.pdf", "doc.richtext.fill", "PDF", GoogleColor::red(), white);
    row("docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "Letter.docx",
        "doc.text.fill", "Word document", GoogleColor::blue(), white);
    row("doc", "application/msword", "Letter.doc", "doc.text.fill", "Word document", GoogleColor::blue(), white);
    row("xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "Sums.xlsx", "tablecells.fill",
        "Spreadsheet", GoogleColor::green(), white);
    row("xls", "application/vnd.ms-excel", "Sums.xls", "tablecells.fill", "Spreadsheet", GoogleColor::green(), white);
    // CSV is listed by its full type. Another text type, such as text/plain below, falls through
    // to the badge rule.
    row("csv", "text/csv", "data.csv", "tablecells.fill", "Spreadsheet", GoogleColor::green(), white);
    row("pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", "Talk.pptx",
        "rectangle.fill.on.rectangle.fill", "Presentation", GoogleColor::yellow(), dimBlack);
    row("ppt", "application/vnd.ms-powerpoint", "Talk.ppt", "rectangle.fill.on.rectangle.fill", "Presentation",
        GoogleColor::yellow(), dimBlack);
    // The prefix rows come before the badge rule.
    row("image", "image/jpeg", "photo.jpeg", "photo.fill", "Image", dimWhite, white);
    // By its name alone clip.mp4 would get the badge MP4; the video type prevents that.
    row("video", "video/mp4", "clip.mp4", "film.fill", "Video", dimWhite, white);
    row("audio", "audio/mpeg", "song.mp3", "waveform", "Audio", dimWhite, white);
    // For a type that is not listed, the badge also makes the label: ZIP becomes "ZIP file".
    // Without a usable extension the label is just "File".
    row("zip", "application/zip", "archive.zip", "doc.fill", "ZIP file", dimWhite, white, "ZIP");
    row("text", "text/plain", "readme.txt", "doc.fill", "TXT file", dimWhite, white, "TXT");
    row("last dot decides", "application/zip", "archive.tar.gz", "doc.fill", "GZ file", dimWhite, white, "GZ");
    // Matching is exact and case-sensitive.
    row("upper-case pdf", "Application/PDF", "Scan.PDF", "doc.fill", "PDF file", dimWhite, white, "PDF");
    // Parameters are not cut off before matching, so this is no PDF, and the name has no extension
    // to fall back on.
    row("pdf with parameters", "application/pdf; charset=binary", "Scan", "doc.fill", "File", dimWhite, white);
    // The leading space is not trimmed, which is enough to miss the folder row.
    row("padded folder type", " application/vnd.google-apps.folder", "Plans", "doc.fill", "File", dimWhite, white);
    // The prefix includes the slash, so the bare word image does not match and the name decides.
    row("image without slash", "image", "x.png", "doc.fill", "PNG file", dimWhite, white, "PNG");
    // A Google type the table does not list is a plain file.
    row("google map", GOOGLE("map"), "Trip map", "doc.fill", "File", dimWhite, white);
    row("empty type", "", "", "doc.fill", "File", dimWhite, white);
#undef GOOGLE
}

void FileKindsTest::kinds()
{
    QFETCH(QString, mimeType);
    QFETCH(QString, name);
    QFETCH(QString, symbol);
    QFETCH(QString, label);
    QFETCH(QColor, tile);
    QFETCH(QColor, glyph);
    QFETCH(QString, badge);

    const FileKind kind = FileKind::make(mimeType, name);
    QCOMPARE(kind.symbol, symbol);
    QCOMPARE(kind.label, label);
    QCOMPARE(kind.tile, tile);
    QCOMPARE(kind.glyph, glyph);
    QCOMPARE(kind.badge.value_or(QString()), badge);
    // The line before cannot tell a missing badge from an empty one, since both read as an empty
    // string. This one demands that no badge means no value at all.
    QCOMPARE(kind.badge.has_value(), !badge.isEmpty());
}

void FileKindsTest::badges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("badge"); // empty: none

    // A badge is the part after the last dot, in capitals, if it has one to four ASCII letters or
    // digits. Anything else gives no badge.
    QTest::newRow("lower case") << "song.mp3"
                                << "MP3";
    QTest::newRow("mixed case") << "Archive.Zip"
                                << "ZIP";
    QTest::newRow("one character") << "main.c"
                                   << "C";
    QTest::newRow("four characters") << "report.docx"
                                     << "DOCX";
    QTest::newRow("digits") << "backup.7z"
                            << "7Z";
    QTest::newRow("several dots") << "archive.tar.gz"
                                  << "GZ";
    QTest::newRow("no dot") << "README" << QString();
    QTest::newRow("dot first") << ".profile" << QString();
    QTest::newRow("dot last") << "notes." << QString();
    // Five characters are one too many; the extension is rejected, not shortened to FINA.
    QTest::newRow("five characters") << "report.final" << QString();
    QTest::newRow("underscore") << "plan.v_1" << QString();
    // The extension café has an allowed length of four, so it is the é that rules it out.
    QTest::newRow("non-ASCII letter") << "menu.café" << QString();
    // Unicode counts this character as a digit, so a check with QChar::isDigit() would wrongly
    // accept it.
    QTest::newRow("non-ASCII digit") << "scan.٣" << QString();
    // The blank after the dot counts as a character of the extension and is not trimmed away.
    QTest::newRow("space") << "my file. doc" << QString();
    QTest::newRow("only a dot") << "." << QString();
    QTest::newRow("empty") << "" << QString();
    // A dot at the start does no harm when a later dot begins a valid extension.
    QTest::newRow("dot first with more dots") << ".config.json"
                                              << "JSON";
}

void FileKindsTest::badges()
{
    QFETCH(QString, name);
    QFETCH(QString, badge);
    const auto found = FileKind::extensionBadge(name);
    QCOMPARE(found.has_value(), !badge.isEmpty());
    QCOMPARE(found.value_or(QString()), badge);
}

void FileKindsTest::badgeSizes_data()
{
    QTest::addColumn<QString>("name");
    // Qt Test checks the type of each value against its column, so whole sizes need the decimal
    // point: 9 would be an int and fail.
    QTest::addColumn<qreal>("pointSize");
    QTest::newRow("one character") << "a.c" << 9.0;
    QTest::newRow("three characters") << "archive.zip" << 9.0;
    // Four characters need the smaller size; one to three share the larger one.
    QTest::newRow("four characters") << "report.docx" << 7.5;
    QTest::newRow("four characters, JSON") << "data.json" << 7.5;
}

void FileKindsTest::badgeSizes()
{
    QFETCH(QString, name);
    QFETCH(qreal, pointSize);
    FileIconPresenter presenter;
    // This type has no icon of its own, so the name's extension supplies the badge.
    presenter.setMimeType(QStringLiteral("application/octet-stream"));
    presenter.setName(name);
    // Makes sure that there is a badge, so that the size below is not that of an absent one.
    QVERIFY(!presenter.badge().isEmpty());
    QCOMPARE(presenter.badgePointSize(), pointSize);
}

void FileKindsTest::presenterFollowsItsFile()
{
    FileIconPresenter presenter;
    QSignalSpy changes(&presenter, &FileIconPresenter::kindChanged);
    presenter.setMimeType(QStringLiteral("application/zip"));
    presenter.setName(QStringLiteral("archive.zip"));
    QCOMPARE(presenter.label(), QStringLiteral("ZIP file"));
    QCOMPARE(presenter.badge(), QStringLiteral("ZIP"));
    // The two setters above may signal more than once between them, so the later checks count from
    // here and not from zero.
    const int afterZip = int(changes.count());

    // A new name with the same kind changes nothing that the icon shows.
    presenter.setName(QStringLiteral("other.zip"));
    QCOMPARE(changes.count(), afterZip);

    // The name is still other.zip, but the listed type takes over and the badge disappears.
    presenter.setMimeType(QStringLiteral("application/vnd.google-apps.document"));
    QCOMPARE(presenter.label(), QStringLiteral("Google Doc"));
    QCOMPARE(presenter.badge(), QString());
    QCOMPARE(presenter.symbol(), QStringLiteral("doc.text.fill"));
    // Label, symbol, badge and colours change together, and one signal must announce them all.
    QCOMPARE(changes.count(), afterZip + 1);
}

// QColor works without a GUI application, and no icon is drawn here, so these tests need no
// display either.
QTEST_GUILESS_MAIN(FileKindsTest)
#include "tst_file_kinds.moc"
