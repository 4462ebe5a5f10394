// Numbers and amounts in Thai words.
#include "thai/ThaiMoney.h"

#include "vintrak_test/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vintrak;

namespace {

QString text(const char16_t *words)
{
    return QString::fromUtf16(words);
}

} // namespace

TEST(ThaiNumberToText, WritesEachPlaceAndUsesEdOnlyInTheTwoDigitStep)
{
    struct Case {
        quint32 n;
        const char16_t *words;
    };
    const Case cases[] = {
        { 0u, u"" },
        { 1u, u"หนึ่ง" },
        { 9u, u"เก้า" },
        { 10u, u"สิบ" },
        { 11u, u"สิบเอ็ด" },
        { 20u, u"ยี่สิบ" },
        { 21u, u"ยี่สิบเอ็ด" },
        { 99u, u"เก้าสิบเก้า" },
        { 100u, u"หนึ่งร้อย" },
        { 101u, u"หนึ่งร้อยหนึ่ง" },
        { 110u, u"หนึ่งร้อยสิบ" },
        { 111u, u"หนึ่งร้อยสิบเอ็ด" },
        { 1000u, u"หนึ่งพัน" },
        { 1001u, u"หนึ่งพันหนึ่ง" },
        { 10001u, u"หนึ่งหมื่นหนึ่ง" },
        { 100001u, u"หนึ่งแสนหนึ่ง" },
        { 111111u, u"หนึ่งแสนหนึ่งหมื่นหนึ่งพันหนึ่งร้อยสิบเอ็ด" },
        { 1000000u, u"หนึ่งล้าน" },
        { 1000001u, u"หนึ่งล้านหนึ่ง" },
        { 11000000u, u"สิบเอ็ดล้าน" },
        { 21000000u, u"ยี่สิบเอ็ดล้าน" },
        { 101000000u, u"หนึ่งร้อยหนึ่งล้าน" },
        { 4294967295u, u"สี่พันสองร้อยเก้าสิบสี่ล้านเก้าแสนหกหมื่นเจ็ดพันสองร้อยเก้าสิบห้า" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThaiNumberToText(c.n), text(c.words)) << c.n;
}

TEST(ThaiMoneyText, WritesBahtAndSatang)
{
    struct Case {
        const char *name;
        double amount;
        const char16_t *words;
    };
    const Case cases[] = {
        { "1", 1, u"หนึ่งบาท" },
        { "12.50", 12.50, u"สิบสองบาท ห้าสิบสตางค์" },
        { "100.25", 100.25, u"หนึ่งร้อยบาท ยี่สิบห้าสตางค์" },
        { "21", 21, u"ยี่สิบเอ็ดบาท" },
        { "101", 101, u"หนึ่งร้อยหนึ่งบาท" },
        { "1,000,001", 1000001, u"หนึ่งล้านหนึ่งบาท" },
        { "1.5", 1.5, u"หนึ่งบาท ห้าสิบสตางค์" },
        { "exact half of a satang to even, down", 2.125, u"สองบาท สิบสองสตางค์" },
        { "exact half of a satang to even, up", 2.375, u"สองบาท สามสิบแปดสตางค์" },
        { "4294967295.99", 4294967295.99,
            u"สี่พันสองร้อยเก้าสิบสี่ล้านเก้าแสนหกหมื่นเจ็ดพันสองร้อยเก้าสิบห้าบาท เก้าสิบเก้าสตางค์" },
        { "no satang after rounding", 1.004, u"หนึ่งบาท" },
        { "100 satang carry into the baht", 1.996, u"สองบาท" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ThaiMoneyText(c.amount), text(c.words)) << c.name;
        EXPECT_EQ(BahtToThaiText(c.amount), text(c.words)) << c.name;
    }
}

TEST(ThaiMoneyText, IsEmptyOutsideOneBahtToTheLargestAmount)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (double amount : { 0.75, 0.25, 0.0, 0.999, -5.0, -1.5, 4294967296.0, 1e15, kInfinity, -kInfinity,
             std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ(ThaiMoneyText(amount), QString()) << amount;
}
