#pragma once

#include "Async/Spawn.h"
#include "Settings/AppSettings.h"
#include "Window/SettingsWindow/ShortcutRecorderState.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The General pane: the shortcut, opening at login, the name-search order and where downloads go.
// A detail line that reports a problem is drawn in orange (`...IsProblem`).
class GeneralPanePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(Pondwick::ShortcutRecorderState *recorder READ recorder CONSTANT)
    Q_PROPERTY(QString shortcutDetail READ shortcutDetail NOTIFY shortcutDetailChanged)
    Q_PROPERTY(bool shortcutDetailIsProblem READ shortcutDetailIsProblem NOTIFY shortcutDetailChanged)
    Q_PROPERTY(bool opensAtLogin READ opensAtLogin NOTIFY loginChanged)
    Q_PROPERTY(QString loginDetail READ loginDetail NOTIFY loginChanged)
    Q_PROPERTY(bool loginDetailIsProblem READ loginDetailIsProblem NOTIFY loginChanged)
    Q_PROPERTY(QStringList nameOrderChoices READ nameOrderChoices CONSTANT)
    Q_PROPERTY(int nameOrderIndex READ nameOrderIndex NOTIFY nameOrderChanged)
    Q_PROPERTY(QString nameOrderDetail READ nameOrderDetail NOTIFY nameOrderChanged)
    Q_PROPERTY(QStringList downloadPlaceChoices READ downloadPlaceChoices CONSTANT)
    Q_PROPERTY(int downloadPlaceIndex READ downloadPlaceIndex NOTIFY downloadPlaceChanged)
    Q_PROPERTY(bool showsFolderRow READ showsFolderRow NOTIFY downloadPlaceChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)
    // The chosen folder's full path; empty without one.
    Q_PROPERTY(QString folderHelp READ folderHelp NOTIFY folderChanged)
    // Always a problem when present; empty for none.
    Q_PROPERTY(QString folderDetail READ folderDetail NOTIFY folderChanged)

public:
    // The settings and the recorder outlive the presenter.
    GeneralPanePresenter(AppSettings *settings, ShortcutRecorderState *recorder, QObject *parent = nullptr);

    ShortcutRecorderState *recorder() const { return m_recorder; }
    QString shortcutDetail() const;
    bool shortcutDetailIsProblem() const;
    // On while the login item is enabled or waits for approval.
    bool opensAtLogin() const;
    QString loginDetail() const;
    bool loginDetailIsProblem() const { return !m_settings->loginItemProblem().isEmpty(); }
    static QStringList nameOrderChoices();
    int nameOrderIndex() const;
    QString nameOrderDetail() const;
    static QStringList downloadPlaceChoices();
    int downloadPlaceIndex() const;
    bool showsFolderRow() const;
    QString folderName() const;
    QString folderHelp() const { return m_settings->chosenFolder(); }
    QString folderDetail() const;

    // The login switch flipped: the switch then shows what the settings report.
    Q_INVOKABLE void setOpensAtLogin(bool opens);
    Q_INVOKABLE void pickNameOrder(int index);
    // A place picked. "Another folder" while none is chosen asks for one first and switches only
    // once one was chosen; the picker meanwhile shows the place in effect.
    Q_INVOKABLE void pickDownloadPlace(int index);
    // "Choose…": another folder, the place unchanged.
    Q_INVOKABLE void chooseFolder();

    // The pane came on screen, or went off it (which ends a recording).
    void appear();
    void disappear();

signals:
    void shortcutDetailChanged();
    void loginChanged();
    void nameOrderChanged();
    void downloadPlaceChanged();
    void folderChanged();

private:
    void startFolderChoice(bool switchesPlace);
    QCoro::Task<void> runFolderChoice(bool switchesPlace, std::stop_token token);

    AppSettings *m_settings;
    ShortcutRecorderState *m_recorder;
    TaskScope m_tasks;
    bool m_isChoosingFolder = false;
};

} // namespace Pondwick
