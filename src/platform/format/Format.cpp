/*
 * Expands a printf-like pattern: Formatter walks it once, copying text, turning "%%" into one
 * percent and replacing each specifier with an argument's text. Arguments are taken in order
 * through m_argIndex, which an "index:" prefix sets, and a width or precision given as "*" takes
 * an argument too. Integers go to number or hex helpers, reals to floatToStrF with Exact digits
 * for doubles, and S copies strings. A bad pattern, a missing argument or a mismatched type throws
 * ConvertError. A Formatter is used once, since run moves m_pos and m_argIndex forward and nothing
 * resets them.
 */
#include "platform/format/Format.h"

#include "platform/format/ConvertError.h"
#include "platform/format/IntText.h"

namespace vintrak::platform::format {

namespace {

    // Holds references to the pattern, arguments and settings, so it must not outlive them; format
    // builds one and runs it in a single expression.
    class Formatter {
    public:
        Formatter(const QString &pattern, const QList<FormatArg> &args, const FormatSettings &settings)
            : m_pattern(pattern)
            , m_args(args)
            , m_settings(settings)
        {
        }

        QString run()
        {
            QString out;
            while (m_pos < m_pattern.size()) {
                const QChar c = m_pattern[m_pos++];
                if (c != u'%')
                    out += c;
                else if (peek() == u'%')
                    out += m_pattern[m_pos++];
                else
                    out += specifier();
            }
            return out;
        }

    private:
        // specifier -> [index ":"] ["-"] [width] ["." precision] type
        QString specifier()
        {
            int number = -1;
            bool leftAligned = false;
            int width = -1;
            int precision = -1;
            // A number followed by ':' sets the argument index for this and later specifiers:
            // "%1:d %d" reads arguments 1 and then 2.
            if (readNumber(number) && peek() == u':') {
                ++m_pos;
                m_argIndex = number;
                number = -1;
            }
            // A leading number that is not an index is the width, so a '-' cannot follow it.
            if (number >= 0) {
                width = number;
            } else {
                if (peek() == u'-') {
                    leftAligned = true;
                    ++m_pos;
                }
                readNumber(width);
            }
            if (peek() == u'.') {
                ++m_pos;
                // A point with no digits means precision 0.
                if (!readNumber(precision))
                    precision = 0;
            }
            // A pattern that ends inside a specifier is invalid.
            if (m_pos >= m_pattern.size())
                throw invalid();
            // Type letters are case-insensitive.
            const QChar type = m_pattern[m_pos++].toUpper();
            QString text = convert(type, precision);
            // Spaces pad the text up to width, but width never cuts it.
            if (width > text.size())
                text = leftAligned ? text.leftJustified(width) : text.rightJustified(width);
            return text;
        }

        QString convert(QChar type, int precision)
        {
            switch (type.unicode()) {
            case u'D': {
                const qint64 value = nextInteger();
                // The magnitude is taken in unsigned form, and precision pads it with zeros after
                // the sign: -5 with "%.3d" gives -005.
                const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
                const QString digits = QString::number(magnitude).rightJustified(precision, u'0');
                return value < 0 ? u'-' + digits : digits;
            }
            case u'U': {
                // The argument's width is checked before it is taken; a 64-bit value is
                // reinterpreted as unsigned, so -1 gives 18446744073709551615, and any other goes
                // through unsignedBits.
                const bool wide = nextIsInt64();
                const qint64 value = nextInteger();
                return QString::number(wide ? quint64(value) : unsignedBits(value))
                    .rightJustified(precision, u'0');
            }
            case u'X': {
                const bool wide = nextIsInt64();
                const qint64 value = nextInteger();
                return wide ? int64ToHex(value, precision) : intToHex(value, precision);
            }
            case u'P':
                // P passes 8 to intToHex in place of precision.
                return intToHex(nextInteger(), 8);
            case u'E':
                // E always has three exponent digits. F, N and M pass precision as decimals,
                // defaulting to 2 or to the settings' currency decimals.
                return real(FloatFormat::Exponent, precision < 0 ? 15 : precision, 3);
            case u'F':
                return real(FloatFormat::Fixed, 18, precision < 0 ? 2 : precision);
            case u'G':
                return real(FloatFormat::General, precision < 0 ? 15 : precision, 0);
            case u'N':
                return real(FloatFormat::Number, 18, precision < 0 ? 2 : precision);
            case u'M':
                return real(
                    FloatFormat::Currency, 18, precision < 0 ? m_settings.currencyDecimals : precision);
            case u'S': {
                const QString text = nextText();
                return precision >= 0 ? text.left(precision) : text;
            }
            default:
                throw invalid();
            }
        }

        QString real(FloatFormat form, int precision, int digits)
        {
            // Accepts either a double or a CurrencyAmount; any other argument type is invalid.
            const FormatArg::Value &value = nextArg();
            if (const double *d = std::get_if<double>(&value))
                return floatToStrF(*d, form, precision, digits, m_settings, DoubleDigits::Exact);
            if (const CurrencyAmount *c = std::get_if<CurrencyAmount>(&value))
                return floatToStrF(*c, form, precision, digits, m_settings);
            throw invalid();
        }

        QChar peek() const { return m_pos < m_pattern.size() ? m_pattern[m_pos] : QChar(); }

        // Digits, or * for the next argument; false when neither is there.
        bool readNumber(int &value)
        {
            // '*' takes the value from the next argument, which must be an integer.
            if (peek() == u'*') {
                ++m_pos;
                value = int(nextInteger());
                return true;
            }
            const qsizetype start = m_pos;
            int n = 0;
            while (peek() >= u'0' && peek() <= u'9') {
                n = n * 10 + (m_pattern[m_pos++].unicode() - u'0');
                // Values above 100000 are refused before n can overflow.
                if (n > 100'000)
                    throw invalid();
            }
            if (m_pos == start)
                return false;
            value = n;
            return true;
        }

        const FormatArg::Value &nextArg()
        {
            // A missing argument gets its own message, unlike a type mismatch.
            if (m_argIndex < 0 || m_argIndex >= m_args.size())
                throw ConvertError(QStringLiteral("No argument for format '%1'").arg(m_pattern));
            return m_args[m_argIndex++].value();
        }

        bool nextIsInt64() const
        {
            // Looks without taking; with no argument left it is false, and the nextInteger that
            // follows throws.
            return m_argIndex >= 0 && m_argIndex < m_args.size() && m_args[m_argIndex].isInt64();
        }

        template <typename T> T next()
        {
            const FormatArg::Value &value = nextArg();
            // The type must match exactly, so a double passed to %d throws.
            if (!std::holds_alternative<T>(value))
                throw invalid();
            return std::get<T>(value);
        }

        qint64 nextInteger() { return next<qint64>(); }
        QString nextText() { return next<QString>(); }

        ConvertError invalid() const
        {
            return ConvertError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(m_pattern));
        }

        const QString &m_pattern;
        const QList<FormatArg> &m_args;
        const FormatSettings &m_settings;
        qsizetype m_pos = 0;
        // The next argument to take, moved by index prefixes and by every argument read.
        int m_argIndex = 0;
    };

} // namespace

QString format(const QString &pattern, const QList<FormatArg> &args, const FormatSettings &settings)
{
    return Formatter(pattern, args, settings).run();
}

} // namespace vintrak::platform::format
