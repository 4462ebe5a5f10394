#include "platform/format/IntText.h"

#include "platform/format/ConvertError.h"

#include <limits>

namespace vintrak::platform::format {

namespace {

    struct ParsedInteger {
        bool negative = false;
        bool hexadecimal = false;
        quint64 magnitude = 0;
    };

    int digitValue(QChar c, int base)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (base == 16 && u >= u'a' && u <= u'f')
            return int(u - u'a' + 10);
        if (base == 16 && u >= u'A' && u <= u'F')
            return int(u - u'A' + 10);
        return -1;
    }

    bool parseInteger(const QString &text, ParsedInteger &parsed)
    {
        qsizetype i = 0;
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            parsed.negative = text[i++] == u'-';
        if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
            parsed.hexadecimal = true;
            ++i;
        } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
            parsed.hexadecimal = true;
            i += 2;
        }
        const int base = parsed.hexadecimal ? 16 : 10;
        const qsizetype firstDigit = i;
        for (; i < text.size(); ++i) {
            const int digit = digitValue(text[i], base);
            if (digit < 0)
                return false;
            if (parsed.magnitude > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
                return false;
            parsed.magnitude = parsed.magnitude * quint64(base) + quint64(digit);
        }
        return i > firstDigit;
    }

    // Decimal text must fit the signed range; hexadecimal text may use every bit of the width.
    template <typename Int> bool toRange(const ParsedInteger &parsed, Int &result)
    {
        using Unsigned = std::make_unsigned_t<Int>;
        const quint64 signedLimit = quint64(std::numeric_limits<Int>::max());
        const quint64 limit = parsed.hexadecimal ? quint64(std::numeric_limits<Unsigned>::max())
                                                 : signedLimit + (parsed.negative ? 1 : 0);
        if (parsed.magnitude > limit)
            return false;
        const Unsigned bits = Unsigned(parsed.magnitude);
        result = Int(parsed.negative ? Unsigned(0) - bits : bits);
        return true;
    }

    QString invalidInteger(const QString &text)
    {
        return QStringLiteral("'%1' is not a valid integer value").arg(text);
    }

} // namespace

bool tryStrToInt(const QString &text, int &result)
{
    ParsedInteger parsed;
    return parseInteger(text, parsed) && toRange(parsed, result);
}

bool tryStrToInt64(const QString &text, qint64 &result)
{
    ParsedInteger parsed;
    return parseInteger(text, parsed) && toRange(parsed, result);
}

int strToInt(const QString &text)
{
    int result = 0;
    if (!tryStrToInt(text, result))
        throw ConvertError(invalidInteger(text));
    return result;
}

qint64 strToInt64(const QString &text)
{
    qint64 result = 0;
    if (!tryStrToInt64(text, result))
        throw ConvertError(invalidInteger(text));
    return result;
}

int strToIntDef(const QString &text, int fallback)
{
    int result = 0;
    return tryStrToInt(text, result) ? result : fallback;
}

qint64 strToInt64Def(const QString &text, qint64 fallback)
{
    qint64 result = 0;
    return tryStrToInt64(text, result) ? result : fallback;
}

quint64 unsignedBits(qint64 value)
{
    if (value < 0 && value >= std::numeric_limits<qint32>::min())
        return quint32(qint32(value));
    return quint64(value);
}

QString intToHex(qint64 value, int digits)
{
    return QString::number(unsignedBits(value), 16).toUpper().rightJustified(digits, u'0');
}

QString int64ToHex(qint64 value, int digits)
{
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, u'0');
}

} // namespace vintrak::platform::format
