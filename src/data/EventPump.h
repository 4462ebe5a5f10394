#pragma once

namespace vintrak {

// Lets pending events run (repaints, timers) without user input.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void processPendingEvents() = 0;
};

} // namespace vintrak
