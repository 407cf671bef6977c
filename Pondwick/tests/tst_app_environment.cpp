#include "Model/AppEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QtTest>

using namespace Pondwick;

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// A file manager on the session bus that records what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupID)
    {
        Q_UNUSED(startupID)
        shown.append(uris);
    }
};

// Catches what the desktop would open for file links.
class OpenedFiles : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class AppEnvironmentTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void revealFile_data();
    void revealFile();

private:
    OpenedFiles m_files;
};

void AppEnvironmentTest::init()
{
    m_files.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_files, "open");
}

void AppEnvironmentTest::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void AppEnvironmentTest::revealFile_data()
{
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("file manager on the bus") << true;
    QTest::newRow("no file manager") << false;
}

void AppEnvironmentTest::revealFile()
{
    QFETCH(bool, fileManager);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (./dev test provides one)");
    if (!fileManager && (bus.interface()->isServiceRegistered(fileManagerService) ||
                         bus.interface()->activatableServiceNames().value().contains(fileManagerService)))
        QSKIP("this session has a file manager");

    FakeFileManager manager;
    if (fileManager) {
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(fileManagerService));
    }
    const auto unregister = qScopeGuard([&] {
        if (fileManager) {
            bus.unregisterService(fileManagerService);
            bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        }
    });

    AppEnvironment environment;
    environment.revealFile(QStringLiteral("/home/ann/Downloads/Q3 report #2.pdf"));

    if (fileManager) {
        QTRY_COMPARE(manager.shown.size(), 1);
        QCOMPARE(manager.shown.at(0), QStringList{"file:///home/ann/Downloads/Q3%20report%20%232.pdf"});
        QTest::qWait(50);
        QVERIFY(m_files.opened.isEmpty());
    } else {
        QTRY_COMPARE(m_files.opened.size(), 1);
        QCOMPARE(m_files.opened.at(0), QUrl::fromLocalFile(QStringLiteral("/home/ann/Downloads")));
    }
}

QTEST_MAIN(AppEnvironmentTest)
#include "tst_app_environment.moc"
