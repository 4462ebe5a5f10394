#pragma once

#include "platform/format/FormatSettings.h"

#include <QList>
#include <QString>

#include <variant>

namespace vintrak::platform::format {

// One argument of format(): an integer, a real or a text, as the platform's open arrays held them.
class FormatArg {
public:
    using Value = std::variant<qint64, double, QString>;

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
    FormatArg(const QString &value)
        : m_value(value)
    {
    }
    FormatArg(const char *value)
        : m_value(QString::fromUtf8(value))
    {
    }
    FormatArg(bool) = delete;

    const Value &value() const { return m_value; }

private:
    Value m_value;
};

// Specifiers "%" [index ":"] ["-"] [width] ["." precision] type, with * taking a number from the
// arguments and types d u e f g n m p s x. Integers fit d u p x only, reals e f g n m, texts s.
// A specifier that does not fit its argument raises ConvertError with the platform's message.
QString format(const QString &pattern, const QList<FormatArg> &args, const FormatSettings &settings = {});

} // namespace vintrak::platform::format
