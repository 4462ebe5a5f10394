/*
 * Checks integer text conversion. strToInt and strToInt64 read decimal, or hexadecimal after a $,
 * 0x or x prefix. intToHex and int64ToHex write upper-case hexadecimal padded to a least digit
 * count. Failures throw ConvertError, return false in the try forms and give the default in the
 * Def forms.
 */
#include "platform/format/IntText.h"

#include "platform/format/ConvertError.h"
#include "vintrak_test/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vintrak::platform::format;

TEST(StrToInt, ReadsDecimalAndHexadecimal)
{
    struct Case {
        const char *text;
        int expected;
    };
    // Leading spaces and a sign before the prefix are allowed. Decimal must fit the signed range,
    // while hexadecimal may use all 32 bits, so $FFFFFFFF reads as -1 and $80000000 as the
    // minimum.
    const Case cases[] = {
        { "0", 0 },
        { "42", 42 },
        { "  -17", -17 },
        { "+5", 5 },
        { "007", 7 },
        { "$ff", 255 },
        { "$FF", 255 },
        { "0x1A", 26 },
        { "x10", 16 },
        { "-$10", -16 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "$FFFFFFFF", -1 }, // hexadecimal uses every bit
        { "$80000000", -2147483647 - 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(strToInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(StrToInt, RefusesWhatIsNotAnInteger)
{
    // These are refused: trailing spaces, fractions, exponents, trailing letters, a sign or prefix
    // without digits, and anything outside the range.
    for (const char *text : { "", " ", "-", "$", "12 ", "1.5", "1e3", "abc", "12a", "2147483648",
             "-2147483649", "$100000000", "0x", "--1", "99999999999999999999" }) {
        int unused = 0;
        EXPECT_FALSE(tryStrToInt(QString::fromUtf8(text), unused)) << text;
        EXPECT_EQ(strToIntDef(QString::fromUtf8(text), -99), -99) << text;
    }
    try {
        strToInt(QStringLiteral("abc"));
        FAIL();
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
    }
    EXPECT_EQ(strToIntDef(QStringLiteral("12"), -99), 12);
}

TEST(StrToInt, SixtyFourBits)
{
    // The same rules hold over 64 bits, so 9223372036854775808 is one past the range.
    EXPECT_EQ(strToInt64(QStringLiteral("9000000000")), 9'000'000'000);
    EXPECT_EQ(strToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(strToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    EXPECT_EQ(strToInt64Def(QStringLiteral("9223372036854775808"), 3), 3);
    EXPECT_THROW(strToInt64(QStringLiteral("x")), ConvertError);
}

TEST(IntToHex, PadsAndWrapsNegatives)
{
    // The width is only a minimum and never truncates. Negatives show their two's-complement bits,
    // 16 digits once the value needs more than 32 bits, as -9000000000 does.
    EXPECT_EQ(intToHex(255, 4), "00FF");
    EXPECT_EQ(intToHex(0x12345, 2), "12345");
    EXPECT_EQ(intToHex(-1, 0), "FFFFFFFF");
    EXPECT_EQ(intToHex(-9'000'000'000, 0), "FFFFFFFDE78EE600");
    EXPECT_EQ(int64ToHex(-255, 4), "FFFFFFFFFFFFFF01");
    EXPECT_EQ(int64ToHex(255, 4), "00FF");
}
