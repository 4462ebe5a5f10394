// Broken packet files raise PacketFormatError with a message and the place of the fault.
#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketBinary.h"
#include "platform/dataset/PacketFile.h"
#include "platform/dataset/PacketXml.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vintrak::platform::dataset;

namespace {

// Every XML case starts from this head, which leaves the FIELDS element open so that packetWith or
// a cut-short tail can follow it.
const char *kHead
    = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";

// Closes FIELDS after the given field elements, puts params as attributes of a self-closing PARAMS
// tag and rows inside ROWDATA. Empty strings give a bare PARAMS tag and no rows.
QByteArray packetWith(const char *fields, const char *params, const char *rows)
{
    return QByteArray(kHead) + fields + "</FIELDS><PARAMS " + params + "/></METADATA><ROWDATA>" + rows
        + "</ROWDATA></DATAPACKET>";
}

// A field of type i1; the too wide case below shows that this type refuses the row value 300.
const char *kIdField = "<FIELD attrname=\"id\" fieldtype=\"i1\"/>";

// One malformed XML input, with the fragment that its error message must contain.
struct XmlCase {
    const char *name;
    QByteArray xml;
    const char *message;
    const char *faultAfter; // the offset lies after this text (empty: anywhere)
};

// Uses EXPECT_TRUE, not ASSERT_TRUE, because gtest's fatal assertions need a void function. A
// missing file therefore yields empty bytes, and the checks that use them fail later.
QByteArray binaryFixture()
{
    QFile file(VINTRAK_FIXTURES "/packets/binary_kinds.cds");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(PacketErrors, MalformedXmlRaisesFormatErrorAtTheFault)
{
    // Each case breaks one rule. For example, in cut short the input ends inside the first FIELD
    // tag, so the fault offset must lie past the index of "<FIELD".
    const XmlCase cases[] = {
        { "not xml", "hello", "Broken XML", "" },
        { "other root", "<?xml version=\"1.0\"?><FOO/>", "no DATAPACKET", "" },
        { "cut short", QByteArray(kHead) + "<FIELD attrname=\"id\" fieldt", "Broken XML", "<FIELD" },
        { "unknown type", packetWith("<FIELD attrname=\"id\" fieldtype=\"i16\"/>", "", ""),
            "unknown fieldtype", "<FIELD" },
        { "nested", packetWith("<FIELD attrname=\"kids\" fieldtype=\"nested\"/>", "", ""),
            "\"kids\" is a nested", "<FIELD" },
        { "field twice",
            packetWith(
                "<FIELD attrname=\"id\" fieldtype=\"i4\"/><FIELD attrname=\"ID\" fieldtype=\"i4\"/>", "", ""),
            "defined twice", "<FIELD" },
        { "not a number", packetWith(kIdField, "", "<ROW id=\"x1\"/>"), "not a whole number", "<ROW" },
        { "too wide", packetWith(kIdField, "", "<ROW id=\"300\"/>"), "this width", "<ROW" },
        { "bad date", packetWith("<FIELD attrname=\"d\" fieldtype=\"date\"/>", "", "<ROW d=\"20241301\"/>"),
            "not a date", "<ROW" },
        { "bad base64", packetWith("<FIELD attrname=\"b\" fieldtype=\"bin.hex\"/>", "", "<ROW b=\"@@@\"/>"),
            "Base64", "<ROW" },
        { "unknown attribute", packetWith(kIdField, "", "<ROW id=\"1\" other=\"2\"/>"), "no field", "<ROW" },
        { "not triples", packetWith(kIdField, "CHANGE_LOG=\"1 0\"", "<ROW id=\"1\"/>"), "triples",
            "<PARAMS" },
        { "log beyond rows", packetWith(kIdField, "CHANGE_LOG=\"9 0 4\"", "<ROW id=\"1\"/>"), "names row 9",
            "<ROW" },
        { "byte that is no text",
            packetWith("<FIELD attrname=\"s\" fieldtype=\"string\" WIDTH=\"4\"/>", "", "<ROW s=\"&#219;\"/>"),
            "CP874", "<ROW" },
    };
    for (const XmlCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readPacketXml(c.xml);
            // This line runs only if readPacketXml returned normally. Any exception other than
            // PacketFormatError escapes and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const PacketFormatError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
            // The offset may equal the input size, since a fault can be the input ending too soon.
            EXPECT_LE(e.offset(), c.xml.size());
            // An empty faultAfter has a zero first character, so only the upper bound above is
            // checked.
            if (*c.faultAfter) {
                // indexOf finds the first occurrence, so in field twice the bound is the first
                // FIELD tag even though the fault may sit at the second.
                EXPECT_GT(e.offset(), c.xml.indexOf(c.faultAfter));
            }
        }
    }
}

TEST(PacketErrors, BinaryHeaderFaultsNameTheirOffset)
{
    const QByteArray good = binaryFixture();
    // indexOf gives the start of the byte run, and the byte after it is overwritten below, so that
    // case expects offset thaiName + 1.
    const qsizetype thaiName = good.indexOf("\xb9\xd2\xa7\xca"); // "นางสาว ทดสอบ" of field name
    // Unlike the XML cases, each binary case names the exact offset: good.left(3) expects 0 and
    // good.left(30) expects 29, the last byte it keeps.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *message;
        qint64 offset;
    } cases[] = {
        { "too short", good.left(3), "not a binary data packet", 0 },
        { "cut in the header", good.left(10), "ends inside the header", 8 },
        { "cut in a field", good.left(30), "ends inside a field", 29 },
        { "version", QByteArray(good).replace(4, 1, "\x09"), "version 9", 8 },
        { "form length too long", QByteArray("\xff\xff\x00\x00", 4) + good, "shorter than its length", 4 },
        { "byte that is no text", QByteArray(good).replace(thaiName + 1, 1, "\xdb"), "CP874", thaiName + 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readPacketBinary(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const PacketFormatError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
            // The offsets must match exactly, so if the reader notices a fault at a different
            // byte, these cases break.
            EXPECT_EQ(e.offset(), c.offset);
        }
    }
}

TEST(PacketErrors, EveryTruncationOfABinaryPacketIsAFormatError)
{
    const QByteArray good = binaryFixture();
    // Every strict prefix, from zero bytes up to one byte short of the file, must be refused; the
    // whole file is not tried here.
    for (qsizetype length = 0; length < good.size(); ++length) {
        const QByteArray cut = good.left(length);
        try {
            readPacketBinary(cut);
            ADD_FAILURE() << "length " << length << " read without error";
        } catch (const PacketFormatError &e) {
            // The error may not point past the bytes the reader was given.
            EXPECT_LE(e.offset(), length) << "length " << length;
        }
    }
}

TEST(PacketErrors, CorruptBytesNeverCrashTheBinaryReader)
{
    const QByteArray good = binaryFixture();
    int failures = 0;
    // Each byte position is set in turn to three values, so there are 3 × size inputs.
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (char value : { char(0x00), char(0x7f), char(0xff) }) {
            QByteArray bad = good;
            bad[at] = value;
            try {
                // A read that succeeds is allowed too. The test only demands no crash and no
                // exception type other than PacketFormatError.
                readPacketBinary(bad);
            } catch (const PacketFormatError &) {
                ++failures;
            }
        }
    }
    // Guards against an empty fixture, where the loop would run zero times, and against a reader
    // that refuses nothing.
    EXPECT_GT(failures, 0);
}

// Each file of packets/broken is refused with the message fragment and the
// offset its .expected file gives (both written by make_packets.py).
TEST(PacketErrors, RefusedValuesNameTheFieldAndTheirOffset)
{
    const QDir dir(VINTRAK_FIXTURES "/packets/broken");
    // Only .cds and .xml files are read; the filter skips the .expected files that sit beside
    // them.
    const QStringList files = dir.entryList({ "*.cds", "*.xml" }, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        // lastIndexOf strips only the last extension, so bad.cds pairs with bad.expected.
        QFile expected(dir.filePath(name.left(name.lastIndexOf('.')) + ".expected"));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        // The first line holds the message fragment and the second holds the decimal offset;
        // toLongLong yields 0 if that line is not a number.
        const QStringList lines = QString::fromUtf8(expected.readAll()).split('\n');
        try {
            // readPacketFile takes both forms by path, so XML and binary files go through one
            // entry point.
            readPacketFile(dir.filePath(name));
            ADD_FAILURE() << "no error";
        } catch (const PacketFormatError &e) {
            EXPECT_TRUE(e.message().contains(lines[0])) << e.message().toStdString();
            EXPECT_EQ(e.offset(), lines[1].toLongLong());
        }
    }
}
