// The binary packet reader takes any bytes, form-file length or not: it reads them
// or raises PacketFormatError, and never crashes, hangs or reads outside its input.
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketBinary.h"

#include <cstddef>
#include <cstdint>

using namespace vintrak::platform::dataset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ClientDataset dataset;
        dataset.open(readPacketBinary(bytes));
        dataset.delta();
    } catch (const PacketFormatError &) {
    } catch (const DataError &) {
        // a change log that does not fit its rows
    }
    return 0;
}
