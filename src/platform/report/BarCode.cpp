#include "platform/report/BarCode.h"

#include <numeric>

namespace vintrak::platform::report {

int BarPattern::totalModules() const
{
    return std::accumulate(modules.begin(), modules.end(), 0) + 2 * quietZone;
}

namespace {

    // Code 39: every character is five bars and four spaces, three of them wide. The 40 letters
    // and digits come in four rows of ten that share which space is wide; within a row the
    // two wide bars follow one order. The four signs $ / + % have three wide spaces instead.
    constexpr const char *kCode39Rows[] = { "1234567890", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ-. *" };
    constexpr int kCode39WideSpace[] = { 1, 2, 3, 0 }; // per row, which of the four spaces
    constexpr const char *kCode39Bars[]
        = { "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010", "00110" };
    constexpr struct {
        char sign;
        const char *spaces;
    } kCode39Signs[] = { { '$', "1110" }, { '/', "1101" }, { '+', "1011" }, { '%', "0111" } };
    constexpr int kWide = 3;

    bool appendCode39(char c, QList<int> &modules)
    {
        QByteArray bars = "00000";
        QByteArray spaces = "0000";
        bool found = false;
        for (int row = 0; row < 4 && !found; ++row) {
            for (int i = 0; i < 10; ++i) {
                if (kCode39Rows[row][i] == c) {
                    bars = kCode39Bars[i];
                    spaces[kCode39WideSpace[row]] = '1';
                    found = true;
                    break;
                }
            }
        }
        for (const auto &sign : kCode39Signs) {
            if (sign.sign == c) {
                spaces = sign.spaces;
                found = true;
            }
        }
        if (!found)
            return false;
        if (!modules.isEmpty())
            modules.append(1); // the gap between characters
        for (int i = 0; i < 9; ++i) {
            const char wide = i % 2 == 0 ? bars[i / 2] : spaces[i / 2];
            modules.append(wide == '1' ? kWide : 1);
        }
        return true;
    }

    // Code 128: the bar and space widths of values 0 to 105, then the stop pattern.
    constexpr const char *kCode128[] = { "212222", "222122", "222221", "121223", "121322", "131222", "122213",
        "122312", "132212", "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122",
        "123221", "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
        "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321", "112313",
        "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131", "113123", "113321",
        "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123", "311321", "331121",
        "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124", "121421",
        "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
        "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212",
        "421112", "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311",
        "411113", "411311", "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112" };
    constexpr int kStartB = 104;
    constexpr int kStop = 106;

    void appendCode128(int value, QList<int> &modules)
    {
        for (const char *w = kCode128[value]; *w; ++w)
            modules.append(*w - '0');
    }

} // namespace

BarPattern encodeCode39(const QString &text)
{
    BarPattern pattern;
    if (text.isEmpty() || text.contains(QChar('*'))) // '*' only starts and stops
        return {};
    for (QChar c : QChar('*') + text.toUpper() + QChar('*')) {
        if (c.unicode() > 127 || !appendCode39(char(c.unicode()), pattern.modules))
            return {};
    }
    return pattern;
}

BarPattern encodeCode128(const QString &text)
{
    BarPattern pattern;
    if (text.isEmpty())
        return {};
    appendCode128(kStartB, pattern.modules);
    int checksum = kStartB;
    int position = 1;
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 127)
            return {};
        const int value = c.unicode() - 32;
        appendCode128(value, pattern.modules);
        checksum += value * position++;
    }
    appendCode128(checksum % 103, pattern.modules);
    appendCode128(kStop, pattern.modules);
    return pattern;
}

} // namespace vintrak::platform::report
