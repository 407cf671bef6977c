/*
 * Checks the About window's credits first as plain data and as HTML loaded into a text document,
 * with no window, then in the running program. Each window test launches a DelegateHarness of its
 * own, so nothing carries over from one test to the next and they can run in any order. These
 * tests reach the window through the delegate, after showAbout(), and read its colours and credits
 * from the window's presenter. The expected addresses come from AppLinks and the expected colours
 * from WindowScheme, so a change there needs no change here.
 */
#include "Model/AppLinks.h"
#include "Window/About/AboutCredits.h"
#include "Window/Kit/WindowScheme.h"

#include "support/DelegateHarness.h"

#include <QApplication>
#include <QQuickItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using Color = AboutCredits::Color;

// The About window's credits as data and as the rich text shown, and the one window.
class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void runs();
    void richText();
    void oneWindow();
    void linksOpenInTheBrowser();
    void followsTheDesktopsLightOrDarkStyle();
};

void AboutTest::runs()
{
    using Run = AboutCredits::Run;
    const QUrl gnome(QStringLiteral("https://www.gnome.org"));
    // Runs are compared one by one, so the split matters as well as the text: a line break moved
    // from its own run into a neighbour fails, though it would read the same.
    const QList<Run> expected{
        {"Finds files in Google Drive from anywhere on your computer, without syncing them.\n", {}, 11, Color::Label},
        {"Website", AppLinks::website(), 11, Color::Link},
        {"  \u00B7  ", {}, 11, Color::SecondaryLabel},
        {"Privacy Policy", AppLinks::privacyPolicy(), 11, Color::Link},
        {"\n", {}, 11, Color::Label},
        {"Google Drive is a trademark of Google LLC. Pondwick isn't made, sponsored, or endorsed by Google.",
         {},
         10,
         Color::SecondaryLabel},
        {"\n", {}, 10, Color::SecondaryLabel},
        {"Symbols from the Adwaita icon theme by the ", {}, 10, Color::SecondaryLabel},
        {"GNOME Project", gnome, 10, Color::Link},
        {".", {}, 10, Color::SecondaryLabel},
    };
    const QList<Run> runs = AboutCredits::runs();
    // QCOMPARE leaves the test on a mismatch, so the loop below cannot index past the end of the
    // shorter list.
    QCOMPARE(runs.size(), expected.size());
    for (qsizetype i = 0; i < runs.size(); ++i)
        QCOMPARE(runs.at(i), expected.at(i));
    // The separator between the links: two spaces, a middle dot, two spaces.
    QCOMPARE(runs.at(2).text.size(), 5);
    // Only the links carry a link, and they carry no colour of their own.
    for (const Run &run : runs)
        QCOMPARE(run.link.has_value(), run.color == Color::Link);
}

void AboutTest::richText()
{
    // Unlike the black and the grey passed beside it, so an anchor drawn in either of those fails
    // the colour check below.
    const QColor link(0x1c, 0x71, 0xd8);
    const QString html = AboutCredits::html(QColor(Qt::black), QColor(0x80, 0x80, 0x80), link);
    QTextDocument document;
    document.setHtml(html);
    // Four centred lines, the separator's spaces kept.
    QCOMPARE(document.toPlainText(),
             QStringLiteral("Finds files in Google Drive from anywhere on your computer, without syncing them.\n"
                            "Website  \u00B7  Privacy Policy\n"
                            "Google Drive is a trademark of Google LLC. Pondwick isn't made, sponsored, or endorsed "
                            "by Google.\n"
                            "Symbols from the Adwaita icon theme by the GNOME Project."));
    // The plain text shows a line break inside a paragraph and a new paragraph alike as a newline;
    // the block count tells them apart.
    QCOMPARE(document.blockCount(), 4);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The links, each on its own anchor.
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a stretch of text in one character format, so a link in a single format
        // gives one entry in `anchors`.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isAnchor()) {
                // Links in the link colour, which a rich text's item cannot give them.
                QCOMPARE(fragment.fragment().charFormat().foreground().color(), link);
                anchors.append(fragment.fragment().text() + QStringLiteral(" ") +
                               fragment.fragment().charFormat().anchorHref());
            }
        }
    }
    QCOMPARE(anchors, QStringList({"Website " + AppLinks::website().toString(),
                                   "Privacy Policy " + AppLinks::privacyPolicy().toString(),
                                   "GNOME Project https://www.gnome.org"}));
}

void AboutTest::oneWindow()
{
    DelegateHarness h;
    QVERIFY(h.launch());
    h.delegate->showAbout();
    AboutWindow *window = h.delegate->aboutWindow();
    QVERIFY(window && window->isReady());
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->title(), QStringLiteral("About Pondwick"));
    QVERIFY(window->width() > 100 && window->height() > 100);
    // Anchored at both ends: "Version 1.2.3" passes, "Version 1.2" and "Version 1.2.3-beta" do
    // not.
    QVERIFY(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$"))
                .match(window->presenter().version())
                .hasMatch());

    // Closed and opened again: the same window.
    window->close();
    // `window` is still read after close(), so this relies on closing to hide the window and not
    // delete it.
    QTRY_VERIFY(!window->isVisible());
    h.delegate->showAbout();
    QCOMPARE(h.delegate->aboutWindow(), window);
    QTRY_VERIFY(window->isVisible());

    // Hide Pondwick takes it away with the search window.
    h.delegate->hideWindows();
    QTRY_VERIFY(!window->isVisible());
    QTRY_VERIFY(!h.panel()->isVisible());
}

void AboutTest::linksOpenInTheBrowser()
{
    DelegateHarness h;
    QVERIFY(h.launch());
    h.delegate->showAbout();
    // value(0) gives null when the content item has no children, which the next check reports.
    QQuickItem *view = h.delegate->aboutWindow()->contentItem()->childItems().value(0);
    QVERIFY(view);
    QQuickItem *credits = nullptr;
    // Only items with a textFormat property whose text holds an anchor tag match; if several do,
    // the last one found is used.
    for (QQuickItem *item : view->findChildren<QQuickItem *>()) {
        if (item->property("textFormat").isValid() && item->property("text").toString().contains(QLatin1String("<a ")))
            credits = item;
    }
    QVERIFY(credits);
    // Emits the text item's signal by name, as a click on the link would, so the test needs no
    // link position. The list compared next must hold exactly one address: opening it twice fails
    // too.
    QVERIFY(QMetaObject::invokeMethod(credits, "linkActivated", Q_ARG(QString, AppLinks::privacyPolicy().toString())));
    QCOMPARE(h.opened, QList<QUrl>{AppLinks::privacyPolicy()});
}

void AboutTest::followsTheDesktopsLightOrDarkStyle()
{
    DelegateHarness h;
    QVERIFY(h.launch());
    h.delegate->showAbout();
    AboutWindow *window = h.delegate->aboutWindow();
    QVERIFY(window && window->isReady());
    const QPalette light = WindowScheme::palette(false);
    const QPalette dark = WindowScheme::palette(true);
    QCOMPARE(window->color(), light.color(QPalette::Window));

    // The desktop turns dark while the window is open: its colours and its credits follow.
    h.delegate->desktopPreferences().setColorScheme(DesktopPreferences::ColorScheme::Dark);
    // Compared at once, without waiting: the new colours must be in place when setColorScheme()
    // returns.
    QCOMPARE(window->color(), dark.color(QPalette::Window));
    QCOMPARE(window->presenter().textColor(), dark.color(QPalette::WindowText));
    // The link colour is written into the credits' HTML in the form "#1c71d8", so the HTML has to
    // be made again when the scheme changes.
    QVERIFY(window->presenter().credits().contains(dark.color(QPalette::Link).name()));
    // No preference counts as light.
    h.delegate->desktopPreferences().setColorScheme(DesktopPreferences::ColorScheme::NoPreference);
    QCOMPARE(window->color(), light.color(QPalette::Window));
    QVERIFY(window->presenter().credits().contains(light.color(QPalette::Link).name()));
}

int main(int argc, char *argv[])
{
    // Has to come before the first Quick window is made, as the drawing backend cannot be changed
    // afterwards.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    AboutTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about.moc"
