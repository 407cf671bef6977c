/*
 * Converts the global shortcut between its stored map, the texts shown and spoken, a Qt key
 * sequence and a key press. Two constant tables drive this: one names the keys that need a fixed
 * name, the other pairs each of the four modifier bits with its Qt flag and names. For a key
 * outside the first table the code asks `character()`, so its name follows the keyboard layout
 * while the stored position number stays the same. Reading a press goes the other way, from the X
 * keycode first and from the Qt key as a fallback.
 */
#include "Platform/GlobalShortcut.h"

#include "Platform/KeyEquivalent.h"
#include "Platform/KeyPositions.h"
#include "Platform/SystemShortcuts.h"
#include "Platform/XkbKeymap.h"

#include <QCoreApplication>

#include <limits>

namespace Pondwick {

namespace {

// A key named by a fixed text instead of by what it types. Rows are searched by `keyCode` for
// naming and by `key` when a press has to be turned back into a position.
struct SpecialKey {
    quint32 keyCode;
    Qt::Key key; // named with Qt's native text
    const char *spoken;
};

// The numbers must agree with the rows in KeyPositions.cpp: 36 here is "RTRN" there. Function keys
// are not numbered in order (F3 is 99, F5 is 96), so they can't be computed from a range.
constexpr SpecialKey specialKeys[] = {
    {49, Qt::Key_Space, "Space"},
    {36, Qt::Key_Return, "Return"},
    {76, Qt::Key_Enter, "Enter"},
    {48, Qt::Key_Tab, "Tab"},
    {51, Qt::Key_Backspace, "Backspace"},
    {117, Qt::Key_Delete, "Delete"},
    {53, Qt::Key_Escape, "Escape"},
    {123, Qt::Key_Left, "Left Arrow"},
    {124, Qt::Key_Right, "Right Arrow"},
    {126, Qt::Key_Up, "Up Arrow"},
    {125, Qt::Key_Down, "Down Arrow"},
    {115, Qt::Key_Home, "Home"},
    {119, Qt::Key_End, "End"},
    {116, Qt::Key_PageUp, "Page Up"},
    {121, Qt::Key_PageDown, "Page Down"},
    {122, Qt::Key_F1, "F1"},
    {120, Qt::Key_F2, "F2"},
    {99, Qt::Key_F3, "F3"},
    {118, Qt::Key_F4, "F4"},
    {96, Qt::Key_F5, "F5"},
    {97, Qt::Key_F6, "F6"},
    {98, Qt::Key_F7, "F7"},
    {100, Qt::Key_F8, "F8"},
    {101, Qt::Key_F9, "F9"},
    {109, Qt::Key_F10, "F10"},
    {103, Qt::Key_F11, "F11"},
    {111, Qt::Key_F12, "F12"},
    {105, Qt::Key_F13, "F13"},
    {107, Qt::Key_F14, "F14"},
    {113, Qt::Key_F15, "F15"},
    {106, Qt::Key_F16, "F16"},
    {64, Qt::Key_F17, "F17"},
    {79, Qt::Key_F18, "F18"},
    {80, Qt::Key_F19, "F19"},
    {90, Qt::Key_F20, "F20"},
};

// The result points into the constant table and stays valid. Null means an ordinary key, which the
// callers then name by its character.
const SpecialKey *specialKey(quint32 keyCode)
{
    for (const auto &special : specialKeys) {
        if (special.keyCode == keyCode)
            return &special;
    }
    return nullptr;
}

// Ties one bit of the stored set to its Qt flag and its two names, so texts and conversions all
// walk the same rows.
struct Member {
    GlobalShortcut::Modifiers member;
    Qt::KeyboardModifier qt;
    const char *qtName; // as Qt's own shortcut texts translate it
    const char *spoken;
};

// The order of every list and text built from a set: the order of Qt's own shortcut texts.
const Member members[] = {
    {GlobalShortcut::Modifiers::command, Qt::MetaModifier, "Meta", "Meta"},
    {GlobalShortcut::Modifiers::control, Qt::ControlModifier, "Ctrl", "Control"},
    {GlobalShortcut::Modifiers::option, Qt::AltModifier, "Alt", "Alt"},
    {GlobalShortcut::Modifiers::shift, Qt::ShiftModifier, "Shift", "Shift"},
};

// A stored integer: any integer type, never negative, at most `limit`.
std::optional<quint64> storedInteger(const QVariant &value, quint64 limit)
{
    // The exact type is tested because QVariant would also convert a string such as "5", a double
    // or a bool. A missing entry is an invalid variant and ends in the default branch.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::SChar: {
        const qint64 number = value.toLongLong();
        // The sign is tested before the cast: -1 would become the largest quint64 and pass the
        // limit used for modifiers.
        if (number < 0 || quint64(number) > limit)
            return std::nullopt;
        return quint64(number);
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const quint64 number = value.toULongLong();
        if (number > limit)
            return std::nullopt;
        return number;
    }
    default:
        return std::nullopt;
    }
}

const QString keyCodeKey = QStringLiteral("keyCode");
const QString modifiersKey = QStringLiteral("modifiers");

} // namespace

QString GlobalShortcut::Modifiers::symbols() const
{
    QString text;
    for (const auto &m : members) {
        // Each name brings its own "+", so the text ends in one and the key name can follow
        // directly; an empty set gives an empty text.
        if (contains(m.member))
            text += QCoreApplication::translate("QShortcut", m.qtName) + QLatin1Char('+');
    }
    return text;
}

QStringList GlobalShortcut::Modifiers::spokenNames() const
{
    QStringList names;
    for (const auto &m : members) {
        if (contains(m.member))
            names.append(QString::fromLatin1(m.spoken));
    }
    return names;
}

Qt::KeyboardModifiers GlobalShortcut::Modifiers::toQt() const
{
    Qt::KeyboardModifiers qt;
    for (const auto &m : members) {
        if (contains(m.member))
            qt |= m.qt;
    }
    return qt;
}

GlobalShortcut::Modifiers GlobalShortcut::Modifiers::fromQt(Qt::KeyboardModifiers modifiers)
{
    Modifiers set;
    // Qt flags without a row, such as the keypad flag, are dropped here.
    for (const auto &m : members) {
        if (modifiers.testFlag(m.qt))
            set = set | m.member;
    }
    return set;
}

GlobalShortcut GlobalShortcut::defaultShortcut()
{
    // Stored as keyCode 5 and modifiers 3, which is control (1) plus option (2).
    return {5, Modifiers::control | Modifiers::option};
}

std::optional<GlobalShortcut> GlobalShortcut::fromDictionary(const QVariantMap &dictionary)
{
    // The limit makes the later narrowing to quint32 lossless. Modifiers may use all 64 bits, so
    // unknown bits survive being read and written again.
    const auto keyCode = storedInteger(dictionary.value(keyCodeKey), std::numeric_limits<quint32>::max());
    const auto modifiers = storedInteger(dictionary.value(modifiersKey), std::numeric_limits<quint64>::max());
    if (!keyCode || !modifiers)
        return std::nullopt;
    return GlobalShortcut{quint32(*keyCode), Modifiers(*modifiers)};
}

QVariantMap GlobalShortcut::dictionary() const
{
    return {{keyCodeKey, QVariant::fromValue(keyCode)}, {modifiersKey, QVariant::fromValue(modifiers.rawValue)}};
}

QVariantMap GlobalShortcut::offDictionary()
{
    // Has neither of the two keys that `fromDictionary()` needs, so reading it back yields no
    // shortcut.
    return {{QStringLiteral("off"), 1}};
}

QString GlobalShortcut::displayText() const
{
    return modifiers.symbols() + keyName(keyCode);
}

QString GlobalShortcut::spokenText() const
{
    return (modifiers.spokenNames() << spokenKeyName(keyCode)).join(QLatin1Char(' '));
}

std::optional<QString> GlobalShortcut::character(quint32 keyCode)
{
    return keyCharacter(keyCode);
}

QString GlobalShortcut::keyName(quint32 keyCode)
{
    // The table goes first because Space, for one, types a character that would be invisible as a
    // name. A key 200 that types nothing would read "Key 200".
    if (const auto *special = specialKey(keyCode))
        return QKeySequence(special->key).toString(QKeySequence::NativeText);
    if (const auto typed = character(keyCode))
        return typed->toUpper();
    return QStringLiteral("Key ") + QString::number(keyCode);
}

QString GlobalShortcut::spokenKeyName(quint32 keyCode)
{
    if (const auto *special = specialKey(keyCode))
        return QString::fromLatin1(special->spoken);
    if (const auto typed = character(keyCode))
        return typed->toUpper();
    return QStringLiteral("Key ") + QString::number(keyCode);
}

std::optional<quint32> GlobalShortcut::keyCodeOfPress(quint32 x11Keycode, int qtKey)
{
    // The keycode tells the position whatever the layout, while the Qt key depends on the layout:
    // the key at position 12 gives Q on a US keyboard but A on a French one. A zero keycode, no
    // keymap or a key unknown to the keymap falls through to the Qt key.
    if (x11Keycode != 0) {
        if (const auto keymap = XkbKeymap::current()) {
            if (const auto keyCode = keymap->keyCode(x11Keycode))
                return keyCode;
        }
    }
    for (const auto &special : specialKeys) {
        if (special.key == qtKey)
            return special.keyCode;
    }
    // Only ASCII keys can be looked up by character. Qt's other keys have numbers far above 0x80
    // that would not fit a QChar.
    if (qtKey <= 0 || qtKey >= 0x80)
        return std::nullopt;
    // Qt numbers letters in upper case and the table holds lower case: Key_G (0x47) becomes "g"
    // and is found at 5.
    const QString typed = QString(QChar(qtKey)).toLower();
    // The main block before the keypad: the table numbers it lower.
    for (quint32 keyCode = 0; keyCode < 128; ++keyCode) {
        if (usCharacter(keyCode) == typed)
            return keyCode;
    }
    return std::nullopt;
}

std::optional<QString> GlobalShortcut::menuKeyEquivalent() const
{
    // The control characters written here are the ones `qtKey()` turns back into Qt keys, so the
    // two lists have to change together.
    switch (keyCode) {
    case 36:
        return QStringLiteral("\r");
    case 48:
        return QStringLiteral("\t");
    case 49:
        return QStringLiteral(" ");
    case 51:
        return QStringLiteral("\b");
    case 53:
        return QStringLiteral("\x1b");
    default:
        if (const auto typed = character(keyCode))
            return typed->toLower();
        return std::nullopt;
    }
}

std::optional<QKeySequence> GlobalShortcut::keySequence() const
{
    const auto equivalent = menuKeyEquivalent();
    // Goes through the menu text: where position 5 types "g", control and option give Ctrl+Alt+G.
    // A key that types nothing and has no case above gives no sequence.
    const auto key = equivalent ? qtKey(*equivalent) : std::nullopt;
    if (!key)
        return std::nullopt;
    return QKeySequence(QKeyCombination(modifiers.toQt(), *key));
}

bool GlobalShortcut::isUsedBySystem(const SystemShortcuts &system) const
{
    // The mask is 15, the four known bits. Other bits in the desktop's entry do not prevent a
    // match: 19 is reduced to 3, which is control and option.
    const quint64 known = (Modifiers::control | Modifiers::option | Modifiers::shift | Modifiers::command).rawValue;
    for (const auto &entry : system.list()) {
        if (entry.isEnabled && entry.keys.keyCode == keyCode &&
            (entry.keys.modifiers.rawValue & known) == modifiers.rawValue)
            return true;
    }
    return false;
}

} // namespace Pondwick
