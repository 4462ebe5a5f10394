#include "platform/ini/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <variant>

namespace vintrak::platform::ini {

class CodePage::Converter {
public:
    Converter(const QByteArray &to, const QByteArray &from, const QByteArray &codePage)
        : m_handle(iconv_open(to.constData(), from.constData()))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw CodePageError(QStringLiteral("The code page %1 is not available on this system.")
                                    .arg(QString::fromLatin1(codePage)),
                -1);
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Returns the converted bytes, or the offset of the first input byte that
    // could not be converted.
    std::variant<QByteArray, qsizetype> convert(QByteArrayView input)
    {
        // A refused conversion may have left the handle inside a character.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        QByteArray output(input.size() * 4 + 16, Qt::Uninitialized);
        char *in = const_cast<char *>(input.data());
        size_t inLeft = size_t(input.size());
        char *out = output.data();
        size_t outLeft = size_t(output.size());
        while (inLeft > 0) {
            if (iconv(m_handle, &in, &inLeft, &out, &outLeft) != size_t(-1))
                continue;
            if (errno != E2BIG)
                return qsizetype(in - input.data());
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = size_t(output.size() - used);
        }
        output.resize(out - output.data());
        return output;
    }

private:
    iconv_t m_handle;
};

namespace {

    bool isAscii(QByteArrayView bytes)
    {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    }

    bool isAscii(QStringView text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

} // namespace

CodePage::CodePage(QByteArray iconvName)
    : m_name(std::move(iconvName))
{
}

CodePage::CodePage(const CodePage &other)
    : m_name(other.m_name)
{
}

CodePage &CodePage::operator=(const CodePage &other)
{
    if (this != &other)
        *this = CodePage(other);
    return *this;
}

CodePage::CodePage(CodePage &&other) noexcept = default;
CodePage &CodePage::operator=(CodePage &&other) noexcept = default;
CodePage::~CodePage() = default;

QByteArray CodePage::encode(QStringView text) const
{
    if (isAscii(text))
        return text.toLatin1();
    const QByteArray utf8 = text.toUtf8();
    if (!m_encoder)
        m_encoder = std::make_unique<Converter>(m_name, "UTF-8", m_name);
    auto result = m_encoder->convert(utf8);
    if (auto *bytes = std::get_if<QByteArray>(&result))
        return *bytes;
    const qsizetype offset = QString::fromUtf8(utf8.first(std::get<qsizetype>(result))).size();
    // The text itself stays out of the message: it may be a password.
    throw CodePageError(
        QStringLiteral("The text holds a character that code page %1 cannot represent (character %2).")
            .arg(QString::fromLatin1(m_name))
            .arg(offset),
        offset);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (!m_decoder)
        m_decoder = std::make_unique<Converter>("UTF-8", m_name, m_name);
    auto result = m_decoder->convert(bytes);
    if (auto *utf8 = std::get_if<QByteArray>(&result))
        return QString::fromUtf8(*utf8);
    const qsizetype offset = std::get<qsizetype>(result);
    throw CodePageError(QStringLiteral("The bytes are not valid text in code page %1 (offset %2).")
                            .arg(QString::fromLatin1(m_name))
                            .arg(offset),
        offset);
}

} // namespace vintrak::platform::ini
