// Free Pascal's buffered dataset loads the change log that our writer puts into
// an XML packet and sees the same records, states and change count as we do.
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/PacketFile.h"
#include "platform/dataset/PacketXml.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vintrak::platform::dataset;

namespace {

QString probe(const QString &path)
{
    QProcess process;
    process.start(PACKET_PROBE, { path });
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What the probe should print for our dataset.
QString expectedProbe(const ClientDataset &ds)
{
    QHash<RowId, int> status;
    for (const Change &c : ds.delta().changes)
        status.insert(c.rowId, c.kind == ChangeKind::Insert ? 2 : 1);
    QStringList names;
    for (const FieldDef &f : ds.fields())
        names << f.name;
    QString text = "fields: " + names.join(' ') + '\n' + QString("changes: %1\n").arg(ds.changeCount());
    for (int row = 0; row < ds.recordCount(); ++row)
        text += QString("record: %1 %2\n")
                    .arg(ds.valueAt(row, 0).toString())
                    .arg(status.value(ds.rowIdAt(row), 0));
    return text;
}

FieldDef field(const char *name, FieldKind kind)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = kind == FieldKind::WideString ? 20 : 0;
    return f;
}

} // namespace

TEST(DatasetOracle, TheChangeLogWeWriteIsTheOneFreePascalReads)
{
    DataPacket packet;
    // Its reader takes dates in the workstation's format, so the packet holds none.
    packet.fields = { field("id", FieldKind::Int32), field("name", FieldKind::WideString),
        field("qty", FieldKind::Int16) };
    for (int id = 1; id <= 6; ++id)
        packet.rows.append({ id, QString::fromUtf8("แถว %1").arg(id), id * 10 });
    ClientDataset ds;
    ds.open(packet);
    ds.setRecNo(2); // edited twice
    ds.edit();
    ds.setValue("name", "x");
    ds.post();
    ds.edit();
    ds.setValue("qty", QVariant());
    ds.post();
    ds.setRecNo(4); // edited, then deleted
    ds.edit();
    ds.setValue("name", "gone");
    ds.post();
    ds.deleteRecord();
    ds.setRecNo(1); // deleted
    ds.deleteRecord();
    ds.append(); // inserted, then edited
    ds.setValue("id", 7);
    ds.post();
    ds.edit();
    ds.setValue("name", QString::fromUtf8("ใหม่"));
    ds.post();
    ds.setRecNo(2);
    ds.insert(); // inserted in the middle
    ds.setValue("id", 8);
    ds.post();

    QTemporaryDir dir;
    const QString withLog = dir.filePath("with_log.xml");
    writePacketFile(withLog, ds.toPacket());
    EXPECT_EQ(probe(withLog).toStdString(), expectedProbe(ds).toStdString());

    ds.mergeChangeLog();
    const QString merged = dir.filePath("merged.xml");
    writePacketFile(merged, ds.toPacket());
    EXPECT_EQ(probe(merged).toStdString(), expectedProbe(ds).toStdString());
}
