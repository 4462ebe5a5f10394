#include "shell/ConnectionValueRules.h"

#include "platform/ini/CodePage.h"

#include <algorithm>

namespace vintrak {

namespace {

    bool isThaiConsonant(char16_t c)
    {
        return c >= u'\u0E01' && c <= u'\u0E2E';
    }

    // Vowel signs above and below, tone marks and the other marks that sit on a consonant.
    bool isThaiMark(char16_t c)
    {
        return c == u'\u0E31' || (c >= u'\u0E34' && c <= u'\u0E3A') || (c >= u'\u0E47' && c <= u'\u0E4E');
    }

    bool isTyped(const QString &text)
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

    RefusedSettingError refused(const QString &label, const char *why)
    {
        return RefusedSettingError(
            QStringLiteral("The value of \"%1\" cannot be stored: %2").arg(label, QLatin1String(why)));
    }

} // namespace

const QList<EncipheredKey> &encipheredKeys()
{
    static const QList<EncipheredKey> keys {
        { QStringLiteral("password_zenvir"), QStringLiteral("Pass"), ValueShape::Any },
        { QStringLiteral("user_zenvir"), QStringLiteral("User"), ValueShape::Typed },
        { QStringLiteral("host_zenvir"), QStringLiteral("HOST"), ValueShape::Typed },
        { QStringLiteral("db_zenvir"), QStringLiteral("DB"), ValueShape::Typed },
        { QStringLiteral("port_zenvir"), QStringLiteral("PORT"), ValueShape::Digits },
    };
    return keys;
}

bool hasShape(ValueShape shape, const QString &value)
{
    switch (shape) {
    case ValueShape::Typed:
        return isTyped(value);
    case ValueShape::Digits:
        return !value.isEmpty()
            && std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    case ValueShape::Any:
        break;
    }
    return true;
}

void checkStorable(const QString &label, ValueShape shape, const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw refused(label, "it holds a line break.");
    try {
        platform::ini::CodePage::cp874().encode(value);
    } catch (const platform::ini::CodePageError &) {
        throw refused(label, "it holds a character that code page 874 does not have.");
    }
    if (hasShape(shape, value))
        return;
    if (shape == ValueShape::Digits)
        throw refused(label, "it must be a whole number of digits only.");
    throw refused(label, "it holds a tab or another control character, or a Thai mark on no consonant.");
}

} // namespace vintrak
