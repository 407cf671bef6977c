#pragma once

#include <QString>

namespace Pondwick::PlatformTexts {

// The program's texts whose wording names the desktop rather than a particular system. They live
// in one table so that a test checks each word for word.
inline const QString offline = QStringLiteral("The computer is offline. Check the connection, then try again.");
// The sign-in manager's message when the refresh token cannot be saved (it lives in the service
// library, which cannot read this table; a test holds the two equal).
inline const QString keyringSaveFailed = QStringLiteral("The app could not save the sign-in to the keyring.");

} // namespace Pondwick::PlatformTexts
