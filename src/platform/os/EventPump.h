#pragma once

namespace vintrak::platform::os {

// Lets the event loop catch up in the middle of long work: the screen repaints
// and due timers run nested inside the caller, but user input (keys, clicks)
// stays queued until the work returns to the event loop, so no button can be
// pressed again inside the work it started.
class EventPump {
public:
    virtual ~EventPump() = default;

    virtual void pump();

    // To be called after any event processing that held user input back: the
    // event loop would otherwise not look at the held input again until the
    // window system sends something new.
    static void releaseHeldInput();
};

} // namespace vintrak::platform::os
