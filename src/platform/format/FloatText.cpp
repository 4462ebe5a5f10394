/*
 * Converts doubles and currency amounts to text in several platform styles, and parses such text
 * back. Every value first becomes a Decimal, meaning a sign, significant digits and an exponent. A
 * double's Decimal comes from its binary value through snprintf, and a currency's from its
 * integer; rounded then trims the digits half away from zero. All floatToStrF forms go through
 * floatText, which asks a ReadDigits callback for the digits to round, so the Held and Exact
 * readings differ only in that callback. formatFloat picks a format section by sign and zero,
 * scans its placeholders into a SectionLayout and renders the rounded digits onto them, falling
 * back to General text. The parsers check the grammar in plainNumber, respell the number for the C
 * locale and convert it with QLocale or from_chars.
 */
#include "platform/format/FloatText.h"

#include "platform/format/ConvertError.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace vintrak::platform::format {

namespace {

    // The cap on Fixed and Currency decimals and on formatFloat's heldDigits, and exactDecimal's
    // default digit count; a fixed formatFloat value with more integer digits than this falls back
    // to General text.
    constexpr int kMaxPrecision = 18;
    // Both the most significant digits General shows of a double and the digit count floatText
    // reads first to learn a value's exponent.
    constexpr int kDoubleDigits = 17;
    // The most significant digits Exponent shows, whether the value is a double or a currency
    // amount.
    constexpr int kExponentDigits = 17;
    // General's most significant digits for a currency amount, which shownPrecision uses in place
    // of a double's 17.
    constexpr int kCurrencyDigits = 19;
    // A decimals bound so large that toDecimal is limited by precision alone.
    constexpr int kUnlimitedDecimals = 9999;
    // The significant digits formatFloat reads of a currency amount's extended-precision value.
    constexpr int kCurrencyFormatDigits = 17;
    // Number's cap on decimals, one below the cap for Fixed and Currency.
    constexpr int kMaxNumberDecimals = 17;
    // FloatToStrF shows a double's 17 significant digits where it shows 14 or more of them, and
    // rounds them at 15 first where it shows fewer.
    constexpr int kManyShownDigits = 14;
    constexpr int kFewShownDigits = 15;

    // A value as decimal digits: 0.digits times ten to the exponent. Zero has no digits.
    struct Decimal {
        bool negative = false;
        QByteArray digits; // no trailing zeros
        // Example: 12.5 is digits "125" with exponent 2, and 0.05 is digits "5" with exponent -1.
        int exponent = 0;

        // A rounding that drops every digit therefore yields zero, whatever exponent is left
        // behind.
        bool isZero() const { return digits.isEmpty(); }
        char digitAt(qsizetype index) const
        {
            // Places before the first digit or past the last read as '0', so callers can pad
            // integer parts and decimals without bounds checks.
            return index >= 0 && index < digits.size() ? digits[index] : '0';
        }
    };

    // The most significant digits that Format's fixed forms show of a double; the rest are zeros.
    constexpr int kFormatDigits = 21;

    // The value as its first digits decimal digits, rounded once from its exact binary value.
    Decimal exactDecimal(double value, int digits = kMaxPrecision)
    {
        Decimal result;
        result.negative = value < 0;
        if (value == 0)
            return result;
        char text[64];
        // "%.*e" with digits - 1 decimals yields exactly digits significant digits, rounded by the
        // C library from the exact binary value.
        std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(value));
        const char *exponentMark = std::strchr(text, 'e');
        // The first digit and the digits after "d." form the digit string; any zeros at its end
        // are dropped later by rounded.
        result.digits = QByteArray(text, 1) + QByteArray(text + 2, exponentMark - text - 2);
        // C's exponent is for the d.ddd form, and one more gives the 0.ddd form: 2.5e+00 becomes
        // exponent 1.
        result.exponent = std::atoi(exponentMark + 1) + 1;
        return result;
    }

    // Rounds half away from zero to keep significant digits; trailing zeros go.
    Decimal rounded(Decimal d, int keep)
    {
        QByteArray &digits = d.digits;
        // A negative keep means the first digit lies more than one place below the last one kept:
        // 0.001 with one decimal gives exponent -2 and keep -1, so the value becomes zero.
        if (keep < 0) {
            digits.clear();
            return d;
        }
        // Only the first dropped digit decides, and the sign is held apart, so ties go away from
        // zero. For 0.05 with one decimal, keep is 0 and its '5' rounds up.
        const bool roundUp = keep < digits.size() && digits[keep] >= '5';
        digits.truncate(keep);
        if (roundUp) {
            qsizetype i = keep - 1;
            // A run of 9s carries into zeros.
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            // A carry past the first digit adds a digit: "999" kept to 2 becomes "100" with
            // exponent 4, which is 1000.
            if (i < 0) {
                digits.prepend('1');
                ++d.exponent;
            } else {
                ++digits[i];
            }
        }
        // Keeps the Decimal rule that digits never end in zero.
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        return d;
    }

    // A currency amount's digits, all of them exact.
    Decimal currencyDecimal(qint64 tenThousandths)
    {
        Decimal result;
        result.negative = tenThousandths < 0;
        // Negating in unsigned arithmetic gives even the smallest qint64 a magnitude.
        const quint64 magnitude = result.negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
        if (magnitude == 0)
            return result;
        QByteArray digits = QByteArray::number(magnitude);
        // Four of the digits are decimals: 12345 gives exponent 1, which is 1.2345, and 5 gives
        // exponent -3, which is 0.0005.
        result.exponent = int(digits.size()) - 4;
        while (digits.endsWith('0'))
            digits.chop(1);
        result.digits = digits;
        return result;
    }

    // At most precision significant digits and at most decimals digits after the point.
    Decimal toDecimal(const Decimal &exact, int precision, int decimals)
    {
        // exponent + decimals counts the significant digits up to the last allowed decimal, and
        // the smaller bound wins: 123.456 with precision 5 and 2 decimals keeps min(5, 5) digits,
        // giving 123.46.
        return rounded(exact, std::min(precision, exact.exponent + decimals));
    }

    // Pads with zeros on the left; a longer number is never cut.
    QString paddedNumber(int value, int minDigits)
    {
        return QString::number(value).rightJustified(minDigits, u'0');
    }

    // An exponent, where there is one, has no least length and no plus sign.
    QString generalText(const Decimal &d, int precision, const FormatSettings &settings)
    {
        // Zero is written as "0", with no sign.
        if (d.isZero())
            return QStringLiteral("0");
        QString out = d.negative ? QStringLiteral("-") : QString();
        const QString digits = QString::fromLatin1(d.digits);
        // The scientific form is used when there are more integer digits than precision, or when
        // the value is below 1e-5. For example, 0.00001 has exponent -4 and is written "0.00001",
        // while 0.000001 has exponent -5 and is written "1E-6".
        if (d.exponent > precision || d.exponent < -4) {
            out += digits[0];
            if (digits.size() > 1)
                out += settings.decimalSeparator + digits.mid(1);
            // The shown exponent is for the d.ddd form: 1234567 at precision 3 is "123" with
            // exponent 7, giving 1.23E6.
            const int shown = d.exponent - 1;
            out += u'E';
            if (shown < 0)
                out += u'-';
            out += QString::number(std::abs(shown));
        } else if (d.exponent <= 0) {
            // Below one, -exponent zeros follow the point: 0.0012 has exponent -2, giving 0.0012.
            out += u'0' + QString(settings.decimalSeparator) + QString(-d.exponent, u'0') + digits;
        } else {
            // Zeros fill the integer digits past the significant ones: "12" with exponent 4 gives
            // 1200.
            out += digits.left(d.exponent).leftJustified(d.exponent, u'0');
            if (digits.size() > d.exponent)
                out += settings.decimalSeparator + digits.mid(d.exponent);
        }
        return out;
    }

    QString exponentText(const Decimal &d, int precision, int exponentDigits, const FormatSettings &settings)
    {
        QString out = d.negative ? QStringLiteral("-") : QString();
        // The mantissa is padded to precision digits, so Exponent always shows that many and zero
        // shows all zeros. For example, 1234.5 at precision 4 with 2 exponent digits gives
        // 1.235E+03.
        const QString mantissa = QString::fromLatin1(d.digits).leftJustified(precision, u'0');
        out += mantissa[0];
        if (precision > 1)
            out += settings.decimalSeparator + mantissa.mid(1);
        // Zero's exponent counts as 0.
        const int shown = d.isZero() ? 0 : d.exponent - 1;
        // With no least exponent length, a zero exponent is left out: 5 is 5.000.
        if (shown == 0 && exponentDigits == 0)
            return out;
        out += u'E';
        // The sign is always written once an exponent is shown.
        out += shown < 0 ? u'-' : u'+';
        out += paddedNumber(std::abs(shown), exponentDigits);
        return out;
    }

    QString groupThousands(const QString &integerDigits, QChar separator)
    {
        QString out;
        for (qsizetype i = 0; i < integerDigits.size(); ++i) {
            // A separator goes before each digit that starts a group of three counted from the
            // right: "1234567" gives "1,234,567".
            if (i > 0 && (integerDigits.size() - i) % 3 == 0)
                out += separator;
            out += integerDigits[i];
        }
        return out;
    }

    // Unsigned fixed-point text of d with the given number of decimals.
    QString fixedDigits(const Decimal &d, int decimals, bool grouped, const FormatSettings &settings)
    {
        // Values below one show a single 0 before the point.
        QString integerDigits = QStringLiteral("0");
        if (d.exponent > 0)
            integerDigits = QString::fromLatin1(d.digits.left(d.exponent)).leftJustified(d.exponent, u'0');
        QString out = grouped ? groupThousands(integerDigits, settings.thousandSeparator) : integerDigits;
        if (decimals > 0) {
            out += settings.decimalSeparator;
            for (int j = 0; j < decimals; ++j)
                out += QLatin1Char(d.digitAt(d.exponent + j));
        }
        return out;
    }

    // Receives the unsigned amount and places it, the currency string and the sign by the
    // settings' codes; codes not listed take the default branch.
    QString currencyText(const QString &amount, bool negative, const FormatSettings &settings)
    {
        const QString &c = settings.currencyString;
        if (!negative) {
            switch (settings.currencyFormat) {
            case 1:
                return amount + c;
            case 2:
                return c + u' ' + amount;
            case 3:
                return amount + u' ' + c;
            default:
                return c + amount;
            }
        }
        // Codes 4, 14 and 15 and the default wrap the value in parentheses instead of writing a
        // minus.
        switch (settings.negCurrFormat) {
        case 1:
            return u'-' + c + amount;
        case 2:
            return c + u'-' + amount;
        case 3:
            return c + amount + u'-';
        case 4:
            return u'(' + amount + c + u')';
        case 5:
            return u'-' + amount + c;
        case 6:
            return amount + u'-' + c;
        case 7:
            return amount + c + u'-';
        case 8:
            return u'-' + amount + u' ' + c;
        case 9:
            return u'-' + c + u' ' + amount;
        case 10:
            return amount + u' ' + c + u'-';
        case 11:
            return c + u' ' + amount + u'-';
        case 12:
            return c + u' ' + u'-' + amount;
        case 13:
            return amount + u'-' + u' ' + c;
        case 14:
            return u'(' + c + u' ' + amount + u')';
        case 15:
            return u'(' + amount + u' ' + c + u')';
        default:
            return u'(' + c + amount + u')';
        }
    }

    QString nonFiniteText(double value)
    {
        // NaN is tested first because NaN > 0 is false and would otherwise fall through to "-INF".
        if (std::isnan(value))
            return QStringLiteral("NAN");
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    }

    // What one section of a FormatFloat format asks for.
    struct SectionLayout {
        int digitCount = 0; // placeholders 0 and #
        int decimalIndex = 0; // placeholders before the decimal point
        int mandatoryIntegers = 0; // from the first 0 to the point
        int mandatoryDecimals = 0; // from the point to the last 0
        // Any comma outside quotes and exponents turns grouping on, wherever it stands.
        bool thousands = false;
        bool scientific = false;
    };

    bool isExponentMark(QStringView section, qsizetype i)
    {
        // An E counts as an exponent only when a sign follows it; otherwise it is a literal
        // character.
        return (section[i] == u'E' || section[i] == u'e') && i + 1 < section.size()
            && (section[i + 1] == u'+' || section[i + 1] == u'-');
    }

    // The index of the quote that closes the one at open, or the end of the text.
    qsizetype closingQuote(QStringView text, qsizetype open)
    {
        // Only the same kind of quote closes; an unclosed quote runs to the end.
        const qsizetype close = text.indexOf(text[open], open + 1);
        return close < 0 ? text.size() : close;
    }

    qsizetype skipQuoted(QStringView text, qsizetype open)
    {
        // Gives the index just past the closing quote, never beyond the text.
        return std::min(closingQuote(text, open) + 1, text.size());
    }

    // Positions are counted in placeholders rather than characters. For "#,##0.00#", decimalIndex
    // is 4, the first zero is placeholder 3 and lastZero is 6, so there is 1 mandatory integer and
    // 2 mandatory decimals.
    SectionLayout scanSection(QStringView section)
    {
        SectionLayout layout;
        int decimalIndex = -1;
        int firstZero = -1;
        // One past the placeholder index of the last 0.
        int lastZero = 0;
        qsizetype i = 0;
        while (i < section.size()) {
            const QChar c = section[i];
            if (c == u'#') {
                ++layout.digitCount;
            } else if (c == u'0') {
                if (firstZero < 0)
                    firstZero = layout.digitCount;
                lastZero = ++layout.digitCount;
            } else if (c == u'.') {
                // Only the first point counts.
                if (decimalIndex < 0)
                    decimalIndex = layout.digitCount;
            } else if (c == u',') {
                layout.thousands = true;
            } else if (isExponentMark(section, i)) {
                layout.scientific = true;
                // Skips the E, its sign and the exponent's zeros, so those zeros are not counted
                // as placeholders.
                i += 2;
                while (i < section.size() && section[i] == u'0')
                    ++i;
                continue;
            } else if (c == u'\'' || c == u'"') {
                i = skipQuoted(section, i);
                continue;
            }
            ++i;
        }
        // With no point, every placeholder is an integer placeholder.
        layout.decimalIndex = decimalIndex < 0 ? layout.digitCount : decimalIndex;
        layout.mandatoryDecimals = std::max(0, lastZero - layout.decimalIndex);
        layout.mandatoryIntegers = firstZero < 0 ? 0 : std::max(0, layout.decimalIndex - firstZero);
        return layout;
    }

    // Semicolons inside quotes do not split; "a;;b" yields three sections with an empty middle
    // one, and text with no semicolon yields one section.
    QList<QStringView> splitSections(QStringView format)
    {
        QList<QStringView> sections;
        qsizetype start = 0;
        qsizetype i = 0;
        while (i < format.size()) {
            if (format[i] == u'\'' || format[i] == u'"') {
                i = skipQuoted(format, i);
            } else if (format[i] == u';') {
                sections.append(format.mid(start, i - start));
                start = ++i;
            } else {
                ++i;
            }
        }
        sections.append(format.mid(start));
        return sections;
    }

    // Writes one section with d placed on its digit placeholders. Surplus integer digits go to the
    // first placeholder; a scientific section has d scaled so its integer placeholders are all filled.
    QString renderSection(QStringView section, const SectionLayout &layout, const Decimal &d,
        int shownExponent, const FormatSettings &settings)
    {
        // The number of integer digits d has; zero has none.
        const int integerLength = d.isZero() ? 0 : d.exponent;
        // The highest power of ten written, raised to cover the mandatory integer zeros.
        const int topPower = std::max(integerLength, layout.mandatoryIntegers) - 1;
        // The decimal digits d really has, before the section's mandatory zeros are added.
        const int significantDecimals = d.isZero() ? 0 : std::max<int>(0, int(d.digits.size()) - d.exponent);
        const int decimalsShown = std::max(layout.mandatoryDecimals, significantDecimals);
        // Grouping is dropped in scientific sections.
        const bool thousands = layout.thousands && !layout.scientific;

        QString out;
        auto emitInteger = [&](int power) {
            // The digit for 10^power: for "12345" with exponent 3 (123.45), power 2 reads index 0,
            // which is '1'.
            out += QLatin1Char(d.digitAt(d.exponent - 1 - power));
            // Separators follow digits whose power is a positive multiple of three.
            if (thousands && power > 0 && power % 3 == 0)
                out += settings.thousandSeparator;
        };
        auto emitIntegersDownTo = [&](int lowest) {
            for (int power = topPower; power >= lowest; --power)
                emitInteger(power);
        };

        int placeholder = 0;
        bool pointDone = false;
        qsizetype i = 0;
        while (i < section.size()) {
            const QChar c = section[i];
            if (c == u'0' || c == u'#') {
                if (placeholder < layout.decimalIndex) {
                    const int power = layout.decimalIndex - 1 - placeholder;
                    // The first integer placeholder writes every digit from topPower down to its
                    // own power; later ones write only their own power, and only within topPower,
                    // so # above the value stays blank. For example, 1234567 in "#,##0" writes
                    // 1,234 first and then 5, 6 and 7.
                    if (placeholder == 0)
                        emitIntegersDownTo(power);
                    else if (power <= topPower)
                        emitInteger(power);
                } else if (placeholder - layout.decimalIndex < decimalsShown) {
                    out += QLatin1Char(d.digitAt(d.exponent + placeholder - layout.decimalIndex));
                }
                ++placeholder;
                ++i;
            } else if (c == u'.') {
                // At the first point, integers are still pending only when no placeholder came
                // before it; the separator appears only if decimals follow.
                if (!pointDone) {
                    if (layout.decimalIndex == 0)
                        emitIntegersDownTo(0);
                    if (decimalsShown > 0)
                        out += settings.decimalSeparator;
                    pointDone = true;
                }
                ++i;
            } else if (c == u',') {
                ++i;
            } else if (isExponentMark(section, i)) {
                // E+ signs every exponent, while E- signs only negative ones.
                const bool alwaysSigned = section[i + 1] == u'+';
                out += c;
                if (shownExponent < 0)
                    out += u'-';
                else if (alwaysSigned)
                    out += u'+';
                i += 2;
                int minDigits = 0;
                while (i < section.size() && section[i] == u'0') {
                    ++minDigits;
                    ++i;
                }
                // The exponent is padded to the number of 0s after the sign, at most four.
                out += paddedNumber(std::abs(shownExponent), std::min(minDigits, 4));
            } else if (c == u'\'' || c == u'"') {
                // Quoted text is copied without its quotes; an unclosed quote takes the rest of
                // the section.
                const qsizetype close = closingQuote(section, i);
                out += section.mid(i + 1, close - i - 1);
                i = std::min(close + 1, section.size());
            } else {
                // Any other character is written as it stands.
                out += c;
                ++i;
            }
        }
        return out;
    }

    // A precision of General and Exponent: at least two digits, and an unset (-1) or too large
    // one is the most the value's kind shows.
    int shownPrecision(int precision, int most)
    {
        // For example, 1 becomes 2, and 40 for a double becomes 17.
        return precision == -1 || precision > most ? most : std::max(precision, 2);
    }

    // The digits a value is read as when shown significant digits of it are written.
    using ReadDigits = std::function<Decimal(int shown)>;

    // The one writer of FloatToStrF and Format. generalDigits: the most significant digits General
    // shows, a double's 17 or a currency's 19.
    QString floatText(const ReadDigits &read, int generalDigits, FloatFormat form, int precision, int digits,
        const FormatSettings &settings)
    {
        switch (form) {
        case FloatFormat::General:
            // A double allows up to 17 digits here, a currency amount up to 19.
            precision = shownPrecision(precision, generalDigits);
            return generalText(
                toDecimal(read(precision), precision, kUnlimitedDecimals), precision, settings);
        case FloatFormat::Exponent:
            precision = shownPrecision(precision, kExponentDigits);
            return exponentText(toDecimal(read(precision), precision, kUnlimitedDecimals), precision,
                std::clamp(digits, 0, 4), settings);
        case FloatFormat::Fixed:
        case FloatFormat::Number:
        case FloatFormat::Currency:
            break;
        }
        // An unset (-1) number of decimals is two.
        digits = digits == -1
            ? 2
            : std::clamp(digits, 0, form == FloatFormat::Number ? kMaxNumberDecimals : kMaxPrecision);
        // The integer part is never cut, whatever the precision.
        const int shownDigits = read(kDoubleDigits).exponent + digits;
        // shownDigits counts integer and decimal digits. With Held, 2.675 at two decimals shows 3,
        // so it reads the copy rounded at 15: 2.6749999999999998 becomes 2.675, and rounding to
        // three digits gives 2.68.
        const Decimal held = read(shownDigits);
        // Rounds at the last decimal; held's own exponent is used, since a carry in the reading
        // can add an integer digit.
        const Decimal d = rounded(held, held.exponent + digits);
        // A negative value that rounds to zero shows no minus.
        const bool negative = d.negative && !d.isZero();
        // Currency always groups and leaves the sign to currencyText; below, only Number groups.
        if (form == FloatFormat::Currency)
            return currencyText(fixedDigits(d, digits, true, settings), negative, settings);
        const QString text = fixedDigits(d, digits, form == FloatFormat::Number, settings);
        return negative ? u'-' + text : text;
    }

} // namespace

QString floatToStrF(double value, FloatFormat form, int precision, int digits, const FormatSettings &settings,
    DoubleDigits read)
{
    // Non-finite values ignore form and settings.
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (read == DoubleDigits::Exact) {
        // Exact reads 21 digits once, and the callback returns them whatever count is shown.
        const Decimal exact = exactDecimal(value, kFormatDigits);
        return floatText([&](int) { return exact; }, kDoubleDigits, form, precision, digits, settings);
    }
    const Decimal held = exactDecimal(value, kDoubleDigits);
    // Held keeps the 17 digits and a copy rounded at 15, and the callback picks one by the number
    // of digits shown.
    const Decimal roundedAtFifteen = rounded(held, kFewShownDigits);
    return floatText([&](int shown) { return shown < kManyShownDigits ? roundedAtFifteen : held; },
        kDoubleDigits, form, precision, digits, settings);
}

QString floatToStrF(
    CurrencyAmount value, FloatFormat form, int precision, int digits, const FormatSettings &settings)
{
    // The amount's digits are exact, so every shown count reads the same digits.
    const Decimal exact = currencyDecimal(value.tenThousandths);
    return floatText([&](int) { return exact; }, kCurrencyDigits, form, precision, digits, settings);
}

QString floatToStr(double value, const FormatSettings &settings)
{
    // General ignores digits, so the 0 passed has no effect.
    return floatToStrF(value, FloatFormat::General, 15, 0, settings);
}

namespace {

    // FormatFloat's writer: exact is the magnitude's decimal digits, already cut to the digits
    // the value holds.
    QString formatDecimal(const QString &format, const Decimal &exact, bool negative, bool zero,
        const FormatSettings &settings, const std::function<QString()> &general)
    {
        const QList<QStringView> sections = splitSections(format);
        qsizetype chosen = 0;
        // Zero is tested before negative. A missing or empty zero or negative section falls back
        // to the first, and -0.0 counts as zero, not negative.
        if (zero && sections.size() >= 3 && !sections[2].isEmpty())
            chosen = 2;
        else if (negative && sections.size() >= 2 && !sections[1].isEmpty())
            chosen = 1;
        const QStringView section = sections[chosen];
        // An empty chosen section, such as an empty format, gives the General fallback instead.
        if (section.isEmpty())
            return general();
        // The negative section shows its own signs; the first section puts a minus in front.
        const QString minus = negative && chosen == 0 ? QStringLiteral("-") : QString();

        const SectionLayout layout = scanSection(section);
        if (layout.scientific) {
            // A scientific section keeps as many significant digits as it has placeholders, at
            // least one.
            Decimal d = toDecimal(exact, std::max(layout.digitCount, 1), kUnlimitedDecimals);
            // The exponent is shifted so decimalIndex integer digits show. For 1234 in "0.00E+00",
            // digits "123" with exponent 4 become exponent 1 and shown exponent 3, giving
            // 1.23E+03.
            const int shownExponent = d.isZero() ? 0 : d.exponent - layout.decimalIndex;
            if (!d.isZero())
                d.exponent = layout.decimalIndex;
            return minus + renderSection(section, layout, d, shownExponent, settings);
        }
        // A fixed section rounds at its last decimal placeholder.
        const Decimal d = rounded(exact, exact.exponent + layout.digitCount - layout.decimalIndex);
        // More integer digits than kMaxPrecision give the General fallback.
        if (d.exponent > kMaxPrecision)
            return general();
        return minus + renderSection(section, layout, d, 0, settings);
    }

    // Checks the platform's grammar (sign, digits, separator, digits, exponent, blanks around)
    // and gives the number in the C locale's spelling, or nothing.
    std::optional<QByteArray> plainNumber(const QString &text, const FormatSettings &settings)
    {
        // Only spaces are trimmed, not other blanks.
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && text[begin] == u' ')
            ++begin;
        while (end > begin && text[end - 1] == u' ')
            --end;
        QByteArray plain;
        qsizetype i = begin;
        auto takeDigits = [&] {
            const qsizetype start = i;
            while (i < end && text[i] >= u'0' && text[i] <= u'9')
                plain += char(text[i++].unicode());
            return i - start;
        };
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            plain += char(text[i++].unicode());
        // At least one mantissa digit is needed on either side of the separator, so ".5" and "5."
        // pass but "." does not.
        qsizetype mantissaDigits = takeDigits();
        if (i < end && text[i] == settings.decimalSeparator) {
            // The settings' separator becomes '.', so the C locale reads it whatever the separator
            // is.
            plain += '.';
            ++i;
            mantissaDigits += takeDigits();
        }
        if (mantissaDigits == 0)
            return std::nullopt;
        if (i < end && (text[i] == u'e' || text[i] == u'E')) {
            plain += 'e';
            ++i;
            if (i < end && (text[i] == u'+' || text[i] == u'-'))
                plain += char(text[i++].unicode());
            // An exponent mark needs digits after it.
            if (takeDigits() == 0)
                return std::nullopt;
        }
        // Leftover text, such as a thousand separator, rejects the whole string.
        if (i != end)
            return std::nullopt;
        return plain;
    }

} // namespace

QString formatFloat(const QString &format, double value, const FormatSettings &settings, int heldDigits)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Held digits are kept from 1 through 18.
    heldDigits = std::clamp(heldDigits, 1, kMaxPrecision);
    // The magnitude is read to heldDigits digits from its binary value, and rounded drops trailing
    // zeros; the sign is passed apart.
    const Decimal held = rounded(exactDecimal(std::fabs(value), heldDigits), heldDigits);
    return formatDecimal(
        format, held, value < 0, value == 0, settings, [&] { return floatToStr(value, settings); });
}

QString formatFloat(const QString &format, CurrencyAmount value, const FormatSettings &settings)
{
    // The amount in extended precision, as the platform hands it to its float formatting, and
    // the 17 significant digits that formatting reads of it.
    const long double amount = (long double)value.tenThousandths / 10000.0L;
    // A zero amount leaves held with no digits, which is zero.
    Decimal held;
    if (amount != 0) {
        char text[64];
        // Reads 17 significant digits of the extended-precision value, split the same way
        // exactDecimal splits its text.
        std::snprintf(text, sizeof text, "%.*Le", kCurrencyFormatDigits - 1, std::fabs(amount));
        const char *exponentMark = std::strchr(text, 'e');
        held.digits = QByteArray(text, 1) + QByteArray(text + 2, exponentMark - text - 2);
        held.exponent = std::atoi(exponentMark + 1) + 1;
        while (held.digits.endsWith('0'))
            held.digits.chop(1);
    }
    // The fallback is 15-digit General from the amount's exact digits.
    return formatDecimal(format, held, amount < 0, amount == 0, settings,
        [&] { return floatToStrF(value, FloatFormat::General, 15, 0, settings); });
}

bool tryStrToFloat(const QString &text, double &result, const FormatSettings &settings)
{
    const std::optional<QByteArray> plain = plainNumber(text, settings);
    if (!plain)
        return false;
    bool ok = false;
    // The C locale matches the '.' that plainNumber wrote.
    const double value = QLocale::c().toDouble(QLatin1StringView(*plain), &ok);
    // Overflow to infinity is refused, and result is left unchanged on any failure.
    if (!ok || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

double strToFloat(const QString &text, const FormatSettings &settings)
{
    double result = 0;
    // The message quotes the text as given.
    if (!tryStrToFloat(text, result, settings))
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return result;
}

double strToFloatDef(const QString &text, double fallback, const FormatSettings &settings)
{
    double result = 0;
    // The fallback is returned for any text tryStrToFloat refuses.
    return tryStrToFloat(text, result, settings) ? result : fallback;
}

bool tryStrToCurr(const QString &text, CurrencyAmount &result, const FormatSettings &settings)
{
    const std::optional<QByteArray> plain = plainNumber(text, settings);
    if (!plain)
        return false;
    long double value = 0;
    // std::from_chars does not accept a leading '+', so it is skipped.
    const char *begin = plain->constData() + (plain->startsWith('+') ? 1 : 0);
    const char *end = plain->constData() + plain->size();
    if (std::from_chars(begin, end, value).ptr != end)
        return false;
    // nearbyintl rounds in the current rounding mode, which by default is nearest with halves to
    // even.
    const long double scaled = std::nearbyintl(value * 10000.0L);
    // The bounds are qint64's range, -2^63 included and 2^63 excluded.
    if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L))
        return false;
    result.tenThousandths = qint64(scaled);
    return true;
}

CurrencyAmount strToCurr(const QString &text, const FormatSettings &settings)
{
    CurrencyAmount result;
    // The same message as strToFloat.
    if (!tryStrToCurr(text, result, settings))
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return result;
}

} // namespace vintrak::platform::format
