/*
 * Decides the look of a single chip from its selected flag and hands QML the complete chip rows as
 * constant lists. The rows are built from the enumerations' keys by static methods, then turned
 * into maps by forQml, so they do not depend on the flag or on an instance.
 */
#include "Window/Results/ChipPresenter.h"

#include "Window/Rows/PresenterInput.h"
#include "Window/Results/ResultsPresenter.h"

#include <QMetaEnum>
#include <QVariantMap>

namespace Pondwick {

QString ChipPresenter::homeTitle(AppModel::HomeView view)
{
    switch (view) {
    case AppModel::HomeView::Start:
        return QStringLiteral("Start");
    case AppModel::HomeView::ContinueWork:
        return QStringLiteral("Continue");
    case AppModel::HomeView::Upload:
        return QStringLiteral("Upload");
    }
    return {};
}

QList<ChipPresenter::Chip> ChipPresenter::homeChips()
{
    QList<Chip> chips;
    const QMetaEnum views = QMetaEnum::fromType<AppModel::HomeView>();
    for (int i = 0; i < views.keyCount(); ++i)
        chips.append({views.value(i), homeTitle(AppModel::HomeView(views.value(i)))});
    return chips;
}

QList<ChipPresenter::Chip> ChipPresenter::filterChips()
{
    QList<Chip> chips;
    const QMetaEnum types = QMetaEnum::fromType<FileTypeFilter>();
    for (int i = 0; i < types.keyCount(); ++i)
        chips.append({types.value(i), ResultsPresenter::typeTitle(FileTypeFilter(types.value(i)))});
    return chips;
}

void ChipPresenter::setIsSelected(bool selected)
{
    // Both opacities name this same signal as their notifier, so one change refreshes all three
    // properties.
    setInput(this, m_isSelected, selected, &ChipPresenter::isSelectedChanged);
}

// Chip is a plain struct without meta-object data, so its fields are copied into maps, where QML
// reads them as value and title.
QVariantList ChipPresenter::forQml(const QList<Chip> &chips)
{
    QVariantList list;
    for (const auto &chip : chips)
        list.append(QVariantMap{{QStringLiteral("value"), chip.value}, {QStringLiteral("title"), chip.title}});
    return list;
}

} // namespace Pondwick
