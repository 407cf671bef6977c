#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// What the result rows' views take from the rules besides their list's roles: the fixed texts and
// the path line's widths, which only the views can measure.
class RowRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString returnHint READ returnHint CONSTANT)
    Q_PROPERTY(QString uploadHere READ uploadHere CONSTANT)

public:
    using QObject::QObject;

    static QString returnHint();
    static QString uploadHere();
    // ResultRowRules::fitPathWidths for the views: numbers and flags in, numbers out.
    Q_INVOKABLE static QVariantList fitPathWidths(const QVariantList &naturalWidths, const QVariantList &shrinks,
                                                  double available, double spacing);
    // The items' uncut widths, in whole points, with the spacing between them.
    Q_INVOKABLE static double pathWidth(const QVariantList &naturalWidths, double spacing);
};

} // namespace Pondwick
