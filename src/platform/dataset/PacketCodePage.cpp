#include "platform/dataset/PacketCodePage.h"

#include <initializer_list>

namespace vintrak::platform::dataset {

namespace {

    // The ANSI code page Windows gives a locale, by its primary language (the low
    // ten bits of the LCID); empty for a locale not listed.
    QByteArray ansiCodePage(int lcid)
    {
        switch (lcid) { // languages written in two scripts
        case 0x0C1A: // Serbian, Cyrillic
        case 0x201A: // Bosnian, Cyrillic
        case 0x082C: // Azeri, Cyrillic
        case 0x0843: // Uzbek, Cyrillic
            return "CP1251";
        case 0x0404: // Chinese, Taiwan
        case 0x0C04: // Chinese, Hong Kong
        case 0x1404: // Chinese, Macao
            return "CP950";
        }
        struct CodePageLanguages {
            const char *codePage;
            std::initializer_list<int> languages;
        };
        static const CodePageLanguages kTable[] = {
            { "CP874", { 0x1E } }, // Thai
            { "CP1250", { 0x05, 0x0E, 0x15, 0x18, 0x1A, 0x1B, 0x1C, 0x24 } }, // Central European
            { "CP1251", { 0x02, 0x19, 0x22, 0x23, 0x2F, 0x3F, 0x40, 0x44, 0x50 } }, // Cyrillic
            { "CP1252",
                { 0x03, 0x06, 0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0F, 0x10, 0x13, 0x14, 0x16, 0x1D, 0x21, 0x2D,
                    0x36, 0x38, 0x3E, 0x41, 0x56 } }, // Western European
            { "CP1253", { 0x08 } }, // Greek
            { "CP1254", { 0x1F, 0x2C, 0x43 } }, // Turkish, Azeri and Uzbek in Latin letters
            { "CP1255", { 0x0D } }, // Hebrew
            { "CP1256", { 0x01, 0x20, 0x29 } }, // Arabic, Urdu, Farsi
            { "CP1257", { 0x25, 0x26, 0x27 } }, // Baltic
            { "CP1258", { 0x2A } }, // Vietnamese
            { "CP932", { 0x11 } }, // Japanese
            { "CP936", { 0x04 } }, // Chinese, simplified
            { "CP949", { 0x12 } }, // Korean
        };
        for (const CodePageLanguages &row : kTable) {
            for (int language : row.languages) {
                if (language == (lcid & 0x3FF))
                    return row.codePage;
            }
        }
        return {};
    }

} // namespace

ini::CodePage packetCodePage(const QString &lcid)
{
    bool ok = false;
    const int n = lcid.toInt(&ok);
    const QByteArray codePage = ok ? ansiCodePage(n) : QByteArray();
    return codePage.isEmpty() ? ini::CodePage::cp874() : ini::CodePage(codePage);
}

} // namespace vintrak::platform::dataset
