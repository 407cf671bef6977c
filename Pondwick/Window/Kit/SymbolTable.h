#pragma once

#include <QString>
#include <QStringList>

namespace Pondwick {

// How each symbol name the views use is drawn: an Adwaita symbolic icon from the program's
// resources, or (where the icon set has nothing close) a short text.
struct Symbol {
    // Resource path of the SVG, e.g. ":/symbols/edit-find-symbolic.svg"; empty for a text symbol.
    QString iconPath;
    // The text drawn in place of an icon, e.g. "{ }"; empty for an icon symbol.
    QString text;

    bool isValid() const { return !iconPath.isEmpty() || !text.isEmpty(); }
};

namespace SymbolTable {

// The symbol of `name`; an invalid Symbol for a name the table does not list.
Symbol lookup(const QString &name);
// Every name the table lists, sorted.
QStringList names();

} // namespace SymbolTable

} // namespace Pondwick
