/*
 * Reads an upload body piece by piece or whole, from memory when no file is set and otherwise from
 * a range of an open file.
 */
#include "UploadBody.h"

#include "FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace Pondwick {

UploadBody UploadBody::fileRange(std::shared_ptr<const LocalFiles::Descriptor> file, QString path, qint64 offset,
                                 qint64 length)
{
    UploadBody body;
    body.m_file = std::move(file);
    body.m_path = std::move(path);
    body.m_offset = offset;
    body.m_length = std::max<qint64>(length, 0);
    return body;
}

qint64 UploadBody::read(qint64 position, char *buffer, qint64 capacity) const
{
    // With 100 bytes in the body, position 90 and capacity 64 give 10; a position at the end gives
    // 0.
    const qint64 wanted = std::clamp<qint64>(m_length - position, 0, capacity);
    if (!m_file) {
        std::memcpy(buffer, m_bytes.constData() + position, size_t(wanted));
        return wanted;
    }
    qint64 done = 0;
    while (done < wanted) {
        // pread takes the offset as an argument and leaves the descriptor's own position alone, so
        // readers sharing the file do not disturb each other. It may return fewer bytes than
        // asked, hence the loop.
        const ssize_t count =
            ::pread(m_file->get(), buffer + done, size_t(wanted - done), off_t(m_offset + position + done));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(errno, m_path);
        }
        if (count == 0)
            throw FileError::fromErrno(ENODATA, m_path);
        done += count;
    }
    return done;
}

QByteArray UploadBody::readAll() const
{
    if (!m_file)
        return m_bytes;
    QByteArray bytes(m_length, Qt::Uninitialized);
    read(0, bytes.data(), m_length);
    return bytes;
}

bool UploadBody::fileEndsEarly() const
{
    // False for a body in memory, and also when fstat fails.
    struct stat info {};
    return m_file && ::fstat(m_file->get(), &info) == 0 && qint64(info.st_size) < m_offset + m_length;
}

} // namespace Pondwick
