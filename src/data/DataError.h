#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak {

// A database error or a refused value, with a message a user can read. The server's own
// error number travels along for the few callers that react to one kind of refusal.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &message, const QString &serverErrorCode = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_serverErrorCode(serverErrorCode)
    {
    }
    const QString &message() const { return m_message; }
    const QString &serverErrorCode() const { return m_serverErrorCode; }

private:
    QString m_message;
    QString m_serverErrorCode;
};

} // namespace vintrak
