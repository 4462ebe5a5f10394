#include "platform/dfm/DfmReader.h"

#include "platform/dfm/DfmBinaryReader.h"
#include "platform/dfm/DfmTextReader.h"

namespace vintrak::platform::dfm {

bool isBinaryDfm(const QByteArray &data)
{
    return data.startsWith("TPF0") || data.startsWith(DfmBinaryReader::kResourceHeaderStart);
}

DfmObject readDfm(const QByteArray &data, const DfmReadOptions &options)
{
    return isBinaryDfm(data) ? readDfmBinary(data, options) : readDfmText(data, options);
}

DfmObject readDfmText(const QByteArray &data, const DfmReadOptions &options)
{
    return DfmTextReader(data, options).read();
}

DfmObject readDfmBinary(const QByteArray &data, const DfmReadOptions &options)
{
    return DfmBinaryReader(data, options).read();
}

std::vector<DfmStreamItem> readDfmItemStream(const QByteArray &data, const DfmReadOptions &options)
{
    return DfmBinaryReader(data, options).readItemStream();
}

QByteArray markedUtf8(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() != text.size())
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

} // namespace vintrak::platform::dfm
