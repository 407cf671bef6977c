/*
 * Derives the upload list's height and scrolling from its row count: 3 rows give 174, 4 or more
 * give 232, negative counts give 0.
 */
#include "Window/Uploads/UploadListPresenter.h"

#include "Window/Rows/PresenterInput.h"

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

void UploadListPresenter::setCount(int count)
{
    setInput(this, m_count, count, &UploadListPresenter::countChanged);
}

} // namespace Pondwick
