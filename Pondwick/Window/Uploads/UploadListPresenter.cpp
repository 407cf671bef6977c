#include "Window/Uploads/UploadListPresenter.h"

#include "Window/Rows/PresenterInput.h"

#include <QUuid>

#include <algorithm>

namespace Pondwick {

double UploadListPresenter::listHeight(int count)
{
    return std::clamp(count, 0, visibleRows) * rowHeight;
}

bool UploadListPresenter::listScrolls(int count)
{
    return count > visibleRows;
}

bool UploadListPresenter::isCopied(const QVariant &itemID, const QString &copiedID)
{
    const QVariant id = RowValues::plain(itemID);
    const QUuid item =
        id.metaType() == QMetaType::fromType<QUuid>() ? id.value<QUuid>() : QUuid::fromString(id.toString());
    return !item.isNull() && item == QUuid::fromString(copiedID);
}

void UploadListPresenter::setCount(int count)
{
    setInput(this, m_count, count, &UploadListPresenter::countChanged);
}

} // namespace Pondwick
