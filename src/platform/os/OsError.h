#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::os {

// A fact about the workstation that could not be found or made safe (the work
// folder, the computer name); the message is meant for the user.
class OsError : public error::Error {
public:
    using Error::Error;
};

} // namespace vintrak::platform::os
