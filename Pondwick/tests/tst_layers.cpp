// The layers point one way: a file includes only from its own layer and the layers below, and the
// desktop's implementations are reached only from the shell, which builds them.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The source folders from the bottom up; the service library's folders share the lowest layer.
const QList<QPair<QString, int>> layers = {
    {"PondwickKit/Async", 0}, {"PondwickKit/Drive", 0}, {"PondwickKit/OAuth", 0},
    {"PondwickKit/Texts", 0}, {"Pondwick/Platform", 1}, {"Pondwick/Settings", 2},
    {"Pondwick/Model", 3},    {"Pondwick/Window", 4},   {"Pondwick/Shell", 5},
};

// The window's feature folders from the bottom up: each uses only its own and those before it.
const QStringList windowFolders = {"Kit",     "Formats",     "Menus",          "Rows",  "Uploads", "Results",
                                   "Start",   "SearchField", "SettingsWindow", "About", "Panel"};

// The Linux implementations behind Platform's interfaces.
const QStringList implementations = {
    "Platform/KeychainCredentialStore.h",
    "Platform/QtFileDialogs.h",
    "Platform/QtFolderDialog.h",
    "Platform/QtNetworkReachability.h",
    "Platform/QtTrayIcon.h",
    "Platform/X11Connection.h",
    "Platform/X11GlobalShortcutMonitor.h",
    "Platform/PortalGlobalShortcutMonitor.h",
    "Platform/SessionGlobalShortcutMonitor.h",
    "Platform/SettingsPortal.h",
    "Platform/XdgAutostartLoginItem.h",
    "Platform/XkbKeymap.h",
    "Platform/KeyPositions.h",
};

QString root()
{
    // The test's folder, Pondwick/tests, lies two levels below the one that holds both Pondwick
    // and PondwickKit; cleanPath folds the "/../.." away.
    return QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../.."));
}

// The layer of an included path such as "Model/AppModel.h"; -1 for anything else.
int layerOf(const QString &included)
{
    const QString folder = included.section(QLatin1Char('/'), 0, 0);
    for (const auto &[path, layer] : layers) {
        // Compares without the top folder, as includes are written: "Model/AppModel.h" gives
        // "Model", which matches "Pondwick/Model" and returns 3.
        if (path.section(QLatin1Char('/'), 1) == folder)
            return layer;
    }
    // Lower than every layer, so an include from outside these folders, or one without a folder,
    // never counts as pointing up.
    return -1;
}

} // namespace

// Reads the sources as text at run time, so a new header or .cpp file in a listed folder is
// checked without being named here.
class LayersTest : public QObject {
    Q_OBJECT

private slots:
    void includesPointDown_data();
    void includesPointDown();
    void windowFoldersPointDown();
};

void LayersTest::includesPointDown_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("layer");
    for (const auto &[folder, layer] : layers)
        QTest::newRow(qPrintable(folder)) << folder << layer;
}

void LayersTest::includesPointDown()
{
    QFETCH(QString, folder);
    QFETCH(int, layer);
    // The implementations are in Platform themselves, so that folder may include them as well as
    // the shell.
    const bool mayBuildServices =
        folder == QLatin1String("Pondwick/Shell") || folder == QLatin1String("Pondwick/Platform");
    // Only quoted includes match, so headers in angle brackets stay out. MultilineOption lets ^
    // match at the start of each line, not just of the whole text.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);

    QStringList wrong;
    int files = 0;
    QDirIterator it(root() + QLatin1Char('/') + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString included = match.next().captured(1);
            const QString where = it.fileName() + QStringLiteral(": ") + included;
            // The same layer is allowed: from Model, layer 3, an include from Settings at 2 or
            // from Model itself passes, while one from Window at 4 is reported.
            if (layerOf(included) > layer)
                wrong.append(where + QStringLiteral(" (a layer above)"));
            else if (!mayBuildServices && implementations.contains(included))
                wrong.append(where + QStringLiteral(" (an implementation the shell builds)"));
        }
    }
    // A moved or misspelt folder gives an empty iteration, which would otherwise pass with nothing
    // checked.
    if (files == 0)
        QFAIL("no sources found");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void LayersTest::windowFoldersPointDown()
{
    const QDir window(root() + QStringLiteral("/Pondwick/Window"));
    QVERIFY2(window.entryList(QDir::Files).isEmpty(), "files outside the feature folders");
    // An added feature folder fails here until windowFolders lists it, at the place that decides
    // what it may use; the message shows the folders found.
    QVERIFY2(window.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == windowFolders.size(),
             qPrintable(window.entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(QLatin1Char(' '))));

    // The folder of each view and C++ type by its name, as QML instantiates it.
    QHash<QString, int> rankOfType;
    // The rank is the index in windowFolders, from 0 for Kit to 10 for Panel. A name found in two
    // folders keeps the later, higher rank.
    for (int rank = 0; rank < windowFolders.size(); ++rank) {
        for (const QFileInfo &info : QDir(window.filePath(windowFolders[rank])).entryInfoList({"*.qml", "*.h"}))
            rankOfType.insert(info.completeBaseName(), rank);
    }
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"Window/([A-Za-z]+)/"),
                                            QRegularExpression::MultilineOption);
    // A capitalised name before a brace is taken as an instantiated type. The lookbehind skips
    // names after a dot, as in "Controls.Button {", and the tails of longer words.
    static const QRegularExpression instance(QStringLiteral("(?<![\\w.])([A-Z][A-Za-z0-9]*)\\s*\\{"));
    static const QRegularExpression loaded(QStringLiteral("resolvedUrl\\(\"\\.\\./([A-Za-z]+)/"));

    QStringList wrong;
    for (int rank = 0; rank < windowFolders.size(); ++rank) {
        QDirIterator it(window.filePath(windowFolders[rank]), {"*.h", "*.cpp", "*.qml"}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString text = QString::fromUtf8(file.readAll());
            const QString where = windowFolders[rank] + QLatin1Char('/') + it.fileName() + QStringLiteral(" uses ");
            const bool qml = it.fileName().endsWith(QLatin1String(".qml"));
            QList<QPair<QString, int>> used;
            for (auto match = include.globalMatch(text); match.hasNext();) {
                const QString folder = match.next().captured(1);
                used.append({folder, int(windowFolders.indexOf(folder))});
            }
            // The qml test in the condition keeps this loop and the next off C++ files, where a
            // definition such as "struct Row {" would look like an instance.
            for (auto match = loaded.globalMatch(text); qml && match.hasNext();) {
                const QString folder = match.next().captured(1);
                used.append({folder, int(windowFolders.indexOf(folder))});
            }
            for (auto match = instance.globalMatch(text); qml && match.hasNext();) {
                const QString type = match.next().captured(1);
                // Types from elsewhere, such as Qt Quick's Item, get -1 and so pass as lying below
                // every folder.
                used.append({type, rankOfType.value(type, -1)});
            }
            for (const auto &[name, usedRank] : used) {
                // With Menus at 2, Rows at 3 and Panel at 10, a file in Rows may use Menus or
                // Rows, but a use of Panel is reported.
                if (usedRank > rank)
                    wrong.append(where + name);
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

// Only files are read, so the test needs no window system to run.
QTEST_GUILESS_MAIN(LayersTest)
#include "tst_layers.moc"
