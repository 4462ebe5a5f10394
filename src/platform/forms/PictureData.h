#pragma once

#include <QByteArray>
#include <QImage>

namespace vintrak::platform::forms {

// The image of a stream's Picture.Data: the picture class's name as a short string, for
// bitmaps and JPEG images a 4-byte size, then the image file. A null image when Qt cannot read
// the format (icons and metafiles among them).
QImage imageFromPictureData(const QByteArray &data);

// The image of a button's Glyph.Data: a 4-byte size, then a bitmap file. A glyph as wide as
// two to four times its height holds that many states side by side; only the first is taken.
// The colour of the bottom-left pixel is transparent, as the platform draws glyphs.
QImage glyphFromBitmapData(const QByteArray &data);

} // namespace vintrak::platform::forms
