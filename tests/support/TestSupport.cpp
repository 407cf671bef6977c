/*
 * Keeps handling events for the whole duration; the limit passed on stays at least 1 ms as time
 * runs out.
 */
#include "TestSupport.h"

namespace Pondwick::Test {

void spin(std::chrono::milliseconds duration)
{
    QDeadlineTimer deadline(duration);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        std::max<qint64>(1, deadline.remainingTime()));
}

} // namespace Pondwick::Test
