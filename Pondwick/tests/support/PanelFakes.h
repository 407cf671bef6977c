#pragma once

// The search window's controller among fakes: a window whose focus and move notices arrive when the
// test delivers them (late, as X reports them), a desktop whose clock and timers are the test's, and
// a backdrop window that records its fades.

#include "Window/Panel/BackdropSurface.h"
#include "Window/Panel/PanelDesktop.h"
#include "Window/Panel/PanelWindow.h"

#include <algorithm>
#include <vector>

namespace Pondwick::Test {

class FakePanelWindow : public PanelWindow {
public:
    bool onScreen = false;
    bool key = false;
    QRectF rect{0, 0, 808, 700};
    std::optional<ScreenArea> area;
    int activations = 0;
    int orderOuts = 0;
    int selectAlls = 0;
    int moveStarts = 0;
    QList<QRectF> frames; // every frame set, in order

    bool isOnScreen() const override { return onScreen; }
    bool isKey() const override { return key; }
    QRectF frame() const override { return rect; }
    void setFrame(const QRectF &frame) override
    {
        frames.append(frame);
        if (frame.topLeft() != rect.topLeft())
            lateMove = true;
        rect = frame;
    }
    std::optional<ScreenArea> screenArea() const override { return onScreen ? area : std::nullopt; }
    void orderFrontAndActivate() override
    {
        onScreen = true;
        key = true;
        ++activations;
    }
    void orderOut() override
    {
        lateFocusOut = lateFocusOut || key;
        onScreen = false;
        key = false;
        ++orderOuts;
    }
    void startMove() override { ++moveStarts; }
    void selectAllInFocusedField() override { ++selectAlls; }

    // What X reports after the calls returned: the move of our own frame change, the focus-out of
    // our own hide.
    void deliverLateNotices()
    {
        if (std::exchange(lateMove, false) && onMove)
            onMove();
        if (std::exchange(lateFocusOut, false) && onResignKey)
            onResignKey();
    }
    // Another window takes the focus.
    void loseFocus()
    {
        key = false;
        if (onResignKey)
            onResignKey();
    }
    // The user drags the window.
    void userMoves(const QPointF &topLeft)
    {
        rect.moveTopLeft(topLeft);
        if (onMove)
            onMove();
    }
    void pressEscape()
    {
        if (onCancel)
            onCancel();
    }

private:
    bool lateMove = false;
    bool lateFocusOut = false;
};

class FakePanelDesktop : public PanelDesktop {
public:
    QList<ScreenArea> screenList;
    std::optional<ScreenArea> primary;
    QPointF pointerAt;
    bool buttonHeld = false;
    quint64 mark = 0;
    std::chrono::nanoseconds now{std::chrono::hours(1)};

    QList<ScreenArea> screens() const override { return screenList; }
    std::optional<ScreenArea> primaryScreen() const override { return primary; }
    QPointF pointer() const override { return pointerAt; }
    bool primaryButtonHeld() const override { return buttonHeld; }
    quint64 dragMark() const override { return mark; }
    std::chrono::nanoseconds monotonicNow() const override { return now; }
    quint64 schedule(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        jobs.push_back({++lastJob, now + delay, std::move(work)});
        return lastJob;
    }
    void cancel(quint64 scheduled) override
    {
        std::erase_if(jobs, [&](const Job &job) { return job.id == scheduled; });
    }

    // Moves the clock on by `by`, running every job that falls due on the way, in order.
    void advance(std::chrono::nanoseconds by)
    {
        const auto until = now + by;
        for (int ran = 0; ran < 10000; ++ran) {
            auto next = std::min_element(jobs.begin(), jobs.end(), [](const Job &a, const Job &b) {
                return a.due != b.due ? a.due < b.due : a.id < b.id;
            });
            if (next == jobs.end() || next->due > until)
                break;
            Job job = std::move(*next);
            jobs.erase(next);
            now = std::max(now, job.due);
            job.work();
        }
        now = until;
    }
    // The next turns of the event loop: the work due now.
    void turn() { advance(std::chrono::nanoseconds(0)); }
    qsizetype pending() const { return qsizetype(jobs.size()); }

private:
    struct Job {
        quint64 id;
        std::chrono::nanoseconds due;
        std::function<void()> work;
    };
    std::vector<Job> jobs;
    quint64 lastJob = 0;
};

class FakeBackdropSurface : public BackdropSurface {
public:
    struct Fade {
        double to;
        std::chrono::milliseconds duration;
        std::function<void()> finished;
    };

    bool compositor = true;
    bool onScreen = false;
    // What the window reports of itself, when it is not the truth.
    std::optional<bool> reportedOnScreen;
    double alpha = 1;
    QRectF covered;
    int covers = 0;
    std::optional<Fade> running;
    QList<double> fadeTargets; // every fade started
    // The completion handed with each fade, also of fades stopped since: a window system may still
    // run it late.
    QList<std::function<void()>> completions;

    bool canShow() const override { return compositor; }
    bool isOnScreen() const override { return reportedOnScreen.value_or(onScreen); }
    double opacity() const override { return alpha; }
    void setOpacity(double opacity) override { alpha = opacity; }
    void coverBelowPanel(const QRectF &screenFrame) override
    {
        covered = screenFrame;
        onScreen = true;
        ++covers;
    }
    void orderOut() override
    {
        onScreen = false;
        reportedOnScreen.reset();
    }
    void fade(double opacity, std::chrono::milliseconds duration, std::function<void()> finished) override
    {
        running = Fade{opacity, duration, finished};
        fadeTargets.append(opacity);
        completions.append(std::move(finished));
    }
    void stopFade() override { running.reset(); }

    // The running fade reaches `fraction` of its way.
    void progress(double fraction)
    {
        if (running)
            alpha += (running->to - alpha) * fraction;
    }
    // The running fade ends.
    void finishFade()
    {
        if (!running)
            return;
        auto fade = std::move(*running);
        running.reset();
        alpha = fade.to;
        if (fade.finished)
            fade.finished();
    }
};

} // namespace Pondwick::Test
