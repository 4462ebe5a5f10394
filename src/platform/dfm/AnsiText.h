#pragma once

#include "platform/ini/CodePage.h"

#include <QByteArrayView>
#include <QString>

namespace vintrak::platform::dfm {

// The ANSI bytes of a stream as text. Bytes that are no text in the code page raise
// FormatError at the given place.
QString decodeAnsi(const ini::CodePage &codePage, QByteArrayView bytes, qint64 offset, int line = 0);

} // namespace vintrak::platform::dfm
