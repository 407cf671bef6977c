#pragma once

#include <QEasingCurve>

#include <chrono>

namespace Pondwick {

// A damped spring released from rest, given as its response (the period of the undamped spring) and
// its damping fraction (1 stops without overshoot, less swings past the target first).
struct SpringEasing {
    double response = 0.36;
    double dampingFraction = 0.56;

    // The part of the way covered `seconds` after the release: 0 at the start, then towards 1.
    double progress(double seconds) const;
    // When the spring stays within a thousandth of the way from its target.
    std::chrono::milliseconds settleDuration() const;

    // The window's opening spring (response 0.36 s, damping fraction 0.56) as an easing over its
    // settle duration.
    static QEasingCurve growCurve();
    static std::chrono::milliseconds growDuration();
};

} // namespace Pondwick
