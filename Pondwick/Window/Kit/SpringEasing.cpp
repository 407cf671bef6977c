/*
 * Solves a damped spring's motion in closed form and wraps the default spring as a Qt easing. The
 * easing turns Qt's 0 to 1 into seconds by the settle duration. An animation must therefore run
 * growCurve for growDuration, or the spring plays at another speed.
 */
#include "Window/Kit/SpringEasing.h"

#include <cmath>
#include <numbers>

namespace Pondwick {

namespace {

constexpr double settledWithin = 0.001;

double growEasing(qreal progress)
{
    static const SpringEasing spring;
    static const double duration = std::chrono::duration<double>(spring.settleDuration()).count();
    // At the settle time the spring may still be up to a thousandth off, so the end is set to
    // exactly 1.
    return progress >= 1 ? 1.0 : spring.progress(progress * duration);
}

} // namespace

double SpringEasing::progress(double seconds) const
{
    if (seconds <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    const double decay = std::exp(-zeta * omega * seconds);
    // The default spring takes this branch and overshoots: after about 0.217 s it stands at 1.12.
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
    }
    // Critically damped or more: treated as critical, which never overshoots.
    return 1 - decay * (1 + omega * seconds);
}

std::chrono::milliseconds SpringEasing::settleDuration() const
{
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::min(dampingFraction, 1.0);
    // The swing's envelope: e^(-zeta omega t) times the amplitude 1 / sqrt(1 - zeta^2).
    const double amplitude = zeta < 1 ? 1 / std::sqrt(1 - zeta * zeta) : 1.0;
    // For the default spring, ln(1.207 / 0.001) / (0.56 * 17.45) is about 0.72601 s, rounded up to
    // 727 ms.
    const double seconds = std::log(amplitude / settledWithin) / (zeta * omega);
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

QEasingCurve SpringEasing::growCurve()
{
    QEasingCurve curve;
    curve.setCustomType(growEasing);
    return curve;
}

std::chrono::milliseconds SpringEasing::growDuration()
{
    return SpringEasing().settleDuration();
}

} // namespace Pondwick
