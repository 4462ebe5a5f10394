#pragma once

#include <QString>

namespace vintrak {

// A number in Thai words without blanks; empty for 0.
QString ThaiNumberToText(quint32 n);

// An amount in Thai words: baht, then a blank and the satang when there are any. Amounts below
// 1, above 4294967295.99, infinite or NaN give an empty text.
QString BahtToThaiText(double amount);

// The money text of reports and scripts.
inline QString ThaiMoneyText(double amount)
{
    return BahtToThaiText(amount);
}

} // namespace vintrak
