#include "platform/dfm/AnsiText.h"

#include "platform/dfm/FormatError.h"

namespace vintrak::platform::dfm {

namespace {

    bool isAscii(QByteArrayView bytes)
    {
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        }
        return true;
    }

} // namespace

QString decodeAnsi(const ini::CodePage &codePage, QByteArrayView bytes, qint64 offset, int line)
{
    // Nearly every string of a stream is ASCII, and ASCII is the same in every code page.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    try {
        return codePage.decode(bytes);
    } catch (const ini::CodePageError &error) {
        throw FormatError(QString::fromStdString(error.what()), offset, line);
    }
}

} // namespace vintrak::platform::dfm
