#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Delta.h"

#include <QByteArray>

namespace vintrak::platform::dataset {

// The XML packet form: <?xml version="1.0" standalone="yes"?> then
// DATAPACKET Version="2.0" with METADATA (FIELDS, PARAMS) and ROWDATA (ROW).
// Values: a missing attribute is NULL; dates 19800101, times 17:08:45000,
// date-times 20080714T17:08:45000 (milliseconds after the seconds), booleans
// TRUE/FALSE, numbers with '.', memo values (bin.hex Text) as plain text, other
// bin.hex values in Base64. A field name that is no XML name ("count(*)") has
// its odd characters written _xHHHH_ in the rows.
//
// Writing gives UTF-8 text, one ROW per line; reading the written bytes and
// writing them again gives the same bytes. Reading takes a file declared UTF-8
// as strict UTF-8. A file that declares no encoding is UTF-8 when it is valid
// UTF-8, else raw bytes of the packet's code page (packetCodePage of its LCID);
// one of plain ASCII is the escaped form, whose escapes 128-255 in string and
// memo fields stand for bytes of that code page. Throws PacketFormatError on a
// malformed packet; a byte that is no text names its byte offset.
DataPacket readPacketXml(const QByteArray &xml);
QByteArray writePacketXml(const DataPacket &packet);

// A delta as a packet (DATASET_DELTA="1"): an insert is a row of state 4, a
// delete a row of state 2 with the old values, a modify a row of state 1 with
// the old values followed by a row of state 8 with all the new values.
DataPacket deltaToPacket(const Delta &delta);
Delta deltaFromPacket(const DataPacket &packet); // throws PacketFormatError when the rows do not pair up
QByteArray writeDeltaXml(const Delta &delta);
Delta readDeltaXml(const QByteArray &xml);

} // namespace vintrak::platform::dataset
