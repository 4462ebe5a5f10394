#include "platform/os/RepeatingTimer.h"

namespace vintrak::platform::os {

RepeatingTimer::RepeatingTimer(
    Scheduler &scheduler, std::chrono::milliseconds interval, std::function<void()> tick)
    : m_scheduler(scheduler)
    , m_interval(interval)
    , m_tick(std::move(tick))
{
}

RepeatingTimer::~RepeatingTimer()
{
    stop();
}

void RepeatingTimer::start()
{
    if (!m_pending)
        scheduleNext();
}

void RepeatingTimer::stop()
{
    if (m_pending)
        m_scheduler.cancel(*m_pending);
    m_pending.reset();
}

void RepeatingTimer::scheduleNext()
{
    m_pending = m_scheduler.schedule(m_interval, [this] {
        // The next tick is due before this one runs, so a tick that stops the timer wins.
        scheduleNext();
        m_tick();
    });
}

} // namespace vintrak::platform::os
