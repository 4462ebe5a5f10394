#pragma once

#include "platform/os/Scheduler.h"

#include <map>
#include <memory>

class QTimer;

namespace vintrak::platform::os {

// The scheduler of the running program: Qt timers. Pending tasks are dropped
// when the scheduler goes.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel(TaskId task) override;

private:
    std::map<TaskId, std::unique_ptr<QTimer>> m_timers;
    TaskId m_lastId = 0;
};

} // namespace vintrak::platform::os
