/*
 * Derives the About window's colours and credits from one dark flag. `setDark()` changes the flag
 * and calls `refresh()`, which rebuilds the text and emits the one signal shared by the text, the
 * colours and the flag.
 */
#include "Window/About/AboutPresenter.h"

#include "Window/About/AboutCredits.h"
#include "Window/Kit/WindowScheme.h"

namespace Pondwick {

namespace {

// A colour drawn over the background, as one opaque colour: rich text takes no transparency.
QColor over(QColor color, const QColor &background)
{
    // Each channel is weighted by alpha: black at 0.6 over white gives 0 * 0.6 + 1 * 0.4 = 0.4, a
    // mid grey.
    const double alpha = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * alpha + background.redF() * (1 - alpha)),
                            float(color.greenF() * alpha + background.greenF() * (1 - alpha)),
                            float(color.blueF() * alpha + background.blueF() * (1 - alpha)));
}

} // namespace

AboutPresenter::AboutPresenter(QObject *parent) : QObject(parent)
{
    refresh();
}

QString AboutPresenter::version()
{
    return QStringLiteral("Version ") + QStringLiteral(PONDWICK_VERSION);
}

QColor AboutPresenter::textColor() const
{
    return WindowScheme::palette(m_dark).color(QPalette::WindowText);
}

QColor AboutPresenter::linkColor() const
{
    return WindowScheme::palette(m_dark).color(QPalette::Link);
}

QColor AboutPresenter::backgroundColor() const
{
    return WindowScheme::palette(m_dark).color(QPalette::Window);
}

void AboutPresenter::setDark(bool dark)
{
    // An unchanged value neither rebuilds the credits nor emits a signal.
    if (m_dark == dark)
        return;
    m_dark = dark;
    refresh();
}

void AboutPresenter::refresh()
{
    QColor secondary = textColor();
    secondary.setAlphaF(0.6f);
    // Stored before the signal, since bindings read the text again as soon as it is emitted.
    m_credits = AboutCredits::html(textColor(), over(secondary, backgroundColor()), linkColor());
    emit creditsChanged();
}

void AboutPresenter::openLink(const QString &link) const
{
    if (openURL)
        openURL(QUrl(link));
}

} // namespace Pondwick
