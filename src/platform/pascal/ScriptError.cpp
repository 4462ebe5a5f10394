#include "platform/pascal/ScriptError.h"

namespace vintrak::platform::pascal {

static std::string composed(const QString &message, SourcePos pos)
{
    return QStringLiteral("line %1, column %2: %3").arg(pos.line).arg(pos.column).arg(message).toStdString();
}

ScriptError::ScriptError(const QString &message, SourcePos pos, const QString &exceptionClass)
    : std::runtime_error(composed(message, pos))
    , m_message(message)
    , m_pos(pos)
    , m_exceptionClass(exceptionClass)
{
}

QString ScriptError::describe() const
{
    return QString::fromStdString(what());
}

RuntimeError::RuntimeError(const QString &exceptionClass, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_exceptionClass(exceptionClass)
    , m_message(message)
{
}

} // namespace vintrak::platform::pascal
