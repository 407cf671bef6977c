#pragma once

#include "Drive/Models.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The search field's rules: what each key does in the field, and what the mode button and the
// searching line show. Keys become calls on the app model; the model is any object with the app
// model's commands and its `mode` property.
class SearchFieldPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The app model the keys call; not owned.
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged)
    // The start view shows (signed in, the query blank).
    Q_PROPERTY(bool isHome READ isHome WRITE setIsHome NOTIFY isHomeChanged)
    // A Drive.SearchMode value.
    Q_PROPERTY(int mode READ modeValue WRITE setModeValue NOTIFY modeChanged)
    // A search or a load of the recent files runs.
    Q_PROPERTY(bool isSearching READ isSearching WRITE setIsSearching NOTIFY isSearchingChanged)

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

    using QObject::QObject;

    QObject *model() const { return m_model; }
    void setModel(QObject *model);
    bool isHome() const { return m_isHome; }
    void setIsHome(bool home);
    SearchMode mode() const { return m_mode; }
    void setMode(SearchMode mode);
    int modeValue() const { return int(m_mode); }
    void setModeValue(int mode) { setMode(SearchMode(mode)); }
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

signals:
    void modelChanged();
    void isHomeChanged();
    void modeChanged();
    void isSearchingChanged();
    void showsSearchingLineChanged();
    // Escape: the window's own handling (clear the query, else hide).
    void dismissRequested();

private:
    bool callForFlag(const char *method, int step);
    void call(const char *method, int step);

    QPointer<QObject> m_model;
    bool m_isHome = false;
    SearchMode m_mode = SearchMode::Name;
    bool m_isSearching = false;
};

} // namespace Pondwick
