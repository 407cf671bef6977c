#pragma once

#include "LocalFiles.h"

#include <QString>

// The files downloads are written into, "download-<UUID>.tmp" in a private folder, and the removal
// of those that earlier runs left behind. Each file is locked (flock) while its download writes it,
// so that no other run of the program takes it for a leftover. Plain functions without state.
namespace Pondwick::TemporaryDownloads {

struct File {
    QString path;
    LocalFiles::Descriptor descriptor; // open for writing, and holding the file's lock until closed
};

// A new private file (0600) in folder, which is created private to the user when missing.
// Throws FileError.
File create(const QString &folder);

// Removes from folder the files that downloads of earlier runs left behind: those no running
// download holds (by its lock) and that were last written before this process started, so that
// neither a download of another instance nor one just begun is touched. Never throws; returns
// how many files it removed.
int removeLeftovers(const QString &folder);

} // namespace Pondwick::TemporaryDownloads
