/*
 * Holds pending tasks in a vector in scheduling order, each due at the fake clock's time plus its
 * delay. runDue and advance take the earliest due task out of the vector before running it, so a
 * task that schedules, cancels or nests another run works on the current list.
 */
#include "platform/os/FakeScheduler.h"

#include <algorithm>

namespace vintrak::platform::os {

FakeScheduler::FakeScheduler(format::FakeClock &clock)
    : m_clock(clock)
{
}

Scheduler::TaskId FakeScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> task)
{
    // Ids start at 1 and never repeat, so cancelling a task already run removes nothing.
    const TaskId id = ++m_lastId;
    m_pending.push_back({ id, m_clock.now().addMSecs(delay.count()), std::move(task) });
    return id;
}

void FakeScheduler::cancel(TaskId task)
{
    std::erase_if(m_pending, [task](const Pending &pending) { return pending.id == task; });
}

void FakeScheduler::runDue()
{
    while (auto next = takeNextDueBy(m_clock.now()))
        next->task();
}

void FakeScheduler::advance(std::chrono::milliseconds span)
{
    const QDateTime target = m_clock.now().addMSecs(span.count());
    // Example: clock at 10:00:00, advance(5 s), tasks due at +2 s and +4 s. The clock goes to
    // 10:00:02 and the first task runs, then to 10:00:04 and the second runs, then to 10:00:05.
    while (auto next = takeNextDueBy(target)) {
        // A task already overdue runs without moving the clock back.
        if (next->due > m_clock.now())
            m_clock.setNow(next->due);
        next->task();
    }
    // A nested advance may have gone further; time never runs back.
    if (target > m_clock.now())
        m_clock.setNow(target);
}

std::optional<FakeScheduler::Pending> FakeScheduler::takeNextDueBy(const QDateTime &limit)
{
    // min_element keeps the first of equals: same due time, order of scheduling.
    const auto earliest = std::min_element(
        m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) { return a.due < b.due; });
    if (earliest == m_pending.end() || earliest->due > limit)
        return std::nullopt;
    Pending next = std::move(*earliest);
    m_pending.erase(earliest);
    return next;
}

} // namespace vintrak::platform::os
