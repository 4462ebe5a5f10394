// Dashed forms and the check digit of 13-digit Thai numbers.
#include "data/PatientRoutines.h"

#include <gtest/gtest.h>

namespace vintrak {
namespace {

    TEST(IdentityTextTest, DashedForms)
    {
        EXPECT_EQ(FormatCID13("1234567890123"), "1-2345-67890-12-3");
        EXPECT_EQ(FormatCode13("1234567890123"), "12-3456-789012-3");
        EXPECT_EQ(FormatCID13("123456789012"), "");
        EXPECT_EQ(FormatCode13("12345678901234"), "");
        EXPECT_EQ(FormatCID13("1-2345-67890-12-3"), "1-2345-67890-12-3");
        // Any 17 characters pass as already dashed, also for the 2-4-6-1 form, whose own
        // dashed text is 16 characters long and so gives an empty text.
        EXPECT_EQ(FormatCode13("12-3456-789012-3"), "");
        EXPECT_EQ(FormatCode13("1-2345-67890-12-3"), "1-2345-67890-12-3");
        EXPECT_EQ(FormatCID13(""), "");
    }

    TEST(IdentityTextTest, CitizenIdCheckDigit)
    {
        const struct {
            const char *text;
            bool valid;
        } cases[] = {
            { "1101700230708", true }, // sum 146, mod 11 = 3, 11 - 3 = 8
            { "1101700230707", false },
            { "3100600123450", true }, // sum 155, mod 11 = 1, 11 - 1 = 10: last digit 0
            { "1234567890121", true }, // sum 352, mod 11 = 0, 11 - 0 = 11: last digit 1
            { "1234567890120", false },
            { "110170023070", false }, // twelve digits
            { "1101700230708-extra", true },
            { "11017002307a8", false },
            { "110170023070x", false },
            { "", false },
        };
        for (const auto &c : cases)
            EXPECT_EQ(IsValidCID13(c.text), c.valid) << c.text;
    }

    TEST(IdentityTextTest, OnlyAsciiDigitsCount)
    {
        // Thai digits are digits to Unicode, but no citizen id is written with them.
        EXPECT_FALSE(IsValidCID13(QString::fromUtf8("๑101700230708")));
        EXPECT_FALSE(IsValidCID13(QString::fromUtf8("110170023070๘")));
        EXPECT_FALSE(IsValidCID13(QString::fromUtf8("１101700230708"))); // full-width one
    }

} // namespace
} // namespace vintrak
