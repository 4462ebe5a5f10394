// The binary-form reader takes any bytes, resource header or not: it reads them or
// raises FormatError, and never crashes, hangs or reads outside its input.
#include "platform/dfm/DfmReader.h"
#include "platform/dfm/DfmTreeDump.h"

#include <cstddef>
#include <cstdint>

using namespace vintrak::platform::dfm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        dumpTree(readDfmBinary(bytes));
    } catch (const FormatError &) {
    }
    return 0;
}
