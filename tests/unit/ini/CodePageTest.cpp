#include "platform/ini/CodePage.h"

#include <gtest/gtest.h>

using vintrak::platform::ini::CodePage;
using vintrak::platform::ini::CodePageError;

namespace {

struct Mapping {
    const char *name;
    QString text;
    QByteArray bytes;
};

// The Windows form of 874: besides the Thai letters it places the euro sign,
// the ellipsis and the typographic quotes in 0x80-0x9F, which plain TIS-620
// leaves empty.
const Mapping kMappings[] = {
    { "empty", QString(), QByteArray() },
    { "ascii", QStringLiteral("host_zenvir=127.0.0.1"), QByteArray("host_zenvir=127.0.0.1") },
    { "thai_letters_and_marks", QStringLiteral("รหัสผ่าน"), QByteArray("\xc3\xcb\xd1\xca\xbc\xe8\xd2\xb9") },
    { "baht_and_end_of_text", QStringLiteral("฿๛"), QByteArray("\xdf\xfb") },
    { "windows_only_signs", QStringLiteral("€…“”"), QByteArray("\x80\x85\x93\x94") },
    { "no_break_space", QStringLiteral("\u00a0"), QByteArray("\xa0") },
};

void PrintTo(const Mapping &mapping, std::ostream *out)
{
    *out << mapping.name;
}

class CodePageMapping : public testing::TestWithParam<Mapping> { };

TEST_P(CodePageMapping, EncodesAndDecodesByteForByte)
{
    const CodePage cp874 = CodePage::cp874();
    EXPECT_EQ(cp874.encode(GetParam().text), GetParam().bytes);
    EXPECT_EQ(cp874.decode(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cp874, CodePageMapping, testing::ValuesIn(kMappings),
    [](const auto &info) { return std::string(info.param.name); });

// Refusals name where the conversion stopped, so a reader of a file can point at the byte.
TEST(CodePage, RefusesBytesThatAreNoTextInIt)
{
    const struct {
        QByteArray bytes;
        qsizetype offset;
    } cases[] = { { QByteArray("ok\xdb"), 2 }, { QByteArray("\xfc"), 0 }, { QByteArray("\xa1\x98"), 1 },
        { QByteArray("\x81"), 0 } };
    for (const auto &c : cases) {
        try {
            CodePage::cp874().decode(c.bytes);
            ADD_FAILURE() << "no error for " << c.bytes.toHex().constData();
        } catch (const CodePageError &error) {
            EXPECT_EQ(error.offset(), c.offset) << c.bytes.toHex().constData();
            EXPECT_TRUE(error.message().contains(QString::number(c.offset))) << error.what();
        }
    }
}

TEST(CodePage, RefusesCharactersOutsideItRatherThanSubstituting)
{
    const struct {
        QString text;
        qsizetype offset;
    } cases[] = { { QStringLiteral("中"), 0 }, { QStringLiteral("café"), 3 }, { QStringLiteral("ก😀"), 1 } };
    for (const auto &c : cases) {
        try {
            CodePage::cp874().encode(c.text);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const CodePageError &error) {
            EXPECT_EQ(error.offset(), c.offset) << c.text.toStdString();
        }
    }
}

// One converter keeps its handles from value to value: a refusal in between, or a copy
// taken midway, changes nothing in what the next value reads as.
TEST(CodePage, KeptConverterReadsEachValueAsAFreshOneWould)
{
    CodePage cp874 = CodePage::cp874();
    for (const Mapping &m : kMappings) {
        EXPECT_THROW(cp874.decode(QByteArray("\xa1\x98")), CodePageError);
        EXPECT_EQ(cp874.decode(m.bytes), m.text) << m.name;
        EXPECT_THROW(cp874.encode(u"中"), CodePageError);
        EXPECT_EQ(cp874.encode(m.text), m.bytes) << m.name;
        const CodePage copy = cp874;
        EXPECT_EQ(copy.decode(m.bytes), m.text) << m.name;
        cp874 = copy;
    }
}

TEST(CodePage, UnknownCodePageIsReportedByName)
{
    try {
        CodePage("NO-SUCH-PAGE").encode(u"ก");
        FAIL() << "no error";
    } catch (const CodePageError &error) {
        EXPECT_NE(std::string(error.what()).find("NO-SUCH-PAGE"), std::string::npos);
    }
}

} // namespace
