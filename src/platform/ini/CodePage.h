#pragma once

#include "platform/error/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

namespace vintrak::platform::ini {

// Text that has no form in a code page, or bytes that are no text in it. The offset is
// the first byte (decode) or character (encode) that does not convert; -1 when the code
// page itself is not available.
class CodePageError : public error::Error {
public:
    CodePageError(const QString &message, qsizetype offset)
        : Error(message)
        , m_offset(offset)
    {
    }
    qsizetype offset() const { return m_offset; }

private:
    qsizetype m_offset;
};

// The one converter of legacy code-page text, through the C library's iconv: INI files,
// the settings cipher, packet files and component streams all read and write their 8-bit
// text here. The files of the Windows side hold their text in the system's ANSI code page,
// which on the Thai workstations is 874. Only ASCII-compatible code pages are meant, so
// ASCII text passes without a conversion. Opening an iconv handle costs far more than
// converting a value, so each direction's handle is opened on first use and kept. A handle
// holds conversion state: one CodePage serves one thread at a time, and a copy opens its own.
class CodePage {
public:
    // iconvName as iconv knows it, e.g. "CP874" or "CP1252".
    explicit CodePage(QByteArray iconvName);
    CodePage(const CodePage &other);
    CodePage &operator=(const CodePage &other);
    CodePage(CodePage &&other) noexcept;
    CodePage &operator=(CodePage &&other) noexcept;
    ~CodePage();

    static CodePage cp874() { return CodePage("CP874"); }

    QByteArray name() const { return m_name; }

    // Both refuse rather than substitute: a '?' or U+FFFD in place of a character would
    // silently change a stored value.
    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;

private:
    class Converter;

    QByteArray m_name;
    mutable std::unique_ptr<Converter> m_encoder;
    mutable std::unique_ptr<Converter> m_decoder;
};

} // namespace vintrak::platform::ini
