/*
 * Builds the settings window at the first show() and then reuses it, hiding and showing the same
 * object. The selected pane drives the title, the height and which presenter is told that it is on
 * screen. The QML reports each pane's height through reportPaneHeight(), and fitWindow() applies
 * the selected one's. Position changes go to the store while the window is visible, and place()
 * reads them back when the window is built.
 */
#include "Window/SettingsWindow/SettingsWindowController.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include <cmath>

namespace Pondwick {

namespace {

Q_LOGGING_CATEGORY(settingsWindowLog, "pondwick.window")

// The frame as stored: "x y width height".
QString frameText(const QRect &frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Refuses anything but four integers separated by single spaces. The split keeps empty parts, so
// "10 20  30 40" with its double space gives five parts and is dropped.
std::optional<QRect> storedFrame(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QStringList parts = value.toString().split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

} // namespace

const QString SettingsWindowController::frameKey = QStringLiteral("SettingsWindow");
const QUrl SettingsWindowController::rootItemURL(
    QStringLiteral("qrc:/qt-project.org/imports/Pondwick/Window/SettingsWindow/SettingsView.qml"));

// The recorder is declared before the General presenter, which holds a plain pointer to it: it is
// built first and destroyed last. Keep that order of the members.
SettingsWindowController::SettingsWindowController(AppSettings *settings, AppModel *model,
                                                   std::function<void()> connect, std::shared_ptr<SettingsStore> store,
                                                   QQmlEngine *engine, Desktop desktop, QObject *parent)
    : QObject(parent), m_settings(settings), m_model(model), m_store(std::move(store)), m_engine(engine),
      m_scheme(std::make_unique<WindowScheme>(desktop.preferences)),
      m_recorder(std::make_unique<ShortcutRecorderState>(settings)),
      m_general(std::make_unique<GeneralPanePresenter>(settings, m_recorder.get())),
      m_appearance(std::make_unique<AppearancePanePresenter>(settings, desktop.tray)),
      m_account(std::make_unique<AccountPanePresenter>(model, std::move(connect)))
{
}

// The order matters. The recording ends while the settings, window and presenters still exist, and
// the disconnect keeps the closing window from calling back into visibilityChanged() or
// saveFrame(). The root item has the window's content item only as its visual parent, which does
// not own it, so it is deleted by hand, before the presenters its bindings read.
SettingsWindowController::~SettingsWindowController()
{
    m_recorder->stop();
    if (m_window)
        disconnect(m_window.get(), nullptr, this, nullptr);
    delete m_rootItem;
    m_window.reset();
}

// Follows allSettingsPanes, so a tab's place in the list is the index select() expects.
QVariantList SettingsWindowController::panes()
{
    QVariantList list;
    for (const SettingsPane pane : allSettingsPanes)
        list.append(QVariantMap{{QStringLiteral("label"), label(pane)}, {QStringLiteral("symbol"), symbol(pane)}});
    return list;
}

void SettingsWindowController::show()
{
    if (!m_window && !makeWindow())
        return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

bool SettingsWindowController::makeWindow()
{
    m_selected = savedSettingsPane(*m_store);

    // Held locally until the QML has loaded. After a failure m_window is still null, so the next
    // show() tries again.
    auto window = std::make_unique<SettingsWindow>();
    window->setTitle(label(m_selected));
    QQmlComponent component(m_engine, rootItemURL);
    QObject *made = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(this)}});
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        // Null when nothing was created, else an object that is no QQuickItem; deleting either is
        // fine.
        delete made;
        for (const auto &error : component.errors())
            qCCritical(settingsWindowLog) << error.toString();
        return false;
    }
    m_window = std::move(window);
    m_rootItem = item;
    m_rootItem->setParentItem(m_window->contentItem());
    m_scheme->attach(m_window.get());
    m_recorder->setWindow(m_window.get());
    // Connected before show() makes the window visible, so that the first showing reaches
    // paneAppears() too.
    connect(m_window.get(), &QWindow::visibleChanged, this, &SettingsWindowController::visibilityChanged);
    connect(m_window.get(), &QWindow::xChanged, this, &SettingsWindowController::saveFrame);
    connect(m_window.get(), &QWindow::yChanged, this, &SettingsWindowController::saveFrame);

    // Heights reported while the QML was being created are already in the array, though
    // fitWindow() skipped them for want of a window. A height of 410.2 gives 411 and one not yet
    // reported, 0, gives 1.
    m_window->setFixedSize(QSize(width, std::max(1, int(std::ceil(m_paneHeights[std::size_t(m_selected)])))));
    place();
    return true;
}

// Only the position is restored; the size comes from the selected pane. A stored "100 80 520 400"
// puts the corner at 100, 80 if that point lies in some screen's available area, else the window
// stays centred on the primary screen.
void SettingsWindowController::place()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = m_window->geometry();
    frame.moveCenter(screen->availableGeometry().center());
    // A frame kept from before takes the centred one's place when it still lies on a screen.
    if (const auto saved = storedFrame(m_store->value(frameKey))) {
        const auto screens = QGuiApplication::screens();
        const bool onScreen = std::any_of(screens.begin(), screens.end(), [&](const QScreen *s) {
            return s->availableGeometry().contains(saved->topLeft());
        });
        if (onScreen)
            frame.moveTopLeft(saved->topLeft());
    }
    m_window->setPosition(frame.topLeft());
}

void SettingsWindowController::select(int index)
{
    if (index < 0 || index >= int(std::size(allSettingsPanes)))
        return;
    const SettingsPane pane = allSettingsPanes[index];
    // Stored even when the pane is already the selected one, which ends the call just below.
    m_store->setValue(settingsPaneKey, rawValue(pane));
    if (pane == m_selected)
        return;
    const SettingsPane previous = m_selected;
    // Changed before the signal, so that whoever reads selectedPane in answer to it gets the new
    // pane. The old pane then disappears before the new one appears.
    m_selected = pane;
    if (m_window)
        m_window->setTitle(label(pane));
    emit selectedPaneChanged();
    if (m_isOnScreen) {
        paneDisappears(previous);
        paneAppears(pane);
    }
    fitWindow();
}

// Heights of panes not selected are kept too, so that select() can fit the window at once.
void SettingsWindowController::reportPaneHeight(int index, qreal height)
{
    if (index < 0 || index >= int(m_paneHeights.size()))
        return;
    m_paneHeights[std::size_t(index)] = height;
    if (index == int(m_selected))
        fitWindow();
}

void SettingsWindowController::fitWindow()
{
    const qreal height = m_paneHeights[std::size_t(m_selected)];
    // Written as a negation so that NaN is turned away along with zero and negative heights.
    if (!m_window || !(height > 0))
        return;
    const QSize size(width, int(std::ceil(height)));
    if (m_window->size() != size)
        m_window->setFixedSize(size); // keeps the top-left corner
}

void SettingsWindowController::saveFrame()
{
    // Moves made while hidden, such as place() before the first showing, leave the stored frame
    // alone.
    if (m_window && m_window->isVisible())
        m_store->setValue(frameKey, frameText(m_window->geometry()));
}

void SettingsWindowController::visibilityChanged(bool visible)
{
    // Lets each appear() be paired with one disappear(), even if the same state is announced
    // twice.
    if (visible == m_isOnScreen)
        return;
    m_isOnScreen = visible;
    if (visible) {
        paneAppears(m_selected);
    } else {
        paneDisappears(m_selected);
        // Also a recording left running by a pane change that came while hidden.
        m_recorder->stop();
    }
}

void SettingsWindowController::paneAppears(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::General:
        m_general->appear();
        break;
    case SettingsPane::Account:
        m_account->appear();
        break;
    case SettingsPane::Appearance:
        m_appearance->appear();
        break;
    }
}

// The Account pane is told when it appears but not when it disappears.
void SettingsWindowController::paneDisappears(SettingsPane pane)
{
    if (pane == SettingsPane::General)
        m_general->disappear();
    if (pane == SettingsPane::Appearance)
        m_appearance->disappear();
}

} // namespace Pondwick
