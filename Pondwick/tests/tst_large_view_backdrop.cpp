/*
 * Drives a LargeViewBackdrop over a fake surface, first alone and then through the controller of a
 * panel. The fake keeps the covered rectangle, the alpha, the running fade and the completion
 * callbacks, so a test decides when a fade ends or replays an old completion late. The standalone
 * tests show or hide the backdrop directly and read the result from the surface. The panel tests
 * act on the controller, window or surface and check that the backdrop comes and goes with the
 * panel.
 */
#include "support/PanelHarness.h"

#include "Window/Panel/LargeViewBackdrop.h"
#include "Window/Panel/SearchPanelController.h"

#include <QtTest>

using namespace Pondwick;
using namespace Pondwick::Test;
using namespace std::chrono_literals;

namespace {

// The visible part starts 30 below the top and is 1080 - 30 = 1050 high, so a backdrop covering
// only that part fails the comparisons with screen.frame.
const ScreenArea screen{QRectF(0, 0, 1920, 1080), QRectF(0, 30, 1920, 1050)};
const ScreenArea other{QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1024)};

struct Backdrop {
    // Not owned: the surface moves into the backdrop, so this pointer is good only as long as the
    // backdrop keeps it.
    FakeBackdropSurface *surface = nullptr;
    int clicks = 0;
    // Declared last and so destroyed first. Its click callback holds this, so a Backdrop has to
    // stay where it was built.
    std::unique_ptr<LargeViewBackdrop> backdrop;

    Backdrop()
    {
        auto made = std::make_unique<FakeBackdropSurface>();
        surface = made.get();
        backdrop = std::make_unique<LargeViewBackdrop>(std::move(made), [this] { ++clicks; });
    }
};

} // namespace

class LargeViewBackdropTest : public QObject {
    Q_OBJECT

private slots:
    void showFadesIn_data();
    void showFadesIn();
    void showAtFullOpacityOnlyRefits();
    void showDuringFadeOutFadesBack();
    void staleCompletionIsIgnored();
    void hideOfAHiddenBackdrop();
    void withoutCompositorNothingShows();
    void clickReachesTheOwner();
    void controllerShowsItInTheLargeViewOnly();
    void goneWheneverThePanelIs_data();
    void goneWheneverThePanelIs();
    void clickHidesThePanel();
};

void LargeViewBackdropTest::showFadesIn_data()
{
    QTest::addColumn<bool>("animated");
    QTest::newRow("animated") << true;
    QTest::newRow("animations off") << false;
}

void LargeViewBackdropTest::showFadesIn()
{
    QFETCH(bool, animated);
    Backdrop b;
    b.backdrop->show(screen, animated);
    QVERIFY(b.surface->onScreen);
    // The whole screen, not only its visible part.
    QCOMPARE(b.surface->covered, screen.frame);
    // 1 after the show and 2 after the hide below; hideOfAHiddenBackdrop expects 0 to stay when
    // there is nothing to hide.
    QCOMPARE(b.backdrop->generation(), 1);
    if (animated) {
        QCOMPARE(b.surface->alpha, 0.0);
        QCOMPARE(b.surface->running->to, 1.0);
        QCOMPARE(b.surface->running->duration, LargeViewBackdrop::fadeInDuration);
        b.surface->finishFade();
    } else {
        QVERIFY(!b.surface->running);
    }
    QCOMPARE(b.surface->alpha, 1.0);

    b.backdrop->hide(animated, 180ms);
    QCOMPARE(b.backdrop->generation(), 2);
    if (animated) {
        // An animated hide keeps the surface up until the fade has ended; taking it down at once
        // would cut the fade off.
        QVERIFY(b.surface->onScreen);
        QCOMPARE(b.surface->running->to, 0.0);
        QCOMPARE(b.surface->running->duration, 180ms);
        b.surface->finishFade();
    }
    QVERIFY(!b.surface->onScreen);
}

void LargeViewBackdropTest::showAtFullOpacityOnlyRefits()
{
    Backdrop b;
    b.backdrop->show(screen, true);
    b.surface->finishFade();
    // Taken after the first fade-in, so an equal count later proves that the second show started
    // no fade.
    const auto fades = b.surface->fadeTargets.size();

    b.backdrop->show(other, true);
    QCOMPARE(b.surface->covered, other.frame);
    QCOMPARE(b.surface->covers, 2);
    QCOMPARE(b.surface->fadeTargets.size(), fades);
    QCOMPARE(b.surface->alpha, 1.0);
}

void LargeViewBackdropTest::showDuringFadeOutFadesBack()
{
    Backdrop b;
    b.backdrop->show(screen, true);
    b.surface->finishFade();
    b.backdrop->hide(true, 130ms);
    // Halfway from 1.0 to 0.0 gives 0.5, which tells a fade continued from here apart from one
    // restarted at either end.
    b.surface->progress(0.5);
    QCOMPARE(b.surface->alpha, 0.5);

    b.backdrop->show(screen, true);
    QVERIFY(b.surface->onScreen);
    // From where the fade-out left it, back to full.
    QCOMPARE(b.surface->alpha, 0.5);
    QCOMPARE(b.surface->running->to, 1.0);
    b.surface->finishFade();
    QVERIFY(b.surface->onScreen);
    QCOMPARE(b.surface->alpha, 1.0);
}

void LargeViewBackdropTest::staleCompletionIsIgnored()
{
    Backdrop b;
    b.backdrop->show(screen, true);
    b.surface->finishFade();
    b.backdrop->hide(true, 130ms);
    // Kept because the show below interrupts this fade; calling it later stands for a completion
    // that arrives after its fade was replaced.
    const auto fadeOutDone = b.surface->completions.last();
    b.backdrop->show(screen, true);
    b.surface->finishFade();

    // The window system reports the interrupted fade-out's end late.
    fadeOutDone();
    QVERIFY(b.surface->onScreen);

    // A hide after the hide makes the first one's end stale too; the newest one still ends it.
    b.backdrop->hide(true, 130ms);
    const auto firstHideDone = b.surface->completions.last();
    b.backdrop->hide(true, 130ms);
    firstHideDone();
    // Only the completion of the second hide may take the surface down, and finishFade delivers it
    // next.
    QVERIFY(b.surface->onScreen);
    b.surface->finishFade();
    QVERIFY(!b.surface->onScreen);
}

void LargeViewBackdropTest::hideOfAHiddenBackdrop()
{
    Backdrop b;
    b.backdrop->hide(true, 130ms);
    QCOMPARE(b.backdrop->generation(), 0);
    QVERIFY(b.surface->fadeTargets.isEmpty());
}

void LargeViewBackdropTest::withoutCompositorNothingShows()
{
    // A translucent window without a compositing manager is drawn opaque black: better none.
    Backdrop b;
    // Set after construction, so the backdrop has to heed the compositor at the time of the show.
    b.surface->compositor = false;
    b.backdrop->show(screen, true);
    b.backdrop->show(screen, false);
    QVERIFY(!b.surface->onScreen);
    QCOMPARE(b.surface->covers, 0);
}

void LargeViewBackdropTest::clickReachesTheOwner()
{
    Backdrop b;
    b.backdrop->show(screen, false);
    b.surface->onClick();
    QCOMPARE(b.clicks, 1);
}

namespace {

// The controller in the large view.
struct Panel : PanelHarness {
    Panel() : PanelHarness({screen}, QPointF(900, 500)) { harness.settings->setUsesLargeView(true); }
};

} // namespace

void LargeViewBackdropTest::controllerShowsItInTheLargeViewOnly()
{
    Panel panel;
    panel.controller->show();
    QVERIFY(panel.surface->onScreen);
    QCOMPARE(panel.surface->covered, screen.frame);

    // Hiding fades it out with the window's closing animation.
    panel.controller->hide();
    QCOMPARE(panel.surface->running->to, 0.0);
    QCOMPARE(panel.surface->running->duration, SearchPanelController::closeDuration);
    panel.desktop->advance(1s);
    QVERIFY(!panel.surface->onScreen);

    // Without animations the changes below must take effect at once, so no advance follows them.
    panel.harness.settings->setAnimatesPanel(false);
    panel.harness.settings->setUsesLargeView(false);
    panel.controller->show();
    QVERIFY(!panel.surface->onScreen);
    panel.harness.settings->setUsesLargeView(true);
    // The panel is already open without the large view; applying the setting must bring the
    // backdrop up without a second show.
    panel.controller->applyLargeViewSetting();
    QVERIFY(panel.surface->onScreen);
    QCOMPARE(panel.surface->alpha, 1.0);
    QVERIFY(!panel.surface->running);
}

void LargeViewBackdropTest::goneWheneverThePanelIs_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("backdropState");

    for (const char *state : {"shown", "fading in", "fading out", "believed hidden"}) {
        for (const char *way : {"hide", "focus loss", "dialog"})
            QTest::addRow("%s while %s", way, state) << QString::fromLatin1(way) << QString::fromLatin1(state);
    }
}

void LargeViewBackdropTest::goneWheneverThePanelIs()
{
    QFETCH(QString, way);
    QFETCH(QString, backdropState);
    Panel panel;
    panel.controller->show();
    panel.desktop->turn();
    QVERIFY(panel.surface->running); // fading in
    if (backdropState != QLatin1String("fading in"))
        panel.surface->finishFade();
    // Goes past the controller, so the backdrop fades out while the panel itself stays open.
    if (backdropState == QLatin1String("fading out"))
        panel.controller->backdrop()->hide(true, SearchPanelController::backdropHideDuration);
    // Only the reported state changes; onScreen stays true, as checked below. A hide that trusted
    // the report alone would leave the surface standing.
    if (backdropState == QLatin1String("believed hidden"))
        panel.surface->reportedOnScreen = false; // the window system and the backdrop disagree
    QVERIFY(panel.surface->onScreen);

    std::optional<QCoro::Task<QStringList>> dialog;
    if (way == QLatin1String("hide")) {
        panel.controller->hide();
        // Only this way is given time for its closing animation; the other two must clear window
        // and backdrop at once.
        panel.desktop->advance(1s);
    } else if (way == QLatin1String("focus loss")) {
        panel.window->loseFocus();
    } else {
        dialog.emplace(panel.controller->chooseFilesToUpload({}));
    }
    QVERIFY(!panel.window->onScreen);
    QVERIFY(!panel.surface->onScreen);
    QVERIFY(!panel.surface->running);

    // The panel is away only while the dialog is open: an answer with no files chosen still brings
    // window and backdrop back.
    if (dialog) {
        QTRY_COMPARE(panel.openDialogs.size(), 1);
        panel.openDialogs.at(0).resolve(QStringList());
        await(*dialog);
        QVERIFY(panel.window->onScreen);
        QVERIFY(panel.surface->onScreen);
    }
}

void LargeViewBackdropTest::clickHidesThePanel()
{
    Panel panel;
    panel.controller->show();
    panel.desktop->turn();
    panel.surface->finishFade();
    panel.surface->onClick();
    // The model must count the panel as gone at once, while window and backdrop are checked only
    // after the closing time has passed.
    QVERIFY(!panel.model().panelPresented());
    panel.desktop->advance(1s);
    QVERIFY(!panel.window->onScreen);
    QVERIFY(!panel.surface->onScreen);
}

QTEST_MAIN(LargeViewBackdropTest)
#include "tst_large_view_backdrop.moc"
