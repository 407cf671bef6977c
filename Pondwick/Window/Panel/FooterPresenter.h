#pragma once

#include "Model/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Pondwick {

// The footer's one note line: the last action's note first, else a remark on the shown results. It
// follows the model itself.
class FooterPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's controller")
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
        bool operator==(const State &) const = default;
    };

    static QString fallbackRemark()
    {
        return QStringLiteral("No file names matched, so the search switched to file text.");
    }
    static QString partialRemark() { return QStringLiteral("Partial results: Google could not search every drive."); }

    // The first that applies: the action's note; the fallback remark off the start view; nothing on
    // the start view; the partial-results remark; nothing.
    static std::optional<QString> footerNote(const State &state);
    // What the rule reads of the model.
    static State stateOf(const AppModel &model);

    // Follows the model when there is one (it outlives the presenter), else what `setState` gives.
    explicit FooterPresenter(AppModel *model = nullptr, QObject *parent = nullptr);

    const State &state() const { return m_state; }
    void setState(const State &state);
    QString note() const { return m_note; }

signals:
    void noteChanged();

private:
    QPointer<AppModel> m_model;
    State m_state;
    QString m_note;
};

} // namespace Pondwick
