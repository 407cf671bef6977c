#pragma once

#include "Models.h"

namespace Pondwick::DriveQueryBuilder {

// Every file not in the trash, not a folder, and ever opened by the user.
const QString &recentlyOpenedQuery();

// Safe inside a single-quoted Drive query string.
QString escape(const QString &text);
// Words split at any Unicode whitespace, in order.
QStringList terms(const QString &text);
// The phrase of a text wholly enclosed in straight double quotes.
std::optional<QString> exactPhrase(const QString &text);
// The complete `q` expression; none when the text has no words.
std::optional<QString> query(const QString &text, SearchMode mode, FileTypeFilter fileType);

} // namespace Pondwick::DriveQueryBuilder
