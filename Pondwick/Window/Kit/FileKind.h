#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace Pondwick {

// How a file looks in a list: the symbol on its tile, its kind in words, the tile's and the
// symbol's colours and, for files of no known kind, a badge with the name's extension.
struct FileKind {
    QString symbol;
    QString label;
    QColor tile;
    QColor glyph;
    std::optional<QString> badge;

    // Every MIME type and name yields a kind; the MIME type is matched exactly, case and all.
    static FileKind make(const QString &mimeType, const QString &name);
    // The upper-case extension of `name` when it is 1 to 4 ASCII letters or digits after a last dot
    // that does not start the name; none otherwise.
    static std::optional<QString> extensionBadge(const QString &name);

    bool operator==(const FileKind &) const = default;
};

} // namespace Pondwick
