#pragma once

#include <QString>

#include <optional>

namespace Pondwick {

// The Qt key of a key equivalent as menus write it: "\r" Return, "q" Q, "," Comma, "F11" F11; none
// for anything else.
std::optional<Qt::Key> qtKey(const QString &keyEquivalent);

} // namespace Pondwick
