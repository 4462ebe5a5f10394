#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::dataset {

// A refused value, a misuse of a dataset (no current record, wrong state, unknown
// field) or a database error. The message is meant for the user.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A packet file that cannot be read. The offset is a byte offset for binary
// packets and a character offset for XML packets (the message adds line and
// column); -1 when the fault is in the meaning of the rows, not at a place.
class FormatError : public std::runtime_error {
public:
    FormatError(const QString &message, qint64 offset)
        : std::runtime_error(QStringLiteral("%1 (at offset %2)").arg(message).arg(offset).toStdString())
        , m_message(message)
        , m_offset(offset)
    {
    }
    QString message() const { return m_message; }
    qint64 offset() const { return m_offset; }

private:
    QString m_message;
    qint64 m_offset;
};

} // namespace vintrak::platform::dataset
