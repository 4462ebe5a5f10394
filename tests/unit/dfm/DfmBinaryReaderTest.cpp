// The binary form: resource header, value tags and their limits, truncation, and
// which form readDfm takes a file for.
#include "DfmFixtureFile.h"
#include "platform/dfm/DfmReader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vintrak::platform::dfm;

namespace {

// Writes a length byte, then the bytes. char(text.size()) keeps only the low byte, so text must be
// shorter than 256 bytes.
QByteArray shortString(const QByteArray &text)
{
    return char(text.size()) + text;
}

// TPF0, object A of class TA with the one property P. The value's tag is at byte 11.
QByteArray streamWithValue(const QByteArray &taggedValue)
{
    // Byte layout: 0–3 the signature, 4–6 the class name, 7–8 the object name, 9–10 the property
    // name. The two closing zero bytes are the same pair that ends the empty object in
    // TellsTheFormsApart.
    return "TPF0" + shortString("TA") + shortString("A") + shortString("P") + taggedValue
        + QByteArray("\0\0", 2);
}

DfmValue valueOf(const QByteArray &taggedValue)
{
    const DfmObject object = readDfmBinary(streamWithValue(taggedValue));
    return *object.property(u"P");
}

FormatError errorOf(const QByteArray &data)
{
    try {
        readDfmBinary(data);
    } catch (const FormatError &error) {
        return error;
    }
    // Runs when nothing was thrown. The dummy error with offset -1 lets the caller's own checks
    // run and fail as well.
    ADD_FAILURE() << "no FormatError";
    return FormatError({}, -1);
}

QByteArray fixtureBody()
{
    // The hand-written fixture without its 21-byte resource header.
    return readFixtureFile(QStringLiteral(VINTRAK_FIXTURES "/dfm/resource_form.hex")).mid(21);
}

TEST(BinaryFormTest, ReadsTheStreamWithoutItsResourceHeader)
{
    const QByteArray wrapped = readFixtureFile(QStringLiteral(VINTRAK_FIXTURES "/dfm/resource_form.hex"));
    // The two trees are equal, which shows that readDfmBinary skips the resource header by itself.
    EXPECT_EQ(readDfmBinary(fixtureBody()), readDfmBinary(wrapped));
}

TEST(BinaryFormTest, EveryTruncationIsRefused)
{
    const QByteArray body = fixtureBody();
    // The last byte is the optional end mark of a layout template.
    EXPECT_NO_THROW(readDfmBinary(body.left(body.size() - 1)));
    // Every prefix shorter than that, down to zero bytes, must throw FormatError.
    for (qsizetype size = 0; size < body.size() - 1; ++size)
        EXPECT_THROW(readDfmBinary(body.left(size)), FormatError) << "size " << size;
}

TEST(BinaryFormTest, ResourceHeaderSizeBeyondTheFileIsRefused)
{
    QByteArray wrapped = readFixtureFile(QStringLiteral(VINTRAK_FIXTURES "/dfm/resource_form.hex"));
    // After dropping one byte the file holds 457 bytes, while the header's size field still says
    // 458.
    wrapped.chop(1);
    const FormatError error = errorOf(wrapped);
    EXPECT_EQ(error.offset(), 17); // the size field
    EXPECT_TRUE(error.message().contains(QLatin1String("gives 458 bytes, the file holds 457")))
        << error.what();
}

TEST(BinaryFormTest, WrongSignatureIsRefused)
{
    const FormatError error = errorOf("TPF1" + shortString("TA") + shortString("A") + QByteArray(2, '\0'));
    // A binary stream has no lines, so line() is 0.
    EXPECT_EQ(error.offset(), 0);
    EXPECT_EQ(error.line(), 0);
    EXPECT_TRUE(error.message().contains(QLatin1String("TPF0")));
}

TEST(BinaryFormTest, UnknownTagIsRefusedAtItsByte)
{
    const FormatError error = errorOf(streamWithValue("\x16"));
    // The tag byte 0x16 is 22 in decimal, and the error points at that byte.
    EXPECT_EQ(error.offset(), 11);
    EXPECT_EQ(error.message(), "unknown value tag 22");
}

TEST(BinaryFormTest, LengthsBeyondTheDataAreRefusedWithoutAllocating)
{
    for (const char tag : { '\x0A', '\x0C', '\x12', '\x14' }) {
        // Four 0xFF bytes follow each tag as a length far past the data. Offset 16 is the first
        // byte after the tag (11) and those four bytes (12–15), where the value would begin.
        const FormatError error = errorOf(streamWithValue(QByteArray(1, tag) + QByteArray(4, '\xFF')));
        EXPECT_EQ(error.offset(), 16) << int(tag);
        EXPECT_TRUE(error.message().contains(QLatin1String("ends inside a value"))) << error.what();
    }
}

TEST(BinaryFormTest, CollectionItemNeedsItsListMarkAfterTheOrder)
{
    // The four bytes occupy 11–14. The error lands on 14, the last of them, where the list mark is
    // wanted.
    const FormatError error = errorOf(streamWithValue(QByteArray("\x0E\x02\x05\x06", 4)));
    EXPECT_EQ(error.offset(), 14);
    EXPECT_TRUE(error.message().contains(QLatin1String("list mark")));
}

TEST(BinaryFormTest, ChildPositionMustBeAnInteger)
{
    // Bytes 0–8 match streamWithValue; byte 9 is zero, byte 10 is 0xF2, and byte 11 is 0x06.
    // Elsewhere in these tests 0x06 opens an ansi string, so it stands at 11 where an integer is
    // expected.
    const QByteArray data = "TPF0" + shortString("TA") + shortString("A") + QByteArray(1, '\0') + "\xF2\x06"
        + shortString("TB") + shortString("B") + QByteArray(3, '\0');
    const FormatError error = errorOf(data);
    EXPECT_EQ(error.offset(), 11);
    EXPECT_TRUE(error.message().contains(QLatin1String("expected an integer")));
}

TEST(BinaryFormTest, RefusesNestingThatWouldExhaustTheStack)
{
    // A run of 100000 tag bytes, each opening a deeper level, must end in a FormatError before the
    // stack runs out.
    const FormatError error = errorOf(streamWithValue(QByteArray(100000, '\x01')));
    EXPECT_TRUE(error.message().contains(QLatin1String("nesting deeper"))) << error.what();
}

TEST(BinaryFormTest, StringsOfEachStorage)
{
    // Without options, raw string bytes decode through the default code page, the one the refusal
    // test below names as 874.
    EXPECT_EQ(valueOf("\x06\x03\xA1 a").text(), QString::fromUtf8("ก a"));
    EXPECT_EQ(valueOf("\x06\x03\xA1 a").stringType(), DfmStringType::Ansi);
    // These length fields are four little-endian bytes. In the wide case the count 1 is followed
    // by two bytes, so the count is in two-byte units.
    EXPECT_EQ(valueOf(QByteArray("\x0C\x01\0\0\0\xA2", 6)).text(), QString::fromUtf8("ข"));
    EXPECT_EQ(valueOf(QByteArray("\x12\x01\0\0\0\x01\x0E", 7)).stringType(), DfmStringType::Wide);
    EXPECT_EQ(valueOf(QByteArray("\x12\x01\0\0\0\x01\x0E", 7)).text(), QString::fromUtf8("ก"));
    EXPECT_EQ(valueOf(QByteArray("\x14\x03\0\0\0\xE0\xB8\x81", 8)).text(), QString::fromUtf8("ก"));

    DfmReadOptions utf8;
    // With UTF-8 as the code page, the same short-string tag reads its three bytes as one UTF-8
    // character.
    utf8.codePage = "UTF-8";
    const DfmObject object = readDfmBinary(streamWithValue("\x06\x03\xE0\xB8\x81"), utf8);
    EXPECT_EQ(object.property(u"P")->text(), QString::fromUtf8("ก"));
}

TEST(BinaryFormTest, BytesThatAreNoTextInTheCodePageAreRefusedAtTheString)
{
    // The literal is split in two so the escape \x02 ends before the hex digit a; written
    // together, they would form one escape.
    const FormatError error = errorOf(streamWithValue("\x06\x02"
                                                      "a\xDB"));
    // Offset 13 is where the string bytes begin (tag at 11, length at 12), not the bad byte at 14.
    EXPECT_EQ(error.offset(), 13);
    EXPECT_TRUE(error.message().contains(QLatin1String("874"))) << error.what();
}

// A ten-byte extended float, split into its 64-bit mantissa and its 16-bit sign-and-exponent word,
// together with the double it should convert to.
struct ExtendedCase {
    const char *name;
    quint64 mantissa;
    quint16 signAndExponent;
    double value;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ExtendedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExtendedTest : public ::testing::TestWithParam<ExtendedCase> { };

TEST_P(ExtendedTest, ConvertsTheTenByteFloat)
{
    // Layout: the tag byte, then the mantissa's eight bytes low first, then the sign-and-exponent
    // word low first, 11 bytes in all.
    QByteArray tagged(11, '\0');
    tagged[0] = '\x05';
    for (int i = 0; i < 8; ++i)
        tagged[1 + i] = char(GetParam().mantissa >> (8 * i));
    tagged[9] = char(GetParam().signAndExponent);
    tagged[10] = char(GetParam().signAndExponent >> 8);
    const DfmValue value = valueOf(tagged);
    EXPECT_EQ(value.floatType(), DfmFloatType::Extended);
    // A NaN never compares equal to itself, so that case is checked with isnan.
    if (std::isnan(GetParam().value))
        EXPECT_TRUE(std::isnan(value.toFloat()));
    else
        EXPECT_EQ(value.toFloat(), GetParam().value);
}

// The exponent bias is 0x3FFF, so OnePointFive has exponent 0 and mantissa 1.1 in binary.
// RoundsToTheNearestDouble sets the bits worth 2^-52 and 2^-53, an exact tie that rounds to even,
// giving 1 + 2 × epsilon. The exponents 0x7000 and 0x0001 lie outside the range of a double, so
// they give infinity and zero.
INSTANTIATE_TEST_SUITE_P(Values, ExtendedTest,
    ::testing::Values(ExtendedCase { "Zero", 0, 0, 0.0 },
        ExtendedCase { "OnePointFive", 0xC000000000000000, 0x3FFF, 1.5 },
        ExtendedCase { "MinusTwo", 0x8000000000000000, 0xC000, -2.0 },
        ExtendedCase { "PointOne", 0xCCCCCCCCCCCCCCCD, 0x3FFB, 0.1 },
        ExtendedCase { "RoundsToTheNearestDouble", 0x8000000000000C00, 0x3FFF,
            1.0 + 2 * std::numeric_limits<double>::epsilon() },
        ExtendedCase {
            "BeyondDoubleRange", 0x8000000000000000, 0x7000, std::numeric_limits<double>::infinity() },
        ExtendedCase { "BelowDoubleRange", 0x8000000000000000, 0x0001, 0.0 },
        ExtendedCase { "Infinity", 0x8000000000000000, 0xFFFF, -std::numeric_limits<double>::infinity() },
        ExtendedCase { "NotANumber", 0xC000000000000000, 0x7FFF, std::nan("") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DfmReaderTest, TellsTheFormsApart)
{
    const QByteArray text = "object A: TA\nend\n";
    const QByteArray binary = "TPF0" + shortString("TA") + shortString("A") + QByteArray(2, '\0');
    EXPECT_FALSE(isBinaryDfm(text));
    EXPECT_TRUE(isBinaryDfm(binary));
    // The fixture file, with its resource header still in place, also counts as binary.
    EXPECT_TRUE(isBinaryDfm(readFixtureFile(QStringLiteral(VINTRAK_FIXTURES "/dfm/resource_form.hex"))));
    // Both forms describe the same empty object A of class TA, so they read to equal trees.
    EXPECT_EQ(readDfm(text), readDfm(binary));
}

} // namespace
