#include "Platform/KeychainCredentialStore.h"
#include "Platform/QtFolderDialog.h"
#include "Platform/QtNetworkReachability.h"
#include "Platform/QtTrayIcon.h"
#include "Platform/SessionGlobalShortcutMonitor.h"
#include "Platform/XdgAutostartLoginItem.h"
#include "Shell/LinuxServices.h"

#include <QtTest>

using namespace Pondwick;

class LinuxServicesTest : public QObject {
    Q_OBJECT

private slots:
    void everyServiceIsTheDesktopsOwn();
};

// The settings and the model fall back to doing nothing where a service is missing, so each one
// left out here would silently switch a feature off.
void LinuxServicesTest::everyServiceIsTheDesktopsOwn()
{
    LinuxServices services = LinuxServices::build();
    // The session of the tests is an X11 one: the grab, no portal.
    const auto *shortcut = dynamic_cast<SessionGlobalShortcutMonitor *>(services.settings.monitor.get());
    QVERIFY(shortcut);
    QVERIFY(!shortcut->portal());
    QVERIFY(dynamic_cast<XdgAutostartLoginItem *>(services.settings.loginItem.get()));
    using Dialog = QCoro::Task<std::optional<QString>> (*)(FolderDialogRequest);
    const Dialog *dialog = services.settings.folderDialog.target<Dialog>();
    QVERIFY(dialog && *dialog == &showFolderDialog);
    QVERIFY(services.fileDialogs.save && services.fileDialogs.open && services.fileDialogs.cancelAll);
    QVERIFY(services.fileDialogs.isAnyOpen && !services.fileDialogs.isAnyOpen());
    QVERIFY(dynamic_cast<QtNetworkReachability *>(services.model.reachability.get()));
    QVERIFY(services.trayIcons.isAvailable);
    QVERIFY(services.trayIcons.make);
    QVERIFY(dynamic_cast<QtTrayIcon *>(services.trayIcons.make(QIcon(), QStringLiteral("Pondwick")).get()));

    // Opened only when the environment has a client configuration; opening touches no keyring.
    QVERIFY(services.environment.credentialStore);
    const auto store = services.environment.credentialStore();
    const auto *keyring = dynamic_cast<const KeychainCredentialStore *>(store.get());
    QVERIFY(keyring);
    QCOMPARE(keyring->service(), KeychainCredentialStore::applicationService());
    QCOMPARE(keyring->account(), KeychainCredentialStore::refreshTokenAccount);
}

QTEST_MAIN(LinuxServicesTest)
#include "tst_linux_services.moc"
