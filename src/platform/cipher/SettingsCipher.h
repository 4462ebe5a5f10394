#pragma once

#include "platform/error/Error.h"

#include <QByteArray>
#include <QString>

namespace vintrak::platform::cipher {

// A stored value that does not decipher to text: written under another pass
// phrase, or damaged. Such a value must not be used.
class UnreadableValueError : public error::Error {
public:
    using Error::Error;
};

// The cipher of the connection values in the settings file. The key is the
// SHA-1 digest of the pass phrase in code page 874, used whole as an RC4 key;
// each value is enciphered from the first keystream byte and stored as
// standard Base64. Text is converted in code page 874 both ways.
class SettingsCipher {
public:
    // Throws PassPhraseError for an empty phrase.
    explicit SettingsCipher(const QString &passPhrase);

    static QByteArray keyFor(const QString &passPhrase);

    // Throws ini::CodePageError for a character outside code page 874.
    QString encipher(const QString &value) const;
    // Throws UnreadableValueError unless the result is sane text. Not every
    // wrong pass phrase is caught: a short value may happen to decipher into
    // plausible characters.
    QString decipher(const QString &stored) const;

private:
    QByteArray m_key;
};

} // namespace vintrak::platform::cipher
