#include "Shell/AppDelegate.h"
#include "Shell/ApplicationSetup.h"
#include "Shell/LaunchRequest.h"
#include "Shell/QuitOnSignals.h"
#include "Shell/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Pondwick;

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const LaunchRequest request = LaunchRequest::fromArguments(arguments, QDir::currentPath());

    // A later launch hands its request over before it builds anything of a GUI.
    std::unique_ptr<SingleInstance> instance;
    if (const QString folder = SingleInstance::privateFolder(); !folder.isEmpty()) {
        instance = std::make_unique<SingleInstance>(folder);
        if (!instance->claim()) {
            if (instance->handOver(request))
                return 0;
            std::fputs("Pondwick is running but did not answer.\n", stderr);
            return 1;
        }
    } else {
        std::fputs("Pondwick has no private folder for its socket: later launches start another copy.\n", stderr);
    }

    ApplicationSetup::beforeApplication();
    // Qt reads options from the command line; none may change what the program does.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ApplicationSetup::describeApplication();
    QuitOnSignals quitOnSignals;

    AppDelegate delegate;
    delegate.settings();
    if (request.kind == LaunchRequest::Kind::open)
        delegate.open(LaunchRequest::existingFiles(request.files));
    else if (request.kind == LaunchRequest::Kind::settings)
        delegate.openSettings();
    if (instance) {
        QObject::connect(instance.get(), &SingleInstance::requested, &delegate, &AppDelegate::handle);
        instance->listen();
    }
    QTimer::singleShot(0, &delegate, [&delegate] {
        if (!delegate.finishLaunching())
            QCoreApplication::exit(1);
    });
    return QApplication::exec();
}
