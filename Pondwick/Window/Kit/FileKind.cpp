/*
 * Maps a file's MIME type to its look through a table searched from top to bottom. A type that no
 * row matches gets the plain file look, with a badge and label made from the name's extension if
 * that is short and simple enough. Known kinds return before the name is read, so they carry no
 * badge.
 */
#include "Window/Kit/FileKind.h"

#include "Model/GoogleColor.h"

#include <array>

namespace Pondwick {

namespace {

// With `prefix`, "image/" covers "image/png" and "image/svg+xml" alike; with `exactly`, "text/csv"
// does not cover "text/csv; charset=utf-8".
enum class Match { exactly, prefix };

struct KindRow {
    Match match;
    // Filled places must come first, because matches() stops at the first null.
    std::array<const char *, 3> mimeTypes; // unused places are null
    const char *symbol;
    const char *label;
    // The colours are functions, called only for the row that matched.
    QColor (*tile)();
    QColor (*glyph)();
};

QColor dimWhite()
{
    return QColor::fromRgbF(1, 1, 1, 0.18f);
}
QColor white()
{
    return QColor(Qt::white);
}
// The symbol colour on the yellow tiles, where the other rows use white.
QColor dimBlack()
{
    return QColor::fromRgbF(0, 0, 0, 0.75f);
}

// The first row that matches gives the kind; a file that none matches is a plain file with a badge.
constexpr KindRow kindRows[] = {
    {Match::exactly, {"application/vnd.google-apps.folder"}, "folder.fill", "Folder", dimWhite, white},
    {Match::exactly, {"application/vnd.google-apps.document"}, "doc.text.fill", "Google Doc", GoogleColor::blue, white},
    {Match::exactly,
     {"application/vnd.google-apps.spreadsheet"},
     "tablecells.fill",
     "Google Sheet",
     GoogleColor::green,
     white},
    {Match::exactly,
     {"application/vnd.google-apps.presentation"},
     "rectangle.fill.on.rectangle.fill",
     "Google Slides",
     GoogleColor::yellow,
     dimBlack},
    {Match::exactly,
     {"application/vnd.google-apps.form"},
     "list.bullet.rectangle.fill",
     "Google Form",
     GoogleColor::purple,
     white},
    {Match::exactly,
     {"application/vnd.google-apps.drawing"},
     "scribble.variable",
     "Google Drawing",
     GoogleColor::red,
     white},
    {Match::exactly, {"application/vnd.google-apps.site"}, "globe", "Google Site", dimWhite, white},
    {Match::exactly, {"application/vnd.google-apps.script"}, "curlybraces", "Apps Script", dimWhite, white},
    {Match::exactly,
     {"application/vnd.google-apps.shortcut"},
     "arrowshape.turn.up.right.fill",
     "Shortcut",
     dimWhite,
     white},
    {Match::exactly, {"application/pdf"}, "doc.richtext.fill", "PDF", GoogleColor::red, white},
    {Match::exactly,
     {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "application/msword"},
     "doc.text.fill",
     "Word document",
     GoogleColor::blue,
     white},
    {Match::exactly,
     {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "application/vnd.ms-excel", "text/csv"},
     "tablecells.fill",
     "Spreadsheet",
     GoogleColor::green,
     white},
    {Match::exactly,
     {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "application/vnd.ms-powerpoint"},
     "rectangle.fill.on.rectangle.fill",
     "Presentation",
     GoogleColor::yellow,
     dimBlack},
    {Match::prefix, {"image/"}, "photo.fill", "Image", dimWhite, white},
    {Match::prefix, {"video/"}, "film.fill", "Video", dimWhite, white},
    {Match::prefix, {"audio/"}, "waveform", "Audio", dimWhite, white},
};

bool matches(const KindRow &row, const QString &mimeType)
{
    for (const char *type : row.mimeTypes) {
        if (!type)
            break;
        const QString text = QString::fromLatin1(type);
        if (row.match == Match::exactly ? mimeType == text : mimeType.startsWith(text))
            return true;
    }
    return false;
}

// QChar's own letter test would also accept letters and digits of other scripts.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

} // namespace

FileKind FileKind::make(const QString &mimeType, const QString &name)
{
    for (const auto &row : kindRows) {
        if (matches(row, mimeType))
            return {QString::fromLatin1(row.symbol), QString::fromLatin1(row.label), row.tile(), row.glyph(), {}};
    }
    // "backup.tar.gz" of type "application/zip" gets the badge "GZ" and the label "GZ file";
    // "README" gets no badge and the label "File".
    const auto badge = extensionBadge(name);
    return {QStringLiteral("doc.fill"), badge ? *badge + QStringLiteral(" file") : QStringLiteral("File"), dimWhite(),
            white(), badge};
}

std::optional<QString> FileKind::extensionBadge(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers both a name without a dot (-1) and one whose only dot comes first (0), such as
    // ".bashrc".
    if (dot <= 0)
        return std::nullopt;
    const QString extension = name.mid(dot + 1);
    // "notes." has nothing after its dot and "film.torrent" has 7 characters, so neither gets a
    // badge; "photo.jpeg" just fits with 4.
    if (extension.isEmpty() || extension.size() > 4)
        return std::nullopt;
    if (!std::all_of(extension.cbegin(), extension.cend(), isAsciiLetterOrDigit))
        return std::nullopt;
    // The text is plain ASCII by now, so upper case cannot lengthen it past 4 characters, as it
    // would by turning "ß" into "SS".
    return extension.toUpper();
}

} // namespace Pondwick
