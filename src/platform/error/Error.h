#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::error {

// The base of every error the program raises: a broken file, a refused value, a failed
// query, a script that stopped. The event-loop guard catches it and shows text() to the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);

    // What went wrong, without the place.
    QString message() const { return m_message; }
    // What the user reads: the message with its place (line, offset) where it has one.
    QString text() const { return m_text; }

protected:
    Error(const QString &message, const QString &text);

private:
    QString m_message;
    QString m_text;
};

} // namespace vintrak::platform::error
