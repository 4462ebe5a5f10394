/*
 * Checks conversion between doubles and text. floatToStr gives a general form of 15 significant
 * digits. floatToStrF chooses among the general, exponent, fixed, number and currency forms.
 * formatFloat follows a picture of placeholders with up to three sections, and strToFloat parses
 * using the settings' decimal separator. Separators and currency text come from FormatSettings,
 * and parse failures throw ConvertError or return false in the try form.
 */
#include "platform/format/FloatText.h"

#include "platform/format/ConvertError.h"
#include "vintrak_test/QtPrinters.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vintrak::platform::format;

namespace {

struct FormatFloatCase {
    const char *format;
    double value;
    const char *expected;
};

void expectFormatFloat(std::initializer_list<FormatFloatCase> cases)
{
    for (const FormatFloatCase &c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), c.expected)
            << c.format << " " << c.value;
}

} // namespace

TEST(FloatToStr, FifteenSignificantDigits)
{
    struct Case {
        double value;
        const char *expected;
    };
    // Values are rounded to 15 significant digits and lose trailing zeros, which turns 0.1 + 0.2
    // into 0.3 and 9.9999999999999995 into 10. Plain notation holds up to 15 integer digits and
    // down to 0.00001. Beyond those, 1E15 and 1E-6 use an exponent with no plus sign or padding.
    const Case cases[] = {
        { 0, "0" },
        { 1, "1" },
        { -2.5, "-2.5" },
        { 1.0 / 3, "0.333333333333333" },
        { 2.0 / 3, "0.666666666666667" },
        { 0.1 + 0.2, "0.3" },
        { 100, "100" },
        { 123456789012345.0, "123456789012345" },
        { 1e15, "1E15" },
        { 1234567890123456789.0, "1.23456789012346E18" },
        { 0.0001, "0.0001" },
        { 0.00001, "0.00001" },
        { 0.000001, "1E-6" },
        { -1.5e-10, "-1.5E-10" },
        { 9.9999999999999995, "10" },
        { std::numeric_limits<double>::infinity(), "INF" },
        { -std::numeric_limits<double>::infinity(), "-INF" },
        { std::nan(""), "NAN" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(floatToStr(c.value), c.expected) << c.value;
    // Only the decimal separator follows the settings here.
    FormatSettings comma;
    comma.decimalSeparator = u',';
    EXPECT_EQ(floatToStr(-2.5, comma), "-2,5");
}

TEST(FloatToStrF, EachForm)
{
    struct Case {
        double value;
        FloatFormat form;
        int precision, digits;
        const char *expected;
    };
    // General ignores digits. Exponent uses precision as significant digits and digits as the
    // least exponent width, with the sign always shown. Fixed, Number and Currency use digits as
    // decimals and ignore precision. Halves round away from zero, and 2.675 first becomes
    // 2.67500000000000 at 15 digits, so it gives 2.68. A negative value that rounds to zero loses
    // its sign, and negative currency goes in parentheses.
    const Case cases[] = {
        { 1234.5678, FloatFormat::General, 3, 0, "1.23E3" },
        { 1234.5678, FloatFormat::General, 15, 0, "1234.5678" },
        { 1e-7, FloatFormat::General, 15, 3, "1E-7" }, // General gives its exponent no least length
        { 1234.5678, FloatFormat::Exponent, 4, 2, "1.235E+03" },
        { -0.000123, FloatFormat::Exponent, 3, 0, "-1.23E-4" },
        { 0, FloatFormat::Exponent, 4, 2, "0.000E+00" },
        { 1234.5678, FloatFormat::Fixed, 15, 1, "1234.6" },
        { 1234.5678, FloatFormat::Fixed, 15, 0, "1235" },
        { 0.5, FloatFormat::Fixed, 15, 0, "1" }, // halves round away from zero
        { -0.5, FloatFormat::Fixed, 15, 0, "-1" },
        { 2.5, FloatFormat::Fixed, 15, 0, "3" },
        { 0.125, FloatFormat::Fixed, 15, 2, "0.13" },
        { 1.23456789, FloatFormat::Fixed, 3, 5, "1.23457" }, // the precision cuts no digit of these forms
        { 2.675, FloatFormat::Fixed, 15, 2, "2.68" }, // rounded at the double's 15 digits first
        { -0.001, FloatFormat::Fixed, 15, 2, "0.00" }, // no sign on a rounded zero
        { 123456789, FloatFormat::Fixed, 5, 2, "123456789.00" },
        { 0.15, FloatFormat::Number, 15, 1, "0.2" },
        { 1234567.891, FloatFormat::Number, 15, 2, "1,234,567.89" },
        { -1234.5, FloatFormat::Number, 15, 0, "-1,235" },
        { 999.999, FloatFormat::Number, 15, 2, "1,000.00" },
        { 0.25, FloatFormat::Number, 15, 3, "0.250" },
        { 1234.5, FloatFormat::Currency, 15, 2, "$1,234.50" },
        { -1234.5, FloatFormat::Currency, 15, 2, "($1,234.50)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(floatToStrF(c.value, c.form, c.precision, c.digits), c.expected)
            << c.value << " " << c.expected;
}

TEST(FloatToStrF, UsesTheSettingsSeparatorsAndCurrency)
{
    // As the expectations show, these two codes put the currency string after the amount with a
    // space, and negatives get a leading minus.
    FormatSettings european;
    european.decimalSeparator = u',';
    european.thousandSeparator = u'.';
    european.currencyString = QStringLiteral("EUR");
    european.currencyFormat = 3;
    european.negCurrFormat = 8;
    EXPECT_EQ(floatToStrF(1234567.5, FloatFormat::Number, 15, 2, european), "1.234.567,50");
    EXPECT_EQ(floatToStrF(1234.5, FloatFormat::Currency, 15, 2, european), "1.234,50 EUR");
    EXPECT_EQ(floatToStrF(-1234.5, FloatFormat::Currency, 15, 2, european), "-1.234,50 EUR");
}

TEST(FormatFloat, Placeholders)
{
    // Unlike floatToStrF, formatFloat rounds the stored double directly, so 1.005 and 2.675, both
    // stored just below, round down, while the exact half 0.125 rounds up. 0 forces a digit and #
    // adds one only when needed, and a 0 after # among the decimals forces digits up to it. A
    // comma in the integer part turns on grouping. Extra integer digits go before the first
    // placeholder, so 00-00 shows 123456 as 1234-56. A value that rounds to zero keeps its minus
    // here.
    expectFormatFloat({
        { "0.00", 3.14159, "3.14" },
        { "0.00", 1.005, "1.00" }, // the double just below 1.005
        { "0.00", 2.675, "2.67" },
        { "0.00", 0.125, "0.13" },
        { "0.00", -0.001, "-0.00" },
        { "#,##0.00", 1234567.891, "1,234,567.89" },
        { "#,##0", -1234, "-1,234" },
        { "#,##0", 5, "5" },
        { "0,000.0", 12, "0,012.0" },
        { "#.##", 0.5, ".5" },
        { "0.##", 1, "1" },
        { "0.#0", 0.5, "0.50" },
        { "00.0#", 3.14159, "03.14" },
        { "#0#", 5, "05" },
        { "#", 0, "" },
        { "0", 0.5, "1" },
        { "0", -0.4, "-0" },
        { "00-00", 123456, "1234-56" },
        { "x#y#z.#w", 1234.5, "x123y4z.5w" },
        { ".00", 12.5, "12.50" },
        { "000", 7, "007" },
        { "0.0", 1e20, "1E20" }, // past 18 integer digits the general form takes over
        { "", 1.0 / 3, "0.333333333333333" },
    });
}

TEST(FormatFloat, ScientificSections)
{
    // E+ always shows the exponent's sign and E- shows only a minus, and the zeros after either
    // set the least exponent width. The integer placeholders set how many digits precede the
    // point, so ##0 shows 1234 as 123.40E+1. Rounding 9.6 to one digit carries into the exponent.
    expectFormatFloat({
        { "0.###E+00", 12345.678, "1.235E+04" },
        { "0.00E+00", 0, "0.00E+00" },
        { "0.00E-00", 0.000123, "1.23E-04" },
        { "0.00E-00", 12300, "1.23E04" },
        { "##0.00E+0", 1234, "123.40E+1" },
        { "0.0e+000", -98765, "-9.9e+004" },
        { "0E+0", 9.6, "1E+1" },
    });
}

TEST(FormatFloat, SectionsAndLiterals)
{
    // The sections are positive;negative;zero, chosen by the value before rounding, and the
    // negative section adds no minus of its own. An empty negative or zero section falls back to
    // the first section, with a minus for negatives. An empty first section gives the general
    // form. Quoted text is copied with its semicolons and placeholders, and a minus goes before
    // leading literals.
    expectFormatFloat({
        { "0.00;(0.00)", -5, "(5.00)" },
        { "0.00;(0.00)", 5, "5.00" },
        { "0.00;(0.00)", -0.001, "(0.00)" },
        { "0;-0;\"zero\"", 0, "zero" },
        { "0;-0;\"zero\"", 0.001, "0" }, // the section follows the value, not its rounded text
        { "0.0;;zero", 0, "zero" },
        { "0.0;;zero", -3, "-3.0" }, // an empty negative section falls back to the first
        { "0.0;neg;", 0, "0.0" },
        { ";x", 2.5, "2.5" },
        { "\"$\"0.00", -5, "-$5.00" },
        { "'Total: '#,##0.00' THB'", 1500, "Total: 1,500.00 THB" },
        { "0.00 'a;b'", 2, "2.00 a;b" },
        { "'#0.0'0", 3, "#0.03" },
    });
    FormatSettings thaiStyle;
    thaiStyle.decimalSeparator = u',';
    thaiStyle.thousandSeparator = u' ';
    // Any character can serve as the thousand separator, here a space.
    EXPECT_EQ(formatFloat(QStringLiteral("#,##0.00"), 1234567.891, thaiStyle), "1 234 567,89");
}

TEST(StrToFloat, ReadsThePlatformGrammar)
{
    struct Case {
        const char *text;
        double expected;
    };
    // Surrounding spaces, a sign, a point with digits on only one side, an exponent and leading
    // zeros are accepted.
    const Case cases[] = {
        { "1.5", 1.5 },
        { " -2.25 ", -2.25 },
        { "+3", 3 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "1e3", 1000 },
        { "1.5E-2", 0.015 },
        { "007", 7 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(strToFloat(QString::fromUtf8(c.text)), c.expected) << c.text;
    // These are refused: blank text, a second point, a comma under default settings, an exponent
    // without digits, doubled signs, inner spaces, overflow and hexadecimal.
    for (const char *text :
        { "", " ", "1.2.3", "1,5", "abc", "1e", "1e+", "--1", ".", "1 2", "1e999", "0x10" }) {
        double unused = 0;
        EXPECT_FALSE(tryStrToFloat(QString::fromUtf8(text), unused)) << text;
    }
    FormatSettings comma;
    comma.decimalSeparator = u',';
    EXPECT_DOUBLE_EQ(strToFloat(QStringLiteral("1,5"), comma), 1.5);
    double unused = 0;
    // Once the comma is the decimal separator, a point is refused.
    EXPECT_FALSE(tryStrToFloat(QStringLiteral("1.5"), unused, comma));
    try {
        strToFloat(QStringLiteral("1.2.3"));
        FAIL();
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "'1.2.3' is not a valid floating point value");
    }
    // strToFloatDef returns the given default instead of throwing.
    EXPECT_DOUBLE_EQ(strToFloatDef(QStringLiteral("x"), -1), -1);
}
