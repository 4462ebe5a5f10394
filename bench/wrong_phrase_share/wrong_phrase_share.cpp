// Enciphers the demo's connection values (scripts/demo.sh) under the demo phrase, then reads
// them under random phrases of the deployment's form (three letters, eight letters, four
// digits) as the program does: a phrase passes when every value deciphers to text and every
// value with a shape to its shape. Prints the share of passing phrases, overall and per value.

#include "platform/cipher/SettingsCipher.h"
#include "shell/ConnectionValueRules.h"

#include <QString>

#include <cstdio>
#include <random>

namespace {

using vintrak::ValueShape;
using vintrak::platform::cipher::SettingsCipher;
using vintrak::platform::cipher::UnreadableValueError;

struct DemoValue {
    const char *key;
    QString value;
    ValueShape shape;
};

QString randomPhrase(std::mt19937 &random)
{
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> digit('0', '9');
    QString phrase;
    for (int i = 0; i < 3; ++i)
        phrase += QChar(letter(random));
    phrase += u'.';
    for (int i = 0; i < 8; ++i)
        phrase += QChar(letter(random));
    phrase += u'.';
    for (int i = 0; i < 4; ++i)
        phrase += QChar(digit(random));
    return phrase;
}

bool passes(const SettingsCipher &cipher, const QString &stored, ValueShape shape)
{
    try {
        return vintrak::hasShape(shape, cipher.decipher(stored));
    } catch (const UnreadableValueError &) {
        return false;
    }
}

} // namespace

int main()
{
    constexpr int kPhrases = 100000;
    const QString demoPhrase = QStringLiteral("dmo.sandboxy.2468");
    const DemoValue values[] = {
        { "password", QStringLiteral("vintrak-test-only"), ValueShape::Any },
        { "host", QStringLiteral("127.0.0.1"), ValueShape::Typed },
        { "user", QStringLiteral("vintrak_test"), ValueShape::Typed },
        { "db", QStringLiteral("zenvir_demo"), ValueShape::Typed },
        { "port", QStringLiteral("33306"), ValueShape::Digits },
    };
    const SettingsCipher demo(demoPhrase);
    QStringList stored;
    for (const DemoValue &value : values)
        stored << demo.encipher(value.value);

    std::mt19937 random(20261216);
    int wholeFile = 0;
    int perValue[std::size(values)] = {};
    for (int n = 0; n < kPhrases; ++n) {
        QString phrase = randomPhrase(random);
        if (phrase == demoPhrase)
            phrase = randomPhrase(random);
        const SettingsCipher wrong(phrase);
        bool all = true;
        for (std::size_t i = 0; i < std::size(values); ++i) {
            const bool ok = passes(wrong, stored[int(i)], values[i].shape);
            perValue[i] += ok;
            all = all && ok;
        }
        wholeFile += all;
    }
    std::printf("wrong phrases: %d\n", kPhrases);
    for (std::size_t i = 0; i < std::size(values); ++i)
        std::printf("  %-8s %-17s passes %6d (%.4f%%)\n", values[i].key, qPrintable(values[i].value),
            perValue[i], 100.0 * perValue[i] / kPhrases);
    std::printf("whole file passes %d (%.4f%%)\n", wholeFile, 100.0 * wholeFile / kPhrases);
    return 0;
}
