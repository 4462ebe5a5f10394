/*
 * Cuts the embedded image file out of picture data by skipping the class name and, for two
 * classes, a size prefix.
 */
#include "platform/dfm/PictureData.h"

#include <QtEndian>

namespace vintrak::platform::dfm {

QByteArray sizedFile(QByteArrayView data)
{
    if (data.size() < 4)
        return {};
    const quint32 size = qFromLittleEndian<quint32>(data.data());
    // With a prefix of 5 followed by 5 bytes, those 5 bytes come back; a prefix larger than the
    // rest returns everything, prefix included.
    if (size <= quint32(data.size() - 4))
        return data.sliced(4, size).toByteArray();
    return data.toByteArray();
}

QByteArray pictureFile(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const int nameLength = quint8(data[0]);
    if (data.size() < 1 + nameLength)
        return {};
    const QByteArray className = data.mid(1, nameLength);
    const QByteArrayView rest = QByteArrayView(data).sliced(1 + nameLength);
    const bool sized = className.compare("TBitmap", Qt::CaseInsensitive) == 0
        || className.compare("TJPEGImage", Qt::CaseInsensitive) == 0;
    return sized ? sizedFile(rest) : rest.toByteArray();
}

} // namespace vintrak::platform::dfm
