#pragma once

#include "Platform/GlobalShortcut.h"

#include <QList>

namespace Pondwick {

// A shortcut that the desktop itself uses.
struct SystemShortcut {
    GlobalShortcut keys;
    bool isEnabled = true;
};

// The desktop's own shortcuts that the program knows of. There is no common way to read them on
// this desktop, so by default the list is empty and a grab that the X server refuses is the sign of
// a conflict.
class SystemShortcuts {
public:
    virtual ~SystemShortcuts() = default;
    virtual QList<SystemShortcut> list() const = 0;

    static const SystemShortcuts &none();
};

// A fixed list.
class SystemShortcutList : public SystemShortcuts {
public:
    explicit SystemShortcutList(QList<SystemShortcut> shortcuts = {}) : m_shortcuts(std::move(shortcuts)) {}
    QList<SystemShortcut> list() const override { return m_shortcuts; }

private:
    QList<SystemShortcut> m_shortcuts;
};

} // namespace Pondwick
