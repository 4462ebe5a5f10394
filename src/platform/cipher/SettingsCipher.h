#pragma once

#include "platform/error/Error.h"

#include <QByteArray>
#include <QString>

namespace vintrak::platform::cipher {

// A stored value that does not decipher to text: written under another pass
// phrase, or damaged. Such a value must not be used.
class UnreadableValueError : public error::Error {
public:
    enum class Cause {
        NotBase64, // the stored text itself is damaged
        NotText, // the deciphered bytes are no text: most likely another phrase
    };
    UnreadableValueError(Cause cause, const QString &message)
        : Error(message)
        , m_cause(cause)
    {
    }
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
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
    // Throws UnreadableValueError for text that is no Base64, or bytes that are
    // no text in code page 874. Whether the text makes sense under this phrase
    // is for the reader, who knows what the value should look like.
    QString decipher(const QString &stored) const;

private:
    QByteArray m_key;
};

} // namespace vintrak::platform::cipher
