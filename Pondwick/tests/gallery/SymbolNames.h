#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace Pondwick::Gallery {

// Every symbol name of the symbol table, for the page that shows them all.
class SymbolNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    using QObject::QObject;
    static QStringList names();
};

} // namespace Pondwick::Gallery
