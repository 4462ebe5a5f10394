#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::net {

// A download that did not complete: a refused address, a server error, a broken
// connection, a file that could not be written. The message is meant for the user.
class NetError : public error::Error {
public:
    using Error::Error;
};

} // namespace vintrak::platform::net
