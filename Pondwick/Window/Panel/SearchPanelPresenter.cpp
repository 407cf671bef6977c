#include "Window/Panel/SearchPanelPresenter.h"

namespace Pondwick {

void SearchPanelPresenter::setAccount(AppModel::Account account)
{
    if (m_account == account)
        return;
    const double width = columnWidth();
    m_account = account;
    emit accountChanged();
    emit dropChanged();
    if (columnWidth() != width)
        emit columnWidthChanged();
}

void SearchPanelPresenter::setContentWidth(double width)
{
    if (m_contentWidth == width)
        return;
    const double before = columnWidth();
    m_contentWidth = width;
    emit contentWidthChanged();
    if (columnWidth() != before)
        emit columnWidthChanged();
}

void SearchPanelPresenter::setIsDropTargeted(bool targeted)
{
    if (m_isDropTargeted == targeted)
        return;
    m_isDropTargeted = targeted;
    emit dropChanged();
}

void SearchPanelPresenter::setDropFolderID(const QString &id)
{
    if (m_dropFolderID == id)
        return;
    m_dropFolderID = id;
    emit dropChanged();
}

} // namespace Pondwick
