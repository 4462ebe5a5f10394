/*
 * Builds the engine's two error types: ScriptError keeps the place and the exception class and
 * prefixes its text with the place, while RuntimeError carries only a class and a message.
 */
#include "platform/pascal/ScriptError.h"

namespace vintrak::platform::pascal {

static QString composed(const QString &message, SourcePos pos)
{
    return QStringLiteral("line %1, column %2: %3").arg(pos.line).arg(pos.column).arg(message);
}

ScriptError::ScriptError(const QString &message, SourcePos pos, const QString &exceptionClass)
    : Error(message, composed(message, pos))
    , m_pos(pos)
    , m_exceptionClass(exceptionClass)
{
}

RuntimeError::RuntimeError(const QString &exceptionClass, const QString &message)
    : Error(message)
    , m_exceptionClass(exceptionClass)
{
}

} // namespace vintrak::platform::pascal
