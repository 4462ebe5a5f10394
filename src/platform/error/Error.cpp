/*
 * Keeps the message and the user-facing text apart, and gives the text to std::runtime_error so
 * what() reports it.
 */
#include "platform/error/Error.h"

namespace vintrak::platform::error {

Error::Error(const QString &message)
    : Error(message, message)
{
}

Error::Error(const QString &message, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_message(message)
    , m_text(text)
{
}

} // namespace vintrak::platform::error
