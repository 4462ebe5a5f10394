// Images streamed inside forms: a picture's data behind its class name, a button's glyph.
#include "platform/forms/PictureData.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vintrak::platform::forms;

namespace {

// Encodes the image as a complete BMP file in memory, through a QBuffer that writes into the
// returned array.
QByteArray bitmapFile(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Prefixes the file with its length as a 4-byte little-endian unsigned count, which the TBitmap
// case and the glyph reader expect.
QByteArray sized(const QByteArray &file)
{
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(quint32(file.size()), size.data());
    return size + file;
}

// Lays out picture data as a single length byte, the class name, then the body.
QByteArray pictureData(const QByteArray &className, const QByteArray &body)
{
    return char(className.size()) + className + body;
}

TEST(PictureData, PicturesAreReadBehindTheirClassName)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray file = bitmapFile(image);
    EXPECT_EQ(imageFromPictureData(pictureData("TBitmap", sized(file))).size(), QSize(6, 4));
    // The reader takes this body without a size prefix, and it also accepts a BMP file stored
    // under this class name.
    EXPECT_EQ(imageFromPictureData(pictureData("TPngImage", file)).size(), QSize(6, 4)) << "no size in front";
    EXPECT_TRUE(imageFromPictureData(pictureData("TMetafile", "not an image")).isNull());
    // The length byte 0x30 announces 48 name bytes but only 7 follow, so the reader must give a
    // null image instead of reading past the end.
    EXPECT_TRUE(imageFromPictureData("\x30TBitmap").isNull()) << "a name longer than the data";
}

TEST(PictureData, AGlyphKeepsItsFirstStateAndDropsItsBackground)
{
    QImage states(32, 16, QImage::Format_RGB32); // an up and a disabled state side by side
    states.fill(Qt::magenta);
    states.setPixel(5, 5, qRgb(0, 0, 0));
    states.setPixel(20, 5, qRgb(0, 255, 0));
    const QImage glyph = glyphFromBitmapData(sized(bitmapFile(states)));
    // A bitmap twice as wide as it is high keeps only its left 16x16 square. The green pixel at
    // x=20 belongs to the dropped second state.
    ASSERT_EQ(glyph.size(), QSize(16, 16));
    // Both the corner at (0,15) and the magenta fill at (8,8) come back fully transparent, while
    // the black pixel keeps full alpha.
    EXPECT_EQ(qAlpha(glyph.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(glyph.pixel(8, 8)), 0);
    EXPECT_EQ(glyph.pixel(5, 5), qRgba(0, 0, 0, 255));

    QImage wide(80, 16, QImage::Format_RGB32); // five times as wide: no states
    wide.fill(Qt::white);
    // At five times the height, the bitmap is not split into states and comes back whole.
    EXPECT_EQ(glyphFromBitmapData(sized(bitmapFile(wide))).size(), QSize(80, 16));
}

} // namespace
