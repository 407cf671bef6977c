/*
 * Works out what a list row that is not a file shows and what assistive technologies read for it.
 * The setters store the inputs and pass inputsChanged to setInput; nothing derived is stored, so
 * each getter computes its answer from the current inputs. The getters branch on the row's kind
 * and hand over to the static functions, which hold the rules and can be called without an object.
 * Inputs of another kind may stay set, because a getter reads only those that belong to its kind.
 */
#include "Window/Rows/ListRowPresenter.h"

#include "Window/Kit/KeyHints.h"
#include "Window/Rows/PresenterInput.h"
#include "Window/Rows/RowHighlight.h"

namespace Pondwick {

namespace {

using Hint = ListRowPresenter::Hint;

Hint openHint()
{
    // Holds only the word; the Return cap beside it comes from returnCap.
    return {Hint::Form::action, QStringLiteral("Open")};
}

} // namespace

int ListRowPresenter::quickActionPosition(const QuickAction &action)
{
    const qsizetype index = QuickAction::all().indexOf(action);
    // indexOf gives -1 for an action that is not in the table. Falling back to 1 keeps the result
    // a valid position, so KeyHints::quickAction is never asked for 0.
    return index < 0 ? 1 : int(index) + 1;
}

Hint ListRowPresenter::quickActionHint(const QuickAction &action, bool isSelected)
{
    if (isSelected)
        return openHint();
    return {Hint::Form::keys, KeyHints::text(KeyHints::quickAction(quickActionPosition(action)))};
}

QString ListRowPresenter::quickActionAccessibilityHint(const QuickAction &action)
{
    return KeyHints::shortcutHint(KeyHints::quickAction(quickActionPosition(action)));
}

Hint ListRowPresenter::browserSearchHint(bool isSelected, bool isReturnTarget)
{
    // Selection is tested first, so a row that is both selected and the Return target says "Open".
    if (isSelected)
        return openHint();
    if (isReturnTarget)
        return {Hint::Form::keys, KeyHints::returnCap};
    return {Hint::Form::keys, KeyHints::text(KeyHints::continueInBrowser())};
}

bool ListRowPresenter::browserSearchShowsDivider(bool showsDivider, bool isSelected)
{
    return showsDivider && !isSelected;
}

QString ListRowPresenter::browserSearchAccessibilityHint()
{
    return KeyHints::shortcutHint(KeyHints::continueInBrowser());
}

Hint ListRowPresenter::loadMoreHint(bool isSelected, bool isLoading)
{
    if (isSelected && !isLoading)
        return {Hint::Form::action, QStringLiteral("Load")};
    // An empty hint has the form none, so both showsActionHint and showsKeyHint are false.
    return {};
}

QString ListRowPresenter::loadMoreText(const QString &title, bool isLoading)
{
    return isLoading ? loadingText : title;
}

QString ListRowPresenter::loadMoreAccessibilityLabel(const QString &title, bool isLoading)
{
    // Spoken without the ellipsis that loadingText shows on screen.
    return isLoading ? QStringLiteral("Loading") : title;
}

void ListRowPresenter::setKind(Kind kind)
{
    // The field, the new value and the signal go to setInput together, as in every setter here.
    // One signal covers all the derived properties, so a new input needs no list of what depends
    // on it.
    setInput(this, m_kind, kind, &ListRowPresenter::inputsChanged);
}

void ListRowPresenter::setAction(const QVariant &action)
{
    setInput(this, m_action, action, &ListRowPresenter::inputsChanged);
}

void ListRowPresenter::setTitle(const QString &title)
{
    setInput(this, m_title, title, &ListRowPresenter::inputsChanged);
}

void ListRowPresenter::setDetail(const QString &detail)
{
    setInput(this, m_detail, detail, &ListRowPresenter::inputsChanged);
}

void ListRowPresenter::setIsSelected(bool selected)
{
    setInput(this, m_isSelected, selected, &ListRowPresenter::inputsChanged);
}

void ListRowPresenter::setIsReturnTarget(bool target)
{
    setInput(this, m_isReturnTarget, target, &ListRowPresenter::inputsChanged);
}

void ListRowPresenter::setShowsDivider(bool shows)
{
    setInput(this, m_showsDivider, shows, &ListRowPresenter::inputsChanged);
}

void ListRowPresenter::setIsLoading(bool loading)
{
    setInput(this, m_isLoading, loading, &ListRowPresenter::inputsChanged);
}

QuickAction ListRowPresenter::quickAction() const
{
    // QVariant gives a default-built QuickAction when the value is unset or of another type, so
    // the getters need no check of their own.
    return m_action.value<QuickAction>();
}

Hint ListRowPresenter::hint() const
{
    switch (m_kind) {
    case Kind::QuickAction:
        return quickActionHint(quickAction(), m_isSelected);
    case Kind::BrowserSearch:
        return browserSearchHint(m_isSelected, m_isReturnTarget);
    case Kind::LoadMore:
        // Load More leaves the switch and is answered below it, so the function returns a value on
        // every path.
        break;
    }
    return loadMoreHint(m_isSelected, m_isLoading);
}

QString ListRowPresenter::returnCap()
{
    return KeyHints::returnCap;
}

QString ListRowPresenter::text() const
{
    switch (m_kind) {
    case Kind::QuickAction:
        return quickAction().title;
    case Kind::BrowserSearch:
        return m_title;
    case Kind::LoadMore:
        break;
    }
    return loadMoreText(m_title, m_isLoading);
}

QString ListRowPresenter::secondLine() const
{
    switch (m_kind) {
    case Kind::QuickAction:
        return quickAction().detail;
    case Kind::BrowserSearch:
        return m_detail;
    case Kind::LoadMore:
        break;
    }
    // Load More has no second line, even if a detail is still set from another kind.
    return {};
}

QString ListRowPresenter::symbol() const
{
    return m_kind == Kind::QuickAction ? quickAction().symbol : QString();
}

QColor ListRowPresenter::tile() const
{
    // Other kinds get an invalid QColor, not a visible default.
    return m_kind == Kind::QuickAction ? quickAction().tile : QColor();
}

QColor ListRowPresenter::glyph() const
{
    return m_kind == Kind::QuickAction ? quickAction().glyph : QColor();
}

bool ListRowPresenter::divider() const
{
    // The kind is checked too, so showsDivider has no effect on the other rows.
    return m_kind == Kind::BrowserSearch && browserSearchShowsDivider(m_showsDivider, m_isSelected);
}

double ListRowPresenter::highlight() const
{
    // Selection is the only input that changes the highlight; the other two arguments are fixed.
    return RowHighlight::opacity(false, m_isSelected, false);
}

QString ListRowPresenter::accessibleName() const
{
    switch (m_kind) {
    case Kind::QuickAction:
        // The detail is part of the name here, so accessibleDescription leaves it out for quick
        // actions. The browser row does the reverse: its name is the title alone and its detail
        // goes into the description.
        return text() + QStringLiteral(", ") + secondLine();
    case Kind::BrowserSearch:
        return m_title;
    case Kind::LoadMore:
        break;
    }
    return loadMoreAccessibilityLabel(m_title, m_isLoading);
}

// Unlike hint, this ignores selection, so the shortcut is still read out on a selected row.
QString ListRowPresenter::accessibleHint() const
{
    switch (m_kind) {
    case Kind::QuickAction:
        return quickActionAccessibilityHint(quickAction());
    case Kind::BrowserSearch:
        return browserSearchAccessibilityHint();
    case Kind::LoadMore:
        break;
    }
    return {};
}

QString ListRowPresenter::accessibleDescription() const
{
    // Only parts with text are joined, so no stray separator appears. A browser row with the
    // detail “plan” reads “plan”, then ". ", then its shortcut; Load More gives an empty string.
    QStringList parts;
    if (m_kind == Kind::BrowserSearch && !m_detail.isEmpty())
        parts.append(m_detail);
    if (!accessibleHint().isEmpty())
        parts.append(accessibleHint());
    return parts.join(QStringLiteral(". "));
}

} // namespace Pondwick
