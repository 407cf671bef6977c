/*
 * Serves the symbol table's own name list to QML, unchanged.
 */
#include "SymbolNames.h"

#include "Window/Kit/SymbolTable.h"

namespace Pondwick::Gallery {

QStringList SymbolNames::names()
{
    return SymbolTable::names();
}

} // namespace Pondwick::Gallery
