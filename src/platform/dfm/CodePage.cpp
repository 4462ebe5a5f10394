#include "CodePage.h"

#include "FormatError.h"

#include <cerrno>
#include <iconv.h>

namespace vintrak::platform::dfm {

namespace {

const char kReplacement[] = { '\xEF', '\xBF', '\xBD' }; // U+FFFD in UTF-8

iconv_t invalidConverter()
{
    return reinterpret_cast<iconv_t>(-1);
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

CodePage::CodePage(const QByteArray &name)
{
    const QByteArray upper = name.toUpper();
    if (upper == "UTF-8" || upper == "UTF8") {
        m_utf8 = true;
        return;
    }
    iconv_t converter = iconv_open("UTF-8", name.constData());
    if (converter == invalidConverter())
        throw FormatError(QStringLiteral("unknown code page %1").arg(QString::fromLatin1(name)), 0);
    m_converter = converter;
}

CodePage::~CodePage()
{
    if (m_converter)
        iconv_close(static_cast<iconv_t>(m_converter));
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (m_utf8)
        return QString::fromUtf8(bytes);

    iconv_t converter = static_cast<iconv_t>(m_converter);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // A single-byte code page needs at most three UTF-8 bytes per byte.
    QByteArray out(bytes.size() * 4, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // Skip the undefined byte and mark its place.
        for (char c : kReplacement)
            *outPtr++ = c;
        outLeft -= sizeof kReplacement;
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(out.constData(), outPtr - out.constData());
}

} // namespace vintrak::platform::dfm
