#pragma once

#include <QString>
#include <QtGlobal>

namespace vintrak::platform::format {

// Leading blanks, a sign and a hexadecimal prefix ($, x, 0x) are allowed; nothing may follow the
// digits. strToInt reads the platform's 32-bit Integer (hexadecimal up to $FFFFFFFF wraps), the
// 64-bit forms Int64. The throwing forms raise ConvertError with the platform's message.
bool tryStrToInt(const QString &text, int &result);
bool tryStrToInt64(const QString &text, qint64 &result);
int strToInt(const QString &text);
qint64 strToInt64(const QString &text);
int strToIntDef(const QString &text, int fallback);
qint64 strToInt64Def(const QString &text, qint64 fallback);

// The bits of an integer read without sign. Script integers are the platform's 32-bit Integer, so
// a negative value in that range is its 32-bit two's complement, and any other its 64-bit one.
quint64 unsignedBits(qint64 value);
// Upper-case hexadecimal digits of unsignedBits(value), at least digits of them.
QString intToHex(qint64 value, int digits);
// The same of all 64 bits, as an Int64 is written: -255 is FFFFFFFFFFFFFF01.
QString int64ToHex(qint64 value, int digits);

} // namespace vintrak::platform::format
