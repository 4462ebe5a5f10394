#pragma once

#include "platform/ini/CodePage.h"

#include <QString>

namespace vintrak::platform::dataset {

// The code page of a packet's 8-bit text: the ANSI code page of the locale its
// LCID names ("1046", Portuguese: 1252), else the workstation's, 874.
ini::CodePage packetCodePage(const QString &lcid);

} // namespace vintrak::platform::dataset
