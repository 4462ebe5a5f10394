#pragma once

#include <QByteArray>

namespace vintrak::platform::dfm {

// The image file inside a stream's Picture.Data: the picture class's name as a short string, for
// bitmaps and JPEG images a 4-byte size, then the file. Empty when the data is too short.
QByteArray pictureFile(const QByteArray &data);

// The file after a 4-byte little-endian size (a glyph's data), or everything when the size does
// not fit.
QByteArray sizedFile(QByteArrayView data);

} // namespace vintrak::platform::dfm
