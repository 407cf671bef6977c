#pragma once

#include <QString>

#include <optional>

// Safe local names for downloaded Drive files, and putting a finished download in place without
// replacing anything the user did not choose. Plain functions without state: they may run on any
// thread. Failures throw FileError.
namespace Pondwick::DownloadDestination {

inline constexpr qsizetype maxNameBytes = 200; // UTF-8 bytes of a file name
inline constexpr int maxCandidates = 999;      // names tried per move
inline const QString fallbackName = QStringLiteral("Untitled");

struct NameParts {
    QString base;
    std::optional<QString> ext; // without the dot

    bool operator==(const NameParts &) const = default;
};

// A name's extension: after the last dot (not a leading one), 1 to 10 ASCII letters and digits
// with at least one letter; otherwise the whole name is the base.
NameParts split(const QString &name);

// A local file name for a Drive name: controls and direction marks dropped, ":" and "/" as "-",
// no leading dots, an extension from the MIME type when the name has none, at most 200 bytes.
QString fileName(const QString &name, const std::optional<QString> &mimeType);

// Moves file into folder as preferredName, or as "base 2.ext", "base 3.ext" … when that name is
// taken, never replacing an item (not even one created at the same moment). Returns the new path.
// After the 999th name: FileError::Code::fileExists; a name that is not one plain name inside the
// folder: FileError::Code::invalidFileName. On failure the file stays where it was. The new file
// gets the mode of any new file of the user's (0666 without the umask's bits).
QString move(const QString &file, const QString &folder, const QString &preferredName);

// Puts file at destination, replacing what is there (the user chose that place). Returns the
// destination. On failure the file stays where it was. A replaced file's mode stays; a new file
// gets the mode of any new file of the user's.
QString place(const QString &file, const QString &destination);

} // namespace Pondwick::DownloadDestination
