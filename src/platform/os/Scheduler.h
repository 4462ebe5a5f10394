#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace vintrak::platform::os {

// One-shot timers on the event loop. Tasks with the same due time run in the
// order they were scheduled. A task's exceptions are the caller's: the event
// loop must never see one, so callers hand in guarded tasks.
class Scheduler {
public:
    using TaskId = quint64;

    virtual ~Scheduler() = default;

    // Runs `task` once, `delay` from now.
    virtual TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    // Forgets a task that has not run yet; a task that ran or is unknown is ignored.
    virtual void cancel(TaskId task) = 0;
};

} // namespace vintrak::platform::os
