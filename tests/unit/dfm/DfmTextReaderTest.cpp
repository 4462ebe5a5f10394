// The text form: every kind of value, the object header forms, code pages, and the
// place that a refusal names.
#include "platform/dfm/DfmReader.h"
#include "platform/dfm/DfmTreeDump.h"

#include <gtest/gtest.h>

using namespace vintrak::platform::dfm;

namespace {

// Wraps one property line as the only content of Form1, with CRLF line ends and a two-space
// indent.
QByteArray formWith(const QByteArray &propertyLine)
{
    return "object Form1: TForm1\r\n  " + propertyLine + "\r\nend\r\n";
}

// The dump of the one property of a form, without its indentation and name.
std::string dumpOfProperty(const QByteArray &propertyLine)
{
    const QString dump = dumpTree(readDfmText(formWith(propertyLine)));
    // The slice starts after the first " = " and ends at the last "\nend\n", so "Left = 192"
    // yields "int 192". The inner lines of lists and collections keep their dump indentation.
    const qsizetype start = dump.indexOf(QLatin1String(" = ")) + 3;
    const qsizetype end = dump.lastIndexOf(QLatin1String("\nend\n"));
    return dump.mid(start, end - start).toStdString();
}

// One property line, paired with the dump text expected for its value.
struct ValueCase {
    const char *name;
    QByteArray line;
    std::string dump;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ValueCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextValueTest : public ::testing::TestWithParam<ValueCase> { };

TEST_P(TextValueTest, ReadsTheValue)
{
    EXPECT_EQ(dumpOfProperty(GetParam().line), GetParam().dump);
}

// Hex $00E1FFFF is 14811135, and sixteen F digits read as the 64-bit -1. A number with no suffix
// is extended, while s, c and d choose single, currency and date. CodesBesideQuotes stays ansi,
// with #39 dumped as a doubled quote, but a code such as #3585 makes the string utf8. Hex in
// braces may span lines and mixed case, and dumps as upper case with its byte count.
INSTANTIATE_TEST_SUITE_P(Values, TextValueTest,
    ::testing::Values(ValueCase { "Integer", "Left = 192", "int 192" },
        ValueCase { "NegativeInteger", "Height = -13", "int -13" },
        ValueCase { "Int64", "Big = 12345678901", "int 12345678901" },
        ValueCase { "Hex", "Color = $00E1FFFF", "int 14811135" },
        ValueCase { "HexAllBitsIsMinusOne", "Mask = $FFFFFFFFFFFFFFFF", "int -1" },
        ValueCase { "DelphiFloat", "Weight = 0.750000000000000000", "extended 0.75" },
        ValueCase { "Exponent", "Tiny = -2.5E-10", "extended -2.5e-10" },
        ValueCase { "SingleSuffix", "Zoom = 0.5s", "single 0.5" },
        ValueCase { "CurrencySuffix", "Price = 12.34c", "currency 12.34" },
        ValueCase { "DateSuffix", "At = 45000.5d", "date 45000.5" },
        ValueCase { "AsciiString", "Caption = 'OK'", "ansi 'OK'" },
        ValueCase { "EmptyString", "Caption = ''", "ansi ''" },
        ValueCase { "DoubledApostrophe", "Caption = 'it''s'", "ansi 'it''s'" },
        ValueCase { "CodesBesideQuotes", "Caption = 'a'#13#10'b'#39", "ansi 'a'#13#10'b'''" },
        ValueCase { "ThaiCodes", "Caption = #3585#3586' x'", "utf8 'กข x'" },
        ValueCase {
            "PlusJoinsLines", "Caption = \r\n    'abc' +\r\n    #3585 +\r\n    'def'", "utf8 'abcกdef'" },
        ValueCase { "Identifier", "Color = clBtnFace", "ident clBtnFace" },
        ValueCase { "EventHandler", "OnClick = Button1Click", "ident Button1Click" },
        ValueCase { "QualifiedReference", "DataPipeline = Form2.Pipeline1", "ident Form2.Pipeline1" },
        ValueCase { "TrueAnyCase", "Visible = TRUE", "bool True" },
        ValueCase { "False", "Visible = false", "bool False" }, ValueCase { "Nil", "PopupMenu = nil", "nil" },
        ValueCase { "Set", "Font.Style = [fsBold, fsItalic]", "set [fsBold, fsItalic]" },
        ValueCase { "EmptySet", "Anchors = []", "set []" },
        ValueCase { "StringList", "Lines.Strings = (\r\n    'a'\r\n    #3585)",
            "list (\n    ansi 'a'\n    utf8 'ก'\n  )" },
        ValueCase { "IntegerList", "Widths = (1 -2 $3)", "list (\n    int 1\n    int -2\n    int 3\n  )" },
        ValueCase { "EmptyList", "Items = ()", "list (\n  )" },
        ValueCase { "Collection",
            "Panels = <\r\n    item\r\n      Width = 50\r\n    end\r\n    item [3]\r\n    end>",
            "collection <\n    item\n      Width = int 50\n    end\n    item [3]\n    end\n  >" },
        ValueCase { "EmptyCollection", "Panels = <>", "collection <\n  >" },
        ValueCase { "BinaryOverLines", "Data = {\r\n    0A0b\r\n    FF}", "binary 3 {\n    0A0BFF\n  }" },
        ValueCase { "EmptyBinary", "Data = {}", "binary 0 {\n  }" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFormTest, ReadsObjectHeadersAndNesting)
{
    // Covers an inherited header, an inline header with position [2], an object that has a class
    // but no name, and an END written in capitals.
    const DfmObject form = readDfmText("inherited Child: TChild\n"
                                       "  Font.Name = 'Tahoma'\n"
                                       "  inline Frame1: TFrame1 [2]\n"
                                       "    object TPanel\n"
                                       "    END\n"
                                       "  end\n"
                                       "  object Button1: TButton [0]\n"
                                       "  end\n"
                                       "end\n");
    EXPECT_EQ(form.kind, DfmObjectKind::Inherited);
    EXPECT_EQ(form.name, "Child");
    EXPECT_EQ(form.className, "TChild");
    // The root carries no position, so the optional is empty rather than zero.
    EXPECT_FALSE(form.position.has_value());
    ASSERT_EQ(form.properties.size(), 1u);
    // A dotted name stays whole as one property; it is not split into an object.
    EXPECT_EQ(form.properties[0].name, "Font.Name");
    ASSERT_EQ(form.children.size(), 2u);
    const DfmObject &frame = form.children[0];
    EXPECT_EQ(frame.kind, DfmObjectKind::Inline);
    EXPECT_EQ(frame.position, 2);
    ASSERT_EQ(frame.children.size(), 1u);
    EXPECT_EQ(frame.children[0].name, "");
    EXPECT_EQ(frame.children[0].className, "TPanel");
    EXPECT_EQ(form.children[1].position, 0);
}

TEST(TextFormTest, FindsPropertiesWithoutRegardToCase)
{
    const DfmObject form = readDfmText(formWith("Font.Name = 'Tahoma'"));
    ASSERT_NE(form.property(u"font.name"), nullptr);
    EXPECT_EQ(form.property(u"FONT.NAME")->text(), "Tahoma");
    // Lookup matches the full dotted name whatever its case, so a bare prefix like Font gives
    // nullptr.
    EXPECT_EQ(form.property(u"Font"), nullptr);
}

TEST(TextFormTest, DecodesRawBytesThroughTheCodePage)
{
    // The raw bytes decode through the default code page, while #3588 is a character code and
    // reads the same under any page.
    const QByteArray form = formWith("Caption = '\xA1\xA2 ok'#3588");
    EXPECT_EQ(readDfmText(form).property(u"Caption")->text(), QString::fromUtf8("กข okค"));
    DfmReadOptions latin;
    latin.codePage = "ISO-8859-1";
    // Switching to ISO-8859-1 changes only how the raw bytes read, not the #3588 code.
    EXPECT_EQ(readDfmText(form, latin).property(u"Caption")->text(), QString::fromUtf8("¡¢ okค"));
}

TEST(TextFormTest, ByteOrderMarkMeansUtf8WhateverTheCodePage)
{
    // The three BOM bytes select UTF-8 for the raw bytes, so the quoted bytes form one character
    // and the string type is Utf8.
    const QByteArray form = "\xEF\xBB\xBF" + formWith("Caption = '\xE0\xB8\x81'");
    const DfmObject object = readDfmText(form);
    EXPECT_EQ(object.name, "Form1");
    EXPECT_EQ(object.property(u"Caption")->text(), QString::fromUtf8("ก"));
    EXPECT_EQ(object.property(u"Caption")->stringType(), DfmStringType::Utf8);
}

TEST(TextFormTest, BytesThatAreNoTextInTheCodePageAreRefused)
{
    // 0xDB is no letter of code page 874; the error names the quoted run.
    try {
        readDfmText("object A: TA\n  Caption = 'ok'#13'a\xDB'\nend\n");
        FAIL() << "no FormatError";
    } catch (const FormatError &error) {
        EXPECT_EQ(error.line(), 2);
        EXPECT_EQ(error.offset(), 32);
        EXPECT_TRUE(error.message().contains(QLatin1String("874"))) << error.what();
    }
}

TEST(TextFormTest, UnknownCodePageIsRefusedWhenRawBytesNeedIt)
{
    DfmReadOptions options;
    options.codePage = "NO-SUCH-PAGE";
    // Every character here is ASCII or a code, so the unknown page is never consulted.
    EXPECT_EQ(readDfmText(formWith("Caption = 'ascii'#3585"), options).property(u"Caption")->text(),
        QString::fromUtf8("asciiก"));
    // A raw byte above ASCII needs the code page, and that page cannot be found, so the read
    // throws.
    EXPECT_THROW(readDfmText(formWith("Caption = '\xA1'"), options), FormatError);
}

TEST(TextFormTest, IgnoresWhatFollowsTheRootObject)
{
    // Reading stops at the root's end, even though an unclosed quote and brace follow.
    const DfmObject form = readDfmText("object A: TA\nend\ntrailing words ' {\n");
    EXPECT_EQ(form.name, "A");
}

// A malformed input, with the one-based line, the byte offset and the message fragment that its
// error must carry.
struct ErrorCase {
    const char *name;
    QByteArray text;
    int line;
    qint64 offset;
    const char *message;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextErrorTest : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(TextErrorTest, NamesThePlace)
{
    const ErrorCase &c = GetParam();
    try {
        readDfmText(c.text);
        FAIL() << "no FormatError";
    } catch (const FormatError &error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.offset(), c.offset);
        EXPECT_TRUE(error.message().contains(QLatin1String(c.message))) << error.what();
        // The line number must also appear in what(), not only in line().
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("line %1").arg(c.line)));
    }
}

// "object A: TA\n" is 13 bytes, so the second line starts at offset 13.
INSTANTIATE_TEST_SUITE_P(Errors, TextErrorTest,
    ::testing::Values(ErrorCase { "Empty", "", 1, 0, "expected object" },
        ErrorCase { "NoObjectKeyword", "form A: TA\nend\n", 1, 0, "expected object" },
        ErrorCase { "MissingClass", "object A: 5\nend\n", 1, 10, "expected a class name" },
        ErrorCase { "MissingEquals", "object A: TA\n  Left 10\nend\n", 2, 20,
            "expected '=' after the property name Left" },
        ErrorCase { "MissingValue", "object A: TA\n  Left = )\nend\n", 2, 22, "expected a value" },
        ErrorCase {
            "UnterminatedString", "object A: TA\n  Caption = 'abc\nend\n", 2, 25, "unterminated string" },
        ErrorCase { "PlusWithoutString", "object A: TA\n  Caption = 'a' + 1\nend\n", 2, 31,
            "expected a string after '+'" },
        ErrorCase { "HashWithoutDigits", "object A: TA\n  Caption = #\nend\n", 2, 25,
            "a character code must follow '#'" },
        ErrorCase { "CharacterCodeTooLarge", "object A: TA\n  Caption = #65536\nend\n", 2, 25,
            "#65536 is out of range" },
        ErrorCase {
            "IntegerTooLarge", "object A: TA\n  Left = 9223372036854775808\nend\n", 2, 22, "out of range" },
        ErrorCase {
            "HexTooLarge", "object A: TA\n  Left = $10000000000000000\nend\n", 2, 22, "out of range" },
        ErrorCase { "LetterAfterNumber", "object A: TA\n  Left = 12px\nend\n", 2, 22, "malformed number" },
        ErrorCase {
            "WordAfterSuffixLetter", "object A: TA\n  Left = 12cm\nend\n", 2, 22, "malformed number" },
        ErrorCase { "SymbolInUtf8Name", "object A\xE2\x82\xAC: TA\nend\n", 1, 7, "in UTF-8" },
        ErrorCase { "OffsetCountsTheByteOrderMark", "\xEF\xBB\xBFobject A: TA\n  Left 10\nend\n", 2, 23,
            "expected '='" },
        ErrorCase { "ExponentWithoutDigits", "object A: TA\n  Ratio = 1.5e\nend\n", 2, 27,
            "a digit must follow the exponent" },
        ErrorCase { "StrayCharacter", "object A: TA\n  Left = ?\nend\n", 2, 22, "unexpected '?'" },
        ErrorCase { "RawByteOutsideQuotes", "object A: TA\n  Left = \xA1\nend\n", 2, 22, "in UTF-8" },
        ErrorCase {
            "OddHexDigits", "object A: TA\n  Data = {ABC}\nend\n", 2, 26, "odd number of hex digits" },
        ErrorCase {
            "NonHexInBinary", "object A: TA\n  Data = {AZ}\nend\n", 2, 24, "unexpected 'Z' in binary data" },
        ErrorCase { "UnclosedBinary", "object A: TA\n  Data = {AB\n", 3, 26, "without its closing '}'" },
        ErrorCase { "NumberInSet", "object A: TA\n  Style = [1]\nend\n", 2, 24, "expected a set element" },
        ErrorCase { "UnclosedSet", "object A: TA\n  Style = [a b]\nend\n", 2, 26,
            "expected ']' at the end of the set" },
        ErrorCase { "UnclosedList", "object A: TA\n  Lines = ('a'\n", 3, 28, "list without its closing ')'" },
        ErrorCase { "CollectionWithoutItem", "object A: TA\n  Panels = <\n    Width = 1>\nend\n", 3, 30,
            "expected item or '>'" },
        ErrorCase { "UnendedItem", "object A: TA\n  Panels = <\n    item\n    >\nend\n", 4, 39,
            "expected end of the collection item" },
        ErrorCase { "PositionNotNumber", "object A: TA [x]\nend\n", 1, 14, "expected a position number" },
        ErrorCase { "PropertyAfterChild", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n", 4, 36,
            "expected end of A" },
        ErrorCase { "MissingEnd", "object A: TA\n  Left = 1\n", 3, 24, "expected end of A" },
        // Lines are counted on from the strings before, which asked for their own lines.
        ErrorCase { "AfterStringsOnEarlierLines", "object A: TA\n  A = 'x'\n  B = 'y'#13'z'\n  C = )\nend\n",
            4, 45, "expected a value" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFormTest, RefusesNestingThatWouldExhaustTheStack)
{
    // Builds 100000 nested opening parentheses, each a list inside a list, which must end in a
    // FormatError before the stack runs out.
    const QByteArray deep = formWith("Lines = " + QByteArray(100000, '(') + QByteArray(100000, ')'));
    try {
        readDfmText(deep);
        FAIL() << "no FormatError";
    } catch (const FormatError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("nesting deeper"))) << error.what();
    }
}

} // namespace
