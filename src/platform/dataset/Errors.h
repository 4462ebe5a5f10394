#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::dataset {

// A refused value, a misuse of a dataset (no current record, wrong state, unknown
// field) or a database error. The message is meant for the user.
class DataError : public error::Error {
public:
    using Error::Error;
};

// A packet file that cannot be read. The offset is a byte offset for binary
// packets and a character offset for XML packets (the message adds line and
// column); -1 when the fault is in the meaning of the rows, not at a place.
class PacketFormatError : public error::Error {
public:
    PacketFormatError(const QString &message, qint64 offset)
        : Error(message, QStringLiteral("%1 (at offset %2)").arg(message).arg(offset))
        , m_offset(offset)
    {
    }
    qint64 offset() const { return m_offset; }

private:
    qint64 m_offset;
};

} // namespace vintrak::platform::dataset
