#include "platform/cipher/SettingsCipher.h"

#include "platform/cipher/PassPhrase.h"
#include "platform/cipher/Rc4.h"
#include "platform/ini/CodePage.h"

#include <QCryptographicHash>

namespace vintrak::platform::cipher {

namespace {

    using ini::CodePage;
    using ini::CodePageError;

    bool isThaiConsonant(char16_t c)
    {
        return c >= u'\u0E01' && c <= u'\u0E2E';
    }

    // Vowel signs above and below, tone marks and the other marks that sit on a
    // consonant.
    bool isThaiMark(char16_t c)
    {
        return c == u'\u0E31' || (c >= u'\u0E34' && c <= u'\u0E3A') || (c >= u'\u0E47' && c <= u'\u0E4E');
    }

    // What a person can type: no control characters, and Thai marks only on a
    // consonant (or on another mark). Bytes deciphered under a wrong key break one
    // of these rules, or leave the code page, in nearly every value of a few
    // characters.
    bool isSaneText(const QString &text)
    {
        char16_t previous = 0;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c < 0x20 || c == 0x7F)
                return false;
            if (isThaiMark(c) && !isThaiConsonant(previous) && !isThaiMark(previous))
                return false;
            previous = c;
        }
        return true;
    }

    UnreadableValueError unreadable()
    {
        return UnreadableValueError(
            "A value of the settings file cannot be deciphered: it was written with another pass phrase "
            "or is damaged.");
    }

} // namespace

SettingsCipher::SettingsCipher(const QString &passPhrase)
    : m_key(keyFor(passPhrase))
{
    // An empty phrase would be a built-in one that every deployment shares.
    if (passPhrase.isEmpty())
        throw PassPhraseError("The settings pass phrase is empty.");
}

QByteArray SettingsCipher::keyFor(const QString &passPhrase)
{
    return QCryptographicHash::hash(CodePage::cp874().encode(passPhrase), QCryptographicHash::Sha1);
}

QString SettingsCipher::encipher(const QString &value) const
{
    return QString::fromLatin1(rc4(m_key, CodePage::cp874().encode(value)).toBase64());
}

QString SettingsCipher::decipher(const QString &stored) const
{
    const auto decoded
        = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw unreadable();
    QString value;
    try {
        value = CodePage::cp874().decode(rc4(m_key, *decoded));
    } catch (const CodePageError &) {
        throw unreadable();
    }
    if (!isSaneText(value))
        throw unreadable();
    return value;
}

} // namespace vintrak::platform::cipher
