/*
 * Polls a condition while processing events, testing it before the deadline so that even a zero
 * timeout checks it once.
 */
#include "video/EventPump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool PumpEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}
