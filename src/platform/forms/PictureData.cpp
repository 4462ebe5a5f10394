#include "platform/forms/PictureData.h"

#include "platform/dfm/PictureData.h"

namespace vintrak::platform::forms {

QImage imageFromPictureData(const QByteArray &data)
{
    return QImage::fromData(dfm::pictureFile(data));
}

QImage glyphFromBitmapData(const QByteArray &data)
{
    QImage image = QImage::fromData(dfm::sizedFile(data));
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
