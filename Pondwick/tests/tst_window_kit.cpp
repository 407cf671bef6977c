/*
 * Checks the window pieces as plain values and objects, then loads a real QML view from disk. Qt
 * Test runs the private slots in the order they are declared; a slot with a `_data` twin runs once
 * for each row the twin adds, fetching the row's columns by name. The geometry, help text and tint
 * are static functions compared directly with worked numbers. The two stateful objects are driven
 * through their setters while a signal spy counts the changes. The last test compares an ordered
 * log written by both C++ and QML.
 */
#include "Window/Kit/ProgressRingGeometry.h"
#include "Window/Kit/QmlFactory.h"
#include "Window/SearchField/SearchingLineGeometry.h"
#include "Window/Kit/TruncationHelp.h"
#include "Window/SearchField/ViewSizeButtonPresenter.h"
#include "Window/Kit/WindowStyle.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Pondwick;

// The rules of the window's shared pieces, without a display: the progress ring's geometry, the
// searching line's sweep, the help of truncated texts, the view-size button and the field's tint;
// and how a view is made from its file.
class WindowKitTest : public QObject {
    Q_OBJECT

private slots:
    void ringGeometry_data();
    void ringGeometry();
    void ringArc_data();
    void ringArc();
    void sweep_data();
    void sweep();
    void truncationHelp_data();
    void truncationHelp();
    void truncationHelpFollowsTheWidths();
    void viewSizeButton_data();
    void viewSizeButton();
    void fieldTint_data();
    void fieldTint();
    void madeAfterItsLoadedHook_data();
    void madeAfterItsLoadedHook();
};

namespace {

// What happened, in order, as the hook and the made view report it.
class EventLog : public QObject {
    Q_OBJECT

public:
    // Order matters: the test compares the whole list, so an extra, missing or swapped entry fails
    // it.
    QStringList events;

    // Invokable so that QML can call it by name through the context property; the C++ hook calls
    // it directly and lands in the same list.
    Q_INVOKABLE void add(const QString &event) { events.append(event); }
};

} // namespace

void WindowKitTest::ringGeometry_data()
{
    // Each row must stream its values in this column order and with exactly these types. That is
    // why whole numbers are written 32.0: a plain 32 would be an int and would not match a qreal
    // column.
    QTest::addColumn<QSizeF>("offered");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<qreal>("side");
    QTest::addColumn<qreal>("lineWidth");
    QTest::addColumn<qreal>("square");
    QTest::addColumn<qreal>("cornerRadius");

    QTest::newRow("32 x 32") << QSizeF(32, 32) << QPointF(16, 16) << 32.0 << 4.0 << 11.2 << 2.4;
    QTest::newRow("16 x 16: line at its least") << QSizeF(16, 16) << QPointF(8, 8) << 16.0 << 2.0 << 5.6 << 1.2;
    // An eighth of 12 would be 1.5, so the minimum of 2 takes over, while the square (4.2) and its
    // radius (0.9) go on shrinking with the side.
    QTest::newRow("12 x 12: line stays 2") << QSizeF(12, 12) << QPointF(6, 6) << 12.0 << 2.0 << 4.2 << 0.9;
    // The shorter side, 20, sets the size; the spare width is split evenly, which puts the centre
    // at x = 20 rather than 10.
    QTest::newRow("40 x 20: centred across") << QSizeF(40, 20) << QPointF(20, 10) << 20.0 << 2.5 << 7.0 << 1.5;
    QTest::newRow("20 x 40: centred down") << QSizeF(20, 40) << QPointF(10, 20) << 20.0 << 2.5 << 7.0 << 1.5;
    QTest::newRow("19.8: the download icon")
        << QSizeF(19.8, 19.8) << QPointF(9.9, 9.9) << 19.8 << 2.475 << 6.93 << 1.485;
    // An empty rectangle gives a ring of no size, yet the line keeps its minimum width of 2.
    QTest::newRow("nothing offered") << QSizeF(0, 0) << QPointF(0, 0) << 0.0 << 2.0 << 0.0 << 0.0;
}

void WindowKitTest::ringGeometry()
{
    QFETCH(QSizeF, offered);
    QFETCH(QPointF, centre);
    QFETCH(qreal, side);
    QFETCH(qreal, lineWidth);
    QFETCH(qreal, square);
    QFETCH(qreal, cornerRadius);

    // The rectangle starts at the origin, so the expected centre is simply half the offered size.
    const auto geometry = ProgressRingGeometry::within(QRectF(QPointF(), offered));
    QCOMPARE(geometry.centre, centre);
    QCOMPARE(geometry.side, side);
    QCOMPARE(geometry.lineWidth, lineWidth);
    QCOMPARE(geometry.stopSquare.size(), QSizeF(square, square));
    QCOMPARE(geometry.stopSquare.center(), centre);
    QCOMPARE(geometry.stopCornerRadius, cornerRadius);
    QCOMPARE(geometry.circle().center(), centre);
    QCOMPARE(geometry.circle().width(), side);

    // A rectangle elsewhere gives the same ring, moved with it.
    const auto moved = ProgressRingGeometry::within(QRectF(QPointF(5, 7), offered));
    QCOMPARE(moved.centre, centre + QPointF(5, 7));
    QCOMPARE(moved.lineWidth, lineWidth);
}

void WindowKitTest::ringArc_data()
{
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<qreal>("span");
    // The span is the fraction held between 0.02 and 1, so an arc remains visible even at zero
    // progress.
    QTest::newRow("nothing yet: the short start") << 0.0 << 0.02;
    QTest::newRow("below the start") << 0.01 << 0.02;
    QTest::newRow("at the start") << 0.02 << 0.02;
    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("done") << 1.0 << 1.0;
    QTest::newRow("past done") << 1.3 << 1.0;
    QTest::newRow("negative") << -0.5 << 0.02;
    // NaN compares false with every number, so a clamp can let it through depending on how its
    // comparisons are written. This row pins the result to the short start.
    QTest::newRow("not a number") << qQNaN() << 0.02;
}

void WindowKitTest::ringArc()
{
    QFETCH(qreal, fraction);
    QFETCH(qreal, span);
    QCOMPARE(ProgressRingGeometry::arcSpan(fraction), span);
}

void WindowKitTest::sweep_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("phase");
    QTest::addColumn<qreal>("segment");
    QTest::addColumn<qreal>("offset");
    // The segment is 0.4 of the width, and its left edge travels from -segment to width. For 500
    // the segment is 200 and the travel 700, so a quarter gives -200 + 175 = -25 and half gives
    // -200 + 350 = 150.
    QTest::newRow("500: start, just left of the line") << 500.0 << 0.0 << 200.0 << -200.0;
    QTest::newRow("500: a quarter") << 500.0 << 0.25 << 200.0 << -25.0;
    QTest::newRow("500: half") << 500.0 << 0.5 << 200.0 << 150.0;
    QTest::newRow("500: end, just right of the line") << 500.0 << 1.0 << 200.0 << 500.0;
    QTest::newRow("632: start") << 632.0 << 0.0 << 252.8 << -252.8;
    QTest::newRow("632: end") << 632.0 << 1.0 << 252.8 << 632.0;
    // With no width both results must be exactly zero, whatever the phase.
    QTest::newRow("no width") << 0.0 << 0.5 << 0.0 << 0.0;
}

void WindowKitTest::sweep()
{
    QFETCH(qreal, width);
    QFETCH(qreal, phase);
    QFETCH(qreal, segment);
    QFETCH(qreal, offset);
    QCOMPARE(SearchingLineGeometry::segmentLength(width), segment);
    QCOMPARE(SearchingLineGeometry::segmentOffset(width, phase), offset);
}

void WindowKitTest::truncationHelp_data()
{
    QTest::addColumn<QString>("otherwise");
    QTest::addColumn<qreal>("shown");
    QTest::addColumn<qreal>("full");
    QTest::addColumn<QString>("help");

    const QString full = QStringLiteral("Quarterly plan for the northern region.xlsx");
    const QString folderHelp = QStringLiteral("Open this folder in the browser");
    // Both widths are still zero here, which counts as fitting, so the full text doesn't show up
    // as help before layout.
    QTest::newRow("before measuring") << QString() << 0.0 << 0.0 << QString();
    QTest::newRow("before measuring, with other help") << folderHelp << 0.0 << 0.0 << folderHelp;
    QTest::newRow("fits") << QString() << 300.0 << 240.0 << QString();
    QTest::newRow("fits exactly") << QString() << 240.0 << 240.0 << QString();
    QTest::newRow("fits, with other help") << folderHelp << 300.0 << 240.0 << folderHelp;
    QTest::newRow("cut short") << QString() << 120.0 << 240.0 << full;
    // When the text is cut, the full text replaces the other help instead of being joined to it.
    QTest::newRow("cut short, with other help") << folderHelp << 120.0 << 240.0 << full;
    // The tolerance includes its limit: 240 - 239.5 = 0.5 still fits, while 240 - 239.49 = 0.51 in
    // the next row counts as cut.
    QTest::newRow("cut by half a point: fits") << QString() << 239.5 << 240.0 << QString();
    QTest::newRow("cut by a little more than half a point") << QString() << 239.49 << 240.0 << full;
}

void WindowKitTest::truncationHelp()
{
    QFETCH(QString, otherwise);
    QFETCH(qreal, shown);
    QFETCH(qreal, full);
    QFETCH(QString, help);
    // Must stay the same string as in the data function, whose cut rows expect it back as the
    // help.
    const QString fullText = QStringLiteral("Quarterly plan for the northern region.xlsx");
    QCOMPARE(TruncationHelp::helpText(fullText, otherwise, shown, full), help);
}

void WindowKitTest::truncationHelpFollowsTheWidths()
{
    TruncationHelp help;
    help.setFullText(QStringLiteral("Plans.pdf"));
    help.setFullWidth(80);
    help.setShownWidth(80);
    QCOMPARE(help.text(), QString());
    // Attached only after the setup, so changes made while the widths were being filled in are not
    // counted.
    QSignalSpy changes(&help, &TruncationHelp::textChanged);

    help.setShownWidth(50); // the row narrowed
    QCOMPARE(help.text(), QStringLiteral("Plans.pdf"));
    help.setShownWidth(80); // and widened back until the name fits
    QCOMPARE(help.text(), QString());
    // One signal for each crossing of the limit. The count is taken before the other help is set
    // below, so that change plays no part in it.
    QCOMPARE(changes.count(), 2);

    help.setOtherwise(QStringLiteral("Open this folder in the browser"));
    QCOMPARE(help.text(), QStringLiteral("Open this folder in the browser"));
}

void WindowKitTest::viewSizeButton_data()
{
    QTest::addColumn<bool>("isLarge");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("value");
    QTest::newRow("compact view") << false << "arrow.up.left.and.arrow.down.right"
                                  << "Large view. Shortcut: F11."
                                  << "Off";
    QTest::newRow("large view") << true << "arrow.down.right.and.arrow.up.left"
                                << "Compact view. Shortcut: F11."
                                << "On";
}

void WindowKitTest::viewSizeButton()
{
    QFETCH(bool, isLarge);
    QFETCH(QString, symbol);
    QFETCH(QString, help);
    QFETCH(QString, value);
    ViewSizeButtonPresenter presenter;
    // Starting from the opposite state makes the next call a real change in both rows, whatever
    // the presenter's default is.
    presenter.setIsLarge(!isLarge);
    QSignalSpy changes(&presenter, &ViewSizeButtonPresenter::isLargeChanged);
    presenter.setIsLarge(isLarge);
    // Setting the same value again must stay silent, so the count below is 1 and not 2.
    presenter.setIsLarge(isLarge);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(presenter.symbol(), symbol);
    QCOMPARE(presenter.help(), help);
    QCOMPARE(presenter.accessibleValue(), value);
    // The name and hint are the same in both states; only the value, On or Off, tells them apart,
    // so the name must not follow the help text.
    QCOMPARE(presenter.accessibleName(), QStringLiteral("Large view"));
    QCOMPARE(presenter.accessibleHint(), QStringLiteral("Shortcut: F11"));
}

void WindowKitTest::fieldTint_data()
{
    QTest::addColumn<bool>("searching");
    QTest::addColumn<qreal>("glow");
    QTest::addColumn<qreal>("border");
    // Searching raises both opacities together, the glow from 0.24 to 0.42 and the border from 0.4
    // to 0.75.
    QTest::newRow("at rest") << false << 0.24 << 0.4;
    QTest::newRow("searching") << true << 0.42 << 0.75;
}

void WindowKitTest::fieldTint()
{
    QFETCH(bool, searching);
    QFETCH(qreal, glow);
    QFETCH(qreal, border);
    QCOMPARE(WindowStyle::fieldGlowOpacity(searching), glow);
    QCOMPARE(WindowStyle::fieldBorderOpacity(searching), border);
}

void WindowKitTest::madeAfterItsLoadedHook_data()
{
    QTest::addColumn<QByteArray>("view");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("made");

    // The hook runs once the file and the file it uses are loaded (a component of the file is ready
    // at once then), and before the view is made: what it starts loading overlaps the making.
    QTest::newRow("a view that loads")
        << QByteArray("import QtQuick\nPart { Component.onCompleted: log.add(\"made\") }\n")
        << QStringList{QStringLiteral("loaded, ready"), QStringLiteral("made")} << true;
    // `width:` without a value is a syntax error, so the component never becomes ready and the log
    // stays empty.
    QTest::newRow("a view that does not load: no hook")
        << QByteArray("import QtQuick\nPart { width: }\n") << QStringList{} << false;
}

void WindowKitTest::madeAfterItsLoadedHook()
{
    QFETCH(QByteArray, view);
    QFETCH(QStringList, events);
    QFETCH(bool, made);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Both files must exist before loading: View.qml finds the type Part through Part.qml in its
    // own folder. Each QFile closes at the end of its pass, which flushes the text to disk.
    for (const auto &[name, text] : {std::pair{QStringLiteral("View.qml"), view},
                                     std::pair{QStringLiteral("Part.qml"), QByteArray("import QtQuick\nItem {}\n")}}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("View.qml")));

    QQmlEngine engine;
    // Declared after the engine and before the item, so destruction runs item, log, engine, and
    // the view never outlives what it refers to.
    EventLog log;
    engine.rootContext()->setContextProperty(QStringLiteral("log"), &log);
    // Expects one critical message with any text in it; the test also fails if none arrives. Set
    // only for the failing row, so a message from the good view is not hidden.
    if (!made)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".")));
    std::unique_ptr<QQuickItem> item(QmlFactory::makeItem(engine, url, {}, [&] {
        // A second component of the same address is ready at once only if the engine already holds
        // the loaded file, which makes it a probe for when the hook runs.
        QQmlComponent again(&engine, url);
        log.add(again.isReady() ? QStringLiteral("loaded, ready") : QStringLiteral("loaded, not ready"));
    }));
    QCOMPARE(item != nullptr, made);
    QCOMPARE(log.events, events);
}

// Creates the application object before running the slots. The moc include below is needed because
// classes with Q_OBJECT are defined in this .cpp rather than in a header.
QTEST_MAIN(WindowKitTest)
#include "tst_window_kit.moc"
