#pragma once

#include "platform/os/Scheduler.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace vintrak {

// The one-shot timers of the main window's start-up, by their names in the window.
enum class StartupTimer { recheck, Timer1, Timer_start, Timer_setting, Timer_load };

std::chrono::milliseconds startupInterval(StartupTimer timer);

// The work of the start-up steps. The chain decides when each part runs and what it
// enables in between; an exception ends the part's step.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;

    // First step (recheck): options and settings files, connection, user detection.
    // False when the program is ending for want of a settings file.
    virtual bool connectAndDetectUser() = 0;

    // The visit step (Timer1), in its order.
    virtual void showConnectionStatus() = 0;
    virtual void setServiceDate() = 0;
    // May end the program by closing the window (stop): the visit step ends there. Its
    // errors are shown and the visit step goes on.
    virtual void checkVersion() = 0;
    // Stores the current visit number, hn and an.
    virtual void readCurrentVisit() = 0;
    virtual void showPatient() = 0;
    // Tells the user when no Zenvir user was found; false then, and the step ends here.
    virtual bool checkUser() = 0;
    // The alert windows that the option boxes ask for, one after the other.
    virtual void openAlertWindows() = 0;

    virtual void loadHostSettings() = 0; // Timer_start
    virtual void applyTabSwitches() = 0; // Timer_setting
    virtual void loadVisitRecords() = 0; // Timer_load
};

// Runs the start-up as one-shot timers on a scheduler. Each step switches its timer off
// first and enables the next ones at fixed points, so the order is one of enabling, not of
// completion: a step whose timer falls due while another pumps events runs inside it.
// The one dependency on a later-enabled step is kept by waiting: the record-loading step
// does not run before the visit step of this start has stored the visit (or ended without).
class StartupChain {
public:
    // Runs one step and shows what it threw; nothing may escape it.
    using Guard = std::function<void(const std::function<void()> &step)>;

    StartupChain(platform::os::Scheduler &scheduler, StartupSteps &steps, Guard guard);
    // Pending timers die with the chain (the window closed before they ran).
    ~StartupChain();
    StartupChain(const StartupChain &) = delete;
    StartupChain &operator=(const StartupChain &) = delete;

    // The first showing of the window.
    void start() { enable(StartupTimer::recheck); }
    // Enabling a timer that is already enabled leaves its due time as it is. Timer1 again
    // after a login reruns the visit step and what it enables; Timer_setting again after the
    // switch dialog re-applies the switches.
    void enable(StartupTimer timer);
    bool isEnabled(StartupTimer timer) const;
    // The window closed: the program is ending and no further step may run. Safe inside a step.
    void stop();
    bool isStopped() const { return m_stopped; }

private:
    void schedule(StartupTimer timer, std::chrono::milliseconds delay);
    void fire(StartupTimer timer);
    void runStep(StartupTimer timer);
    void visitStep();
    void hostSettingsStep();
    void recordLoadingStep();
    void visitSettled();

    platform::os::Scheduler &m_scheduler;
    StartupSteps &m_steps;
    Guard m_guard;
    std::array<std::optional<platform::os::Scheduler::TaskId>, 5> m_pending;
    bool m_stopped = false;
    bool m_visitSettled = false;
    bool m_recordLoadWaiting = false;
};

} // namespace vintrak
