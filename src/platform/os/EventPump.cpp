/*
 * Runs the pending non-input events once, then wakes the dispatcher so the input held back
 * meanwhile gets handled.
 */
#include "platform/os/EventPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace vintrak::platform::os {

void EventPump::pump()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    releaseHeldInput();
}

void EventPump::releaseHeldInput()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

} // namespace vintrak::platform::os
