#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Thai code page of 8-bit packet text (string and bin.hex Text fields).
namespace vintrak::platform::dataset::cp874 {

QChar toUnicode(uchar byte); // U+FFFD for the few unassigned bytes
QString decode(QByteArrayView bytes);
// Characters 128-255 stand for code-page bytes (as an escape of an 8-bit field reads).
QString decodeByteChars(const QString &text);
// Throws DataError naming the field when a character has no code-page byte.
QByteArray encode(QStringView text, const QString &fieldName);

} // namespace vintrak::platform::dataset::cp874
