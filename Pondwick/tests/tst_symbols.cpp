/*
 * Checks symbol names, the symbol table, the icon files and the painting against one another. The
 * data functions gather names from the table, from presenters and row rules put through their
 * states, and from QML sources read off the disk; the tests paired with them look each name up in
 * the table. The painting tests draw a SymbolIcon straight into an image, with no window, and
 * compare pixels. A new name in a view therefore needs a table entry, and an entry needs either a
 * text or a valid icon file in the resources.
 */
#include "Model/QuickAction.h"
#include "Window/Kit/FileKind.h"
#include "Window/Rows/ResultRowRules.h"
#include "Window/Kit/SymbolIcon.h"
#include "Window/Kit/SymbolTable.h"
#include "Window/Uploads/UploadRowRules.h"
#include "Window/SearchField/ViewSizeButtonPresenter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>

using namespace Pondwick;

// Every symbol name the program uses is in the symbol table, every entry of the table is an icon
// that the resources hold, and a symbol icon draws its symbol in the colour it is given.
class SymbolsTest : public QObject {
    Q_OBJECT

private slots:
    void everyEntryIsAnIconInTheResources_data();
    void everyEntryIsAnIconInTheResources();
    void theIconSetsLicenceIsBesideTheIcons();
    void everyNameInUseIsListed_data();
    void everyNameInUseIsListed();
    void iconDrawsOnlyInItsColour_data();
    void iconDrawsOnlyInItsColour();
    void iconDrawnAgainIsItsFileDrawn_data();
    void iconDrawnAgainIsItsFileDrawn();
    void unknownNameDrawsNothing();
    void brandFillRunsFromBlueToGreen();
};

namespace {

// Calls the item's paint() directly, so no scene or render loop is needed. The image starts clear,
// which lets callers take any pixel with alpha as drawn by the symbol.
QImage paint(SymbolIcon &icon, int side)
{
    icon.setSize(side);
    // SymbolIcon's own setSize takes the symbol's side and hides the one of QQuickItem, hence the
    // qualified call for the item's bounds.
    icon.QQuickItem::setSize(QSizeF(side, side));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter);
    return image;
}

// Symbol names in the views' QML: any quoted name on a line that sets a `symbol`.
QSet<QString> namesInQml(const QString &folder)
{
    QSet<QString> names;
    // Takes the rest of the line after the colon, so both branches of a choice are found: symbol:
    // done ? "checkmark" : "link" gives two names. The word boundary keeps out properties whose
    // names merely end in "symbol".
    static const QRegularExpression assignment(QStringLiteral("\\bsymbol\\s*:(.*)$"));
    // Names start with a small letter and go on with small letters, digits and dots, so quoted
    // text with spaces or capitals is passed over.
    static const QRegularExpression quoted(QStringLiteral("\"([a-z][a-z0-9.]*)\""));
    QDirIterator files(folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString &line : lines) {
            const auto match = assignment.match(line);
            if (!match.hasMatch())
                continue;
            auto names_ = quoted.globalMatch(match.captured(1));
            while (names_.hasNext())
                names.insert(names_.next().captured(1));
        }
    }
    return names;
}

// The symbols the row presenters choose: download icons, action chips and upload controls, in every
// state they know.
void addRowSymbols(const std::function<void(const QString &, const QString &)> &addName)
{
    // The ring and the spinner draw no symbol.
    const auto add = [&](const QString &name, const QString &user) {
        if (!name.isEmpty())
            addName(name, user);
    };
    using Download = DownloadQueue::State;
    // Downloading appears twice, with a known fraction and without, and nullopt is a file with no
    // download. A state added to the queue must be added here too, or its symbols go unchecked.
    const std::optional<Download> downloads[] = {std::nullopt,
                                                 Download::downloading(0.5),
                                                 Download::downloading(),
                                                 Download::finished(std::nullopt),
                                                 Download::failed(QStringLiteral("No.")),
                                                 Download::waitingForAccess()};
    SearchResult file;
    file.mimeType = QStringLiteral("application/pdf");
    file.canDownload = true;
    file.webViewURL = QUrl(QStringLiteral("https://drive.google.com/file/d/f/view"));
    for (const auto &download : downloads) {
        // Hovering may change the symbol, so each state is asked both ways.
        for (const bool hovered : {false, true})
            add(DownloadButtonRules::icon(download, hovered, 22).symbol, QStringLiteral("download button"));
        for (const bool copied : {false, true}) {
            // A chip that carries a download icon is taken by that icon's symbol, the others by
            // their own. Either may be empty, which add() drops.
            for (const auto &chip : ResultRowRules::chips(file, download, true, AppModel::RowAction::Open, copied))
                add(chip.downloadIcon ? chip.downloadIcon->symbol : chip.symbol, QStringLiteral("row action chips"));
        }
    }
    using Upload = UploadQueue::State;
    // The finished and removing states both carry the uploaded file, so one is made up for them.
    const UploadedFile uploaded{QStringLiteral("d"), QStringLiteral("a.pdf"), QUrl(QStringLiteral("https://x.test/d"))};
    for (const Upload &state :
         {Upload::queued(), Upload::waitingForAccess(), Upload::uploading(0.5), Upload::finished(uploaded),
          Upload::removing(uploaded), Upload::removed(), Upload::failed(QStringLiteral("Stopped."))}) {
        // Nothing but the state is set, so the controls come from the state and the copied flag,
        // with the item's other fields at their defaults.
        UploadQueue::Item item;
        item.state = state;
        for (const bool copied : {false, true}) {
            for (const auto &control : UploadRowRules::controls(item, copied))
                add(control.symbol, QStringLiteral("upload row controls"));
        }
    }
}

} // namespace

void SymbolsTest::everyEntryIsAnIconInTheResources_data()
{
    QTest::addColumn<QString>("name");
    // Rows come from the table itself, so a new entry is tested without a change here.
    for (const QString &name : SymbolTable::names())
        QTest::newRow(qPrintable(name)) << name;
}

void SymbolsTest::everyEntryIsAnIconInTheResources()
{
    QFETCH(QString, name);
    const Symbol symbol = SymbolTable::lookup(name);
    QVERIFY(symbol.isValid());
    // A symbol drawn as text has no icon file to check, so its row passes here.
    if (!symbol.text.isEmpty())
        return;
    QVERIFY2(QFile::exists(symbol.iconPath), qPrintable(symbol.iconPath));
    QSvgRenderer renderer(symbol.iconPath);
    QVERIFY(renderer.isValid());
    // A file can parse and still give no size, which would leave the icon without proportions.
    QVERIFY(!renderer.defaultSize().isEmpty());
}

void SymbolsTest::theIconSetsLicenceIsBesideTheIcons()
{
    // Read through the resource path, so dropping the licence from the resources fails here even
    // if it stays in the source tree.
    QFile licence(QStringLiteral(":/symbols/COPYING"));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QVERIFY(licence.readAll().contains("CC-BY-SA-3.0"));
}

void SymbolsTest::everyNameInUseIsListed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    // Several users share names, such as two file kinds with one symbol. The first to bring a name
    // gets the row, and a failure names that user alone.
    QSet<QString> seen;
    auto add = [&](const QString &name, const QString &user) {
        if (seen.contains(name))
            return;
        seen.insert(name);
        // addRow takes a printf format, so the name goes in as an argument and not as the format
        // itself.
        QTest::addRow("%s", qPrintable(name)) << name << user;
    };

    const char *mimeTypes[] = {
        "application/vnd.google-apps.folder",
        "application/vnd.google-apps.document",
        "application/vnd.google-apps.spreadsheet",
        "application/vnd.google-apps.presentation",
        "application/vnd.google-apps.form",
        "application/vnd.google-apps.drawing",
        "application/vnd.google-apps.site",
        "application/vnd.google-apps.script",
        "application/vnd.google-apps.shortcut",
        "application/pdf",
        "application/msword",
        "text/csv",
        "application/vnd.ms-powerpoint",
        "image/png",
        "video/mp4",
        "audio/mpeg",
        "application/zip",
    };
    // The file name stays the same throughout, so the mime type is what varies between the kinds.
    for (const char *mimeType : mimeTypes)
        add(FileKind::make(QString::fromLatin1(mimeType), QStringLiteral("a.zip")).symbol,
            QStringLiteral("file kinds"));
    for (const auto &action : QuickAction::all())
        add(action.symbol, QStringLiteral("quick actions"));
    // The symbol is read before and after the switch to large, to cover both states of the button.
    ViewSizeButtonPresenter viewSize;
    add(viewSize.symbol(), QStringLiteral("view-size button"));
    viewSize.setIsLarge(true);
    add(viewSize.symbol(), QStringLiteral("view-size button"));
    addRowSymbols(add);

    // The QML is read from the source tree and not from the resources, so the test needs that tree
    // at the path the build gave it.
    const QString sources = QStringLiteral(PONDWICK_SOURCE_DIR);
    for (const QString &folder : {QStringLiteral("Pondwick/Window"), QStringLiteral("Pondwick/tests/gallery")}) {
        const QSet<QString> names = namesInQml(QDir(sources).filePath(folder));
        // Guards against a moved folder or a pattern that no longer matches, which would add no
        // rows and pass unnoticed. The gallery is allowed to have no names.
        QVERIFY2(!names.isEmpty() || folder.endsWith(QStringLiteral("gallery")), qPrintable(folder));
        // The order of a QSet can differ from run to run; sorting keeps the rows in a steady
        // order.
        QStringList sorted(names.cbegin(), names.cend());
        sorted.sort();
        for (const QString &name : sorted)
            add(name, folder);
    }
}

void SymbolsTest::everyNameInUseIsListed()
{
    QFETCH(QString, name);
    QFETCH(QString, user);
    QVERIFY2(SymbolTable::lookup(name).isValid(), qPrintable(user + QStringLiteral(" uses ") + name));
}

void SymbolsTest::iconDrawsOnlyInItsColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    // The rows cover an icon from a file, a colour that is itself partly transparent, and a symbol
    // drawn as text.
    QTest::newRow("icon, green") << "magnifyingglass" << QColor(0, 200, 80);
    QTest::newRow("icon, dim white") << "folder.fill" << QColor::fromRgbF(1, 1, 1, 0.6f);
    QTest::newRow("text symbol, blue") << "curlybraces" << QColor(40, 120, 250);
}

void SymbolsTest::iconDrawsOnlyInItsColour()
{
    QFETCH(QString, name);
    QFETCH(QColor, color);
    SymbolIcon icon;
    icon.setSymbol(name);
    icon.setColor(color);
    QVERIFY(icon.known());
    // Converted to plain alpha, so that the channels of a pixel can be compared directly with the
    // colour asked for.
    const QImage image = paint(icon, 48).convertToFormat(QImage::Format_ARGB32);

    int drawn = 0;
    int mostOpaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++drawn;
            mostOpaque = std::max(mostOpaque, pixel.alpha());
            // Edges are partly transparent, but every drawn pixel has the symbol's hue.
            if (pixel.alpha() > 128) {
                QVERIFY2(qAbs(pixel.red() - color.red()) <= 8 && qAbs(pixel.green() - color.green()) <= 8 &&
                             qAbs(pixel.blue() - color.blue()) <= 8,
                         qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(pixel.name(QColor::HexArgb))));
            }
        }
    }
    // Of 2304 pixels more than 115 must be drawn and, by the next check, fewer than 2073. That
    // rules out a stray dot as well as a filled square.
    QVERIFY2(drawn > 48 * 48 / 20, "the symbol is drawn");
    QVERIFY2(drawn < 48 * 48 * 9 / 10, "the symbol does not fill its square");
    // A fully covered pixel has the alpha of the colour itself. For the dim white that is 153, so
    // the strongest pixel must lie between 151 and 155; applying the alpha twice would give about
    // 92.
    QVERIFY(qAbs(mostOpaque - color.alpha()) <= 2);
}

void SymbolsTest::iconDrawnAgainIsItsFileDrawn_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("search") << QStringLiteral("magnifyingglass") << QSizeF(24, 24) << 1.0;
    QTest::newRow("doubled pixels") << QStringLiteral("magnifyingglass") << QSizeF(24, 24) << 2.0;
    // 19 points at 1.5 make 28.5 pixels, rounded up to an image of 29, so the icon's edge falls
    // inside a pixel.
    QTest::newRow("one and a half") << QStringLiteral("folder") << QSizeF(19, 19) << 1.5;
    // The symbol keeps to a centred square: its side is 19, the smaller measure, and it starts 6
    // points from the left.
    QTest::newRow("wider than tall") << QStringLiteral("folder") << QSizeF(31, 19) << 1.0;
}

void SymbolsTest::iconDrawnAgainIsItsFileDrawn()
{
    QFETCH(QString, symbol);
    QFETCH(QSizeF, size);
    QFETCH(qreal, scale);
    // Icons of one symbol and size in two colours, each drawn twice as the item draws them (on its own
    // clear image at the window's pixels a point): every time, the icon file drawn in that colour.
    const QSize pixels(qCeil(size.width() * scale), qCeil(size.height() * scale));
    // Both the expected and the actual drawing go through here, so they share size, pixel ratio
    // and smoothing, and a difference can come from the drawing alone. With the ratio set, the
    // painter works in points.
    auto onImage = [&](const std::function<void(QPainter &)> &draw) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        return image;
    };
    const qreal side = std::min(size.width(), size.height());
    const QRectF square((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    for (const QColor colour : {QColor(Qt::white), QColor(200, 30, 60, 180)}) {
        const QImage expected = onImage([&](QPainter &painter) {
            QSvgRenderer(SymbolTable::lookup(symbol).iconPath).render(&painter, square);
            // SourceIn keeps the shape already drawn and swaps its colour for the fill, scaled by
            // the alpha in place. With the second colour, of alpha 180, an edge pixel half covered
            // ends at about 90, and clear pixels stay clear.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(square, colour);
        });
        SymbolIcon icon;
        icon.setSymbol(symbol);
        icon.setColor(colour);
        icon.setSize(side);
        icon.QQuickItem::setSize(size);
        // The second pass shows that whatever the item may keep from the first does not alter the
        // result. The outer loop does the same for a second colour at the same symbol and size.
        for (int time = 0; time < 2; ++time) {
            const QImage drawn = onImage([&](QPainter &painter) { icon.paint(&painter); });
            // An exact comparison with no tolerance, so a change in rounding, placing or the order
            // of blending fails here.
            QCOMPARE(drawn, expected);
        }
    }
}

void SymbolsTest::unknownNameDrawsNothing()
{
    SymbolIcon icon;
    icon.setSymbol(QStringLiteral("no.such.symbol"));
    QVERIFY(!icon.known());
    const QImage image = paint(icon, 24);
    // Made with the size and format of the painted image, so that the comparison turns on the
    // pixels.
    QImage empty(image.size(), image.format());
    empty.fill(Qt::transparent);
    QCOMPARE(image, empty);
}

void SymbolsTest::brandFillRunsFromBlueToGreen()
{
    SymbolIcon icon;
    icon.setSymbol(QStringLiteral("magnifyingglass"));
    // White is set on purpose: if the brand fill did not replace it, all channels would be equal
    // and both colour checks below would fail.
    icon.setColor(Qt::white);
    icon.setBrandFill(true);
    const QImage image = paint(icon, 48).convertToFormat(QImage::Format_ARGB32);
    // The leftmost and the rightmost opaque pixels of the symbol.
    QColor left;
    QColor right;
    // Columns form the outer loop, so the first opaque pixel met lies in the leftmost column and
    // the last in the rightmost. With the loops swapped they would be the topmost and the lowest.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            // Soft edge pixels are skipped, as their colour is less exact.
            if (pixel.alpha() < 250)
                continue;
            // A default QColor is invalid, which marks that no opaque pixel has been met yet.
            if (!left.isValid())
                left = pixel;
            right = pixel;
        }
    }
    QVERIFY(left.isValid());
    QVERIFY2(left.blue() > left.red() && left.blue() > left.green(), qPrintable(left.name()));
    QVERIFY2(right.green() > right.red() && right.green() > right.blue(), qPrintable(right.name()));
}

QTEST_MAIN(SymbolsTest)
#include "tst_symbols.moc"
