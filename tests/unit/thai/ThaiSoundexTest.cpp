// Phonetic keys of Thai names.
#include "thai/ThaiSoundex.h"

#include "vintrak_test/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vintrak;

TEST(ThaiSoundexCode, Keys)
{
    const std::pair<const char *, const char *> cases[] = {
        { "สมชาย", "ส63E7" },
        { "ไทย", "ทR7" }, // ใ/ไ + consonant + ย
        { "ทัย", "ทR7" },
        { "หน้า", "นSE" }, // leading ห before a low sonorant
        { "น่า", "นSE" },
        { "ข้าว", "ขSE8" }, // high class with MAI THO
        { "ค่าว", "ขSE8" },
        { "ศรี", "สG" }, // rewrite pair
        { "สี", "สG" },
        { "จันทร์", "จR43" }, // silent letter
        { "กรรมการ", "กR461E4" }, // doubled ร
        { "ประยุทธ", "ป4D733" }, // SARA U not spoken
        { "เพ็ญศรี", "พM43G" }, // first consonant moved to the front
        { "อำมาต ย์", "อE66E3" }, // the rewrite pair with its blank, then -ัม as -าม
        { "อำมาตย์", "อ6E3" },
        { "ธรรมชาติ", "ทR463E3" },
        { "สุธรรม", "ส346" }, // a doubled ร that ends the text stays a cluster
        { "สติ", "ส3" }, // SARA I after ต not spoken
        { "หมา", "ห6E" }, // leading ห without MAI THO stays
        { "หม้อ", "มSC" },
        { "ส้ม", "สS6" },
        { "  สมชาย  ", "ส63E7" },
        { "Somchai", "" },
        { "   ", "" },
        { "", "" },
    };
    for (const auto &[name, key] : cases)
        EXPECT_EQ(ThaiSoundexCode(QString::fromUtf8(name)), QString::fromUtf8(key)) << name;
}
