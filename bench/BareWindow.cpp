// The counterpart of the start-up benchmark: the smallest Qt Quick program, one empty window of the
// size given, drawn the way the program draws (the software renderer, on xcb unless told otherwise).
//
//   bare-window <width> <height>
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int width = arguments.size() > 2 ? arguments[1].toInt() : 808;
    const int height = arguments.size() > 2 ? arguments[2].toInt() : 700;
    QQmlApplicationEngine engine;
    engine.loadData(QStringLiteral("import QtQuick\nWindow { width: %1; height: %2; visible: true }")
                        .arg(width)
                        .arg(height)
                        .toUtf8());
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects()[0]);
    if (!window)
        return 1;
    Pondwick::Bench::reportFirstFrame(window);
    return QGuiApplication::exec();
}
