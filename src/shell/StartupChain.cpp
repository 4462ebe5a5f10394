#include "shell/StartupChain.h"

namespace vintrak {

using namespace std::chrono_literals;

namespace {

    std::size_t slot(StartupTimer timer)
    {
        return static_cast<std::size_t>(timer);
    }

} // namespace

std::chrono::milliseconds startupInterval(StartupTimer timer)
{
    switch (timer) {
    case StartupTimer::recheck:
        return 300ms;
    case StartupTimer::Timer_load:
        return 500ms;
    case StartupTimer::Timer1:
    case StartupTimer::Timer_start:
    case StartupTimer::Timer_setting:
        break;
    }
    return 100ms;
}

StartupChain::StartupChain(platform::os::Scheduler &scheduler, StartupSteps &steps, Guard guard)
    : m_scheduler(scheduler)
    , m_steps(steps)
    , m_guard(std::move(guard))
{
}

StartupChain::~StartupChain()
{
    stop();
}

void StartupChain::stop()
{
    m_stopped = true;
    for (auto &task : m_pending) {
        if (task)
            m_scheduler.cancel(*std::exchange(task, std::nullopt));
    }
}

void StartupChain::enable(StartupTimer timer)
{
    if (isEnabled(timer))
        return;
    if (timer == StartupTimer::Timer1)
        m_visitSettled = false; // a new visit step: its visit is not stored yet
    schedule(timer, startupInterval(timer));
}

bool StartupChain::isEnabled(StartupTimer timer) const
{
    return m_pending[slot(timer)].has_value();
}

void StartupChain::schedule(StartupTimer timer, std::chrono::milliseconds delay)
{
    if (m_stopped)
        return;
    m_pending[slot(timer)] = m_scheduler.schedule(delay, [this, timer] { fire(timer); });
}

void StartupChain::fire(StartupTimer timer)
{
    m_pending[slot(timer)].reset(); // a one-shot: switched off before anything else
    m_guard([this, timer] { runStep(timer); });
}

void StartupChain::runStep(StartupTimer timer)
{
    switch (timer) {
    case StartupTimer::recheck:
        if (m_steps.connectAndDetectUser())
            enable(StartupTimer::Timer1);
        return;
    case StartupTimer::Timer1:
        visitStep();
        return;
    case StartupTimer::Timer_start:
        hostSettingsStep();
        return;
    case StartupTimer::Timer_setting:
        m_steps.applyTabSwitches();
        return;
    case StartupTimer::Timer_load:
        recordLoadingStep();
        return;
    }
}

void StartupChain::visitStep()
{
    try {
        m_steps.showConnectionStatus();
        enable(StartupTimer::Timer_start);
        m_steps.setServiceDate();
        // A failed version check is shown and the visit is still read: a web server or a bad
        // row must not keep the ward from its visit.
        m_guard([this] { m_steps.checkVersion(); });
        if (m_stopped)
            return; // an installed update closed the window
        enable(StartupTimer::Timer_setting);
        m_steps.readCurrentVisit();
    } catch (...) {
        visitSettled(); // ended without storing: the record load need not wait any longer
        throw;
    }
    visitSettled();
    m_steps.showPatient();
    if (m_steps.checkUser())
        m_steps.openAlertWindows();
}

void StartupChain::hostSettingsStep()
{
    enable(StartupTimer::Timer_load);
    m_steps.loadHostSettings();
}

void StartupChain::recordLoadingStep()
{
    if (!m_visitSettled) {
        m_recordLoadWaiting = true;
        return;
    }
    m_steps.loadVisitRecords();
}

void StartupChain::visitSettled()
{
    m_visitSettled = true;
    if (std::exchange(m_recordLoadWaiting, false) && !isEnabled(StartupTimer::Timer_load))
        schedule(StartupTimer::Timer_load, 0ms); // the waiting step, due at once
}

} // namespace vintrak
