#pragma once

#include "platform/dfm/DfmObject.h"

#include <QString>

namespace vintrak::platform::dfm {

// An indented text of the tree, shaped like the text form but naming each value's
// kind and storage type, for golden tests and for looking at a layout by eye.
QString dumpTree(const DfmObject &object);

} // namespace vintrak::platform::dfm
