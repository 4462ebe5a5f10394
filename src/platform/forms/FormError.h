#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::forms {

// A script form that cannot be run: its unit or form file is missing or unreadable, or the
// form names an event method that its unit does not have.
class FormError : public std::runtime_error {
public:
    explicit FormError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace vintrak::platform::forms
