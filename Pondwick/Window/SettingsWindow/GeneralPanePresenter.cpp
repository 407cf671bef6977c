/*
 * Supplies the texts, picker indexes and switch state of a settings pane from the settings and the
 * shortcut recorder. Their signals are gathered into one signal for each part of the pane, so QML
 * reads all values of that part again. Picks go back to the settings as indexes into the fixed
 * arrays below. Choosing a folder is the asynchronous path: pickDownloadPlace() or chooseFolder()
 * starts it, and runFolderChoice() finishes it.
 */
#include "Window/SettingsWindow/GeneralPanePresenter.h"

#include "Texts/PlatformTexts.h"

#include <QFileInfo>

namespace Pondwick {

namespace {

using Place = AppSettings::DownloadPlace;

// The position in the array is the picker's index, so the order must match downloadPlaceChoices():
// index 1 is ChosenFolder there and here. The same holds for `orders` and nameOrderChoices().
// Reordering only one side would make a pick store a different value from the one shown.
constexpr Place places[] = {Place::DownloadsFolder, Place::ChosenFolder, Place::Ask};
constexpr NameSearchOrder orders[] = {NameSearchOrder::RecentlyOpened, NameSearchOrder::RecentlyChanged};

// A value missing from the list gives 0, so the picker falls back to the first choice instead of
// an invalid index.
template<typename T, std::size_t N> int indexOf(const T (&list)[N], T value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i] == value)
            return int(i);
    }
    return 0;
}

} // namespace

GeneralPanePresenter::GeneralPanePresenter(AppSettings *settings, ShortcutRecorderState *recorder, QObject *parent)
    : QObject(parent), m_settings(settings), m_recorder(recorder)
{
    using P = GeneralPanePresenter;
    for (auto signal :
         {&AppSettings::shortcutChanged, &AppSettings::shortcutProblemChanged, &AppSettings::shortcutNoteChanged})
        connect(settings, signal, this, &P::shortcutDetailChanged);
    // The recorder feeds the same text as the settings: its state and its problem both take part
    // in shortcutDetail().
    connect(recorder, &ShortcutRecorderState::isRecordingChanged, this, &P::shortcutDetailChanged);
    connect(recorder, &ShortcutRecorderState::problemChanged, this, &P::shortcutDetailChanged);
    for (auto signal : {&AppSettings::loginItemStatusChanged, &AppSettings::loginItemProblemChanged})
        connect(settings, signal, this, &P::loginChanged);
    connect(settings, &AppSettings::nameOrderChanged, this, &P::nameOrderChanged);
    connect(settings, &AppSettings::downloadPlaceChanged, this, &P::downloadPlaceChanged);
    for (auto signal : {&AppSettings::chosenFolderChanged, &AppSettings::chosenFolderIsAvailableChanged,
                        &AppSettings::folderProblemChanged})
        connect(settings, signal, this, &P::folderChanged);
}

// The first match wins. Recording hides every problem, and the recorder's problem hides the
// settings' one. A note appears only while a shortcut is set and no problem stands.
QString GeneralPanePresenter::shortcutDetail() const
{
    if (m_recorder->isRecording())
        return QStringLiteral("Press the new shortcut. Escape cancels. Delete turns the shortcut off.");
    if (!m_recorder->problem().isEmpty())
        return m_recorder->problem();
    if (!m_settings->shortcutProblem().isEmpty())
        return m_settings->shortcutProblem();
    if (!m_settings->shortcut())
        return PlatformTexts::shortcutOffDetail();
    if (!m_settings->shortcutNote().isEmpty())
        return m_settings->shortcutNote();
    return QStringLiteral("Shows and hides the search window in any app.");
}

// True when shortcutDetail() returns one of the two problem texts. The tests must stay in step
// with the order there, or an ordinary text would be marked as a problem.
bool GeneralPanePresenter::shortcutDetailIsProblem() const
{
    return !m_recorder->isRecording() && (!m_recorder->problem().isEmpty() || !m_settings->shortcutProblem().isEmpty());
}

bool GeneralPanePresenter::opensAtLogin() const
{
    const auto status = m_settings->loginItemStatus();
    // A login item that still waits for approval also shows the switch as on.
    return status == LoginItem::Status::Enabled || status == LoginItem::Status::RequiresApproval;
}

QString GeneralPanePresenter::loginDetail() const
{
    if (loginDetailIsProblem())
        return m_settings->loginItemProblem();
    return QStringLiteral("The shortcut works only while the app runs.");
}

QStringList GeneralPanePresenter::nameOrderChoices()
{
    return {QStringLiteral("Recently opened by you"), QStringLiteral("Recently changed")};
}

int GeneralPanePresenter::nameOrderIndex() const
{
    return indexOf(orders, m_settings->nameOrder());
}

QString GeneralPanePresenter::nameOrderDetail() const
{
    // The part about files never opened applies only to the other order, so it is left out here.
    if (m_settings->nameOrder() == NameSearchOrder::RecentlyChanged)
        return QStringLiteral("All text search keeps Google's order.");
    return QStringLiteral("Files you never opened follow, newest change first. All text search keeps Google's order.");
}

QStringList GeneralPanePresenter::downloadPlaceChoices()
{
    return {QStringLiteral("Downloads folder"), QStringLiteral("Another folder"),
            QStringLiteral("Ask for each download")};
}

int GeneralPanePresenter::downloadPlaceIndex() const
{
    return indexOf(places, m_settings->downloadPlace());
}

bool GeneralPanePresenter::showsFolderRow() const
{
    return m_settings->downloadPlace() == Place::ChosenFolder;
}

QString GeneralPanePresenter::folderName() const
{
    const QString path = m_settings->chosenFolder();
    if (path.isEmpty())
        return QStringLiteral("None");
    // The name is what follows the last slash: "/data/Work" gives "Work", while "/data/" gives an
    // empty name and shows the whole path.
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name; // the root has no name of its own
}

QString GeneralPanePresenter::folderDetail() const
{
    if (!m_settings->folderProblem().isEmpty())
        return m_settings->folderProblem();
    // The missing folder is mentioned only if one was chosen, and only if no other folder problem
    // takes its place. An empty result means there is nothing to tell.
    if (!m_settings->chosenFolder().isEmpty() && !m_settings->chosenFolderIsAvailable())
        return QStringLiteral("The folder is missing. Downloads go to the Downloads folder until it returns.");
    return {};
}

void GeneralPanePresenter::setOpensAtLogin(bool opens)
{
    m_settings->setOpensAtLogin(opens);
    // A refused change springs back: the switch shows the status again.
    emit loginChanged();
}

void GeneralPanePresenter::pickNameOrder(int index)
{
    // An index outside the array is ignored, such as the -1 of a picker without a selection.
    if (index >= 0 && index < int(std::size(orders)))
        m_settings->setNameOrder(orders[index]);
}

void GeneralPanePresenter::pickDownloadPlace(int index)
{
    if (index < 0 || index >= int(std::size(places)))
        return;
    const Place place = places[index];
    // ChosenFolder is not stored while there is no folder to go with it. Index 1 with an empty
    // path opens the chooser and leaves the setting alone; with a stored path it takes effect at
    // once.
    if (place == Place::ChosenFolder && m_settings->chosenFolder().isEmpty()) {
        startFolderChoice(true);
        // The picker goes back to the place in effect until a folder is chosen.
        emit downloadPlaceChanged();
        return;
    }
    m_settings->setDownloadPlace(place);
}

void GeneralPanePresenter::chooseFolder()
{
    // Replaces the folder only; the download place stays as it is.
    startFolderChoice(false);
}

void GeneralPanePresenter::startFolderChoice(bool switchesPlace)
{
    // One folder dialog at a time.
    if (m_isChoosingFolder)
        return;
    // Set before the task starts. If the choice ended at once, setting it afterwards would leave
    // it true and block every later choice.
    m_isChoosingFolder = true;
    // The lambda is no coroutine itself. It hands its captures on as arguments by value, which the
    // coroutine keeps in its own frame, so they last through the wait even if the lambda does not.
    m_tasks.spawn(
        [this, switchesPlace](std::stop_token token) { return runFolderChoice(switchesPlace, std::move(token)); });
}

QCoro::Task<void> GeneralPanePresenter::runFolderChoice(bool switchesPlace, std::stop_token token)
{
    const bool chosen = co_await m_settings->chooseFolder();
    // After a stop the coroutine leaves without touching the object's members again, the flag
    // included.
    if (token.stop_requested())
        co_return;
    // Cleared whether or not a folder was chosen, so a cancelled choice can be started again.
    m_isChoosingFolder = false;
    // The place changes only now that there is a folder. A cancelled choice keeps the old place.
    if (chosen && switchesPlace)
        m_settings->setDownloadPlace(Place::ChosenFolder);
}

void GeneralPanePresenter::appear()
{
    // The login item can be changed outside the program, so its status is refreshed whenever the
    // pane appears.
    m_settings->refreshLoginItem();
}

void GeneralPanePresenter::disappear()
{
    // Leaving the pane ends a recording, so that later key presses are not taken as a new
    // shortcut.
    m_recorder->stop();
}

} // namespace Pondwick
