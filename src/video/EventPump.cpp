#include "video/EventPump.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
// What no event of this thread announces (a file another process writes, a flag a signal
// handler sets, the clock) is looked at this often; all else is seen as its event comes.
constexpr int kRecheckMs = 25;
}

bool PumpEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    // Both timers only wake the wait below: they end it at the limit and between events.
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    limit.start(timeoutMs);
    QTimer recheck;
    recheck.start(kRecheckMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Handles what is pending, or sleeps until the next event comes.
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
