#pragma once

#include "Window/Kit/FileKind.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The kind of one file for its icon and its row: set `mimeType` and `name`, read the rest.
class FileIconPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The file's MIME type as Drive or the upload queue gives it.
    Q_PROPERTY(QString mimeType READ mimeType WRITE setMimeType NOTIFY mimeTypeChanged)
    // The file's name; only files of no known kind read it, for the badge.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The symbol drawn on the tile when there is no badge.
    Q_PROPERTY(QString symbol READ symbol NOTIFY kindChanged)
    // The kind in words ("Google Doc", "ZIP file"), also for assistive technologies.
    Q_PROPERTY(QString label READ label NOTIFY kindChanged)
    Q_PROPERTY(QColor tile READ tile NOTIFY kindChanged)
    Q_PROPERTY(QColor glyph READ glyph NOTIFY kindChanged)
    // The upper-case extension shown on a page symbol; empty when the kind has none.
    Q_PROPERTY(QString badge READ badge NOTIFY kindChanged)
    // The badge's text size: 9 for 1 to 3 characters, 7.5 for 4.
    Q_PROPERTY(qreal badgePointSize READ badgePointSize NOTIFY kindChanged)

public:
    using QObject::QObject;

    QString mimeType() const { return m_mimeType; }
    void setMimeType(const QString &mimeType);
    QString name() const { return m_name; }
    void setName(const QString &name);

    const FileKind &kind() const { return m_kind; }
    QString symbol() const { return m_kind.symbol; }
    QString label() const { return m_kind.label; }
    QColor tile() const { return m_kind.tile; }
    QColor glyph() const { return m_kind.glyph; }
    QString badge() const { return m_kind.badge.value_or(QString()); }
    qreal badgePointSize() const { return badgePointSize(badge()); }

    static qreal badgePointSize(const QString &badge) { return badge.size() >= 4 ? 7.5 : 9; }

signals:
    void mimeTypeChanged();
    void nameChanged();
    void kindChanged();

private:
    void refresh();

    QString m_mimeType;
    QString m_name;
    FileKind m_kind = FileKind::make({}, {});
};

} // namespace Pondwick
