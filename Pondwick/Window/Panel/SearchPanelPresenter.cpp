/*
 * Feeds the root view with figures derived from the account, the layout's width and the drag.
 * Signals and the view reach the same setters, and each setter drops an equal value, stores the
 * new one and only then emits, so a listener reads the new state. The column's width depends on
 * both account and content width, so it is compared before and after either changes. Motion and
 * presence go another way, through readEffects into the PanelEffects object.
 */
#include "Window/Panel/SearchPanelPresenter.h"

namespace Pondwick {

SearchPanelPresenter::SearchPanelPresenter(AppModel *model, PanelLayout *layout, DesktopPreferences *preferences,
                                           QObject *parent)
    : QObject(parent), m_model(model), m_preferences(preferences), m_effects(new PanelEffects(this))
{
    if (model) {
        connect(model, &AppModel::accountChanged, this, [this] { setAccount(m_model->account()); });
        connect(model, &AppModel::panelPresentedChanged, this, &SearchPanelPresenter::readEffects);
        connect(model->settings(), &AppSettings::animatesPanelChanged, this, &SearchPanelPresenter::readEffects);
        // The signal tells of later changes only, so the present account is read once here.
        setAccount(model->account());
    }
    if (layout) {
        connect(layout, &PanelLayout::contentWidthChanged, this,
                [this, layout] { setContentWidth(layout->contentWidth()); });
        setContentWidth(layout->contentWidth());
    }
    if (preferences)
        connect(preferences, &DesktopPreferences::reduceMotionChanged, this, &SearchPanelPresenter::readEffects);
    readEffects();
}

void SearchPanelPresenter::readEffects()
{
    // The manner first: a change of presence then plays the way the settings say.
    if (m_model)
        m_effects->setAnimates(m_model->settings()->animatesPanel());
    if (m_preferences)
        m_effects->setReduceMotion(m_preferences->reduceMotion());
    if (m_model)
        m_effects->setPresented(m_model->panelPresented());
}

void SearchPanelPresenter::setAccount(AppModel::Account account)
{
    if (m_account == account)
        return;
    const double width = columnWidth();
    m_account = account;
    emit accountChanged();
    // showsDropHint depends on the account but notifies through dropChanged; without this a
    // binding would keep its old answer.
    emit dropChanged();
    if (columnWidth() != width)
        emit columnWidthChanged();
}

void SearchPanelPresenter::setContentWidth(double width)
{
    if (m_contentWidth == width)
        return;
    // Outside the signed-in state the width is stored silently: 900 leaves columnWidth at 680
    // until sign-in moves it to 900.
    const double before = columnWidth();
    m_contentWidth = width;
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
