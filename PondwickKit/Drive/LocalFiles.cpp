#include "LocalFiles.h"

#include "FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace Pondwick::LocalFiles {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

[[noreturn]] void fail(int errorNumber, const QString &path)
{
    throw FileError::fromErrno(errorNumber, path);
}

int renameat2Call(const char *from, const char *to, unsigned int flags)
{
    // Through the system call, so that a C library without the wrapper still gets the kernel's
    // atomic refusal to replace.
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
}

// Writes all of data; false with errno set on failure.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Copies everything from source to target; false with errno set on failure.
bool copyAll(int source, int target)
{
    for (;;) {
        const ssize_t copied = ::copy_file_range(source, nullptr, target, nullptr, 1 << 20, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM)
            break; // not offered here: copy through a buffer from where it stopped
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(source, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(target, buffer, count))
            return false;
    }
}

} // namespace

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int Descriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Descriptor::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ensurePrivateFolder(const QString &path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        fail(EACCES, parent);
    const QByteArray name = encoded(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        fail(errno, path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        fail(errno, path);
    if (!S_ISDIR(info.st_mode))
        fail(ENOTDIR, path);
    if (info.st_uid != ::geteuid())
        fail(EPERM, path);
    if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        fail(errno, path);
}

Descriptor createExclusive(const QString &path, mode_t mode)
{
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        fail(errno, path);
    return Descriptor(fd);
}

bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    if (renameat2Call(source.constData(), target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EXDEV)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        fail(errno, to);
    // No such rename on this file system or kernel: a hard link refuses to replace as well.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno == EXDEV || errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK)
        return false;
    fail(errno, to);
}

bool renameReplacing(const QString &from, const QString &to)
{
    if (renameat2Call(encoded(from).constData(), encoded(to).constData(), 0) == 0)
        return true;
    if (errno == EXDEV)
        return false;
    fail(errno, to);
}

void copyExclusive(const QString &from, const QString &to, mode_t mode)
{
    Descriptor source(::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!source.isValid())
        fail(errno, to);
    Descriptor target = createExclusive(to, 0600);
    // The target is ours from here on (created exclusively), so a failed copy may remove it.
    const bool copied = copyAll(source.get(), target.get());
    const int copyError = errno;
    if (copied)
        setMode(target, mode);
    const int closed = ::close(target.release());
    const int closeError = errno;
    if (!copied || closed != 0) {
        ::unlink(encoded(to).constData());
        fail(copied ? closeError : copyError, to);
    }
}

Descriptor openForReading(const QString &path)
{
    Descriptor file(::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.isValid())
        fail(errno, path);
    return file;
}

void setMode(const Descriptor &file, mode_t mode)
{
    ::fchmod(file.get(), mode & 0777);
}

std::optional<mode_t> fileMode(const QString &path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info.st_mode & 0777;
}

mode_t newFileMode()
{
    // The kernel tells the umask without changing it; setting it to read it back would briefly
    // change it for every thread, so that is left to kernels older than 4.7.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666 & ~mode_t(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

void removeQuietly(const QString &path)
{
    ::unlink(encoded(path).constData());
}

} // namespace Pondwick::LocalFiles
