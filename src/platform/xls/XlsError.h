#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::xls {

// A sheet that a workbook cannot hold, or a file that cannot be written; the text is for the user.
class XlsError : public error::Error {
public:
    using error::Error::Error;
};

} // namespace vintrak::platform::xls
