// The counterpart of the start-up benchmark: the smallest Qt Quick program, one empty window of the
// size given, drawn the way the program draws (the software renderer, on xcb unless told otherwise).
//
// With --shortcut it grabs Ctrl+Alt+G on the root window as the program does, and each press shows
// or hides the window, reported as ShortcutFrames does, until it is ended; the window is then in
// the middle of the screen, where the program shows its own. With --panel-kind as well,
// the window is of the search window's kind: frameless, above others, without a taskbar entry, on
// a transparent surface.
//
// With --warm it shows a window of the search window's kind once, waits for its first frame,
// hides it and quits: the shortcut benchmark runs it before the programs it compares, so that
// both first shows meet an X server that has mapped such a window before, as on a desktop in use.
//
//   bare-window <width> <height> [--shortcut [--panel-kind] | --warm]
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    Pondwick::Bench::markPhase("main");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    Pondwick::Bench::markPhase("application");
    const QStringList arguments = app.arguments();
    const int width = arguments.size() > 2 ? arguments[1].toInt() : 808;
    const int height = arguments.size() > 2 ? arguments[2].toInt() : 700;
    const bool shortcut = arguments.size() > 3 && arguments[3] == QLatin1String("--shortcut");
    const bool warm = arguments.size() > 3 && arguments[3] == QLatin1String("--warm");
    const bool panelKind = warm || (arguments.size() > 4 && arguments[4] == QLatin1String("--panel-kind"));
    QQmlApplicationEngine engine;
    // Shown by the shortcut, in the middle of the screen as the search window is: the pointer that
    // rests there is over both, and the server reports its entering to both.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint at = shortcut ? screen.center() - QPoint(width / 2, height / 2) : QPoint();
    // The kind is set before the window is first shown: its native window keeps the surface it was made with.
    engine.loadData(QStringLiteral("import QtQuick\nWindow { x: %4; y: %5; width: %1; height: %2; visible: %3 }")
                        .arg(width)
                        .arg(height)
                        .arg(panelKind ? QLatin1String("false") : QLatin1String("true"))
                        .arg(at.x())
                        .arg(at.y())
                        .toUtf8());
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects()[0]);
    if (!window)
        return 1;
    if (panelKind) {
        window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setColor(Qt::transparent);
        window->show();
    }
    if (warm) {
        // Hidden once drawn; the unmap reaches the server before the program quits.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [window] {
                window->hide();
                QTimer::singleShot(50, qApp, &QCoreApplication::quit);
            },
            Qt::SingleShotConnection);
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
        return QGuiApplication::exec();
    }
    if (!shortcut) {
        Pondwick::Bench::markPhase("window");
        Pondwick::Bench::reportFirstFrame(window);
        return QGuiApplication::exec();
    }
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 1;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_grab_key(connection, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, Pondwick::Bench::shortcutKey,
                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(connection);
    struct Toggle : QAbstractNativeEventFilter {
        QQuickWindow *window = nullptr;
        bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
        {
            const auto *event = static_cast<const xcb_key_press_event_t *>(message);
            if (type != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_KEY_PRESS ||
                event->detail != Pondwick::Bench::shortcutKey)
                return false;
            if (window->isVisible()) {
                window->hide();
            } else {
                window->show();
                window->requestActivate();
            }
            return true;
        }
    } toggle;
    toggle.window = window;
    app.installNativeEventFilter(&toggle);
    // Installed after the toggle, so that it sees the press first.
    Pondwick::Bench::ShortcutFrames frames(*window, [] { return true; });
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
