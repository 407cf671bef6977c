#pragma once

#include "Model/AppModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

// The footer's one note line: the last action's note first, else a remark on the shown results.
class FooterPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The model's note; empty when there is none.
    Q_PROPERTY(QString openNote READ openNote WRITE setOpenNote NOTIFY inputChanged)
    Q_PROPERTY(bool isHome READ isHome WRITE setIsHome NOTIFY inputChanged)
    // An AppModel.SearchStatusKind value.
    Q_PROPERTY(int status READ statusValue WRITE setStatusValue NOTIFY inputChanged)
    Q_PROPERTY(bool searchedFileText READ searchedFileText WRITE setSearchedFileText NOTIFY inputChanged)
    Q_PROPERTY(bool hasResults READ hasResults WRITE setHasResults NOTIFY inputChanged)
    Q_PROPERTY(bool incompleteSearch READ incompleteSearch WRITE setIncompleteSearch NOTIFY inputChanged)
    // The line to show; empty for the thin strip without a note.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)

public:
    struct State {
        std::optional<QString> openNote;
        bool isHome = false;
        AppModel::SearchStatusKind status = AppModel::SearchStatusKind::Idle;
        bool searchedFileText = false;
        bool hasResults = false;
        bool incompleteSearch = false;
    };

    static QString fallbackRemark()
    {
        return QStringLiteral("No file names matched, so the search switched to file text.");
    }
    static QString partialRemark() { return QStringLiteral("Partial results: Google could not search every drive."); }

    // The first that applies: the action's note; the fallback remark off the start view; nothing on
    // the start view; the partial-results remark; nothing.
    static std::optional<QString> footerNote(const State &state);

    using QObject::QObject;

    QString openNote() const { return m_state.openNote.value_or(QString()); }
    void setOpenNote(const QString &note);
    bool isHome() const { return m_state.isHome; }
    void setIsHome(bool home) { set(m_state.isHome, home); }
    AppModel::SearchStatusKind status() const { return m_state.status; }
    void setStatus(AppModel::SearchStatusKind status) { set(m_state.status, status); }
    int statusValue() const { return int(m_state.status); }
    void setStatusValue(int status) { setStatus(AppModel::SearchStatusKind(status)); }
    bool searchedFileText() const { return m_state.searchedFileText; }
    void setSearchedFileText(bool searched) { set(m_state.searchedFileText, searched); }
    bool hasResults() const { return m_state.hasResults; }
    void setHasResults(bool has) { set(m_state.hasResults, has); }
    bool incompleteSearch() const { return m_state.incompleteSearch; }
    void setIncompleteSearch(bool incomplete) { set(m_state.incompleteSearch, incomplete); }

    QString note() const { return m_note; }

signals:
    void inputChanged();
    void noteChanged();

private:
    template<typename T> void set(T &field, T value)
    {
        if (field == value)
            return;
        field = value;
        emit inputChanged();
        refresh();
    }
    void refresh();

    State m_state;
    QString m_note;
};

} // namespace Pondwick
