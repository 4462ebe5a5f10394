#include "platform/forms/PictureData.h"

#include <QtEndian>

namespace vintrak::platform::forms {

namespace {

    // The image after a 4-byte little-endian size, or everything when the size does not fit.
    QByteArray sizedImage(QByteArrayView data)
    {
        if (data.size() < 4)
            return {};
        const quint32 size = qFromLittleEndian<quint32>(data.data());
        if (size <= quint32(data.size() - 4))
            return data.sliced(4, size).toByteArray();
        return data.toByteArray();
    }

} // namespace

QImage imageFromPictureData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const int nameLength = quint8(data[0]);
    if (data.size() < 1 + nameLength)
        return {};
    const QByteArray className = data.mid(1, nameLength);
    QByteArrayView rest = QByteArrayView(data).sliced(1 + nameLength);
    const bool sized = className.compare("TBitmap", Qt::CaseInsensitive) == 0
        || className.compare("TJPEGImage", Qt::CaseInsensitive) == 0;
    return QImage::fromData(sized ? QByteArrayView(sizedImage(rest)) : rest);
}

QImage glyphFromBitmapData(const QByteArray &data)
{
    QImage image = QImage::fromData(sizedImage(data));
    if (image.isNull() || image.height() == 0)
        return image;
    const int states = image.width() % image.height() == 0 ? image.width() / image.height() : 1;
    if (states >= 2 && states <= 4)
        image = image.copy(0, 0, image.height(), image.height());
    const QRgb transparent = image.pixel(0, image.height() - 1);
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == transparent)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return image;
}

} // namespace vintrak::platform::forms
