#pragma once

#include "platform/format/FloatText.h"
#include "platform/format/FormatSettings.h"

#include <QList>
#include <QString>

#include <variant>

namespace vintrak::platform::format {

// One argument of format(): an integer, a real, a currency amount or a text, as the platform's
// open arrays held them.
class FormatArg {
public:
    using Value = std::variant<qint64, double, CurrencyAmount, QString>;

    FormatArg(int value)
        : m_value(qint64(value))
    {
    }
    FormatArg(qint64 value)
        : m_value(value)
    {
    }
    FormatArg(double value)
        : m_value(value)
    {
    }
    FormatArg(CurrencyAmount value)
        : m_value(value)
    {
    }
    FormatArg(const QString &value)
        : m_value(value)
    {
    }
    FormatArg(const char *value)
        : m_value(QString::fromUtf8(value))
    {
    }
    FormatArg(bool) = delete;
    // An integer whose type is Int64: %x and %u write all its 64 bits.
    static FormatArg int64(qint64 value)
    {
        FormatArg arg(value);
        arg.m_int64 = true;
        return arg;
    }

    const Value &value() const { return m_value; }
    bool isInt64() const { return m_int64; }

private:
    Value m_value;
    bool m_int64 = false;
};

// Specifiers "%" [index ":"] ["-"] [width] ["." precision] type, with * taking a number from the
// arguments and types d u e f g n m p s x. Integers fit d u p x only, reals and currency amounts
// e f g n m, texts s. A specifier that does not fit its argument raises ConvertError with the
// platform's message. Reals are written from their exact binary value and currency amounts from
// their exact digits, so %.2f gives 1.00 for the double 1.005 but 6159.12 for the currency 6159.115.
QString format(const QString &pattern, const QList<FormatArg> &args, const FormatSettings &settings = {});

} // namespace vintrak::platform::format
