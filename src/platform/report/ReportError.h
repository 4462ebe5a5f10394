#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::report {

// A layout that cannot be read or a report that cannot be generated; the text is for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace vintrak::platform::report
