#pragma once

#include "platform/dataset/Errors.h"

namespace vintrak {

// Database errors and refused values raise the dataset layer's error type, so callers
// catch one type whichever layer refused.
using DataError = platform::dataset::DataError;

} // namespace vintrak
