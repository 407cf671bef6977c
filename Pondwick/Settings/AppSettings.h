#pragma once

#include "Drive/Models.h"
#include "Platform/FileAccess.h"
#include "Platform/FolderDialog.h"
#include "Platform/GlobalShortcut.h"
#include "Platform/GlobalShortcutMonitor.h"
#include "Platform/LoginItem.h"
#include "Platform/SystemShortcuts.h"
#include "Settings/SettingsStore.h"

#include <QCoroTask>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Pondwick {

// The keys under which the preferences are stored.
namespace SettingsKeys {
inline const QString globalShortcut = QStringLiteral("globalShortcut");
inline const QString animatesPanel = QStringLiteral("animatesPanel");
inline const QString usesLargeView = QStringLiteral("usesLargeView");
inline const QString showsDockIcon = QStringLiteral("showsDockIcon");
inline const QString showsMenuBarIcon = QStringLiteral("showsMenuBarIcon");
inline const QString nameSearchOrder = QStringLiteral("nameSearchOrder");
inline const QString downloadPlace = QStringLiteral("downloadPlace");
// The chosen download folder's absolute path.
inline const QString downloadFolderBookmark = QStringLiteral("downloadFolderBookmark");
} // namespace SettingsKeys

// What the settings reach of the desktop. The shell gives the desktop's own (LinuxServices); one
// left empty does nothing: no global shortcut, no login item, no folder chooser.
struct AppSettingsServices {
    std::unique_ptr<GlobalShortcutMonitor> monitor;         // the X11 key grab or the desktop portal
    std::unique_ptr<LoginItem> loginItem;                   // the XDG autostart entry
    FolderDialog folderDialog;                              // the desktop's folder dialog
    std::shared_ptr<FileAccess> fileAccess;                 // access by path, nothing to hold
    std::shared_ptr<const SystemShortcuts> systemShortcuts; // none known
};

// The user's preferences. Each persisted one is written to the store at every assignment, also of
// an unchanged value; observers and callbacks hear only of real changes. No hot key is registered
// until `applyShortcut()` is called.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecordingShortcut READ isRecordingShortcut WRITE setIsRecordingShortcut NOTIFY
                   isRecordingShortcutChanged)
    Q_PROPERTY(QString shortcutProblem READ shortcutProblem NOTIFY shortcutProblemChanged)
    Q_PROPERTY(QString shortcutNote READ shortcutNote NOTIFY shortcutNoteChanged)
    Q_PROPERTY(bool animatesPanel READ animatesPanel WRITE setAnimatesPanel NOTIFY animatesPanelChanged)
    Q_PROPERTY(bool usesLargeView READ usesLargeView WRITE setUsesLargeView NOTIFY usesLargeViewChanged)
    Q_PROPERTY(bool showsDockIcon READ showsDockIcon WRITE setShowsDockIcon NOTIFY showsDockIconChanged)
    Q_PROPERTY(bool showsMenuBarIcon READ showsMenuBarIcon WRITE setShowsMenuBarIcon NOTIFY showsMenuBarIconChanged)
    Q_PROPERTY(Pondwick::NameSearchOrder nameOrder READ nameOrder WRITE setNameOrder NOTIFY nameOrderChanged)
    Q_PROPERTY(DownloadPlace downloadPlace READ downloadPlace WRITE setDownloadPlace NOTIFY downloadPlaceChanged)
    Q_PROPERTY(QString chosenFolder READ chosenFolder NOTIFY chosenFolderChanged)
    // Notifies when the folder disappears or comes back, too.
    Q_PROPERTY(bool chosenFolderIsAvailable READ chosenFolderIsAvailable NOTIFY chosenFolderIsAvailableChanged)
    Q_PROPERTY(QString folderProblem READ folderProblem NOTIFY folderProblemChanged)
    Q_PROPERTY(Pondwick::LoginItemStatus::Status loginItemStatus READ loginItemStatus NOTIFY loginItemStatusChanged)
    Q_PROPERTY(QString loginItemProblem READ loginItemProblem NOTIFY loginItemProblemChanged)

public:
    enum class DownloadPlace { DownloadsFolder, ChosenFolder, Ask };
    Q_ENUM(DownloadPlace)

    using Services = AppSettingsServices;

    // Reads every preference, restores the chosen folder and reads the login item; writes nothing
    // and registers no hot key.
    explicit AppSettings(std::shared_ptr<SettingsStore> store, Services services = {}, QObject *parent = nullptr);
    ~AppSettings() override;

    // Absent: the shortcut is off.
    std::optional<GlobalShortcut> shortcut() const { return m_shortcut; }
    void setShortcut(std::optional<GlobalShortcut> shortcut);
    // While true the hot key is released.
    bool isRecordingShortcut() const { return m_isRecordingShortcut; }
    void setIsRecordingShortcut(bool recording);
    // Empty when there is nothing to say.
    QString shortcutProblem() const { return m_shortcutProblem; }
    // What the desktop made of the shortcut when that is more than "on": the keys it assigned, an
    // answer still awaited, or that the keys reach the program only in X11 apps. Empty otherwise.
    QString shortcutNote() const { return m_shortcutNote; }

    bool animatesPanel() const { return m_animatesPanel; }
    void setAnimatesPanel(bool animates);
    bool usesLargeView() const { return m_usesLargeView; }
    void setUsesLargeView(bool large);
    // The taskbar entry.
    bool showsDockIcon() const { return m_showsDockIcon; }
    void setShowsDockIcon(bool shows);
    // The system tray icon.
    bool showsMenuBarIcon() const { return m_showsMenuBarIcon; }
    void setShowsMenuBarIcon(bool shows);
    NameSearchOrder nameOrder() const { return m_nameOrder; }
    void setNameOrder(NameSearchOrder order);
    DownloadPlace downloadPlace() const { return m_downloadPlace; }
    void setDownloadPlace(DownloadPlace place);

    // The absolute path of the folder chosen for downloads; empty when none is.
    QString chosenFolder() const { return m_chosenFolder; }
    // A folder is chosen and is an existing directory now.
    bool chosenFolderIsAvailable() const;
    QString folderProblem() const { return m_folderProblem; }
    LoginItem::Status loginItemStatus() const { return m_loginItemStatus; }
    QString loginItemProblem() const { return m_loginItemProblem; }

    // Registers or releases the hot key to match `shortcut` and `isRecordingShortcut`, sets
    // `shortcutProblem` and `shortcutNote`, and logs. A desktop that answers later updates both.
    void applyShortcut();
    // Lets the user choose the downloads folder; true when one was chosen and saved. Leaves
    // `downloadPlace` as it is.
    QCoro::Task<bool> chooseFolder();
    // Reads the login item's status; notes when it needs approval.
    Q_INVOKABLE void refreshLoginItem();
    // Adds or removes the login item, then reads its status again.
    Q_INVOKABLE void setOpensAtLogin(bool opens);

    const SystemShortcuts &systemShortcuts() const { return *m_systemShortcuts; }

    // The show-or-hide action: run at each press of the hot key.
    std::function<void()> onShortcut;
    // After `showsDockIcon` or `showsMenuBarIcon` really changed.
    std::function<void()> onIconsChange;
    // After `usesLargeView` really changed.
    std::function<void()> onLargeViewChange;

signals:
    void shortcutChanged();
    void isRecordingShortcutChanged();
    void shortcutProblemChanged();
    void shortcutNoteChanged();
    void animatesPanelChanged();
    void usesLargeViewChanged();
    void showsDockIconChanged();
    void showsMenuBarIconChanged();
    void nameOrderChanged();
    void downloadPlaceChanged();
    void chosenFolderChanged();
    void chosenFolderIsAvailableChanged();
    void folderProblemChanged();
    void loginItemStatusChanged();
    void loginItemProblemChanged();

private:
    template<typename T> bool update(T &field, T value, void (AppSettings::*changed)());
    void restoreChosenFolder();
    void useFolder(const QString &path);
    // Watches the nearest existing folder above the chosen one, which sees it go and come back.
    void watchChosenFolder();
    void chosenFolderMayHaveMoved();
    // The problem and the note from the monitor's status, while the shortcut is registered.
    void applyShortcutStatus();

    std::shared_ptr<SettingsStore> m_store;
    std::unique_ptr<GlobalShortcutMonitor> m_monitor;
    std::unique_ptr<LoginItem> m_loginItem;
    FolderDialog m_folderDialog;
    std::shared_ptr<FileAccess> m_fileAccess;
    std::shared_ptr<const SystemShortcuts> m_systemShortcuts;

    std::optional<GlobalShortcut> m_shortcut;
    bool m_isRecordingShortcut = false;
    QString m_shortcutProblem;
    QString m_shortcutNote;
    bool m_shortcutRegistered = false;
    bool m_animatesPanel = true;
    bool m_usesLargeView = false;
    bool m_showsDockIcon = true;
    bool m_showsMenuBarIcon = false;
    NameSearchOrder m_nameOrder = NameSearchOrder::RecentlyOpened;
    DownloadPlace m_downloadPlace = DownloadPlace::DownloadsFolder;
    QString m_chosenFolder;
    bool m_chosenFolderWasAvailable = false;
    QFileSystemWatcher m_folderWatch;
    QString m_folderProblem;
    LoginItem::Status m_loginItemStatus = LoginItem::Status::NotRegistered;
    QString m_loginItemProblem;
};

template<> struct RawValues<AppSettings::DownloadPlace> {
    static constexpr std::pair<AppSettings::DownloadPlace, const char *> table[] = {
        {AppSettings::DownloadPlace::DownloadsFolder, "downloadsFolder"},
        {AppSettings::DownloadPlace::ChosenFolder, "chosenFolder"},
        {AppSettings::DownloadPlace::Ask, "ask"},
    };
};

} // namespace Pondwick
