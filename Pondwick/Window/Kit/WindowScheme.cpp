/*
 * Works out the light or dark colours and puts them into the Qt Quick palette of each attached
 * target. The static palette() holds both sets; the member methods choose between them by
 * isDark(), and the text and line colours are mixed from the chosen set. attach() applies the set
 * at once and remembers the target; a change of the desktop's preference applies it again to the
 * remembered targets. Targets and preferences are held by QPointer, so either may be destroyed
 * before the scheme.
 */
#include "Window/Kit/WindowScheme.h"

#include <QQuickWindow>

namespace Pondwick {

namespace {

// A colour over another, as one opaque colour.
QColor over(QColor color, const QColor &background)
{
    // Each channel is mixed by the colour's alpha: white at alpha 110 over 0x24 (36) gives 110 +
    // 36 * 145 / 255, about 130. The background's own alpha plays no part.
    const float alpha = color.alphaF();
    return QColor::fromRgbF(color.redF() * alpha + background.redF() * (1 - alpha),
                            color.greenF() * alpha + background.greenF() * (1 - alpha),
                            color.blueF() * alpha + background.blueF() * (1 - alpha));
}

// The names of the palette's roles as the window's palette object takes them.
constexpr std::pair<QPalette::ColorRole, const char *> roleNames[] = {
    {QPalette::Window, "window"},
    {QPalette::WindowText, "windowText"},
    {QPalette::Base, "base"},
    {QPalette::AlternateBase, "alternateBase"},
    {QPalette::Text, "text"},
    {QPalette::PlaceholderText, "placeholderText"},
    {QPalette::Button, "button"},
    {QPalette::ButtonText, "buttonText"},
    {QPalette::BrightText, "brightText"},
    {QPalette::Highlight, "highlight"},
    {QPalette::HighlightedText, "highlightedText"},
    {QPalette::Light, "light"},
    {QPalette::Midlight, "midlight"},
    {QPalette::Mid, "mid"},
    {QPalette::Dark, "dark"},
    {QPalette::Shadow, "shadow"},
    {QPalette::Link, "link"},
    {QPalette::LinkVisited, "linkVisited"},
    {QPalette::ToolTipBase, "toolTipBase"},
    {QPalette::ToolTipText, "toolTipText"},
};

} // namespace

WindowScheme::WindowScheme(DesktopPreferences *preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    if (preferences) {
        // With `this` as the context, the connection ends with the scheme and the lambda cannot
        // outlive it.
        connect(preferences, &DesktopPreferences::colorSchemeChanged, this, [this] {
            for (const auto &target : std::as_const(m_targets)) {
                // A target destroyed since it was attached reads as null; its entry stays until
                // the next attach() clears it out.
                if (target)
                    apply(target);
            }
            // Sent last, so handlers find the attached windows already in the new colours.
            emit changed();
        });
    }
}

bool WindowScheme::isDark() const
{
    // If the preferences object is destroyed, the pointer turns null and the scheme reads as
    // light.
    return m_preferences && m_preferences->prefersDark();
}

QPalette WindowScheme::palette(bool dark)
{
    QPalette palette;
    // Active and inactive share one colour, so a window looks the same when it loses the focus.
    auto set = [&palette](QPalette::ColorRole role, const QColor &active, const QColor &disabled) {
        palette.setColor(QPalette::Active, role, active);
        palette.setColor(QPalette::Inactive, role, active);
        palette.setColor(QPalette::Disabled, role, disabled);
    };
    const QColor accent(0x35, 0x84, 0xe4);
    if (dark) {
        // Disabled texts are mixed over what they are drawn on: WindowText over window, Text over
        // base, ButtonText over the disabled Button's 0x30. That last colour is written out twice,
        // so both places must change together.
        const QColor window(0x24, 0x24, 0x24), text(0xff, 0xff, 0xff), base(0x30, 0x30, 0x30);
        set(QPalette::Window, window, window);
        set(QPalette::WindowText, text, over(QColor(255, 255, 255, 110), window));
        set(QPalette::Base, base, base);
        set(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x2a, 0x2a));
        set(QPalette::Text, text, over(QColor(255, 255, 255, 110), base));
        set(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a), QColor(0x70, 0x70, 0x70));
        set(QPalette::Button, QColor(0x3a, 0x3a, 0x3a), QColor(0x30, 0x30, 0x30));
        set(QPalette::ButtonText, text, over(QColor(255, 255, 255, 110), QColor(0x30, 0x30, 0x30)));
        set(QPalette::BrightText, QColor(0xff, 0x7b, 0x63), QColor(0xff, 0x7b, 0x63));
        set(QPalette::Highlight, accent, QColor(0x4a, 0x4a, 0x4a));
        set(QPalette::HighlightedText, text, QColor(0x9a, 0x9a, 0x9a));
        set(QPalette::Light, QColor(0x50, 0x50, 0x50), QColor(0x40, 0x40, 0x40));
        set(QPalette::Midlight, QColor(0x44, 0x44, 0x44), QColor(0x3a, 0x3a, 0x3a));
        set(QPalette::Mid, QColor(0x5a, 0x5a, 0x5a), QColor(0x48, 0x48, 0x48));
        set(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a), QColor(0x1a, 0x1a, 0x1a));
        set(QPalette::Shadow, QColor(0, 0, 0), QColor(0, 0, 0));
        set(QPalette::Link, QColor(0x78, 0xae, 0xed), QColor(0x5a, 0x7a, 0xa0));
        set(QPalette::LinkVisited, QColor(0xdc, 0x8a, 0xdd), QColor(0x90, 0x70, 0x90));
        set(QPalette::ToolTipBase, QColor(0x38, 0x38, 0x38), QColor(0x38, 0x38, 0x38));
        set(QPalette::ToolTipText, text, text);
    } else {
        // The same pairs as in the dark set, with 0xf4 as the disabled Button's colour repeated
        // for ButtonText. The tool tip is dark with white text in this style too.
        const QColor window(0xfa, 0xfa, 0xfa), text(0x2e, 0x2e, 0x2e), base(0xff, 0xff, 0xff);
        set(QPalette::Window, window, window);
        set(QPalette::WindowText, text, over(QColor(0x2e, 0x2e, 0x2e, 110), window));
        set(QPalette::Base, base, base);
        set(QPalette::AlternateBase, QColor(0xf4, 0xf4, 0xf4), QColor(0xf4, 0xf4, 0xf4));
        set(QPalette::Text, text, over(QColor(0x2e, 0x2e, 0x2e, 110), base));
        set(QPalette::PlaceholderText, QColor(0x8a, 0x8a, 0x8a), QColor(0xb0, 0xb0, 0xb0));
        set(QPalette::Button, QColor(0xf0, 0xf0, 0xf0), QColor(0xf4, 0xf4, 0xf4));
        set(QPalette::ButtonText, text, over(QColor(0x2e, 0x2e, 0x2e, 110), QColor(0xf4, 0xf4, 0xf4)));
        set(QPalette::BrightText, QColor(0xc0, 0x1c, 0x28), QColor(0xc0, 0x1c, 0x28));
        set(QPalette::Highlight, accent, QColor(0xd0, 0xd0, 0xd0));
        set(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff), QColor(0x8a, 0x8a, 0x8a));
        set(QPalette::Light, QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff));
        set(QPalette::Midlight, QColor(0xe8, 0xe8, 0xe8), QColor(0xee, 0xee, 0xee));
        set(QPalette::Mid, QColor(0xc0, 0xc0, 0xc0), QColor(0xd4, 0xd4, 0xd4));
        set(QPalette::Dark, QColor(0x9a, 0x9a, 0x9a), QColor(0xb0, 0xb0, 0xb0));
        set(QPalette::Shadow, QColor(0, 0, 0), QColor(0, 0, 0));
        set(QPalette::Link, QColor(0x1c, 0x71, 0xd8), QColor(0x80, 0xa0, 0xc8));
        set(QPalette::LinkVisited, QColor(0x81, 0x3d, 0x9c), QColor(0xa0, 0x80, 0xb0));
        set(QPalette::ToolTipBase, QColor(0x2e, 0x2e, 0x2e), QColor(0x2e, 0x2e, 0x2e));
        set(QPalette::ToolTipText, QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff));
    }
    return palette;
}

QColor WindowScheme::problem(bool dark)
{
    return dark ? QColor(0xff, 0xa3, 0x48) : QColor(0xc9, 0x64, 0x0a);
}

QColor WindowScheme::secondaryText() const
{
    const QPalette colors = palette();
    QColor text = colors.color(QPalette::WindowText);
    // Mixed for text on the window's background, not on base: in the dark style, white over 0x24
    // comes to about 172 per channel.
    text.setAlphaF(0.62f);
    return over(text, colors.color(QPalette::Window));
}

QColor WindowScheme::separator() const
{
    const QPalette colors = palette();
    QColor line = colors.color(QPalette::WindowText);
    // Comes to about 81 per channel in the dark style (white over 0x30) and about 230 in the light
    // one (0x2e over white).
    line.setAlphaF(isDark() ? 0.16f : 0.12f);
    return over(line, colors.color(QPalette::Base));
}

void WindowScheme::attach(QObject *target)
{
    if (!target)
        return;
    // Drops the entries of destroyed targets, so the list does not grow as windows come and go.
    m_targets.removeAll(nullptr);
    // A target attached twice is listed once, but gets its colours again.
    if (!m_targets.contains(target))
        m_targets.append(target);
    apply(target);
}

void WindowScheme::apply(QObject *target) const
{
    // Fetched before the local variable `palette` below hides the method of that name.
    const QPalette colors = palette();
    // A window's background is a property of its own, apart from the palette; an item skips this
    // step.
    if (auto *window = qobject_cast<QQuickWindow *>(target))
        window->setColor(colors.color(QPalette::Window));
    // The palette of a window or an item is an object of QtQuick's; its colour groups are objects
    // of their own, whose roles are properties.
    auto *palette = target->property("palette").value<QObject *>();
    // A target without such a palette object stays attached but gets no palette.
    if (!palette)
        return;
    const std::pair<QPalette::ColorGroup, const char *> groups[] = {
        {QPalette::Active, "active"}, {QPalette::Inactive, "inactive"}, {QPalette::Disabled, "disabled"}};
    for (const auto &[group, name] : groups) {
        auto *colorGroup = palette->property(name).value<QObject *>();
        if (!colorGroup)
            continue;
        // Written by property name, which needs none of QtQuick's own palette types. A role set in
        // palette(bool) reaches the windows only if roleNames lists it.
        for (const auto &[role, roleName] : roleNames)
            colorGroup->setProperty(roleName, colors.color(group, role));
    }
}

} // namespace Pondwick
