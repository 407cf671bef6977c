#pragma once

#include "Async/Spawn.h"
#include "Drive/DriveSearchError.h"
#include "Drive/DriveServices.h"
#include "Drive/Models.h"
#include "Model/AppEnvironment.h"
#include "OAuth/AuthManaging.h"
#include "Settings/AppSettings.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Pondwick {

// The downloads of the result rows: one run per row with its state, the one request for download
// access that every waiting row shares, and saving each file where the settings or the save dialog
// say. The app model owns it and keeps the entry points the views call.
class DownloadQueue : public QObject {
    Q_OBJECT

public:
    enum class StateKind { Downloading, Finished, Failed, WaitingForAccess };
    Q_ENUM(StateKind)

    // The download of one row.
    struct State {
        StateKind kind = StateKind::Downloading;
        std::optional<double> fraction; // downloading: 0 to 1, none while the size is unknown
        std::optional<QString> file;    // finished: the saved file
        QString message;                // failed: the sentence shown

        static State downloading(std::optional<double> fraction = std::nullopt)
        {
            return {StateKind::Downloading, fraction, {}, {}};
        }
        static State finished(std::optional<QString> file) { return {StateKind::Finished, {}, std::move(file), {}}; }
        static State failed(QString message) { return {StateKind::Failed, {}, {}, std::move(message)}; }
        static State waitingForAccess() { return {StateKind::WaitingForAccess, {}, {}, {}}; }
        bool operator==(const State &other) const;
    };

    // What the queue reaches beyond the model. Hooks left empty get the environment's defaults.
    struct Services {
        std::shared_ptr<DriveDownloadService> downloader; // none: nothing is downloaded
        std::shared_ptr<AuthManaging> auth;               // none: access is never asked for
        std::optional<QString> downloadsFolder;
        AppEnvironment::AccountEmailLookup lookUpAccountEmail;
        AppEnvironment::FileHook revealFile;
        AppEnvironment::FileHook announceDownload;
        // The log's durations.
        std::function<std::chrono::nanoseconds()> elapsed;
    };

    // What the queue tells and asks the model that owns it.
    struct Owner {
        // Sets the note line; none clears it.
        std::function<void(std::optional<QString> note)> setNote;
        // A download found the signed-in session over (DriveSearchError::endsSession()).
        std::function<void(const DriveSearchError &error)> endSession;
        // The user approved download access in the browser.
        std::function<void()> accessGranted;
        // Asks for the search window back.
        std::function<void()> needsWindow;
        // The signed-in account's address when known: the approval's login hint.
        std::function<std::optional<QString>()> accountEmail;
    };

    // A save dialog: the chosen file's path, none when cancelled. Not a coroutine lambda with
    // captures: a run keeps it while the dialog is open.
    using SaveDialog = std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, std::stop_token token)>;

    // The settings are not owned and outlive the queue.
    DownloadQueue(Services services, AppSettings *settings, Owner owner, QObject *parent = nullptr);

    // By result id; no entry when no download of that file is recorded.
    const QHash<QString, State> &states() const { return m_states; }
    // Null when the file has none.
    const State *state(const QString &id) const;
    bool contains(const QString &id) const { return m_states.contains(id); }

    // Starts downloading the file unless it downloads already or a save dialog is open; asks
    // `saveDialog` first when the settings say so and there is one. A file without a download
    // target gets only an explanatory note.
    void start(const SearchResult &result, const SaveDialog &saveDialog);
    // Stops the file's running or waiting download and forgets its state.
    void cancel(const QString &id);
    // Stops every download and forgets every state.
    void cancelAll();
    // Shows a finished download's file in the file manager, or says that it is gone.
    void reveal(const QString &id);
    // The signed-in session ended: a save dialog that answers later starts nothing.
    void endSession();

signals:
    // One row's state changed or went.
    void stateChanged(const QString &id);
    // Every state went.
    void cleared();

private:
    // Where a download goes: the file chosen in the save dialog, or the folder the settings name.
    struct SaveDestination {
        enum class Kind { file, settingsFolder };
        Kind kind = Kind::settingsFolder;
        QString path; // file
    };
    struct Run {
        QUuid token;
        TaskHandle task;
    };
    struct Saved {
        QString file;
        QString note;
    };

    void setState(const QString &id, State state);
    void removeState(const QString &id);
    void note(std::optional<QString> text);
    // The run still is the row's current one.
    bool isCurrentRun(const QString &id, const QUuid &run) const;
    // A row waits for access with a run behind it.
    bool hasWaitingRun() const;
    void begin(const SearchResult &result, const DownloadTarget &target, const QString &name,
               SaveDestination destination);
    QCoro::Task<void> askWhereToSave(SearchResult result, DownloadTarget target, QString name, SaveDialog dialog,
                                     quint64 session, std::stop_token token);
    QCoro::Task<void> runDownload(QString id, QUuid run, DownloadTarget target, QString name,
                                  std::optional<qint64> size, SaveDestination destination, std::stop_token token);
    // The file in a temporary place, download access asked for first where the grant lacks it.
    QCoro::Task<QString> fetchWithAccess(QString id, QUuid run, DownloadTarget target, std::optional<qint64> size,
                                         std::stop_token token);
    QCoro::Task<QString> fetch(QString id, QUuid run, DownloadTarget target, std::optional<qint64> size,
                               std::stop_token token);
    void applyProgress(const QString &id, const QUuid &run, const DownloadProgress &report, std::optional<qint64> size);
    // Ends the current run of the row with its error.
    void failRun(const QString &id, std::exception_ptr error);
    QCoro::Task<bool> needsDownloadAccess(std::stop_token token);
    QCoro::Task<void> requestDownloadAccess(QString id, QUuid run, std::stop_token token);
    static QCoro::Task<void> askForDownloadAccess(std::optional<QString> email,
                                                  AppEnvironment::AccountEmailLookup lookup,
                                                  std::shared_ptr<AuthManaging> auth, std::stop_token token);
    QCoro::Task<Saved> save(QString temporary, QString name, SaveDestination destination);

    const Services m_services;
    AppSettings *const m_settings;
    const Owner m_owner;
    QHash<QString, State> m_states;
    QHash<QString, Run> m_runs;
    TaskHandle m_accessRequest; // the one shared request for download access
    bool m_isChoosingSaveLocation = false;
    quint64 m_session = 0;
    TaskScope m_tasks; // last: its end stops the runs before the rest goes
};

} // namespace Pondwick
