/*
 * Takes the program from its command line to the event loop, leaving early wherever no window is
 * needed. Help, version text and usage errors end right after parsing. The process then tries to
 * claim the single-instance lock; if another process holds it, the request is handed over and the
 * exit code tells how that went. A process that got the lock, or has no folder for one, builds the
 * application and its delegate, which carries out this launch's request and is connected to the
 * requests of later ones.
 */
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

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = CommandLine::parse(arguments, QDir::currentPath());
    switch (line.action) {
    case CommandLine::Action::help:
        print(stdout, CommandLine::usage());
        return 0;
    case CommandLine::Action::version:
        print(stdout, CommandLine::versionText());
        return 0;
    case CommandLine::Action::error:
        print(stderr, QStringLiteral("pondwick: %1\n\n%2").arg(line.error, CommandLine::usage()));
        return 2;
    case CommandLine::Action::launch:
        break;
    }
    // Problems alone do not stop the launch: they are printed and it goes on with the rest of the
    // request. Only `nothingToOpen` ends it, with code 1.
    for (const auto &problem : line.problems)
        print(stderr, problem + QLatin1Char('\n'));
    if (line.nothingToOpen)
        return 1;
    const LaunchRequest &request = line.request;

    // A later launch hands its request over before it builds anything of a GUI.
    std::unique_ptr<SingleInstance> instance;
    if (const QString folder = SingleInstance::privateFolder(); !folder.isEmpty()) {
        instance = std::make_unique<SingleInstance>(folder);
        // Each kind of answer returns, so a process whose claim failed never gets past this block
        // and no second GUI is built.
        if (!instance->claim()) {
            const SingleInstance::Answer answer = instance->handOver(request);
            switch (answer.kind) {
            case SingleInstance::Answer::Kind::taken:
                return 0;
            case SingleInstance::Answer::Kind::refused:
                print(stderr, QStringLiteral("pondwick: the running Pondwick refused: %1\n").arg(answer.reason));
                return 1;
            case SingleInstance::Answer::Kind::unanswered:
                print(stderr, QStringLiteral("pondwick: Pondwick is running but did not answer.\n"));
                return 1;
            }
        }
    } else {
        print(stderr,
              QStringLiteral("pondwick: no private folder for its socket: later launches start another copy.\n"));
    }

    if (!ApplicationSetup::beforeApplication()) {
        print(stderr, QStringLiteral("pondwick: Pondwick needs an X11 display (an X session, or XWayland under "
                                     "Wayland) and cannot open one.\n"));
        return 1;
    }
    // Qt reads options from the command line; none may change what the program does.
    int qtArgc = 1;
    // QApplication keeps a reference to `qtArgc`, so it must be a variable that outlives `app`.
    // With the value 1, Qt sees the program's name and no options.
    QApplication app(qtArgc, argv);
    ApplicationSetup::describeApplication();
    QuitOnSignals quitOnSignals;

    AppDelegate delegate;
    delegate.settings();
    if (request.kind == LaunchRequest::Kind::open)
        delegate.open(request.files);
    else if (request.kind == LaunchRequest::Kind::settings)
        delegate.openSettings();
    if (instance) {
        // Connected before `listen()`, so that no request can arrive while nobody receives it.
        QObject::connect(instance.get(), &SingleInstance::requested, &delegate, &AppDelegate::handle);
        instance->listen();
    }
    // The zero timer fires once the event loop runs. `exit(1)` has no effect before `exec()`, so a
    // failed launch called directly from here would not end the program.
    QTimer::singleShot(0, &delegate, [&delegate] {
        if (!delegate.finishLaunching())
            QCoreApplication::exit(1);
    });
    return QApplication::exec();
}
