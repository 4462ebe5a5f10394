/*
 * Pins the settings cipher. Its key is the SHA-1 of the pass phrase encoded in code page 874. A
 * stored value is the Base64 of the value's code page 874 bytes run through RC4 with that key. The
 * tests pin known stored texts, check that each call starts the keystream afresh, and check that
 * damaged or foreign text raises UnreadableValueError instead of returning a value.
 */
#include "platform/cipher/SettingsCipher.h"

#include "platform/cipher/PassPhrase.h"
#include "platform/cipher/Rc4.h"

#include <gtest/gtest.h>

using vintrak::platform::cipher::PassPhraseError;
using vintrak::platform::cipher::rc4;
using vintrak::platform::cipher::SettingsCipher;
using vintrak::platform::cipher::UnreadableValueError;

namespace {

// Pass phrase shared by these tests and by the known values below; changing it invalidates every
// pinned stored text.
const QString kPhrase = QStringLiteral("tst.fixtures.2468");

TEST(SettingsCipher, KeyIsTheSha1OfThePhraseInCodePage874)
{
    // FIPS 180 examples, then a Thai phrase, whose UTF-8 digest would be
    // 3dc8065a1ca2ebd0204597693513ef1051ea7ef2.
    EXPECT_EQ(SettingsCipher::keyFor("abc").toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(SettingsCipher::keyFor("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq").toHex(),
        "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(SettingsCipher::keyFor(QStringLiteral("กขค.ทดสอบรหัส.1234")).toHex(),
        "93c55af76295de2f79aa806ff969d9066d3f1c89");
}

TEST(SettingsCipher, EmptyPhraseIsRefused)
{
    // A default QString is empty, and the constructor throws instead of deriving a key from it.
    EXPECT_THROW(SettingsCipher { QString() }, PassPhraseError);
}

// Computed apart from this code, with python3:
//   key = hashlib.sha1(phrase.encode('cp874')).digest()
//   base64.b64encode(ARC4(key).encrypt(value.encode('cp874')))
// once with a few lines of RC4 of our own and once with OpenSSL's through the
// cryptography package; both agree.
const std::pair<QString, QString> kKnownValues[] = {
    { "", "" },
    { "192.168.56.10", "zFWhwTFTTvQDgdOm0Q==" },
    { "3306", "zl+j2Q==" },
    { "zenvir_pcu", "hwn9mWkXKapVwg==" },
    { QStringLiteral("รหัสผ่าน"), "PqdCJbyNpGM=" },
};

TEST(SettingsCipher, StoredTextIsPinned)
{
    const SettingsCipher cipher(kPhrase);
    // Each pair is checked both ways: enciphering must give the exact stored text, and deciphering
    // must give the value back. The empty value maps to an empty stored text.
    for (const auto &[value, stored] : kKnownValues) {
        EXPECT_EQ(cipher.encipher(value), stored) << value.toStdString();
        EXPECT_EQ(cipher.decipher(stored), value) << stored.toStdString();
    }
}

TEST(SettingsCipher, EveryValueStartsAtTheFirstKeystreamByte)
{
    const SettingsCipher cipher(kPhrase);
    // Every printable ASCII character from blank to tilde, 95 in all, in one value.
    const QString printableAscii = [] {
        QString text;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            text += QChar(c);
        return text;
    }();
    for (const QString &value :
        { printableAscii, QStringLiteral("ที่น้ำ"), QStringLiteral("2.แพทย์"), QStringLiteral("€…") }) {
        // Enciphering the same value twice with one object must give the same text, so the object
        // carries no keystream position from call to call. A freshly built object must also read
        // the text back.
        const QString stored = cipher.encipher(value);
        EXPECT_EQ(cipher.encipher(value), stored);
        EXPECT_EQ(SettingsCipher(kPhrase).decipher(stored), value) << value.toStdString();
    }
}

TEST(SettingsCipher, AnotherPhraseDoesNotGiveTheValueBack)
{
    const SettingsCipher other(QStringLiteral("tst.otherkey.1357"));
    for (const auto &[value, stored] : kKnownValues) {
        if (value.isEmpty())
            continue;
        // A wrong key may yield bytes that decode or bytes that do not. Either outcome passes, as
        // long as the original value does not come back.
        try {
            EXPECT_NE(other.decipher(stored), value);
        } catch (const UnreadableValueError &) {
        }
    }
}

// Text that is no Base64, and bytes that code page 874 does not hold: whether text that
// does decipher makes sense is the reader's to judge.
TEST(SettingsCipher, DamagedValuesAreUnreadable)
{
    const SettingsCipher cipher(kPhrase);
    for (const QString &stored :
        { QStringLiteral("not base64!"), QStringLiteral("zl+j2Q=?"), QStringLiteral("ŝŝŝŝ") })
        EXPECT_THROW(cipher.decipher(stored), UnreadableValueError) << stored.toStdString();

    const QByteArray key = SettingsCipher::keyFor(kPhrase);
    // These bytes are enciphered here with the same key, so deciphering gets past Base64 and RC4
    // and reaches the code page step. They hold bytes for which code page 874 has no character.
    for (const QByteArray &plain : { QByteArray("\xfc"), QByteArray("pass\xdbword") }) {
        const QString stored = QString::fromLatin1(rc4(key, plain).toBase64());
        EXPECT_THROW(cipher.decipher(stored), UnreadableValueError) << plain.toHex().constData();
    }
    // These bytes do map in code page 874, a tab included, so deciphering them must not throw.
    for (const QByteArray &plain : { QByteArray("ab\tc"), QByteArray("\xe8") })
        EXPECT_NO_THROW(cipher.decipher(QString::fromLatin1(rc4(key, plain).toBase64())));
}

} // namespace
