// A 10,000-row, 12-column packet (charge lines with Thai text) loaded into a
// ClientDataset and written to and read from its XML file, beside the floor:
// the same file parsed by a plain QXmlStreamReader into QVariants, and written
// by a plain QXmlStreamWriter. Compare each pair's times.
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/PacketFile.h"
#include "platform/dataset/PacketXml.h"
#include "platform/os/LocalTimeZone.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

using namespace vintrak::platform::dataset;

namespace {

constexpr int kRows = 10000;

FieldDef field(const char *name, FieldKind kind, int size = 0)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = size;
    f.originTable = "opitemrece";
    f.originColumn = name;
    return f;
}

const DataPacket &chargeLines()
{
    static const DataPacket packet = [] {
        DataPacket p;
        p.fields = { field("hos_guid", FieldKind::WideString, 38), field("vn", FieldKind::WideString, 13),
            field("hn", FieldKind::WideString, 9), field("icode", FieldKind::WideString, 7),
            field("qty", FieldKind::Int32), field("unitprice", FieldKind::Float64),
            field("sum_price", FieldKind::Float64), field("vstdate", FieldKind::Date),
            field("vsttime", FieldKind::Time), field("last_modified", FieldKind::DateTime),
            field("staff", FieldKind::WideString, 150), field("item_no", FieldKind::Int16) };
        p.fields[0].key = true;
        const QString staff = QString::fromUtf8("นางสาว ทดสอบ ระบบ");
        for (int i = 0; i < kRows; ++i) {
            const QDate date = QDate(2024, 1, 1).addDays(i % 365);
            p.rows.append({ QString("{%1-0000-0000-0000-000000000000}").arg(i, 8, 10, QChar('0')),
                QString("6701%1").arg(i, 9, 10, QChar('0')), QString("%1").arg(i % 5000, 9, 10, QChar('0')),
                QString("1%1").arg(i % 900, 6, 10, QChar('0')), i % 20 + 1, 12.5 + i % 7,
                (i % 20 + 1) * (12.5 + i % 7), date, QTime(8, 0).addSecs(i % 36000),
                QDateTime(date, QTime(9, 30, 15)), i % 3 ? staff : QString(), i % 30 });
        }
        return p;
    }();
    return packet;
}

struct XmlFile {
    QTemporaryDir dir;
    QString path = dir.filePath("charge_lines.xml");
    XmlFile() { writePacketFile(path, chargeLines()); }
};

const XmlFile &xmlFile()
{
    static const XmlFile file;
    return file;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void loadIntoDataset(benchmark::State &state)
{
    const DataPacket &packet = chargeLines();
    for (auto _ : state) {
        ClientDataset dataset;
        dataset.open(packet);
        benchmark::DoNotOptimize(dataset.recordCount());
    }
}

void writeXmlFile(benchmark::State &state)
{
    ClientDataset dataset;
    dataset.open(chargeLines());
    const QString path = xmlFile().dir.filePath("written.xml");
    for (auto _ : state)
        writePacketFile(path, dataset.toPacket());
}

void readXmlFile(benchmark::State &state)
{
    const QString path = xmlFile().path;
    for (auto _ : state) {
        ClientDataset dataset;
        dataset.open(readPacketFile(path));
        benchmark::DoNotOptimize(dataset.recordCount());
    }
}

// The floor: attribute texts of each ROW into QVariants, no metadata, no types.
void floorReadXmlFile(benchmark::State &state)
{
    const QString path = xmlFile().path;
    const int fieldCount = int(chargeLines().fields.size());
    for (auto _ : state) {
        QXmlStreamReader xml(readAll(path));
        QList<QList<QVariant>> rows;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"ROW")
                continue;
            QList<QVariant> row(fieldCount);
            int f = 0;
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute &a : attributes) {
                if (f < fieldCount)
                    row[f++] = a.value().toString();
            }
            rows.append(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
    }
}

void floorWriteXmlFile(benchmark::State &state)
{
    const DataPacket &packet = chargeLines();
    QList<QList<QString>> texts;
    for (const Row &row : packet.rows) {
        QList<QString> t;
        for (const QVariant &v : row)
            t << v.toString();
        texts << t;
    }
    const QString path = xmlFile().dir.filePath("floor.xml");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument();
        xml.writeStartElement("ROWDATA");
        for (const QList<QString> &row : texts) {
            xml.writeStartElement("ROW");
            for (int f = 0; f < row.size(); ++f) {
                if (!row[f].isEmpty())
                    xml.writeAttribute(packet.fields[f].name, row[f]);
            }
            xml.writeEndElement();
        }
        xml.writeEndDocument();
    }
}

} // namespace

BENCHMARK(loadIntoDataset)->Unit(benchmark::kMillisecond);
BENCHMARK(readXmlFile)->Unit(benchmark::kMillisecond);
BENCHMARK(floorReadXmlFile)->Unit(benchmark::kMillisecond);
BENCHMARK(writeXmlFile)->Unit(benchmark::kMillisecond);
BENCHMARK(floorWriteXmlFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
