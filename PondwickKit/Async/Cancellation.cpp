/*
 * Queues functions as events of the application object, run by its thread's event loop.
 */
#include "Cancellation.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace Pondwick {

void postToMainLoop(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

} // namespace Pondwick
