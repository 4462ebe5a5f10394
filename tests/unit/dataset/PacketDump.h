#pragma once

#include "platform/dataset/DataPacket.h"

#include <QString>

namespace vintrak::test {

// A packet as text, one line per field, parameter, change log and row, each
// value with the type it is held in: the form of the .expected fixture files
// (tests/fixtures/packets/make_packets.py writes the same form).
QString dumpPacket(const platform::dataset::DataPacket &packet);
QString dumpValue(const QVariant &value);

} // namespace vintrak::test
