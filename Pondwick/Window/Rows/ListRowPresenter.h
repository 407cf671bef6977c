#pragma once

#include "Model/QuickAction.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The rows that are not Drive files: a quick action of the start view, the row that continues the
// search in the browser, and Load More. They draw their state; the list handles clicks and keys.
// For the views: set the row's kind and its values, read what it shows.
class ListRowPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY inputsChanged)
    // QuickAction: the action, one entry of the quick-action table.
    Q_PROPERTY(QVariant action READ action WRITE setAction NOTIFY inputsChanged)
    // BrowserSearch: the two lines; LoadMore: the text shown while not loading.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString detail READ detail WRITE setDetail NOTIFY inputsChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY inputsChanged)
    // BrowserSearch: Return would act on the row although it is not selected.
    Q_PROPERTY(bool isReturnTarget READ isReturnTarget WRITE setIsReturnTarget NOTIFY inputsChanged)
    // BrowserSearch: the line along the top edge is asked for.
    Q_PROPERTY(bool showsDivider READ showsDivider WRITE setShowsDivider NOTIFY inputsChanged)
    // LoadMore: the next page is being fetched.
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY inputsChanged)

    // The trailing hint: the action word before the Return cap, or the keys.
    Q_PROPERTY(bool showsActionHint READ showsActionHint NOTIFY inputsChanged)
    Q_PROPERTY(bool showsKeyHint READ showsKeyHint NOTIFY inputsChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY inputsChanged)
    Q_PROPERTY(QString returnCap READ returnCap CONSTANT)
    // The first line ("Loading…" while Load More loads) and the second.
    Q_PROPERTY(QString text READ text NOTIFY inputsChanged)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY inputsChanged)
    // QuickAction: the icon's symbol, tile and glyph colours.
    Q_PROPERTY(QString symbol READ symbol NOTIFY inputsChanged)
    Q_PROPERTY(QColor tile READ tile NOTIFY inputsChanged)
    Q_PROPERTY(QColor glyph READ glyph NOTIFY inputsChanged)
    Q_PROPERTY(bool showsSpinner READ isLoading NOTIFY inputsChanged)
    Q_PROPERTY(bool divider READ divider NOTIFY inputsChanged)
    Q_PROPERTY(double highlight READ highlight NOTIFY inputsChanged)
    // The quick-action table in menu order, whose entries `action` takes.
    Q_PROPERTY(QVariantList quickActions READ quickActions CONSTANT)
    // What assistive technologies read: the row's name, then its detail and the keys that reach it.
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY inputsChanged)
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription NOTIFY inputsChanged)

public:
    enum class Kind { QuickAction, BrowserSearch, LoadMore };
    Q_ENUM(Kind)

    // The hint at a row's trailing end: what Return does on the selected row ("Open ↩"), or the
    // keys that reach a row that is not selected ("Ctrl+1").
    struct Hint {
        enum class Form { none, action, keys };
        Form form = Form::none;
        QString text; // action: the word before the Return cap; keys: the keys

        bool operator==(const Hint &) const = default;
    };

    static inline const QString loadingText = QStringLiteral("Loading…");

    // The action's place in the quick-action table, counted from 1; 1 for an action not in it.
    static int quickActionPosition(const QuickAction &action);
    static Hint quickActionHint(const QuickAction &action, bool isSelected);
    // "Shortcut: Ctrl+1", whether selected or not.
    static QString quickActionAccessibilityHint(const QuickAction &action);

    static Hint browserSearchHint(bool isSelected, bool isReturnTarget);
    // The line along the top edge, never on the selected row.
    static bool browserSearchShowsDivider(bool showsDivider, bool isSelected);
    static QString browserSearchAccessibilityHint();

    // Only the selected row that is not loading says "Load ↩"; Load More has no key form.
    static Hint loadMoreHint(bool isSelected, bool isLoading);
    static QString loadMoreText(const QString &title, bool isLoading);
    static QString loadMoreAccessibilityLabel(const QString &title, bool isLoading);

    using QObject::QObject;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QVariant action() const { return m_action; }
    void setAction(const QVariant &action);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString detail() const { return m_detail; }
    void setDetail(const QString &detail);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    bool isReturnTarget() const { return m_isReturnTarget; }
    void setIsReturnTarget(bool target);
    bool showsDivider() const { return m_showsDivider; }
    void setShowsDivider(bool shows);
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool loading);

    bool showsActionHint() const { return hint().form == Hint::Form::action; }
    bool showsKeyHint() const { return hint().form == Hint::Form::keys; }
    QString hintText() const { return hint().text; }
    static QString returnCap();
    static QVariantList quickActions() { return QuickAction::allForQml(); }
    QString text() const;
    QString secondLine() const;
    QString symbol() const;
    QColor tile() const;
    QColor glyph() const;
    bool divider() const;
    double highlight() const;
    QString accessibleName() const;
    QString accessibleHint() const;
    QString accessibleDescription() const;

signals:
    void inputsChanged();

private:
    Hint hint() const;
    Pondwick::QuickAction quickAction() const;

    Kind m_kind = Kind::QuickAction;
    QVariant m_action;
    QString m_title;
    QString m_detail;
    bool m_isSelected = false;
    bool m_isReturnTarget = false;
    bool m_showsDivider = false;
    bool m_isLoading = false;
};

} // namespace Pondwick
