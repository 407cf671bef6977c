/*
 * Runs the settings window's controller over a signed-in model among fakes and moves that one
 * controller from state to state. The constructor builds the harness, signs in and then creates
 * the controller on top of it. arrange() first puts the recorder, the shortcut monitor and several
 * settings back to a known start, then applies what the name asks for and selects the matching
 * page. The order of teardown matters, since the controller points into the harness and to members
 * of the fixture.
 */
#include "SettingsFixture.h"

#include "OAuth/GoogleOAuthConfig.h"
#include "support/ModelHarness.h"

#include <QDir>

namespace Pondwick::Gallery {

using M = GlobalShortcut::Modifiers;

namespace {

std::unique_ptr<Test::ModelHarness> harnessWithFolder(const QString &folder)
{
    // The folder is made before the harness that is told to use it.
    QDir().mkpath(folder);
    Test::ModelHarness::Options options;
    options.chosenFolder = folder;
    return std::make_unique<Test::ModelHarness>(options);
}

} // namespace

// m_harness is built from m_folder, so the folder has to stay declared before it in the class.
SettingsFixture::SettingsFixture(QObject *parent)
    : QObject(parent), m_folder(QDir::temp().filePath(QStringLiteral("Pondwick gallery downloads"))),
      m_harness(harnessWithFolder(m_folder))
{
    m_harness->settings->applyShortcut();
    if (!m_harness->startSignedIn())
        qWarning("the gallery's model did not sign in");
    // The controller receives plain pointers to the harness's settings and model, and to this
    // object's preferences and tray.
    m_controller = std::make_unique<SettingsWindowController>(
        m_harness->settings.get(), m_harness->model.get(), [] {}, m_harness->store, nullptr,
        SettingsWindowDesktop{&m_preferences, &m_tray});
    // Replaces the recorder's beep with one that does nothing, as arrange() provokes a refusal on
    // purpose.
    m_controller->recorder()->beep = [] {};
}

SettingsFixture::~SettingsFixture()
{
    // The controller goes before the harness it points into, and the folder is deleted once
    // neither is left to use it.
    m_controller.reset();
    m_harness.reset();
    QDir(m_folder).removeRecursively();
}

void SettingsFixture::arrange(const QString &state)
{
    // "trayOnDark" gives the dark scheme and the name "trayOn"; the 4 is the length of the suffix.
    const bool dark = state.endsWith(QLatin1String("Dark"));
    const QString name = dark ? state.chopped(4) : state;
    m_preferences.setColorScheme(dark ? DesktopPreferences::ColorScheme::Dark : DesktopPreferences::ColorScheme::Light);
    // Set before refresh(), because the tray asks the fixture's callback, which reads this flag.
    m_trayAvailable = name != QLatin1String("noTray");
    m_tray.refresh();

    AppSettings &settings = *m_harness->settings;
    ShortcutRecorderState &recorder = *m_controller->recorder();
    // The same controller serves each state, so what the last one left behind is undone first.
    recorder.stop();
    recorder.start(); // clears a refusal
    recorder.stop();
    m_harness->monitor->report({});
    settings.setShortcut(GlobalShortcut::defaultShortcut());
    settings.setShowsMenuBarIcon(false);
    settings.setDownloadPlace(AppSettings::DownloadPlace::DownloadsFolder);

    using Status = GlobalShortcutMonitor::Status;
    if (name == QLatin1String("portalBound")) {
        Status bound;
        bound.desktopAssigns = true;
        bound.trigger = QStringLiteral("Ctrl+Alt+G");
        m_harness->monitor->report(bound);
    } else if (name == QLatin1String("onlyInX11Apps")) {
        Status grab;
        grab.onlyInX11Apps = true;
        m_harness->monitor->report(grab);
    } else if (name == QLatin1String("recordingHeld")) {
        // The recorder is left running with two modifiers held, so the page shows a recording in
        // progress.
        recorder.start();
        recorder.handle(0, M::control | M::option, false);
    } else if (name == QLatin1String("refused")) {
        // The key comes without modifiers and is refused. Recording then stops, and the start() in
        // the reset above clears the refusal next time.
        recorder.start();
        recorder.handle(5, {}, true);
        recorder.stop();
    } else if (name == QLatin1String("folderMissing")) {
        // The folder chosen before, gone since.
        QDir(m_folder).removeRecursively();
        settings.setDownloadPlace(AppSettings::DownloadPlace::ChosenFolder);
    } else if (name == QLatin1String("trayOn") || name == QLatin1String("noTray")) {
        settings.setShowsMenuBarIcon(true);
    } else if (name == QLatin1String("signedOut")) {
        m_harness->model->signOut();
    }

    // The prefix matches "signedIn" and "signedOut". "bothIconsOff" needs no branch above, as the
    // reset already turns the menu bar icon off; it only picks its page here.
    const bool onAccount = name.startsWith(QLatin1String("signed"));
    const bool onAppearance = name == QLatin1String("bothIconsOff") || name == QLatin1String("trayOn") ||
                              name == QLatin1String("noTray");
    m_controller->select(onAccount ? 2 : onAppearance ? 1 : 0);
    // The account details arrive in two steps: the email lookup is answered first, and only then
    // is the read of the granted scopes awaited. Each wait also makes sure the list is not empty
    // before last() is called.
    if (name == QLatin1String("signedIn")) {
        m_harness->model->loadAccountDetails();
        if (Test::ModelHarness::eventually([&] { return !m_harness->emailLookups->isEmpty(); })) {
            m_harness->emailLookups->last().resolve(QStringLiteral("ann.example@gmail.com"));
            if (Test::ModelHarness::eventually([&] { return !m_harness->auth->scopeReads.isEmpty(); }))
                m_harness->auth->scopeReads.last().resolve(
                    QSet<QString>{GoogleOAuthConfig::metadataReadOnlyScope, GoogleOAuthConfig::readOnlyScope});
        }
    }
}

} // namespace Pondwick::Gallery
