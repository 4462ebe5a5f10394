#pragma once

#include "platform/format/Clock.h"
#include "platform/os/Scheduler.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace vintrak::platform::os {

// A scheduler for tests: nothing runs until the test moves the clock on.
// A task may itself call runDue or advance (as a pumping routine lets due
// timers run inside it), and the tasks then due run nested inside it.
class FakeScheduler final : public Scheduler {
public:
    explicit FakeScheduler(format::FakeClock &clock);

    TaskId schedule(std::chrono::milliseconds delay, std::function<void()> task) override;
    void cancel(TaskId task) override;

    // Runs, one at a time, the tasks that are due at the clock's time.
    void runDue();
    // Moves the clock forward by `span`, stopping at each due time on the way to
    // run what falls due there, so each task sees the clock at its due time.
    void advance(std::chrono::milliseconds span);

    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending {
        TaskId id;
        QDateTime due;
        std::function<void()> task;
    };

    // Takes out the earliest pending task due at `limit` or before.
    std::optional<Pending> takeNextDueBy(const QDateTime &limit);

    format::FakeClock &m_clock;
    std::vector<Pending> m_pending; // in the order of scheduling
    TaskId m_lastId = 0;
};

} // namespace vintrak::platform::os
