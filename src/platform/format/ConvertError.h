#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::format {

// A text that does not convert, a value out of range, or a format that does not fit its arguments.
// The message reads as the original platform's did, since scripts may show or compare it.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace vintrak::platform::format
