#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace Pondwick {

class SystemShortcuts;

// The one keyboard shortcut that shows and hides the search window from any application: a key,
// by its position on the keyboard (G = 5), and the modifier keys held with it.
struct GlobalShortcut {
    // A set of modifier keys. The raw value keeps any bit it was stored with; only the four members
    // take part in names and in what is bound.
    struct Modifiers {
        quint64 rawValue = 0;

        static const Modifiers control;
        static const Modifiers option;
        static const Modifiers shift;
        static const Modifiers command;

        constexpr Modifiers() = default;
        constexpr explicit Modifiers(quint64 raw) : rawValue(raw) {}

        constexpr bool contains(Modifiers members) const { return (rawValue & members.rawValue) == members.rawValue; }
        constexpr Modifiers operator|(Modifiers other) const { return Modifiers(rawValue | other.rawValue); }
        constexpr bool operator==(const Modifiers &) const = default;

        // Qt's native names, each followed by "+", in Qt's order: "Meta+Ctrl+Alt+Shift+".
        QString symbols() const;
        // The names in words, in the same order: "Meta", "Control", "Alt", "Shift".
        QStringList spokenNames() const;
        // The keys as this desktop binds them for the global shortcut: control Ctrl, option Alt,
        // shift Shift, command Meta (the Super key).
        Qt::KeyboardModifiers toQt() const;
        static Modifiers fromQt(Qt::KeyboardModifiers modifiers);
    };

    quint32 keyCode = 0;
    Modifiers modifiers;

    bool operator==(const GlobalShortcut &) const = default;

    // Control-Option-G, shown as Ctrl+Alt+G.
    static GlobalShortcut defaultShortcut();

    // The stored form: "keyCode" and "modifiers", both non-negative integers. Any other dictionary
    // (the one that marks the shortcut as off included) gives none.
    static std::optional<GlobalShortcut> fromDictionary(const QVariantMap &dictionary);
    QVariantMap dictionary() const;
    // What is stored while the shortcut is turned off.
    static QVariantMap offDictionary();

    // The modifier names followed directly by the key name: "Ctrl+Alt+G".
    QString displayText() const;
    // The same in words, joined by spaces: "Control Alt G".
    QString spokenText() const;

    // The key as a menu shows it: Return "\r", Tab "\t", Space " ", Backspace "\b", Escape "\x1b",
    // else what the key types, in lower case; none when it types nothing.
    std::optional<QString> menuKeyEquivalent() const;
    // The shortcut as a key sequence, for showing it beside a menu item; none without a key equivalent.
    std::optional<QKeySequence> keySequence() const;

    // An enabled shortcut of the desktop uses exactly these keys.
    bool isUsedBySystem(const SystemShortcuts &system) const;

    // The key's name on screen: a special key's name, else what it types in upper case, else
    // "Key " and the number.
    static QString keyName(quint32 keyCode);
    static QString spokenKeyName(quint32 keyCode);
    // What the key types on the current keyboard layout without modifiers.
    static std::optional<QString> character(quint32 keyCode);
    // The stored number of a pressed key: its X keycode's position on the current layout; without
    // a layout to ask (no X display, a synthetic event) the position a US layout gives the Qt key.
    // None for a key outside the position table.
    static std::optional<quint32> keyCodeOfPress(quint32 x11Keycode, int qtKey);
};

inline constexpr GlobalShortcut::Modifiers GlobalShortcut::Modifiers::control{1};
inline constexpr GlobalShortcut::Modifiers GlobalShortcut::Modifiers::option{2};
inline constexpr GlobalShortcut::Modifiers GlobalShortcut::Modifiers::shift{4};
inline constexpr GlobalShortcut::Modifiers GlobalShortcut::Modifiers::command{8};

} // namespace Pondwick
