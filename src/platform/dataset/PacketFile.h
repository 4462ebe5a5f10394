#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>

namespace vintrak::platform::dataset {

// Loads a packet file in either form (binary or XML, told apart by content).
// Throws DataError when the file cannot be read, PacketFormatError when it is broken.
DataPacket readPacketFile(const QString &path);

// Writes the XML form, replacing the file as a whole. Throws DataError on failure.
void writePacketFile(const QString &path, const DataPacket &packet);

} // namespace vintrak::platform::dataset
