#include "platform/dataset/Cp874.h"

#include "platform/dataset/Errors.h"

namespace vintrak::platform::dataset::cp874 {

namespace {

    // Bytes 0x80-0x9F that the Windows code page assigns beyond TIS-620.
    char16_t windowsExtra(uchar byte)
    {
        switch (byte) {
        case 0x80:
            return 0x20AC;
        case 0x85:
            return 0x2026;
        case 0x91:
            return 0x2018;
        case 0x92:
            return 0x2019;
        case 0x93:
            return 0x201C;
        case 0x94:
            return 0x201D;
        case 0x95:
            return 0x2022;
        case 0x96:
            return 0x2013;
        case 0x97:
            return 0x2014;
        default:
            return 0xFFFD;
        }
    }

} // namespace

QChar toUnicode(uchar byte)
{
    if (byte < 0x80)
        return QChar(byte);
    if (byte == 0xA0)
        return QChar(0x00A0);
    // TIS-620: A1-DA and DF-FB are U+0E01-U+0E3A and U+0E3F-U+0E5B.
    if ((byte >= 0xA1 && byte <= 0xDA) || (byte >= 0xDF && byte <= 0xFB))
        return QChar(char16_t(0x0E00 + byte - 0xA0));
    return QChar(windowsExtra(byte));
}

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes)
        *out++ = toUnicode(uchar(c));
    return text;
}

QString decodeByteChars(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0xFF)
            c = toUnicode(uchar(c.unicode()));
    }
    return result;
}

QByteArray encode(QStringView text, const QString &fieldName)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            bytes.append(char(u));
            continue;
        }
        int found = -1;
        for (int b = 0x80; b <= 0xFF && found < 0; ++b) {
            if (toUnicode(uchar(b)).unicode() == u && u != 0xFFFD)
                found = b;
        }
        if (found < 0)
            throw DataError(
                QStringLiteral("The character '%1' of field '%2' has no place in the Thai code page")
                    .arg(QString(c), fieldName));
        bytes.append(char(found));
    }
    return bytes;
}

} // namespace vintrak::platform::dataset::cp874
