// One-shot timers: the fake scheduler the start-up tests drive, and the Qt one.
#include "platform/os/FakeScheduler.h"
#include "platform/os/QtScheduler.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vintrak::platform::os;

namespace {

// A fixed start makes the offsets recorded in m_at exact milliseconds.
const QDateTime kStart(QDate(2024, 1, 5), QTime(8, 0));

class FakeSchedulerTest : public ::testing::Test {
protected:
    // Schedules a task that notes its name and the clock's time (ms since kStart).
    Scheduler::TaskId note(std::chrono::milliseconds delay, const QString &name)
    {
        // The task reads the clock when it runs, which shows the clock was moved to the task's due
        // time first.
        return m_scheduler.schedule(delay, [this, name] {
            m_ran << name;
            m_at << kStart.msecsTo(m_clock.now());
        });
    }

    vintrak::platform::format::FakeClock m_clock { kStart };
    // Declared after m_clock because it is built from it, and members are initialised in
    // declaration order.
    FakeScheduler m_scheduler { m_clock };
    QStringList m_ran;
    QList<qint64> m_at;
};

} // namespace

TEST_F(FakeSchedulerTest, RunsByDueTimeThenOrderOfSchedulingEachAtItsTime)
{
    note(300ms, "recheck");
    note(100ms, "first");
    note(100ms, "second");
    note(500ms, "late");
    // At 299 ms both 100 ms tasks have run in scheduling order, and recheck at 300 ms has not.
    m_scheduler.advance(299ms);
    EXPECT_EQ(m_ran, QStringList({ "first", "second" }));
    m_scheduler.advance(1ms);
    EXPECT_EQ(m_ran, QStringList({ "first", "second", "recheck" }));
    // Each task saw its own due time, not the time the advance ended at.
    EXPECT_EQ(m_at, QList<qint64>({ 100, 100, 300 }));
    EXPECT_EQ(m_scheduler.pendingCount(), 1u);
    // The clock ends at 299 + 1 = 300, and "late" at 500 ms is still pending.
    EXPECT_EQ(kStart.msecsTo(m_clock.now()), 300);
}

TEST_F(FakeSchedulerTest, TaskScheduledByATaskRunsInTheSameAdvanceWhenItFallsDue)
{
    // The inner task is scheduled at 100 ms for 100 ms later, so it is due at 200. It is not due
    // after 150 ms, and it runs during the 50 ms advance that reaches 200.
    m_scheduler.schedule(100ms, [this] { note(100ms, "chained"); });
    m_scheduler.advance(150ms);
    EXPECT_TRUE(m_ran.isEmpty());
    m_scheduler.advance(50ms);
    EXPECT_EQ(m_ran, QStringList({ "chained" }));
    EXPECT_EQ(m_at, QList<qint64>({ 200 }));
}

TEST_F(FakeSchedulerTest, DueTaskRunsNestedInsideATaskThatPumps)
{
    m_scheduler.schedule(100ms, [this] {
        m_ran << "visit step begins";
        note(100ms, "host settings");
        // Inside the running task the clock jumps to 250, past the 200 ms due time, so runDue
        // starts "host settings" nested before the outer task finishes.
        m_clock.advance(150ms); // a slow query ...
        m_scheduler.runDue(); // ... that pumps events
        m_ran << "visit step ends";
    });
    m_scheduler.advance(100ms);
    EXPECT_EQ(m_ran, QStringList({ "visit step begins", "host settings", "visit step ends" }));
    // The advance aimed at 100 ms, but the clock stays at 250 because advance never moves it back.
    EXPECT_EQ(kStart.msecsTo(m_clock.now()), 250); // time never runs back
}

TEST_F(FakeSchedulerTest, CancelledTaskNeverRuns)
{
    const auto cancelled = note(100ms, "cancelled");
    note(100ms, "kept");
    m_scheduler.cancel(cancelled);
    // An unknown id is ignored without error.
    m_scheduler.cancel(9999); // unknown: ignored
    m_scheduler.advance(1s);
    EXPECT_EQ(m_ran, QStringList({ "kept" }));
    EXPECT_EQ(m_scheduler.pendingCount(), 0u);
}

TEST(QtScheduler, RunsByDueTimeAndDropsCancelledTasks)
{
    QtScheduler scheduler;
    QStringList ran;
    QEventLoop loop;
    // The loop is quit by the last task, so the loop sees the order of every earlier run.
    scheduler.schedule(60ms, [&] {
        ran << "late";
        loop.quit();
    });
    scheduler.schedule(20ms, [&] { ran << "early"; });
    const auto cancelled = scheduler.schedule(10ms, [&] { ran << "cancelled"; });
    scheduler.cancel(cancelled);
    // Stops the loop after 5 s if "late" never fires, so a broken scheduler fails instead of
    // hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ran, QStringList({ "early", "late" }));
}

TEST(QtScheduler, PendingTasksGoWithTheScheduler)
{
    bool ran = false;
    {
        QtScheduler scheduler;
        // The scheduler is destroyed with its task pending. The 30 ms loop gives the 1 ms timer
        // time to fire if it had survived.
        scheduler.schedule(1ms, [&] { ran = true; });
    }
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(ran);
}
