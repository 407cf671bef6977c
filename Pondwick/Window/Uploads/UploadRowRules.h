#pragma once

#include "Model/UploadQueue.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace Pondwick {

// What an upload row shows of one queued file: the line that says what happens to it and the
// controls that fit its state, each decided by a pure function.
struct UploadRowRules {
    Q_GADGET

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

    // The detail's colour: the brand yellow for a note or a failure, else white at 0.62.
    static QColor detailColor(const Detail &detail);
};

} // namespace Pondwick
