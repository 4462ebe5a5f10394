#include "platform/dfm/AnsiText.h"

#include "platform/dfm/FormatError.h"

namespace vintrak::platform::dfm {

QString decodeAnsi(const ini::CodePage &codePage, QByteArrayView bytes, qint64 offset, int line)
{
    try {
        return codePage.decode(bytes);
    } catch (const ini::CodePageError &error) {
        throw FormatError(error.message(), offset, line);
    }
}

} // namespace vintrak::platform::dfm
