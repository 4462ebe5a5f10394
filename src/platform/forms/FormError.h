#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::forms {

// A script form that cannot be run: its unit or form file is missing or unreadable, or the
// form names an event method that its unit does not have.
class FormError : public error::Error {
public:
    using Error::Error;
};

} // namespace vintrak::platform::forms
