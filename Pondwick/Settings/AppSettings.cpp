/*
 * Holds the user's preferences in memory, writes changes to the store and carries their effects to
 * the desktop services. Setters store the value, then go through `update`, which signals only a
 * real difference. The shortcut follows two paths: `applyShortcut` registers or releases it, and
 * `applyShortcutStatus` turns the monitor's status, at once or when it changes later, into a
 * problem and a note. The chosen folder passes through `useFolder` both at start and after the
 * dialog, and a watch on a folder above it keeps its availability current.
 */
#include "Settings/AppSettings.h"

#include "Settings/SettingsLog.h"
#include "Settings/SettingsTexts.h"
#include "Texts/PlatformTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace Pondwick {

namespace {

// A value that is no string, or a string that names no case, gives the fallback: "ask" reads as
// Ask, while the number 2 or an unknown word gives DownloadsFolder for the download place.
template<typename E> E storedCase(const QVariant &value, E fallback)
{
    if (value.typeId() != QMetaType::QString)
        return fallback;
    return fromRawValue<E>(value.toString()).value_or(fallback);
}

} // namespace

AppSettings::AppSettings(std::shared_ptr<SettingsStore> store, Services services, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_monitor(std::move(services.monitor)),
      m_loginItem(std::move(services.loginItem)), m_folderDialog(std::move(services.folderDialog)),
      m_fileAccess(std::move(services.fileAccess)), m_systemShortcuts(std::move(services.systemShortcuts))
{
    if (!m_monitor)
        m_monitor = std::make_unique<UnavailableGlobalShortcutMonitor>();
    if (!m_loginItem)
        m_loginItem = std::make_unique<UnavailableLoginItem>();
    if (!m_fileAccess)
        m_fileAccess = std::make_shared<FileAccess>();
    if (!m_systemShortcuts)
        m_systemShortcuts = std::make_shared<SystemShortcutList>();
    connect(&m_folderWatch, &QFileSystemWatcher::directoryChanged, this, &AppSettings::chosenFolderMayHaveMoved);
    m_monitor->action = [this] {
        if (onShortcut)
            onShortcut();
    };
    m_monitor->onStatusChange = [this] { applyShortcutStatus(); };

    // Turning the shortcut off stores a dictionary too, so a missing or unreadable value can mean
    // the default shortcut without undoing the user's choice of none.
    const QVariant storedShortcut = m_store->value(SettingsKeys::globalShortcut);
    if (storedShortcut.typeId() == QMetaType::QVariantMap || storedShortcut.typeId() == QMetaType::QVariantHash)
        m_shortcut = GlobalShortcut::fromDictionary(storedShortcut.toMap());
    else
        m_shortcut = GlobalShortcut::defaultShortcut();
    m_animatesPanel = storedBoolean(m_store->value(SettingsKeys::animatesPanel)).value_or(true);
    m_showsDockIcon = storedBoolean(m_store->value(SettingsKeys::showsDockIcon)).value_or(true);
    m_showsMenuBarIcon = storedBoolean(m_store->value(SettingsKeys::showsMenuBarIcon)).value_or(false);
    m_usesLargeView = booleanReading(m_store->value(SettingsKeys::usesLargeView));
    m_nameOrder = storedCase(m_store->value(SettingsKeys::nameSearchOrder), NameSearchOrder::RecentlyOpened);
    m_downloadPlace = storedCase(m_store->value(SettingsKeys::downloadPlace), DownloadPlace::DownloadsFolder);
    restoreChosenFolder();
    refreshLoginItem();
}

AppSettings::~AppSettings()
{
    // The monitor is destroyed after the members declared below it. A status change reported
    // during its destruction would otherwise run `applyShortcutStatus` on members that are already
    // gone.
    m_monitor->onStatusChange = nullptr;
}

// The field is set before the signal, so a slot that reads the property sees the new value. The
// result tells callers whether to run their callback or further work.
template<typename T> bool AppSettings::update(T &field, T value, void (AppSettings::*changed)())
{
    if (field == value)
        return false;
    field = std::move(value);
    emit(this->*changed)();
    return true;
}

// Applies the shortcut even when it is unchanged, so choosing the same keys again makes another
// attempt at registering them.
void AppSettings::setShortcut(std::optional<GlobalShortcut> shortcut)
{
    m_store->setValue(SettingsKeys::globalShortcut,
                      shortcut ? shortcut->dictionary() : GlobalShortcut::offDictionary());
    update(m_shortcut, shortcut, &AppSettings::shortcutChanged);
    applyShortcut();
}

void AppSettings::setIsRecordingShortcut(bool recording)
{
    // Recording is a passing state and is not stored. Only a real change releases the keys or
    // registers them again.
    if (update(m_isRecordingShortcut, recording, &AppSettings::isRecordingShortcutChanged))
        applyShortcut();
}

void AppSettings::setAnimatesPanel(bool animates)
{
    m_store->setValue(SettingsKeys::animatesPanel, animates);
    update(m_animatesPanel, animates, &AppSettings::animatesPanelChanged);
}

void AppSettings::setUsesLargeView(bool large)
{
    m_store->setValue(SettingsKeys::usesLargeView, large);
    // The callback comes after the signal, and only if the value differed and a callback is set.
    if (update(m_usesLargeView, large, &AppSettings::usesLargeViewChanged) && onLargeViewChange)
        onLargeViewChange();
}

void AppSettings::setShowsDockIcon(bool shows)
{
    m_store->setValue(SettingsKeys::showsDockIcon, shows);
    if (update(m_showsDockIcon, shows, &AppSettings::showsDockIconChanged) && onIconsChange)
        onIconsChange();
}

void AppSettings::setShowsMenuBarIcon(bool shows)
{
    m_store->setValue(SettingsKeys::showsMenuBarIcon, shows);
    if (update(m_showsMenuBarIcon, shows, &AppSettings::showsMenuBarIconChanged) && onIconsChange)
        onIconsChange();
}

void AppSettings::setNameOrder(NameSearchOrder order)
{
    m_store->setValue(SettingsKeys::nameSearchOrder, rawValue(order));
    update(m_nameOrder, order, &AppSettings::nameOrderChanged);
}

void AppSettings::setDownloadPlace(DownloadPlace place)
{
    m_store->setValue(SettingsKeys::downloadPlace, rawValue(place));
    update(m_downloadPlace, place, &AppSettings::downloadPlaceChanged);
}

void AppSettings::applyShortcut()
{
    if (!m_shortcut || m_isRecordingShortcut) {
        // Cleared before `unregister`, so that a status change reported during that call is
        // ignored by `applyShortcutStatus`.
        m_shortcutRegistered = false;
        m_monitor->unregister();
        update(m_shortcutNote, QString(), &AppSettings::shortcutNoteChanged);
        // While a shortcut is being recorded the old problem stays on view; it is cleared only
        // when the shortcut is off.
        if (!m_shortcut)
            update(m_shortcutProblem, QString(), &AppSettings::shortcutProblemChanged);
        if (m_isRecordingShortcut)
            return;
        qCInfo(settingsLog, "global shortcut: off");
        return;
    }
    // False is an immediate refusal and ends here. True may still be followed by a wait or a later
    // refusal, which is why the status is read below.
    m_shortcutRegistered = m_monitor->registerShortcut(*m_shortcut);
    if (m_shortcutRegistered) {
        qCInfo(settingsLog, "global shortcut: on");
    } else {
        update(m_shortcutProblem, PlatformTexts::desktopDidNotAccept(m_shortcut->displayText()),
               &AppSettings::shortcutProblemChanged);
        update(m_shortcutNote, QString(), &AppSettings::shortcutNoteChanged);
        qCCritical(settingsLog, "global shortcut: refused");
        return;
    }
    applyShortcutStatus();
}

// Runs straight after registering and again at each status change of the monitor. Both texts start
// empty and are set at the end, so whatever the new status does not mention is cleared.
void AppSettings::applyShortcutStatus()
{
    if (!m_shortcut || m_isRecordingShortcut || !m_shortcutRegistered)
        return;
    using State = GlobalShortcutMonitor::Status::State;
    const auto status = m_monitor->status();
    const QString keys = m_shortcut->displayText();
    QString problem;
    QString note;
    switch (status.state) {
    case State::Waiting:
        note = PlatformTexts::shortcutWaiting();
        break;
    case State::Refused:
        problem = status.desktopAssigns ? PlatformTexts::desktopDidNotBind() : PlatformTexts::desktopDidNotAccept(keys);
        break;
    case State::Cancelled:
        problem = PlatformTexts::desktopBindingCancelled();
        break;
    case State::Registered:
        // When the desktop picks the keys, being registered is not enough: without a trigger there
        // is nothing to press, which counts as a problem. Otherwise the note shows the keys it
        // reported, which may differ from those asked for.
        if (status.desktopAssigns) {
            if (status.trigger.isEmpty())
                problem = PlatformTexts::desktopAssignedNoKeys();
            else
                note = PlatformTexts::desktopAssigned(status.trigger);
        } else if (m_shortcut->isUsedBySystem(*m_systemShortcuts)) {
            problem = PlatformTexts::desktopAlsoUses(keys);
        }
        break;
    }
    // The limit to X11 apps replaces a note about assigned keys, but not the note that an answer
    // is still awaited. A problem found above is kept beside it.
    if (status.onlyInX11Apps && status.state != State::Waiting)
        note = status.serviceLost ? PlatformTexts::shortcutServiceLost() : PlatformTexts::shortcutOnlyInX11Apps();
    if (status.state == State::Refused || status.state == State::Cancelled)
        qCCritical(settingsLog, "global shortcut: refused");
    update(m_shortcutProblem, problem, &AppSettings::shortcutProblemChanged);
    update(m_shortcutNote, note, &AppSettings::shortcutNoteChanged);
}

bool AppSettings::chosenFolderIsAvailable() const
{
    return !m_chosenFolder.isEmpty() && QFileInfo(m_chosenFolder).isDir();
}

// Nothing stored means no folder was chosen and is no problem. A value that is not a string
// becomes an empty path, which is not absolute, so it is reported like a relative one.
void AppSettings::restoreChosenFolder()
{
    const QVariant stored = m_store->value(SettingsKeys::downloadFolderBookmark);
    if (!stored.isValid())
        return;
    const QString path = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    if (!QDir::isAbsolutePath(path)) {
        // The stored value stays, in case a later version can read it.
        m_folderProblem = SettingsTexts::lostFolderAccess();
        return;
    }
    // A folder that does not exist now is still taken on: it counts as unavailable until the watch
    // sees it come back.
    useFolder(QDir::cleanPath(path));
}

// Access to the previous folder is closed while `m_chosenFolder` still names it, before the new
// path replaces it. Availability is worked out last because it depends on the new path.
void AppSettings::useFolder(const QString &path)
{
    if (!m_chosenFolder.isEmpty())
        m_fileAccess->close(m_chosenFolder);
    m_fileAccess->open(path);
    update(m_chosenFolder, path, &AppSettings::chosenFolderChanged);
    chosenFolderMayHaveMoved();
}

// Sets the watch anew before checking, so a change that comes between the two steps is still
// reported. The nearest existing folder may have changed as well: when a missing parent appears,
// the watch has to move down to it. The last known availability is kept so that unrelated changes
// in the watched folder send no signal.
void AppSettings::chosenFolderMayHaveMoved()
{
    watchChosenFolder();
    update(m_chosenFolderWasAvailable, chosenFolderIsAvailable(), &AppSettings::chosenFolderIsAvailableChanged);
}

void AppSettings::watchChosenFolder()
{
    // Qt warns when `removePaths` is given an empty list.
    if (!m_folderWatch.directories().isEmpty())
        m_folderWatch.removePaths(m_folderWatch.directories());
    if (m_chosenFolder.isEmpty())
        return;
    // Bounded by the depth of the path: each step goes one folder up, and the root exists.
    QString above = QFileInfo(m_chosenFolder).absolutePath();
    // For /data/a/b with /data/a missing, the search starts at /data/a, finds no directory and
    // stops at /data. The second condition ends the loop at the root, whose parent is itself.
    while (!QFileInfo(above).isDir() && above != QFileInfo(above).absolutePath())
        above = QFileInfo(above).absolutePath();
    m_folderWatch.addPath(above);
}

QCoro::Task<bool> AppSettings::chooseFolder()
{
    // This object may be destroyed while the dialog is open. The guarded pointer shows that
    // afterwards, and the local copy of the dialog function lives as long as the coroutine does.
    QPointer<AppSettings> self(this);
    const FolderDialog dialog = m_folderDialog;
    if (!dialog)
        co_return false; // no dialog to show: as if cancelled
    const auto chosen =
        co_await dialog({SettingsTexts::chooseFolderPrompt(), SettingsTexts::chooseFolderMessage(), m_chosenFolder});
    // `self` has to be tested before any member is touched. A cancelled dialog leaves the folder,
    // the stored path and any earlier problem as they were.
    if (!self || !chosen)
        co_return false;
    const QFileInfo folder(*chosen);
    // A relative path, a file or a missing folder is refused before anything is stored, so the
    // previous choice stays in use.
    if (!folder.isAbsolute() || !folder.isDir()) {
        update(m_folderProblem, SettingsTexts::couldNotKeepFolder(QStringLiteral("the folder does not exist.")),
               &AppSettings::folderProblemChanged);
        co_return false;
    }
    const QString path = QDir::cleanPath(folder.absoluteFilePath());
    m_store->setValue(SettingsKeys::downloadFolderBookmark, path);
    useFolder(path);
    update(m_folderProblem, QString(), &AppSettings::folderProblemChanged);
    co_return true;
}

void AppSettings::refreshLoginItem()
{
    const auto status = m_loginItem->status();
    update(m_loginItemStatus, status, &AppSettings::loginItemStatusChanged);
    // Other statuses leave the problem text alone, so a refusal just noted by `setOpensAtLogin`
    // survives the refresh that follows it.
    if (status == LoginItem::Status::RequiresApproval)
        update(m_loginItemProblem, PlatformTexts::loginItemNeedsApproval(), &AppSettings::loginItemProblemChanged);
}

void AppSettings::setOpensAtLogin(bool opens)
{
    const auto failure = m_loginItem->setEnabled(opens);
    // No failure text means success and clears the old problem. The refresh has to come after
    // this, or the request for approval it may set would be wiped. It also reads the real status
    // instead of assuming that `opens` took effect.
    update(m_loginItemProblem, failure ? PlatformTexts::loginItemRefused(*failure) : QString(),
           &AppSettings::loginItemProblemChanged);
    refreshLoginItem();
}

} // namespace Pondwick
