#pragma once

#include <QString>

namespace Pondwick {

// Access to a file or folder that the user chose, held while the program uses it. This desktop
// grants access by path alone, so opening and closing do nothing; the calls mark where a sandboxed
// platform needs them.
class FileAccess {
public:
    virtual ~FileAccess() = default;
    virtual void open(const QString &path) { Q_UNUSED(path) }
    virtual void close(const QString &path) { Q_UNUSED(path) }
};

} // namespace Pondwick
