#pragma once

#include <QString>

namespace Pondwick::PlatformTexts {

// The program's texts whose wording names the desktop rather than a particular system. They live
// in one table so that a test checks each word for word.
inline const QString offline = QStringLiteral("The computer is offline. Check the connection, then try again.");

} // namespace Pondwick::PlatformTexts
