/*
 * Runs one recording at a time as an event filter on the whole application. start() installs the
 * filter and tells the settings that a recording runs; eventFilter() picks out the key events of
 * the recorder's window, handleKeyEvent() translates them from Qt, and handle() decides whether
 * they cancel, clear, get refused or become the shortcut. The shortcut itself lives in the
 * settings, so the button's texts are computed from there and from the held modifiers. Every way
 * out of a recording goes through stop(), which undoes what start() set up.
 */
#include "Window/SettingsWindow/ShortcutRecorderState.h"

#include "Settings/ShortcutProblem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace Pondwick {

namespace {

using Modifiers = GlobalShortcut::Modifiers;

constexpr Modifiers fourModifiers = Modifiers::control | Modifiers::option | Modifiers::shift | Modifiers::command;

// These are compared with what keyCodeOfPress() returns, so they follow its numbering and not that
// of Qt::Key.
constexpr quint32 backspaceKey = 51;
constexpr quint32 deleteKey = 117;
constexpr quint32 escapeKey = 53;

// The member a modifier key stands for; none for a lock or a key that is no modifier.
std::optional<Modifiers> modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Modifiers::control;
    case Qt::Key_Alt:
        return Modifiers::option;
    case Qt::Key_Shift:
        return Modifiers::shift;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Modifiers::command;
    default:
        return std::nullopt;
    }
}

// Wider than modifierOfKey(): the lock keys and their like have no member to show, yet must not be
// taken for the main key of a shortcut.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return modifierOfKey(key).has_value();
    }
}

// Drops every bit outside the four members. A stray one would make a plain Escape or Backspace
// look modified in handle(), and would be stored with the shortcut.
Modifiers known(Modifiers modifiers)
{
    return Modifiers(modifiers.rawValue & fourModifiers.rawValue);
}

// The window an event's receiver lives in: a window, or an item of one; none for anything else.
QWindow *windowOf(QObject *object)
{
    if (auto *window = qobject_cast<QWindow *>(object))
        return window;
    if (auto *item = qobject_cast<QQuickItem *>(object))
        return item->window();
    return nullptr;
}

} // namespace

ShortcutRecorderState::ShortcutRecorderState(AppSettings *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    beep = [] { QApplication::beep(); };
    // The title, the accessible value and both side buttons depend on the stored shortcut and
    // share titleChanged as their notifier, so this one connection refreshes them all.
    connect(settings, &AppSettings::shortcutChanged, this, &ShortcutRecorderState::titleChanged);
}

ShortcutRecorderState::~ShortcutRecorderState()
{
    // Without this the settings would go on believing that a recording runs. It calls into them,
    // which is why they must outlive this object.
    stop();
}

QString ShortcutRecorderState::title() const
{
    if (m_isRecording) {
        if (m_heldModifiers == Modifiers())
            return QStringLiteral("Type shortcut");
        return m_heldModifiers.symbols() + QStringLiteral("\u2026");
    }
    const auto shortcut = m_settings->shortcut();
    return shortcut ? shortcut->displayText() : QStringLiteral("None");
}

QString ShortcutRecorderState::help() const
{
    return m_isRecording ? QStringLiteral("Press the new shortcut") : QStringLiteral("Click to record a new shortcut");
}

QString ShortcutRecorderState::accessibleValue() const
{
    if (m_isRecording)
        return QStringLiteral("Recording");
    const auto shortcut = m_settings->shortcut();
    return shortcut ? shortcut->spokenText() : QStringLiteral("None");
}

bool ShortcutRecorderState::showsClearButton() const
{
    return !m_isRecording && m_settings->shortcut().has_value();
}

bool ShortcutRecorderState::showsDefaultButton() const
{
    return !m_isRecording && !m_settings->shortcut().has_value();
}

QString ShortcutRecorderState::defaultHelp()
{
    return QStringLiteral("Use ") + GlobalShortcut::defaultShortcut().displayText();
}

// Lets go of the former window first, so that its loss of focus can no longer end a recording in
// the new one. The pointer clears itself if the window is destroyed, and eventFilter() then takes
// nothing.
void ShortcutRecorderState::setWindow(QWindow *window)
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::activeChanged, this, &ShortcutRecorderState::windowActivationChanged);
}

void ShortcutRecorderState::windowActivationChanged()
{
    // Keys now go to another window, or to another program.
    if (m_window && !m_window->isActive())
        stop();
}

void ShortcutRecorderState::start()
{
    if (m_isRecording)
        return;
    setProblem({});
    m_heldModifiers = {};
    m_isRecording = true;
    emit isRecordingChanged();
    emit titleChanged();
    m_settings->setIsRecordingShortcut(true);
    // Installed on the application object, so the filter sees events for every object on the main
    // thread before they are delivered; eventFilter() has to narrow them down.
    QCoreApplication::instance()->installEventFilter(this);
}

// May be called from several places for the same ending, such as a lost focus and a hidden window;
// only the first call does anything. The flag falls before the signals, so that listeners read the
// finished state.
void ShortcutRecorderState::stop()
{
    if (!m_isRecording)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    m_isRecording = false;
    m_heldModifiers = {};
    emit isRecordingChanged();
    emit titleChanged();
    m_settings->setIsRecordingShortcut(false);
}

void ShortcutRecorderState::toggle()
{
    if (m_isRecording)
        stop();
    else
        start();
}

void ShortcutRecorderState::turnShortcutOff()
{
    m_settings->setShortcut(std::nullopt);
}

void ShortcutRecorderState::useDefaultShortcut()
{
    m_settings->setShortcut(GlobalShortcut::defaultShortcut());
}

// Modifier changes only update the title and return false, so those events travel on to the
// window. Everything else returns true. A refusal leaves the recording running, while the other
// outcomes end it.
bool ShortcutRecorderState::handle(quint32 keyCode, GlobalShortcut::Modifiers modifiers, bool isKeyDown)
{
    modifiers = known(modifiers);
    if (!isKeyDown) {
        setHeldModifiers(modifiers);
        return false;
    }
    // Only bare keys have these meanings. Escape with Control held, for instance, goes on to the
    // check below like any other combination.
    if (modifiers == Modifiers()) {
        if (keyCode == backspaceKey || keyCode == deleteKey) {
            setProblem({});
            m_settings->setShortcut(std::nullopt);
            stop();
            return true;
        }
        if (keyCode == escapeKey) {
            setProblem({});
            stop();
            return true;
        }
    }
    const GlobalShortcut keys{keyCode, modifiers};
    if (const auto problem = shortcutProblem(keys, menu, m_settings->systemShortcuts())) {
        setProblem(*problem);
        if (beep)
            beep();
        return true;
    }
    setProblem({});
    // Stored before stop() reports the end of the recording, so the settings already hold the new
    // shortcut by then.
    m_settings->setShortcut(keys);
    stop();
    return true;
}

bool ShortcutRecorderState::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_isRecording || !m_window)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed as typing, so that no key of the program's menus runs its command; sent to the
        // focused item of the window the key is for.
        if (windowOf(watched) != m_window)
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Taken where it first arrives, at the window, before any control sees it.
        if (watched != m_window)
            return false;
        return handleKeyEvent(static_cast<QKeyEvent *>(event));
    case QEvent::Show: {
        // Another window of the program takes the keys now (a dialog, the search window); a help
        // tag takes none.
        auto *shown = qobject_cast<QWindow *>(watched);
        // A window that is not top-level does not end the recording, nor does the recorder's own.
        if (shown && shown != m_window && shown->isTopLevel() && shown->type() != Qt::ToolTip)
            stop();
        return false;
    }
    default:
        return false;
    }
}

bool ShortcutRecorderState::handleKeyEvent(QKeyEvent *event)
{
    const bool isPress = event->type() == QEvent::KeyPress;
    const Modifiers modifiers = Modifiers::fromQt(event->modifiers());
    if (isModifierKey(event->key())) {
        // X reports the state from before the key changed it: add or take away the key's own member.
        Modifiers held = modifiers;
        if (const auto member = modifierOfKey(event->key()))
            held = Modifiers(isPress ? held.rawValue | member->rawValue : held.rawValue & ~member->rawValue);
        // The zero is a filler: handle() does not look at the key code when isKeyDown is false.
        return handle(0, held, false);
    }
    // Swallowed, not passed on. Because repeats stop here, holding down a refused combination
    // beeps once and not over and over.
    if (!isPress || event->isAutoRepeat())
        return true;
    const auto keyCode = GlobalShortcut::keyCodeOfPress(event->nativeScanCode(), event->key());
    if (!keyCode) {
        // A key that cannot be stored.
        if (beep)
            beep();
        return true;
    }
    return handle(*keyCode, modifiers, true);
}

void ShortcutRecorderState::setProblem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

// Reports only real changes, so the title is not announced again for a modifier state it already
// shows.
void ShortcutRecorderState::setHeldModifiers(GlobalShortcut::Modifiers modifiers)
{
    if (modifiers == m_heldModifiers)
        return;
    m_heldModifiers = modifiers;
    emit titleChanged();
}

} // namespace Pondwick
