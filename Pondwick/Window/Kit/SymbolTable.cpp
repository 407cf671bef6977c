/*
 * Maps symbol names to what draws them: the resource path of an SVG icon, or a short text where
 * the icon set has none. Two constant lists are turned into one hash on the first question, and
 * lookup and names both read that hash. A name outside the lists gives a default Symbol, which
 * SymbolIcon tests with isValid() before it draws.
 */
#include "Window/Kit/SymbolTable.h"

#include <QHash>

#include <algorithm>

namespace Pondwick::SymbolTable {

namespace {

// Both lists share this type: in textEntries the second field holds the text itself, not the place
// of an icon.
struct Entry {
    const char *name;
    // Adwaita icon as "<context>/<icon name>" without "-symbolic.svg"; the build copies exactly these
    // files into the resources, so keep one entry per line in this form.
    const char *icon;
};

// Each symbol name the views use, with the Adwaita icon closest in meaning.
constexpr Entry iconEntries[] = {
    {"arrow.clockwise.circle", "actions/view-refresh"},
    {"arrow.clockwise.circle.fill", "actions/view-refresh"},
    {"arrow.down.circle", "places/folder-download"},
    {"arrow.down.right.and.arrow.up.left", "actions/view-restore"},
    {"arrow.up.doc", "actions/document-send"},
    {"arrow.up.doc.fill", "actions/document-send"},
    {"arrow.up.forward.square", "actions/send-to"},
    {"arrow.up.forward.square.fill", "actions/send-to"},
    {"arrow.up.left.and.arrow.down.right", "actions/view-fullscreen"},
    {"arrow.up.right.circle", "actions/send-to"},
    {"arrowshape.turn.up.right.fill", "actions/mail-forward"},
    {"checkmark.circle", "emblems/emblem-ok"},
    {"checkmark.circle.fill", "emblems/emblem-default"},
    {"chevron.up.chevron.down", "ui/pan-down"},
    {"circle.lefthalf.filled", "status/display-brightness"},
    {"clock", "actions/document-open-recent"},
    {"doc.fill", "mimetypes/text-x-generic"},
    {"doc.questionmark", "status/dialog-question"},
    {"doc.richtext.fill", "emblems/emblem-documents"},
    {"doc.text", "mimetypes/x-office-document"},
    {"doc.text.fill", "mimetypes/x-office-document"},
    {"doc.text.magnifyingglass", "actions/system-search"},
    {"exclamationmark.circle.fill", "emblems/emblem-important"},
    {"exclamationmark.triangle", "status/dialog-warning"},
    {"film.fill", "mimetypes/video-x-generic"},
    {"folder", "places/folder"},
    {"folder.fill", "places/folder"},
    {"gearshape", "emblems/emblem-system"},
    {"globe", "legacy/web-browser"},
    {"link.circle", "own/chain-link"},
    {"list.bullet.rectangle.fill", "actions/view-list-bullet"},
    {"magnifyingglass", "actions/edit-find"},
    {"magnifyingglass.circle.fill", "actions/edit-find"},
    {"person.crop.circle", "status/avatar-default"},
    {"photo", "mimetypes/image-x-generic"},
    {"photo.fill", "mimetypes/image-x-generic"},
    {"film", "mimetypes/video-x-generic"},
    {"rectangle.fill.on.rectangle.fill", "mimetypes/x-office-presentation"},
    {"rectangle.on.rectangle", "mimetypes/x-office-presentation"},
    {"scribble.variable", "mimetypes/x-office-drawing"},
    {"tablecells", "mimetypes/x-office-spreadsheet"},
    {"tablecells.fill", "mimetypes/x-office-spreadsheet"},
    {"trash.circle", "places/user-trash"},
    {"waveform", "mimetypes/audio-x-generic"},
    {"xmark.circle", "actions/process-stop"},
    {"xmark.circle.fill", "actions/edit-clear"},
};

// The icon set has no braces; the text reads as well at these sizes.
constexpr Entry textEntries[] = {
    {"curlybraces", "{ }"},
};

QString iconResource(const char *icon)
{
    const QString path = QString::fromLatin1(icon);
    // The context folder is dropped, so "own/chain-link" becomes
    // ":/symbols/chain-link-symbolic.svg", and two icons of the same name in different contexts
    // would share one path. An entry without a slash is kept whole, as lastIndexOf then gives -1
    // and mid starts at 0.
    return QStringLiteral(":/symbols/") + path.mid(path.lastIndexOf(u'/') + 1) + QStringLiteral("-symbolic.svg");
}

const QHash<QString, Symbol> &table()
{
    // Built once, on first use: C++ makes other threads wait while a local static is constructed,
    // and the hash does not change afterwards.
    static const QHash<QString, Symbol> symbols = [] {
        QHash<QString, Symbol> built;
        for (const auto &entry : iconEntries)
            built.insert(QString::fromLatin1(entry.name), Symbol{iconResource(entry.icon), {}});
        // Inserted after the icons, so a name in both lists would end up as text. The text is read
        // as UTF-8, while names must stay within Latin-1.
        for (const auto &entry : textEntries)
            built.insert(QString::fromLatin1(entry.name), Symbol{{}, QString::fromUtf8(entry.icon)});
        return built;
    }();
    return symbols;
}

} // namespace

Symbol lookup(const QString &name)
{
    return table().value(name);
}

QStringList names()
{
    QStringList all = table().keys();
    // QHash gives its keys in no fixed order; sorting returns the same list each time.
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace Pondwick::SymbolTable
