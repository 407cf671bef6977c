#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace Pondwick {

// Google's full Drive scope, which serves uploads as well as the file scope does.
inline constexpr QLatin1String fullDriveScope{"https://www.googleapis.com/auth/drive"};

// The scopes of a sign-in that widens access: the granted ones (only the metadata scope when none
// were reported) and the added one, sorted.
QStringList widenedScopes(const QString &adding, const std::optional<QSet<QString>> &granted);

} // namespace Pondwick
