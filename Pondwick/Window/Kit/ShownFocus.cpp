#include "Window/Kit/ShownFocus.h"

#include <QQuickItem>

#include <algorithm>

namespace Pondwick {

namespace {

// Marks an item that waits for its focus; made at most once per item, gone when it got the focus.
class WaitingFocus : public QObject {
public:
    explicit WaitingFocus(QQuickItem *item) : QObject(item)
    {
        setObjectName(QStringLiteral("waitingFocus"));
        // visibleChanged follows the item's effective visibility, its parents' included.
        connect(item, &QQuickItem::visibleChanged, this, [this, item] {
            if (!item->isVisible())
                return;
            disconnect(item, nullptr, this, nullptr);
            setObjectName(QString());
            deleteLater();
            item->forceActiveFocus();
        });
    }
};

} // namespace

void ShownFocus::request(QQuickItem *item)
{
    if (!item)
        return;
    if (item->isVisible()) {
        item->forceActiveFocus();
        return;
    }
    const auto waiting = item->findChildren<QObject *>(QStringLiteral("waitingFocus"), Qt::FindDirectChildrenOnly);
    if (std::ranges::none_of(waiting, [](QObject *object) { return dynamic_cast<WaitingFocus *>(object); }))
        new WaitingFocus(item);
}

} // namespace Pondwick
