// Every packet file in tests/fixtures/packets is read to the values of its
// .expected file; files of our own XML form (*.own.xml) are written back to
// the same bytes, and through a ClientDataset (change log included) as well.
#include "PacketDump.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/PacketFile.h"
#include "platform/dataset/PacketXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vintrak::platform::dataset;

namespace {

QString packetsDir()
{
    // The fixture root comes from the VINTRAK_FIXTURES macro, pasted in as a string literal.
    return QStringLiteral(VINTRAK_FIXTURES "/packets");
}

// Uses EXPECT rather than ASSERT so the helper can return a value. A file that fails to open
// yields empty bytes, and a mismatch follows later.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString expectedFor(const QString &packetFile)
{
    // Only the last extension is cut, so name.own.xml looks for name.own.expected.
    const QString base = packetFile.left(packetFile.lastIndexOf('.'));
    return QString::fromUtf8(fileBytes(packetsDir() + '/' + base + ".expected"));
}

QStringList packetFiles()
{
    // The *.xml pattern also matches the *.own.xml files, so those files are checked against their
    // dumps here as well as written back below.
    return QDir(packetsDir()).entryList({ "*.xml", "*.cds" }, QDir::Files, QDir::Name);
}

} // namespace

TEST(PacketGolden, EveryFixtureReadsToItsExpectedValues)
{
    const QStringList files = packetFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const DataPacket packet = readPacketFile(packetsDir() + '/' + name);
        // Comparing std::string values lets gtest print both dumps when they differ.
        EXPECT_EQ(vintrak::test::dumpPacket(packet).toStdString(), expectedFor(name).toStdString());
    }
}

TEST(PacketGolden, OwnXmlFormWritesBackByteEqual)
{
    // Nothing asserts that this list is non-empty, so the test passes with no *.own.xml files at
    // all.
    for (const QString &name : QDir(packetsDir()).entryList({ "*.own.xml" }, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = fileBytes(packetsDir() + '/' + name);
        const DataPacket packet = readPacketXml(original);
        EXPECT_EQ(writePacketXml(packet).toStdString(), original.toStdString());

        ClientDataset dataset;
        // The second write goes through open and toPacket, so any change log the dataset holds
        // must come back out as the same bytes.
        dataset.open(packet);
        EXPECT_EQ(writePacketXml(dataset.toPacket()).toStdString(), original.toStdString());
    }
}

TEST(PacketGolden, ForeignFormsSurviveOurWriter)
{
    for (const QString &name : packetFiles()) {
        SCOPED_TRACE(name.toStdString());
        const DataPacket packet = readPacketFile(packetsDir() + '/' + name);
        // Foreign forms need not write back byte-equal. After one pass through the XML writer,
        // they only have to read back to the same dump.
        const DataPacket again = readPacketXml(writePacketXml(packet));
        EXPECT_EQ(
            vintrak::test::dumpPacket(again).toStdString(), vintrak::test::dumpPacket(packet).toStdString());
    }
}

TEST(PacketGolden, ChangeLogFixtureOpensAsItsNetChanges)
{
    // The XML fixture and the binary fixture both must open to the same net state.
    for (const QString &name : { QString("change_log.own.xml"), QString("binary_change_log.cds") }) {
        SCOPED_TRACE(name.toStdString());
        ClientDataset dataset;
        dataset.open(readPacketFile(packetsDir() + '/' + name));
        EXPECT_EQ(dataset.recordCount(), 3); // the deleted row is hidden
        // The count is of net changes: three, matching the three entries of the delta.
        EXPECT_EQ(dataset.changeCount(), 3);
        const Delta delta = dataset.delta();
        ASSERT_EQ(delta.size(), 3);
        // The delta order is modify, delete, insert. The modify keeps field 0 (old value 2) and
        // changes fields 1 and 2.
        EXPECT_EQ(delta.changes[0].kind, ChangeKind::Modify);
        EXPECT_EQ(delta.changes[0].oldValues[0].toInt(), 2);
        EXPECT_TRUE(delta.changes[0].isChanged(1));
        EXPECT_TRUE(delta.changes[0].isChanged(2)); // set to NULL
        EXPECT_TRUE(delta.changes[0].newValues[2].isNull());
        EXPECT_FALSE(delta.changes[0].isChanged(0));
        EXPECT_EQ(delta.changes[1].kind, ChangeKind::Delete);
        EXPECT_EQ(delta.changes[1].oldValues[0].toInt(), 3);
        EXPECT_EQ(delta.changes[2].kind, ChangeKind::Insert);
        EXPECT_EQ(delta.changes[2].newValues[0].toInt(), 4);
    }
}

TEST(PacketGolden, BinaryDeltaPairsItsRowsWithoutAChangeLog)
{
    // The binary delta has no change log, yet deltaFromPacket still pairs its original and changed
    // rows into a modify.
    const Delta delta = deltaFromPacket(readPacketFile(packetsDir() + "/binary_delta.cds"));
    ASSERT_EQ(delta.size(), 2);
    EXPECT_EQ(delta.changes[0].kind, ChangeKind::Modify);
    EXPECT_EQ(delta.changes[0].newValues[0].toInt(), 2); // unchanged: the original's key
    EXPECT_FALSE(delta.changes[0].isChanged(0));
    EXPECT_TRUE(delta.changes[0].isChanged(1));
    EXPECT_FALSE(delta.changes[0].isChanged(2));
    EXPECT_EQ(delta.changes[1].kind, ChangeKind::Insert);
    EXPECT_TRUE(delta.changes[1].newValues[1].isNull()); // never set
}

TEST(PacketGolden, PacketFileWritesTheXmlForm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.cds");
    const DataPacket packet = readPacketFile(packetsDir() + "/binary_kinds.cds");
    // The path ends in .cds, yet the bytes written are the XML form, and readPacketFile still
    // reads them back to the same dump.
    writePacketFile(path, packet);
    EXPECT_TRUE(fileBytes(path).startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    EXPECT_EQ(vintrak::test::dumpPacket(readPacketFile(path)).toStdString(),
        vintrak::test::dumpPacket(packet).toStdString());
}
