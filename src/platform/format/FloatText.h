#pragma once

#include "platform/format/FormatSettings.h"

#include <QString>

namespace vintrak::platform::format {

enum class FloatFormat { General, Exponent, Fixed, Number, Currency };

// A currency amount: ten-thousandths in 64 bits, exact to its four decimals.
struct CurrencyAmount {
    qint64 tenThousandths = 0;
};

// How the decimal digits of a double are read before they are rounded to the ones shown.
enum class DoubleDigits {
    // FloatToStrF's: the 17 significant digits a double holds, first rounded at 15 where fewer than
    // 14 are shown (2.675 with two decimals gives 2.68; 123456789012.3456 with six gives
    // 123456789012.345600).
    Held,
    // Format's: 21 of its exact binary value, then zeros (2.675 lies just below the half and
    // gives 2.67; 99.95 with 18 decimals is 99.950000000000002842).
    Exact,
};
// FormatFloat's: a double's 17 (123456789012.3456 with six decimals is 123456789012.345600).
constexpr int kFormatFloatDigits = 17;

// Precision is the number of significant digits of General (2 to 17 of a double, to 19 of a
// currency amount) and Exponent (2 to 17), -1 for the most; their digits is the minimum exponent
// length, which General does not have. Fixed, Number and Currency show every integer digit and
// digits decimals (at most 18, 17 for Number; -1 for two), rounded half away from zero from the
// digits the value is read as. An Exponent with no least length leaves a zero exponent out.
QString floatToStrF(double value, FloatFormat form, int precision, int digits,
    const FormatSettings &settings = {}, DoubleDigits read = DoubleDigits::Held);
// The same for a currency amount, from its exact digits: 6159.115 gives 6159.12.
QString floatToStrF(
    CurrencyAmount value, FloatFormat form, int precision, int digits, const FormatSettings &settings = {});
// General with 15 significant digits.
QString floatToStr(double value, const FormatSettings &settings = {});

// Sections for positive; negative; zero values, with 0 # . , E+ E- and quoted text. The value is
// read as its first heldDigits significant digits (at most 18) and rounded from them.
QString formatFloat(const QString &format, double value, const FormatSettings &settings = {},
    int heldDigits = kFormatFloatDigits);
// The same for a currency amount: exact up to 17 significant digits (a trillion with its four
// decimals); beyond, the platform's formatting reads only 17 of them.
QString formatFloat(const QString &format, CurrencyAmount value, const FormatSettings &settings = {});

// Blanks around the number are allowed; the decimal separator is the settings' one; no thousand
// separators. The throwing form raises ConvertError with the platform's message.
bool tryStrToFloat(const QString &text, double &result, const FormatSettings &settings = {});
double strToFloat(const QString &text, const FormatSettings &settings = {});
double strToFloatDef(const QString &text, double fallback, const FormatSettings &settings = {});
// StrToCurr: the same grammar, read in extended precision and rounded to the nearest
// ten-thousandth (halves to even), as the platform reads a currency text; outside Currency's
// range the text is refused. The throwing form raises ConvertError as strToFloat does.
bool tryStrToCurr(const QString &text, CurrencyAmount &result, const FormatSettings &settings = {});
CurrencyAmount strToCurr(const QString &text, const FormatSettings &settings = {});

} // namespace vintrak::platform::format
