/*
 * Pins down the fixed data that the views draw from: the quick actions, the Google colours and the
 * app's links. The quick actions and the palette are each read twice, once as C++ values and once
 * through the meta-object system, the way QML reaches them, and the two must agree. The links run
 * as a table, one pass for each address. Nothing here keeps state, so the tests can run in any
 * order.
 */
#include "Model/AppLinks.h"
#include "Model/GoogleColor.h"
#include "Model/QuickAction.h"

#include <QSet>
#include <QtTest>

using namespace Pondwick;

class QuickActionsTest : public QObject {
    Q_OBJECT

private slots:
    void table();
    void palette();
    void links_data();
    void links();
};

void QuickActionsTest::table()
{
    // The order is part of what is checked: the IDs are compared as a list, and the positions 0, 2
    // and 5 used below rely on it.
    const auto &actions = QuickAction::all();
    QStringList ids;
    for (const auto &action : actions)
        ids.append(action.id);
    QCOMPARE(ids, QStringList({"new-doc", "new-sheet", "new-slides", "new-form", "new-drawing", "open-drive"}));
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 6);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto &action = actions.at(i);
        // indexOf returns the first equal entry, so a duplicate at a later position would report
        // the earlier one and fail.
        QCOMPARE(actions.indexOf(action), i); // equality finds the same position as the id
        QCOMPARE(action.url.scheme(), QStringLiteral("https"));
        QVERIFY(action.url.isValid() && !action.url.isRelative());
        QVERIFY(!action.url.hasQuery());
        QVERIFY(!action.title.isEmpty() && !action.detail.isEmpty() && !action.symbol.isEmpty());
    }
    QCOMPARE(actions.at(0).url.path(), QStringLiteral("/document/create"));
    QCOMPARE(actions.at(2).tile, GoogleColor::yellow());
    // Colour channels are stored as integers, so an opacity of 0.75 may read back slightly off.
    // Rounding to whole percent gives 75 either way.
    QCOMPARE(qRound(actions.at(2).glyph.alphaF() * 100), 75);
    QCOMPARE(actions.at(5).url.path(), QStringLiteral("/"));

    // What QML reads: the gadget's properties, in the same order.
    const QVariantList forQml = QuickAction::allForQml();
    QCOMPARE(forQml.size(), actions.size());
    const auto &meta = QuickAction::staticMetaObject;
    // Kept in a variable because constData points into it, and readOnGadget reads the action from
    // that memory.
    const QVariant last = forQml.last();
    QCOMPARE(meta.property(meta.indexOfProperty("id")).readOnGadget(last.constData()).toString(),
             QStringLiteral("open-drive"));
    QCOMPARE(meta.property(meta.indexOfProperty("tile")).readOnGadget(last.constData()).value<QColor>(),
             actions.last().tile);
    QCOMPARE(qRound(actions.at(5).tile.alphaF() * 100), 18);
}

void QuickActionsTest::palette()
{
    QCOMPARE(GoogleColor::all(),
             (QList<QColor>{GoogleColor::blue(), GoogleColor::red(), GoogleColor::yellow(), GoogleColor::green()}));
    QCOMPARE(GoogleColor::blue().alphaF(), 1.0f);
    // Rounded to thousandths for the same reason as the opacities: a red channel near 0.404 gives
    // 404.
    QCOMPARE(qRound(GoogleColor::purple().redF() * 1000), 404);
    const auto stops = GoogleColor::gradient().stops();
    QCOMPARE(stops.size(), 4);
    QCOMPARE(stops.first().first, 0.0);
    QCOMPARE(stops.first().second, GoogleColor::blue());
    QCOMPARE(stops.last().first, 1.0);
    QCOMPARE(stops.last().second, GoogleColor::green());
    // The object QML uses has to hand out the same colours as the static functions, in the same
    // order.
    GoogleColorPalette palette;
    QCOMPARE(palette.property("purple").value<QColor>(), GoogleColor::purple());
    QCOMPARE(palette.property("all").toList().size(), 4);
    QCOMPARE(palette.property("all").toList().first().value<QColor>(), GoogleColor::blue());
    QVERIFY(GoogleColor::gradient().finalStop().x() > GoogleColor::gradient().start().x()); // leading to trailing
}

void QuickActionsTest::links_data()
{
    // The column names and types must match the QFETCH lines in links(), which look them up by
    // name.
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<QString>("path");
    QTest::newRow("recent") << AppLinks::googleDriveRecent() << "/drive/recent";
    QTest::newRow("trash") << AppLinks::googleDriveTrash() << "/drive/trash";
    QTest::newRow("connections") << AppLinks::googleConnections() << "/connections";
    QTest::newRow("website") << AppLinks::website() << "/pondwick/";
    QTest::newRow("privacy") << AppLinks::privacyPolicy() << "/pondwick/privacy/";
}

void QuickActionsTest::links()
{
    // Runs once for each row above. The website and privacy checks further down do not depend on
    // the row.
    QFETCH(QUrl, link);
    QFETCH(QString, path);
    QCOMPARE(link.scheme(), QStringLiteral("https"));
    QVERIFY(link.isValid() && !link.host().isEmpty());
    QCOMPARE(link.path(), path);

    // The privacy policy sits one level below the website; both end in a slash.
    const QString website = AppLinks::website().toString();
    const QString privacy = AppLinks::privacyPolicy().toString();
    QVERIFY(website.endsWith(QLatin1Char('/')) && privacy.endsWith(QLatin1Char('/')));
    QVERIFY(privacy.startsWith(website));
    // What is left after the website's address is "privacy/", which has one slash; a deeper page
    // would have more.
    QCOMPARE(privacy.mid(website.size()).count(QLatin1Char('/')), 1);
}

// Colours and gradients are plain values here and nothing is drawn, so a core application is
// enough.
QTEST_GUILESS_MAIN(QuickActionsTest)
#include "tst_quick_actions.moc"
