/*
 * Builds the located text of a stream error while keeping the bare message, offset and line for
 * callers.
 */
#include "platform/dfm/FormatError.h"

namespace vintrak::platform::dfm {

namespace {

    QString describe(const QString &message, qint64 offset, int line)
    {
        if (line > 0)
            return QStringLiteral("form file, line %1 (byte %2): %3").arg(line).arg(offset).arg(message);
        return QStringLiteral("form file, byte %1: %2").arg(offset).arg(message);
    }

} // namespace

FormatError::FormatError(const QString &message, qint64 offset, int line)
    : Error(message, describe(message, offset, line))
    , m_offset(offset)
    , m_line(line)
{
}

} // namespace vintrak::platform::dfm
