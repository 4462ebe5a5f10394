#include "platform/cipher/SettingsCipher.h"

#include "platform/cipher/PassPhrase.h"
#include "platform/cipher/Rc4.h"
#include "platform/ini/CodePage.h"

#include <QCryptographicHash>

namespace vintrak::platform::cipher {

namespace {

    using ini::CodePage;
    using ini::CodePageError;

    UnreadableValueError unreadable(UnreadableValueError::Cause cause)
    {
        return UnreadableValueError(cause,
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
        throw unreadable(UnreadableValueError::Cause::NotBase64);
    QString value;
    try {
        value = CodePage::cp874().decode(rc4(m_key, *decoded));
    } catch (const CodePageError &) {
        throw unreadable(UnreadableValueError::Cause::NotText);
    }
    return value;
}

} // namespace vintrak::platform::cipher
