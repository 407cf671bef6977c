#include "DownloadDestination.h"

#include "FileError.h"
#include "LocalFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <cerrno>

namespace Pondwick::DownloadDestination {

namespace {

bool isDirectionMark(char32_t scalar)
{
    switch (scalar) {
    case 0x061C: // Arabic letter mark
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0x202A: // embeddings, pop, overrides
    case 0x202B:
    case 0x202C:
    case 0x202D:
    case 0x202E:
    case 0x2066: // isolates
    case 0x2067:
    case 0x2068:
    case 0x2069:
        return true;
    default:
        return false;
    }
}

bool isASCIILetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isASCIIDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype utf8Length(QStringView text)
{
    return text.toUtf8().size();
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// At most maxNameBytes, cut at whole characters (grapheme clusters) from the end of the base.
QString shortened(const QString &name)
{
    if (utf8Length(name) <= maxNameBytes)
        return name;
    const auto [base, ext] = split(name);
    const QString suffix = ext ? QStringLiteral(".") + *ext : QString();
    const qsizetype room = maxNameBytes - utf8Length(suffix);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, base);
    boundaries.toEnd();
    qsizetype end = base.size();
    while (end > 0 && utf8Length(QStringView(base).left(end)) > room) {
        end = boundaries.toPreviousBoundary();
        if (end < 0)
            end = 0;
    }
    QString kept = trimmedSpacesAndTabs(base.left(end));
    if (kept.isEmpty())
        kept = fallbackName;
    return kept + suffix;
}

std::optional<QString> preferredExtension(const QString &mimeType)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeType);
    if (!type.isValid() || type.preferredSuffix().isEmpty())
        return std::nullopt;
    return type.preferredSuffix();
}

// The path of name inside folder, or nothing when name is not one plain name there.
std::optional<QString> pathInside(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)))
        return std::nullopt;
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(cleanFolder + u'/' + name);
    if (path == cleanFolder || QFileInfo(path).path() != cleanFolder)
        return std::nullopt; // "." or ".."
    return path;
}

} // namespace

NameParts split(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, std::nullopt};
    const QString candidate = name.mid(dot + 1);
    if (candidate.isEmpty() || candidate.size() > 10)
        return {name, std::nullopt};
    bool hasLetter = false;
    for (const QChar c : candidate) {
        if (!isASCIILetter(c) && !isASCIIDigit(c))
            return {name, std::nullopt};
        hasLetter = hasLetter || isASCIILetter(c);
    }
    if (!hasLetter)
        return {name, std::nullopt};
    return {name.left(dot), candidate};
}

QString fileName(const QString &name, const std::optional<QString> &mimeType)
{
    QList<uint> scalars;
    for (const uint scalar : name.toUcs4()) {
        if (QChar::category(char32_t(scalar)) == QChar::Other_Control || isDirectionMark(scalar))
            continue;
        scalars.append(scalar == u':' || scalar == u'/' ? uint(u'-') : scalar);
    }
    QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData()), scalars.size());
    text = text.trimmed();
    while (text.startsWith(u'.'))
        text.remove(0, 1);
    text = text.trimmed();
    if (text.isEmpty())
        text = fallbackName;
    if (!split(text).ext && mimeType) {
        if (const auto ext = preferredExtension(*mimeType))
            text += u'.' + *ext;
    }
    text = shortened(text);
    // "." and ".." (left by names such as ". .") name folders, not a file.
    if (text == u"." || text == u"..")
        text = fallbackName;
    return text;
}

QString move(const QString &file, const QString &folder, const QString &preferredName)
{
    // Held open so that the mode goes to this file, whatever its new path names by then.
    const LocalFiles::Descriptor moved = LocalFiles::openForReading(file);
    const mode_t mode = LocalFiles::newFileMode();
    const auto [base, ext] = split(preferredName);
    for (int n = 1;; ++n) {
        const QString candidate =
            n == 1 ? preferredName : base + u' ' + QString::number(n) + (ext ? u'.' + *ext : QString());
        const auto target = pathInside(folder, candidate);
        if (!target)
            throw FileError(FileError::Code::invalidFileName, QDir(folder).filePath(candidate));
        // Whether the name is free is learnt only from the attempt itself, which refuses to
        // replace: a check before it could be overtaken by another download or program.
        try {
            if (LocalFiles::renameNoReplace(file, *target)) {
                LocalFiles::setMode(moved, mode);
            } else {
                LocalFiles::copyExclusive(file, *target, mode);
                LocalFiles::removeQuietly(file);
            }
            return *target;
        } catch (const FileError &error) {
            if (error.code() != FileError::Code::fileExists || n >= maxCandidates)
                throw;
        }
    }
}

QString place(const QString &file, const QString &destination)
{
    // The file the user chose keeps its mode; a new one gets that of any new file of the user's.
    const mode_t mode = LocalFiles::fileMode(destination).value_or(LocalFiles::newFileMode());
    const LocalFiles::Descriptor placed = LocalFiles::openForReading(file);
    if (LocalFiles::renameReplacing(file, destination)) {
        LocalFiles::setMode(placed, mode);
        return destination;
    }
    // Another file system: copy next to the destination first, so that the chosen file is
    // replaced in one step and never left half written.
    const QString staging =
        QFileInfo(destination)
            .dir()
            .filePath(
                QStringLiteral(".download-%1.tmp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    LocalFiles::copyExclusive(file, staging, mode);
    try {
        if (!LocalFiles::renameReplacing(staging, destination))
            throw FileError::fromErrno(EXDEV, destination);
    } catch (...) {
        LocalFiles::removeQuietly(staging);
        throw;
    }
    LocalFiles::removeQuietly(file);
    return destination;
}

} // namespace Pondwick::DownloadDestination
