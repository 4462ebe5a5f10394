#pragma once

#include "platform/dataset/DataPacket.h"

#include <QByteArray>

namespace vintrak::platform::dataset {

// Reads a binary packet (.cds, little-endian): a 24-byte header (magic
// 96 19 E0 BD, version, header size, column count, record count, flags,
// metadata size), the field descriptions with their properties, the dataset
// properties, then the rows (a status byte, two bits per field, the values of
// the fields that are neither null nor unchanged). A packet held in a form file
// (a 4-byte length before the magic) is accepted too. Text is in the code page
// of the packet's LCID (packetCodePage). ADT, array, nested and reference
// fields are not supported. Throws PacketFormatError with the byte offset of
// the fault. The layout is spelled out in tests/fixtures/packets/make_packets.py.
DataPacket readPacketBinary(const QByteArray &bytes);

// True when the bytes start like a binary packet (with or without the length).
bool looksLikeBinaryPacket(const QByteArray &bytes);

} // namespace vintrak::platform::dataset
