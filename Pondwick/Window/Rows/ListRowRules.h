#pragma once

#include "Model/QuickAction.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The rows that are not Drive files: a quick action of the start view, the row that continues the
// search in the browser, and Load More. What each shows follows from its state; the views read the
// finished look (a quick action's from its list's roles, the other two from the calls below).
class ListRowRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString returnCap READ returnCap CONSTANT)

public:
    // The hint at a row's trailing end: what Return does on the selected row ("Open ↩"), or the
    // keys that reach a row that is not selected ("Ctrl+1").
    struct Hint {
        enum class Form { none, action, keys };
        Form form = Form::none;
        QString text; // action: the word before the Return cap; keys: the keys

        bool operator==(const Hint &) const = default;
    };

    // What a row draws: its two lines, trailing hint, the line along its top edge and its white,
    // and what assistive technologies read.
    struct Look {
        QString text;
        QString secondLine;
        Hint hint;
        bool divider = false;
        double highlight = 0;
        QString accessibleName;
        QString accessibleDescription;

        bool operator==(const Look &) const = default;
    };

    static inline const QString loadingText = QStringLiteral("Loading…");

    // The action's place in the quick-action table, counted from 1; 1 for an action not in it.
    static int quickActionPosition(const QuickAction &action);
    static Hint quickActionHint(const QuickAction &action, bool isSelected);
    // "Shortcut: Ctrl+1", whether selected or not.
    static QString quickActionAccessibilityHint(const QuickAction &action);
    static Look quickAction(const QuickAction &action, bool isSelected);

    static Hint browserSearchHint(bool isSelected, bool isReturnTarget);
    // The line along the top edge, never on the selected row.
    static bool browserSearchShowsDivider(bool showsDivider, bool isSelected);
    static QString browserSearchAccessibilityHint();
    static Look browserSearch(const QString &title, const QString &detail, bool isSelected, bool isReturnTarget,
                              bool showsDivider);

    // Only the selected row that is not loading says "Load ↩"; Load More has no key form.
    static Hint loadMoreHint(bool isSelected, bool isLoading);
    static QString loadMoreText(const QString &title, bool isLoading);
    static QString loadMoreAccessibilityLabel(const QString &title, bool isLoading);
    static Look loadMore(const QString &title, bool isSelected, bool isLoading);

    static QString returnCap();
    // A look for the views: text, secondLine, showsActionHint, showsKeyHint, hintText, divider,
    // highlight, accessibleName and accessibleDescription.
    static QVariantMap forQml(const Look &look);

    using QObject::QObject;

    Q_INVOKABLE static QVariantMap browserSearchRow(const QString &title, const QString &detail, bool isSelected,
                                                    bool isReturnTarget, bool showsDivider)
    {
        return forQml(browserSearch(title, detail, isSelected, isReturnTarget, showsDivider));
    }
    Q_INVOKABLE static QVariantMap loadMoreRow(const QString &title, bool isSelected, bool isLoading)
    {
        return forQml(loadMore(title, isSelected, isLoading));
    }
};

} // namespace Pondwick
