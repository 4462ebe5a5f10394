// The XML packet reader takes any bytes: it reads them or raises PacketFormatError, and
// never crashes or hangs. What it reads, the writer writes, and reading that
// gives back the same packet (the written bytes stay the same).
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vintrak::platform::dataset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    DataPacket packet;
    try {
        packet = readPacketXml(bytes);
    } catch (const PacketFormatError &) {
        return 0;
    }
    try {
        ClientDataset dataset;
        dataset.open(packet);
        dataset.delta();
    } catch (const DataError &) {
        // a change log that does not fit its rows
    }
    QByteArray written;
    try {
        written = writePacketXml(packet);
    } catch (const DataError &) {
        return 0; // a value that XML cannot hold (a control character)
    }
    if (writePacketXml(readPacketXml(written)) != written)
        std::abort();
    return 0;
}
