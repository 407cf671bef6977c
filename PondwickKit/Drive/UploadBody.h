#pragma once

#include "Drive/LocalFiles.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace Pondwick {

// The body of an upload: bytes in memory, or a stretch of an open file that is read while it is
// sent, so a large file's parts never sit in memory. Copies share the file; any thread may read.
class UploadBody {
public:
    UploadBody() = default;
    UploadBody(QByteArray bytes) : m_bytes(std::move(bytes)), m_length(m_bytes.size()) {} // NOLINT: plain bytes

    // length bytes of file from offset on; path names the file in errors.
    static UploadBody fileRange(std::shared_ptr<const LocalFiles::Descriptor> file, QString path, qint64 offset,
                                qint64 length);

    qint64 size() const { return m_length; }
    bool isEmpty() const { return m_length == 0; }

    // Copies up to capacity bytes from position on (within the body) into buffer and returns how
    // many; 0 at the end. Throws FileError when the file cannot be read, and when it ends before
    // the body does (ENODATA).
    qint64 read(qint64 position, char *buffer, qint64 capacity) const;
    // The whole body; throws as read() does.
    QByteArray readAll() const;

    // The file no longer reaches the end of the body (it was cut short since the body was made).
    bool fileEndsEarly() const;

private:
    QByteArray m_bytes;
    std::shared_ptr<const LocalFiles::Descriptor> m_file;
    QString m_path;
    qint64 m_offset = 0;
    qint64 m_length = 0;
};

} // namespace Pondwick
