#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

namespace Pondwick {

// One entry of the start view and of the File menu's numbered commands.
struct QuickAction {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QColor tile MEMBER tile CONSTANT)
    Q_PROPERTY(QColor glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(QUrl url MEMBER url CONSTANT)

public:
    QString id;
    QString title;
    QString detail;
    QString symbol;
    QColor tile;
    QColor glyph;
    QUrl url;

    // The six actions in menu order (Ctrl+1 to Ctrl+6).
    static const QList<QuickAction> &all();
    // The same table for QML: each entry a QuickAction gadget.
    static QVariantList allForQml();

    bool operator==(const QuickAction &) const = default;
};

} // namespace Pondwick
