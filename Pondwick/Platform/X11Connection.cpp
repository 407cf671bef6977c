/*
 * Finds Qt's own X connection through its native interface, and answers null unless a
 * QGuiApplication runs on the xcb platform.
 */
#include "Platform/X11Connection.h"

#include <QGuiApplication>

namespace Pondwick {

xcb_connection_t *applicationX11Connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace Pondwick
