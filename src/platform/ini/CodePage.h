#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <stdexcept>

namespace vintrak::platform::ini {

// Text that has no form in a code page, or bytes that are no text in it.
class CodePageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A single legacy code page, converted through the C library's iconv. The files
// of the Windows side hold their text in the system's ANSI code page, which on
// the Thai workstations is 874.
class CodePage {
public:
    // iconvName as iconv knows it, e.g. "CP874" or "UTF-8".
    explicit CodePage(QByteArray iconvName);

    static CodePage cp874() { return CodePage("CP874"); }

    QByteArray name() const { return m_name; }

    // Both refuse rather than substitute: a '?' in place of a character would
    // silently change a stored value.
    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;

private:
    QByteArray m_name;
};

} // namespace vintrak::platform::ini
