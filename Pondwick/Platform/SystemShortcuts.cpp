/*
 * Provides one shared, empty shortcut list, made on first use.
 */
#include "Platform/SystemShortcuts.h"

namespace Pondwick {

const SystemShortcuts &SystemShortcuts::none()
{
    static const SystemShortcutList empty;
    return empty;
}

} // namespace Pondwick
