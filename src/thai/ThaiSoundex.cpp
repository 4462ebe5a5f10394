#include "thai/ThaiSoundex.h"

#include <QStringView>

#include <algorithm>

namespace vintrak {

namespace {

    // The letters that the rules below call consonants. Changes together with kFirstLetters, which
    // gives each of them its sound group (checked below).
    constexpr QStringView kConsonants = u"กขฃคฅฆงจฉชฌซศษสฎดฏตฐฑฒถทธณนบปผพภฝฟมญยรลฬฤฦวอหฮ";

    // Vowels: with the consonants, what may follow ร ร and a consonant for the ร ร to read as -an-.
    constexpr QStringView kVowels = u"ะา\u0E34\u0E35\u0E38\u0E39โไใเแ\u0E4D\u0E36\u0E37\u0E31";

    // A set of letters and the one letter or code that each of them gives.
    struct LetterGroup {
        QStringView letters;
        char16_t value;
    };

    // The letter that stands for the sound group of the key's first consonant.
    constexpr LetterGroup kFirstLetters[] = {
        { u"ก", u'ก' },
        { u"ขฃคฅฆ", u'ข' },
        { u"ง", u'ง' },
        { u"จ", u'จ' },
        { u"ฉชฌ", u'ช' },
        { u"ซศษส", u'ส' },
        { u"ฎด", u'ด' },
        { u"ฏต", u'ต' },
        { u"ฐฒถทธ", u'ท' },
        { u"ฑ", u'ฑ' },
        { u"ณน", u'น' },
        { u"บ", u'บ' },
        { u"ป", u'ป' },
        { u"ผพภ", u'พ' },
        { u"ฝฟ", u'ฟ' },
        { u"ม", u'ม' },
        { u"ญย", u'ย' },
        { u"รลฬฤฦ", u'ร' },
        { u"ว", u'ว' },
        { u"อ", u'อ' },
        { u"หฮ", u'ห' },
    };

    // The code of every letter after the first; letters not listed add nothing to the key.
    constexpr LetterGroup kCodes[] = {
        { u"กขฃคฅฆ", u'1' }, { u"ง", u'2' }, { u"จฉชฌซศษสฎดฏตฐฑฒถทธ", u'3' }, { u"ณนญรลฬ", u'4' },
        { u"บปผพภฝฟ", u'5' }, { u"ม", u'6' }, { u"ย", u'7' }, { u"ว", u'8' }, { u"หฮ", u'9' }, { u"ฤ", u'A' },
        { u"ฦ", u'B' }, { u"อ", u'C' }, { u"ะ", u'D' }, { u"า", u'E' }, { u"\u0E34", u'F' }, // SARA I
        { u"\u0E35", u'G' }, // SARA II
        { u"\u0E38", u'H' }, // SARA U
        { u"\u0E39", u'I' }, // SARA UU
        { u"โ", u'J' }, { u"ไ", u'K' }, { u"ใ", u'L' }, { u"เ", u'M' }, { u"แ", u'N' },
        { u"\u0E4D", u'O' }, // NIKHAHIT
        { u"\u0E36", u'P' }, // SARA UE
        { u"\u0E37", u'Q' }, // SARA UEE
        { u"\u0E31", u'R' }, // MAI HAN-AKAT
        { u"\u0E48", u'S' }, // MAI EK
        { u"\u0E49", u'T' }, // MAI THO
        { u"\u0E4A", u'U' }, // MAI TRI
        { u"\u0E4B", u'V' }, // MAI CHATTAWA
        { u"\u0E4C", u'W' }, // THANTHAKHAT
    };

    // High-class consonants and the low-class one of the same sound.
    constexpr LetterGroup kLowClassPartners[] = {
        { u"ขฃ", u'ค' },
        { u"ฉ", u'ช' },
        { u"ศษส", u'ซ' },
        { u"ฐถ", u'ท' },
        { u"ผ", u'พ' },
        { u"ฝ", u'ฟ' },
        { u"ห", u'ฮ' },
    };

    // Low sonorants that a leading ห makes high.
    constexpr QStringView kLowSonorants = u"งญนมยรลว";

    // Spellings rewritten to how they are spoken before the rules run, in this order.
    struct SpellingPair {
        QStringView from;
        QStringView to;
    };
    constexpr SpellingPair kThaiSoundexPairs[] = {
        { u"ชาติ", u"ชาด" },
        { u"โชติ", u"โชด" },
        { u"ญาติ", u"ยาด" },
        { u"เหตุ", u"เหด" },
        { u"เกตุ", u"เกด" },
        { u"วรรติ", u"วัด" },
        { u"พรรดิ", u"พัด" },
        { u"ภูมิ", u"พูม" },
        { u"เมรุ", u"เมน" },
        { u"ธาตุ", u"ทาด" },
        { u"มาตุ", u"มาด" },
        { u"เนตุ", u"เนด" },
        { u"ปาติหาริย์", u"ปาติหาน" },
        { u"มุติ", u"มุด" },
        { u"พยาธิ", u"พะยาด" },
        { u"ประโยค", u"ปะโยก" },
        { u"สิริ", u"สิหริ" },
        { u"ประโยชน์", u"ปะโหยด" },
        { u"ประวัติ", u"ปะหวัด" },
        { u"ศิริ", u"สิหริ" },
        { u"ประมาท", u"ปะมาด" },
        { u"บุรุษ", u"บุหรุด" },
        { u"อำมาต ย์", u"อัมมาด" },
        { u"อเนก", u"อะเนก" },
        { u"บัญญัติ", u"บันหยัด" },
        { u"ดิลก", u"ดิหลก" },
        { u"ดิเรก", u"ดิเหรก" },
        { u"ติเรก", u"ติเหรก" },
        { u"สำเร็จ", u"สัมเหร็ด" },
        { u"อุปราช", u"อุบปะหราด" },
        { u"สรี", u"สะรี" },
        { u"สวิ", u"สะวิ" },
        { u"สลา", u"สะลา" },
        { u"สมิ", u"สะมิ" },
        { u"ขนิ", u"ขะนิ" },
        { u"ษมา", u"สะมา" },
        { u"สมาร", u"สะมาน" },
        { u"สมัช", u"สะมัด" },
        { u"ศรุต", u"สะรุด" },
        { u"ศรัน", u"สะรัน" },
        { u"ศรา", u"สะรา" },
        { u"ษณี", u"สะนี" },
        { u"ผลิต", u"ผะหลิด" },
        { u"ตลอด", u"ตะหลอด" },
        { u"ตลาด", u"ตะหลาด" },
        { u"กลา", u"กะลา" },
        { u"เปรียญ", u"ปะเรียน" },
        { u"จักษุ", u"จักสุ" },
        { u"ปักษา", u"ปักสา" },
        { u"สัปดาห์", u"สับปะดา" },
        { u"ขนิษฐา", u"ขะนิดถา" },
        { u"เศรษฐี", u"เสดถี" },
        { u"กวี", u"กะวี" },
        { u"พลัง", u"พะลัง" },
        { u"บริ", u"บะริ" },
        { u"ปลัด", u"ปะลัด" },
        { u"ผลึก", u"ผะลึก" },
        { u"พละ", u"พะละ" },
        { u"พลา", u"พะลา" },
        { u"ตวา", u"ตะวา" },
        { u"ตวิ", u"ตะวิ" },
        { u"ตวิด", u"ตะวิด" },
        { u"ตล่อม", u"ตะล่อม" },
        { u"ตราย", u"ตะราย" },
        { u"พวัน", u"พะวัน" },
        { u"พวา", u"พะวา" },
        { u"ขลาภ", u"ขะลาบ" },
        { u"จริง", u"จิง" },
        { u"ไซร้", u"ไซ้" },
        { u"ศรี", u"สี" },
        { u"เศรษ", u"เสด" },
        { u"ศรัย", u"สัย" },
        { u"สร่าง", u"ส่าง" },
        { u"สร้าง", u"ซ่าง" },
        { u"สรวง", u"สวง" },
        { u"สรวล", u"สวน" },
        { u"สร้อย", u"ซ่อย" },
        { u"เสริม", u"เสิม" },
        { u"เสริฐ", u"เสิด" },
        { u"เสร็จ", u"เส็ด" },
        { u"เสริญ", u"เสิน" },
        { u"แสร้ง", u"แซ่ง" },
        { u"ศรัพ", u"สัม" },
        { u"ศรม", u"สม" },
        { u"ศรง", u"สง" },
        { u"ศรัทธา", u"สัดทา" },
        { u"ทรง", u"ซง" },
        { u"ไทร", u"ไซ" },
        { u"ทราย", u"ซาย" },
        { u"ทราบ", u"ซาบ" },
        { u"ทวด", u"ซวด" },
        { u"ทรวง", u"ซง" },
        { u"ทราม", u"ซาม" },
        { u"ทรุด", u"ซุด" },
        { u"โทรม", u"โซม" },
        { u"ทรัพย์", u"ซับ" },
        { u"เทรา", u"เซา" },
        { u"ทรี", u"ซี" },
        { u"แทรก", u"แซก" },
    };

    constexpr char16_t kPhinthu = u'\u0E3A';
    constexpr char16_t kNikhahit = u'\u0E4D';
    constexpr char16_t kThanthakhat = u'\u0E4C';
    constexpr char16_t kMaiHanAkat = u'\u0E31';
    constexpr char16_t kSaraI = u'\u0E34';
    constexpr char16_t kSaraU = u'\u0E38';
    constexpr char16_t kMaiEk = u'\u0E48';
    constexpr char16_t kMaiTho = u'\u0E49';

    constexpr bool isIn(QStringView letters, QChar c)
    {
        for (qsizetype i = 0; i < letters.size(); ++i) {
            if (letters[i] == c)
                return true;
        }
        return false;
    }

    constexpr bool everyConsonantHasAFirstLetter()
    {
        for (qsizetype i = 0; i < kConsonants.size(); ++i) {
            int groups = 0;
            for (const LetterGroup &group : kFirstLetters)
                groups += isIn(group.letters, kConsonants[i]) ? 1 : 0;
            if (groups != 1)
                return false;
        }
        return true;
    }
    static_assert(everyConsonantHasAFirstLetter(), "each consonant belongs to exactly one sound group");

    bool isConsonant(QChar c)
    {
        return isIn(kConsonants, c);
    }

    // What the group holding `c` gives; null when no group holds it.
    template <std::size_t N> QChar valueOf(const LetterGroup (&groups)[N], QChar c)
    {
        for (const LetterGroup &group : groups) {
            if (isIn(group.letters, c))
                return group.value;
        }
        return {};
    }

    // The character at a position, or a null character past the end.
    QChar at(const QString &text, qsizetype i)
    {
        return i < text.size() ? text[i] : QChar();
    }

    // Applies `rewrite` at the leftmost position where it matches, then again at the leftmost one,
    // until it matches nowhere. `rewrite` reads and changes only the `width` characters from its
    // position and tells whether it changed them. Left of the change nothing matched before, so
    // only a pattern that overlaps the change can match now: the search resumes there, not at the
    // start, which keeps the work linear in the text's length.
    template <typename Rewrite> void rewriteRepeatedly(QString &text, qsizetype width, Rewrite rewrite)
    {
        qsizetype i = 0;
        while (i < text.size())
            i = rewrite(text, i) ? std::max<qsizetype>(0, i - width + 1) : i + 1;
    }

    void applySpellingRules(QString &text)
    {
        // A letter under THANTHAKHAT is not spoken.
        rewriteRepeatedly(text, 2, [](QString &t, qsizetype i) {
            if (!isConsonant(at(t, i)) || at(t, i + 1) != kThanthakhat)
                return false;
            t[i] = t[i + 1] = u' ';
            return true;
        });
        // ไทย reads as ทัย.
        if (text.size() > 2) {
            rewriteRepeatedly(text, 3, [](QString &t, qsizetype i) {
                if ((at(t, i) != u'ใ' && at(t, i) != u'ไ') || !isConsonant(at(t, i + 1))
                    || at(t, i + 2) != u'ย')
                    return false;
                t[i] = t[i + 1];
                t[i + 1] = kMaiHanAkat;
                return true;
            });
        }
        // A doubled ร between consonants reads as -an- (กรรมการ as กันมการ), unless it ends the text.
        if (text.size() > 4) {
            rewriteRepeatedly(text, 5, [](QString &t, qsizetype i) {
                const QChar next = at(t, i + 4);
                if (!isConsonant(at(t, i)) || at(t, i + 1) != u'ร' || at(t, i + 2) != u'ร'
                    || !isConsonant(at(t, i + 3)) || !(isIn(kVowels, next) || isConsonant(next)))
                    return false;
                t[i + 1] = kMaiHanAkat;
                t[i + 2] = u'น';
                return true;
            });
        }
        // SARA U after a consonant other than ต, and SARA I after ต, are not spoken. Neither
        // blank makes a match of the other, so one pass does both.
        rewriteRepeatedly(text, 2, [](QString &t, qsizetype i) {
            if (!isConsonant(at(t, i)) || at(t, i + 1) != (at(t, i) == u'ต' ? kSaraI : kSaraU))
                return false;
            t[i + 1] = u' ';
            return true;
        });
        // -ัม reads as -าม.
        rewriteRepeatedly(text, 2, [](QString &t, qsizetype i) {
            if (at(t, i) != kMaiHanAkat || at(t, i + 1) != u'ม')
                return false;
            t[i] = u'า';
            return true;
        });
        // A leading ห before a low sonorant with MAI THO: หน้า reads as น่า.
        if (text.size() > 2) {
            rewriteRepeatedly(text, 3, [](QString &t, qsizetype i) {
                if (at(t, i) != u'ห' || !isIn(kLowSonorants, at(t, i + 1)) || at(t, i + 2) != kMaiTho)
                    return false;
                t[i] = u' ';
                t[i + 2] = kMaiEk;
                return true;
            });
        }
        // The ร or ล of a cluster is not spoken.
        if (text.size() > 2) {
            rewriteRepeatedly(text, 3, [](QString &t, qsizetype i) {
                if (!isConsonant(at(t, i)) || (at(t, i + 1) != u'ร' && at(t, i + 1) != u'ล')
                    || !isConsonant(at(t, i + 2)))
                    return false;
                t[i + 1] = u' ';
                return true;
            });
        }
        // A high-class consonant with MAI THO sounds as its low partner with MAI EK: ข้าว as ค่าว.
        if (text.size() > 1) {
            rewriteRepeatedly(text, 2, [](QString &t, qsizetype i) {
                const QChar low = valueOf(kLowClassPartners, at(t, i));
                if (low.isNull() || at(t, i + 1) != kMaiTho)
                    return false;
                t[i] = low;
                t[i + 1] = kMaiEk;
                return true;
            });
        }
    }

} // namespace

QString ThaiSoundexCode(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {};

    QString text = name;
    for (const SpellingPair &pair : kThaiSoundexPairs)
        text.replace(pair.from.data(), pair.from.size(), pair.to.data(), pair.to.size(), Qt::CaseInsensitive);
    text.remove(QChar(kPhinthu));
    text.remove(QChar(kNikhahit));
    applySpellingRules(text);
    text = text.trimmed();

    // The first consonant leads the key, also when a vowel is written before it (เพ็ญ).
    const auto firstConsonant = std::find_if(text.cbegin(), text.cend(), isConsonant);
    if (firstConsonant != text.cend() && firstConsonant != text.cbegin()) {
        const QChar consonant = *firstConsonant;
        text.remove(firstConsonant - text.cbegin(), 1);
        text.prepend(consonant);
    }

    QString key;
    if (isConsonant(at(text, 0)))
        key += valueOf(kFirstLetters, text[0]);
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar code = valueOf(kCodes, text[i]);
        if (!code.isNull())
            key += code;
    }
    return key;
}

} // namespace vintrak
