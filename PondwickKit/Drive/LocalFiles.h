#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

// Small POSIX file operations that never replace an existing item. They throw FileError and may
// run on any thread.
namespace Pondwick::LocalFiles {

// An open file descriptor, closed on destruction.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : m_fd(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release();
    void reset();

private:
    int m_fd = -1;
};

// Makes sure path is a folder that only the user can enter (mode 0700), creating it and its
// missing parents. A symbolic link or an item of another owner at path is refused.
void ensurePrivateFolder(const QString &path);

// Creates a new file for writing, failing with FileError::Code::fileExists when any item of that
// name exists (also a dangling symbolic link).
Descriptor createExclusive(const QString &path, mode_t mode);

// Renames from to to unless to exists. Returns false when the file system cannot do that in one
// step (another file system, or no support for a rename that refuses to replace); to is then
// untouched and the caller copies.
bool renameNoReplace(const QString &from, const QString &to);

// Renames from to to, replacing an item there. Returns false across file systems.
bool renameReplacing(const QString &from, const QString &to);

// Copies the contents of from into a file created exclusively at to, private (0600) while it is
// written and given mode once complete. On failure a partly written copy is removed again.
void copyExclusive(const QString &from, const QString &to, mode_t mode);

// Opens an existing file for reading, never through a symbolic link.
Descriptor openForReading(const QString &path);

// Gives an open file these permission bits. Some file systems (FAT) keep no modes; the file is
// no worse for that, so a refusal is no error.
void setMode(const Descriptor &file, mode_t mode);

// The permission bits of the regular file at path (through symbolic links), if there is one.
std::optional<mode_t> fileMode(const QString &path);

// The mode a new file of the user's gets: 0666 without the bits of the process's umask.
mode_t newFileMode();

// Removes a file; a missing one is no error.
void removeQuietly(const QString &path);

} // namespace Pondwick::LocalFiles
