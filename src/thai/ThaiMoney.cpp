#include "thai/ThaiMoney.h"

#include <QStringView>

#include <cmath>

namespace vintrak {

namespace {

    // Words of the digits 1 to 9 and of the tens 10 to 90, indexed by the digit.
    constexpr QStringView kUnitWords[]
        = { u"", u"หนึ่ง", u"สอง", u"สาม", u"สี่", u"ห้า", u"หก", u"เจ็ด", u"แปด", u"เก้า" };
    constexpr QStringView kTenWords[]
        = { u"", u"สิบ", u"ยี่สิบ", u"สามสิบ", u"สี่สิบ", u"ห้าสิบ", u"หกสิบ", u"เจ็ดสิบ", u"แปดสิบ", u"เก้าสิบ" };
    // The ones digit of a two-digit number above 10.
    constexpr QStringView kOneAfterTens = u"เอ็ด";

    // Place words from the largest place below a million down.
    struct Place {
        quint32 value;
        QStringView word;
    };
    constexpr Place kPlaces[] = {
        { 100'000, u"แสน" },
        { 10'000, u"หมื่น" },
        { 1'000, u"พัน" },
        { 100, u"ร้อย" },
    };
    constexpr quint32 kMillion = 1'000'000;
    constexpr QStringView kMillionWord = u"ล้าน";

    constexpr QStringView kBaht = u"บาท";
    constexpr QStringView kSatang = u"สตางค์";
    constexpr double kLargestAmount = 4294967295.99;

    // Nearest integer, an exact half going to the even neighbour.
    double roundHalfEven(double value)
    {
        if (std::abs(value - std::trunc(value)) == 0.5)
            return 2.0 * std::round(value / 2.0);
        return std::round(value);
    }

} // namespace

QString ThaiNumberToText(quint32 n)
{
    if (n >= kMillion)
        return ThaiNumberToText(n / kMillion) + kMillionWord.toString() + ThaiNumberToText(n % kMillion);
    for (const Place &place : kPlaces) {
        if (n >= place.value)
            return kUnitWords[n / place.value].toString() + place.word.toString()
                + ThaiNumberToText(n % place.value);
    }
    if (n >= 10) {
        const quint32 ones = n % 10;
        return kTenWords[n / 10].toString() + (ones == 1 ? kOneAfterTens : kUnitWords[ones]).toString();
    }
    return kUnitWords[n].toString();
}

QString BahtToThaiText(double amount)
{
    if (std::isnan(amount) || amount < 1 || amount > kLargestAmount)
        return {};
    // Satang that round to none are left out and a hundred carry into the baht (1.004, 1.996).
    const double wholeBaht = std::trunc(amount);
    auto baht = static_cast<quint32>(wholeBaht);
    auto satang = static_cast<quint32>(roundHalfEven((amount - wholeBaht) * 100));
    if (satang == 100) {
        ++baht;
        satang = 0;
    }
    QString words = ThaiNumberToText(baht) + kBaht.toString();
    if (satang > 0)
        words += u' ' + ThaiNumberToText(satang) + kSatang.toString();
    return words;
}

} // namespace vintrak
