#pragma once

#include "platform/os/Scheduler.h"

#include <chrono>
#include <functional>
#include <optional>

namespace vintrak::platform::os {

// A timer that ticks every interval while it is on, on a Scheduler, so that tests move it
// with a fake clock. Switching it on while it runs keeps the running interval. The tick's
// exceptions are the owner's, as with the scheduler's tasks.
class RepeatingTimer {
public:
    RepeatingTimer(Scheduler &scheduler, std::chrono::milliseconds interval, std::function<void()> tick);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer &) = delete;
    RepeatingTimer &operator=(const RepeatingTimer &) = delete;

    void start();
    void stop();
    bool isActive() const { return m_pending.has_value(); }

private:
    void scheduleNext();

    Scheduler &m_scheduler;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_tick;
    std::optional<Scheduler::TaskId> m_pending;
};

} // namespace vintrak::platform::os
