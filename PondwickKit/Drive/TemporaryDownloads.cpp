#include "TemporaryDownloads.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pondwick::TemporaryDownloads {

namespace {

using Clock = std::chrono::system_clock;

// Taken when the program is loaded: files last written before it can only be an earlier run's,
// or those of another run's download that still holds them open and locked.
const Clock::time_point processStart = Clock::now();

constexpr int createAttempts = 3;
const QString prefix = QStringLiteral("download-");
const QString suffix = QStringLiteral(".tmp");

bool isTemporaryName(const QString &name)
{
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QString id = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    return id.size() == 36 && !QUuid::fromString(id).isNull();
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Clock::time_point modified(const struct stat &info)
{
    const auto since = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(since));
}

// Whether path still names the file open as fd.
bool stillNames(const QByteArray &path, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::stat(path.constData(), &named) == 0 && ::fstat(fd, &open) == 0 && sameFile(named, open);
}

bool removeIfLeftover(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const LocalFiles::Descriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.isValid())
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if (modified(info) >= processStart)
        return false;
    // Taken only when no download holds the file; held until the file is gone, so that a download
    // that has just created it sees that its name no longer leads to it.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    return stillNames(name, file.get()) && ::unlink(name.constData()) == 0;
}

} // namespace

File create(const QString &folder)
{
    LocalFiles::ensurePrivateFolder(folder);
    for (int attempt = 1;; ++attempt) {
        File file;
        file.path =
            QDir(folder).filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + suffix);
        file.descriptor = LocalFiles::createExclusive(file.path, 0600);
        // Between creating and locking, a removal of leftovers by another instance may take the
        // new file; then the name leads nowhere, and a new name is tried.
        const bool locked = ::flock(file.descriptor.get(), LOCK_EX | LOCK_NB) == 0;
        if ((locked || errno != EWOULDBLOCK) && stillNames(QFile::encodeName(file.path), file.descriptor.get()))
            return file; // a file system without locks keeps the file unlocked
        if (attempt >= createAttempts)
            throw FileError::fromErrno(ENOENT, file.path);
    }
}

int removeLeftovers(const QString &folder)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(folder);
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return 0;
    int removed = 0;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isTemporaryName(entry) && removeIfLeftover(dir.filePath(entry)))
            ++removed;
    }
    return removed;
}

} // namespace Pondwick::TemporaryDownloads
