#pragma once

#include "platform/pascal/Value.h"

#include <QString>

namespace vintrak::platform::format {
struct FormatSettings;
}

namespace vintrak::platform::pascal {

// The text that Write, WriteLn and Str give a value, with an optional width (-1: none) and, for
// reals, an optional number of decimals (-1: none). Reals without decimals are written in
// scientific form ( 1.5000000000000000E+000); texts, numbers and TRUE/FALSE are right-justified
// in the width and never cut.
QString writeText(const Value &value, int width, int precision, const format::FormatSettings &settings);

} // namespace vintrak::platform::pascal
