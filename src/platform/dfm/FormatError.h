#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::dfm {

// A component stream that cannot be read. The offset counts bytes from the start of
// the file; the line is 1-based in the text form and 0 in the binary form.
class FormatError : public std::runtime_error {
public:
    FormatError(const QString &message, qint64 offset, int line = 0);

    QString message() const { return m_message; }
    qint64 offset() const { return m_offset; }
    int line() const { return m_line; }

private:
    QString m_message;
    qint64 m_offset;
    int m_line;
};

} // namespace vintrak::platform::dfm
