#pragma once

#include "Model/UploadQueue.h"
#include "Window/Rows/RecordFollower.h"
#include "Window/Rows/RowValues.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

// What an upload row shows of one queued file: the line that says what happens to it and the
// controls that fit its state. For the views: set the item and the row's hover, read the rest.
class UploadRowPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item: a record with the upload queue's roles (the list's model data, or a map).
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY inputsChanged)
    Q_PROPERTY(bool linkCopied READ linkCopied WRITE setLinkCopied NOTIFY inputsChanged)

    Q_PROPERTY(QString name READ name NOTIFY inputsChanged)
    Q_PROPERTY(QString mimeType READ mimeType NOTIFY inputsChanged)
    Q_PROPERTY(QString detail READ detailText NOTIFY inputsChanged)
    Q_PROPERTY(bool detailIsWarning READ detailIsWarning NOTIFY inputsChanged)
    // The brand yellow for a note or a failure, else white at 0.62.
    Q_PROPERTY(QColor detailColor READ detailColor NOTIFY inputsChanged)
    // The name and the detail, read as one.
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY inputsChanged)
    // Left to right: records with kind ("button", "ring", "spinner"), action (an Action key),
    // symbol, help, accessibleName, accessibleValue, color (hoveredColor under the pointer) and
    // fraction.
    Q_PROPERTY(QVariantList controls READ controlFields NOTIFY inputsChanged)

public:
    using Item = UploadQueue::Item;

    struct Detail {
        QString text;
        bool isWarning = false; // drawn in the brand yellow: a note or a failure

        bool operator==(const Detail &) const = default;
    };

    // What one control does when clicked; the row reports it to the list.
    enum class Action { none, cancel, retry, remove, open, copyLink, openTrash };
    Q_ENUM(Action)

    struct Control {
        enum class Kind { button, stopRing, spinner };
        Kind kind = Kind::button;
        Action action = Action::none;
        QString symbol;             // button
        QString help;               // button, stopRing: the help tag
        QString label;              // button, stopRing: the accessibility label
        QString value;              // stopRing: the accessibility value
        std::optional<QColor> tint; // button: a fixed colour
        double fraction = 0;        // stopRing

        bool operator==(const Control &) const = default;
    };

    // "My Drive", or the folder's name in quotation marks.
    static QString place(const UploadQueue::Destination &destination);
    // A note wins over every state.
    static Detail detail(const Item &item);
    // Left to right.
    static QList<Control> controls(const Item &item, bool linkCopied);

    // A symbol button's colour: its tint, else white that brightens under the pointer.
    static QColor iconButtonColor(const std::optional<QColor> &tint, bool isHovered);

    using QObject::QObject;

    QVariant item() const { return m_item; }
    void setItem(const QVariant &item);
    bool linkCopied() const { return m_linkCopied; }
    void setLinkCopied(bool copied);

    QString name() const { return RowValues::uploadItem(m_follower.live(m_item)).name; }
    QString mimeType() const { return RowValues::uploadItem(m_follower.live(m_item)).mimeType; }
    QString detailText() const { return detail(RowValues::uploadItem(m_follower.live(m_item))).text; }
    bool detailIsWarning() const { return detail(RowValues::uploadItem(m_follower.live(m_item))).isWarning; }
    QColor detailColor() const;
    QString accessibleName() const { return name() + QStringLiteral(", ") + detailText(); }
    QVariantList controlFields() const;

signals:
    void inputsChanged();

private:
    QVariant m_item;
    RecordFollower m_follower;
    bool m_linkCopied = false;
};

} // namespace Pondwick
