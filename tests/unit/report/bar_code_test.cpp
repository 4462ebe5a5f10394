// Bar code patterns: every character's width and the check character.
#include "platform/report/BarCode.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace vintrak::platform::report;

namespace {

TEST(BarCodeTest, Code39CharactersAreNineElementsWithThreeWide)
{
    const BarPattern pattern = encodeCode39(QStringLiteral("a1-$"));
    // Start, four characters, stop: six characters of nine elements and five gaps.
    ASSERT_EQ(pattern.modules.size(), 6 * 9 + 5);
    for (int c = 0; c < 6; ++c) {
        const auto begin = pattern.modules.begin() + c * 10;
        EXPECT_EQ(std::count(begin, begin + 9, 3), 3) << "character " << c;
    }
    EXPECT_TRUE(encodeCode39(QStringLiteral("a*b")).modules.isEmpty());
    EXPECT_TRUE(encodeCode39(QStringLiteral("ก")).modules.isEmpty());
}

TEST(BarCodeTest, Code128CarriesItsCheckCharacter)
{
    // Start B, "PJJ123C", check, stop: each symbol 11 modules, the stop 13.
    const BarPattern pattern = encodeCode128(QStringLiteral("PJJ123C"));
    EXPECT_EQ(std::accumulate(pattern.modules.begin(), pattern.modules.end(), 0), 11 * 9 + 13);
    // (104 + 48*1 + 42*2 + 42*3 + 17*4 + 18*5 + 19*6 + 35*7) mod 103 = 55, whose pattern is 311321.
    const QList<int> check = pattern.modules.mid(pattern.modules.size() - 7 - 6, 6);
    EXPECT_EQ(check, (QList<int> { 3, 1, 1, 3, 2, 1 }));
    EXPECT_TRUE(encodeCode128(QStringLiteral("é")).modules.isEmpty());
}

} // namespace
