#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::format {

// A text that does not convert, a value out of range, or a format that does not fit its arguments.
// The message reads as the original platform's did, since scripts may show or compare it.
class ConvertError : public error::Error {
public:
    using Error::Error;
};

} // namespace vintrak::platform::format
