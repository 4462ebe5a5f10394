#include "platform/os/QtScheduler.h"

#include <QTimer>

namespace vintrak::platform::os {

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() = default;

Scheduler::TaskId QtScheduler::schedule(std::chrono::milliseconds delay, std::function<void()> task)
{
    const TaskId id = ++m_lastId;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // Precise, so that timers of different intervals fall due in the order of their due times.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id, task = std::move(task)] {
        // The timer cannot be deleted inside its own signal, and the task may pump
        // events that delete it: the task runs from a copy.
        const std::function<void()> run = task;
        m_timers.extract(id).mapped().release()->deleteLater();
        run();
    });
    timer->start(delay);
    m_timers.emplace(id, std::move(timer));
    return id;
}

void QtScheduler::cancel(TaskId task)
{
    m_timers.erase(task);
}

} // namespace vintrak::platform::os
