#pragma once

#include "platform/error/Error.h"

namespace vintrak::platform::dfm {

// A component stream that cannot be read. The offset counts bytes from the start of
// the file; the line is 1-based in the text form and 0 in the binary form.
class FormatError : public error::Error {
public:
    FormatError(const QString &message, qint64 offset, int line = 0);

    qint64 offset() const { return m_offset; }
    int line() const { return m_line; }

private:
    qint64 m_offset;
    int m_line;
};

} // namespace vintrak::platform::dfm
