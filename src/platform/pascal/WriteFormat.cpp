#include "platform/pascal/WriteFormat.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vintrak::platform::pascal {

namespace {

    // A positive real as decimal digits d1 d2 ... and the exponent e of d1.d2... x 10^e.
    struct Digits {
        std::string digits;
        int exponent = 0;
    };

    // Shows of fewer than 17 significant digits round the shortest text that reads back as the same
    // real; longer ones the 17-digit text, padded with zeros. Both round half up.
    Digits digitsFor(double magnitude, int wanted)
    {
        char buffer[64];
        const auto written = wanted >= 17
            ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 16)
            : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
        const std::string text(buffer, written.ptr);
        const size_t e = text.find('e');
        Digits result;
        for (size_t i = 0; i < e; ++i) {
            if (text[i] != '.')
                result.digits += text[i];
        }
        result.exponent = std::stoi(text.substr(e + 1));
        return result;
    }

    // Keeps `keep` significant digits (none or fewer: the value rounds to 0 or to one unit).
    Digits rounded(Digits d, int keep)
    {
        if (keep >= int(d.digits.size()))
            return d;
        if (keep < 0) {
            d.digits = "0";
            return d;
        }
        const bool up = d.digits[size_t(keep)] >= '5';
        d.digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (d.digits[size_t(i)] == '9') {
                    d.digits[size_t(i)] = '0';
                } else {
                    ++d.digits[size_t(i)];
                    break;
                }
            }
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.exponent;
            }
        }
        if (d.digits.empty())
            d.digits = "0";
        return d;
    }

    char digitAt(const Digits &d, int i)
    {
        return i >= 0 && i < int(d.digits.size()) ? d.digits[size_t(i)] : '0';
    }

    QString fixed(double value, int decimals)
    {
        const bool negative = std::signbit(value);
        const double magnitude = std::fabs(value);
        Digits d { "0", 0 };
        if (magnitude != 0) {
            const int wanted = digitsFor(magnitude, 17).exponent + 1 + decimals;
            d = digitsFor(magnitude, wanted);
            d = rounded(d, d.exponent + 1 + decimals);
        }
        // The digit for 10^k is digits[exponent - k].
        QString text;
        if (d.exponent < 0) {
            text = QStringLiteral("0");
        } else {
            for (int k = d.exponent; k >= 0; --k)
                text += QChar(digitAt(d, d.exponent - k));
        }
        if (decimals > 0) {
            text += u'.';
            for (int j = 1; j <= decimals; ++j)
                text += QChar(digitAt(d, d.exponent + j));
        }
        return negative ? u'-' + text : text;
    }

    QString scientific(double value, int decimals)
    {
        const bool negative = std::signbit(value);
        const double magnitude = std::fabs(value);
        QString mantissa;
        int exponent = 0;
        if (magnitude == 0) {
            mantissa = QStringLiteral("0.") + QString(decimals, u'0');
        } else {
            const Digits d = rounded(digitsFor(magnitude, decimals + 1), decimals + 1);
            exponent = d.exponent;
            mantissa = QChar(digitAt(d, 0)) + QStringLiteral(".");
            for (int k = 1; k <= decimals; ++k)
                mantissa += QChar(digitAt(d, k));
        }
        const QString exponentText = QString::number(std::abs(exponent)).rightJustified(3, u'0');
        return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + mantissa + u'E'
            + (exponent < 0 ? u'-' : u'+') + exponentText;
    }

    QString realText(double value, int width, int precision)
    {
        if (std::isnan(value))
            return QStringLiteral("Nan");
        if (std::isinf(value))
            return value > 0 ? QStringLiteral("+Inf") : QStringLiteral("-Inf");
        if (precision >= 0)
            return fixed(value, precision);
        const int decimals = width < 0 ? 16 : std::clamp(width - 8, 1, 16);
        return scientific(value, decimals);
    }

} // namespace

QString writeText(const Value &value, int width, int precision, const format::FormatSettings &settings)
{
    QString text;
    switch (value.kind()) {
    case ValueKind::Double:
    case ValueKind::DateTime:
        text = realText(value.asDouble(), width, precision);
        break;
    case ValueKind::Currency:
        text = realText(value.toDouble(), width, precision);
        break;
    case ValueKind::Boolean:
        text = value.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case ValueKind::Integer:
        text = QString::number(value.asInteger());
        break;
    default:
        text = value.toString(settings);
        break;
    }
    return width > text.size() ? text.rightJustified(width) : text;
}

} // namespace vintrak::platform::pascal
