#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::report {

// A layout that cannot be read or a report that cannot be generated; the text is for the user.
class ReportError : public error::Error {
public:
    using error::Error::Error;
};

} // namespace vintrak::platform::report
