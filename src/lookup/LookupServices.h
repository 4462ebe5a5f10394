#pragma once

namespace vintrak {

class TYarvDM;

namespace platform::os {
    class KeyboardLayouts;
    class Scheduler;
} // namespace platform::os

// What the lookup windows need: the data module, the scheduler of their timers and the
// keyboard layouts that the finders switch to Thai.
struct LookupServices {
    TYarvDM &dm;
    platform::os::Scheduler &scheduler;
    platform::os::KeyboardLayouts &keyboardLayouts;
};

} // namespace vintrak
