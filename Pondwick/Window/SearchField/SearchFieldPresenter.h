#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The search field's rules: what each key does in the field, and what the mode button and the
// searching line show. It follows the app model itself, and keys become calls on it.
class SearchFieldPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's controller")
    // The model's query: what the field shows, and what typing writes.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The start view shows (signed in, the query blank).
    Q_PROPERTY(bool isHome READ isHome NOTIFY isHomeChanged)
    // A search or a load of the recent files runs.
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)

    Q_PROPERTY(bool showsModeButton READ showsModeButton NOTIFY isHomeChanged)
    Q_PROPERTY(bool showsSearchingLine READ showsSearchingLine NOTIFY showsSearchingLineChanged)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY modeChanged)
    Q_PROPERTY(QString modeAccessibleName READ modeAccessibleName NOTIFY modeChanged)
    Q_PROPERTY(QString modeHelp READ modeHelp CONSTANT)

public:
    // What became of a key.
    enum class KeyResult {
        Ignored,       // it goes on to the text field
        Handled,       // it goes no further
        CursorToStart, // the field puts its insertion point at the start of the text, and takes the key
    };
    Q_ENUM(KeyResult)

    // Follows the model when there is one (it outlives the presenter), else what the setters give.
    explicit SearchFieldPresenter(AppModel *model = nullptr, QObject *parent = nullptr);

    QString query() const { return m_model ? m_model->query() : QString(); }
    void setQuery(const QString &query);
    bool isHome() const { return m_isHome; }
    void setIsHome(bool home);
    SearchMode mode() const { return m_mode; }
    void setMode(SearchMode mode);
    bool isSearching() const { return m_isSearching; }
    void setIsSearching(bool searching);

    bool showsModeButton() const { return !m_isHome; }
    bool showsSearchingLine() const { return m_isSearching && !m_isHome; }
    QString modeLabel() const;
    QString modeAccessibleName() const;
    static QString modeHelp() { return QStringLiteral("Switch between name search and indexed text search"); }

    // A key pressed in the field (also each auto-repeat): the model call it makes and what becomes
    // of the key. `key` and `modifiers` as Qt names them.
    Q_INVOKABLE Pondwick::SearchFieldPresenter::KeyResult keyPressed(int key, int modifiers);
    // Name search to indexed text and back; the model searches again.
    Q_INVOKABLE void toggleMode();
    // The view size button: the large-view setting flips.
    Q_INVOKABLE void toggleLargeView();

signals:
    void queryChanged();
    void isHomeChanged();
    void modeChanged();
    void isSearchingChanged();
    void showsSearchingLineChanged();
    // The model asks for the keyboard focus in the field (each showing of the window).
    void focusRequested();
    // Escape: the window's own handling (clear the query, else hide).
    void dismissRequested();

private:
    void read();

    QPointer<AppModel> m_model;
    bool m_isHome = false;
    SearchMode m_mode = SearchMode::Name;
    bool m_isSearching = false;
};

} // namespace Pondwick
