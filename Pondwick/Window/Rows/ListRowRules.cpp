/*
 * Turns the state of the rows that are not files into one Look apiece. quickAction, browserSearch
 * and loadMore each assemble a Look from smaller rules for the hint, the divider, the label and
 * the description, and forQml flattens that Look into a map. No state is held, so the same
 * arguments lead through the same choices. Selection is tested ahead of the other hint conditions,
 * because a selected row names what Return does instead of the keys that reach it.
 */
#include "Window/Rows/ListRowRules.h"

#include "Window/Kit/KeyHints.h"
#include "Window/Rows/RowHighlight.h"

#include <QStringList>

namespace Pondwick {

namespace {

using Hint = ListRowRules::Hint;
using Look = ListRowRules::Look;

Hint openHint()
{
    return {Hint::Form::action, QStringLiteral("Open")};
}

// The detail, then the keys that reach the row.
QString description(const QString &detail, const QString &keys)
{
    // Empty parts are dropped before joining, so a missing detail leaves no stray ". " in front of
    // the keys, and two empty parts give an empty text.
    QStringList parts;
    for (const QString &part : {detail, keys}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(". "));
}

} // namespace

int ListRowRules::quickActionPosition(const QuickAction &action)
{
    // A missing action has index -1 and falls back to 1; the first action in the table has index 0
    // and also gets 1, the third has index 2 and gets 3.
    const qsizetype index = QuickAction::all().indexOf(action);
    return index < 0 ? 1 : int(index) + 1;
}

Hint ListRowRules::quickActionHint(const QuickAction &action, bool isSelected)
{
    if (isSelected)
        return openHint();
    return {Hint::Form::keys, KeyHints::text(KeyHints::quickAction(quickActionPosition(action)))};
}

QString ListRowRules::quickActionAccessibilityHint(const QuickAction &action)
{
    return KeyHints::shortcutHint(KeyHints::quickAction(quickActionPosition(action)));
}

Look ListRowRules::quickAction(const QuickAction &action, bool isSelected)
{
    // The values fill Look by position, so their order must match the order in which Look declares
    // its fields. The same holds for the browser and Load More rows.
    return {action.title,
            action.detail,
            quickActionHint(action, isSelected),
            false,
            RowHighlight::opacity(false, isSelected, false),
            action.title + QStringLiteral(", ") + action.detail,
            quickActionAccessibilityHint(action)};
}

Hint ListRowRules::browserSearchHint(bool isSelected, bool isReturnTarget)
{
    // Selection wins over being the Return target: a row that is both shows "Open", and the bare
    // Return cap appears only on an unselected target.
    if (isSelected)
        return openHint();
    if (isReturnTarget)
        return {Hint::Form::keys, KeyHints::returnCap};
    return {Hint::Form::keys, KeyHints::text(KeyHints::continueInBrowser())};
}

bool ListRowRules::browserSearchShowsDivider(bool showsDivider, bool isSelected)
{
    return showsDivider && !isSelected;
}

QString ListRowRules::browserSearchAccessibilityHint()
{
    return KeyHints::shortcutHint(KeyHints::continueInBrowser());
}

Look ListRowRules::browserSearch(const QString &title, const QString &detail, bool isSelected, bool isReturnTarget,
                                 bool showsDivider)
{
    return {title,
            detail,
            browserSearchHint(isSelected, isReturnTarget),
            browserSearchShowsDivider(showsDivider, isSelected),
            RowHighlight::opacity(false, isSelected, false),
            title,
            description(detail, browserSearchAccessibilityHint())};
}

Hint ListRowRules::loadMoreHint(bool isSelected, bool isLoading)
{
    if (isSelected && !isLoading)
        return {Hint::Form::action, QStringLiteral("Load")};
    // An empty Hint has the form none, so forQml reports neither an action nor keys and the views
    // get an empty hint text.
    return {};
}

QString ListRowRules::loadMoreText(const QString &title, bool isLoading)
{
    return isLoading ? loadingText : title;
}

QString ListRowRules::loadMoreAccessibilityLabel(const QString &title, bool isLoading)
{
    // Spoken without the ellipsis that loadMoreText shows on screen.
    return isLoading ? QStringLiteral("Loading") : title;
}

Look ListRowRules::loadMore(const QString &title, bool isSelected, bool isLoading)
{
    return {loadMoreText(title, isLoading),
            {},
            loadMoreHint(isSelected, isLoading),
            false,
            RowHighlight::opacity(false, isSelected, false),
            loadMoreAccessibilityLabel(title, isLoading),
            {}};
}

QString ListRowRules::returnCap()
{
    return KeyHints::returnCap;
}

QVariantMap ListRowRules::forQml(const Look &look)
{
    // The form is split into two flags of which at most one is true. The views look these entries
    // up by name, so a renamed key has to be renamed there too.
    return {{QStringLiteral("text"), look.text},
            {QStringLiteral("secondLine"), look.secondLine},
            {QStringLiteral("showsActionHint"), look.hint.form == Hint::Form::action},
            {QStringLiteral("showsKeyHint"), look.hint.form == Hint::Form::keys},
            {QStringLiteral("hintText"), look.hint.text},
            {QStringLiteral("divider"), look.divider},
            {QStringLiteral("highlight"), look.highlight},
            {QStringLiteral("accessibleName"), look.accessibleName},
            {QStringLiteral("accessibleDescription"), look.accessibleDescription}};
}

} // namespace Pondwick
