#pragma once

#include <QObject>

namespace Pondwick {

// What the desktop prefers for the program's look, as the views read it: less motion, and a light
// or dark style for the windows that follow the desktop (the search window is always dark). The
// shell feeds it from the settings portal (SettingsPortal); tests and the gallery set it directly.
class DesktopPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool prefersDark READ prefersDark NOTIFY colorSchemeChanged)

public:
    // The portal's values of org.freedesktop.appearance color-scheme.
    enum class ColorScheme { NoPreference = 0, Dark = 1, Light = 2 };
    Q_ENUM(ColorScheme)

    using QObject::QObject;

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    ColorScheme colorScheme() const { return m_colorScheme; }
    void setColorScheme(ColorScheme scheme);
    // Without a preference the windows stay light, as most desktops' default style is.
    bool prefersDark() const { return m_colorScheme == ColorScheme::Dark; }

signals:
    void reduceMotionChanged();
    void colorSchemeChanged();

private:
    bool m_reduceMotion = false;
    ColorScheme m_colorScheme = ColorScheme::NoPreference;
};

} // namespace Pondwick
