// A 10,000-row, 12-column packet (charge lines with Thai text) loaded into a
// ClientDataset and written to and read from its XML file, beside the floor:
// the same file parsed by a plain QXmlStreamReader into QVariants, and written
// by a plain QXmlStreamWriter. Compare each pair's times. The same rows in a binary
// packet file (the older writers' form, Thai text in code page 874) are read too.
// On a busy machine count instructions instead: under valgrind --tool=callgrind with
// --benchmark_min_time=0 each benchmark runs one iteration, so callgrind_annotate
// --inclusive=yes gives each one's cost (the files are made before the first runs).
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/PacketFile.h"
#include "platform/dataset/PacketXml.h"
#include "platform/ini/CodePage.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"

#include <QDataStream>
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

// Every column's origin is the opitemrece table and a column of the same name; the sizes given to
// wide strings match the longest values built below, e.g. 38 for hos_guid: two braces, 8+4+4+4+12
// digits and four hyphens.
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

// Built on the first call as a function-local static and shared read-only by every benchmark and
// by both file writers, so all of them work on the same rows.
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
        // For i = 7 the row is hos_guid {00000007-0000-0000-0000-000000000000}, vn 6701000000007,
        // hn 000000007, icode 1000007, qty 8, unitprice 12.5, sum_price 100, vstdate 2024-01-08,
        // vsttime 08:00:07, staff filled because 7 % 3 is not 0, and item_no 7. Values are listed
        // in the order of p.fields.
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

// dir is declared before path, so the directory exists when path is built from it; the same
// directory also receives written.xml and floor.xml.
struct XmlFile {
    QTemporaryDir dir;
    QString path = dir.filePath("charge_lines.xml");
    XmlFile() { writePacketFile(path, chargeLines()); }
};

const XmlFile &xmlFile()
{
    // Made on the first call and kept until exit, so the file is written only once.
    static const XmlFile file;
    return file;
}

// The charge lines in the binary form: 8-bit strings with a two-byte length, in the code
// page that LCID 1054 (Thai) names. The layout is the one make_packets.py spells out.
QByteArray binaryChargeLines()
{
    enum : quint16 { kInt = 1, kFloat = 4, kDate = 6, kTime = 7, kTimeStamp = 8, kString = 9 | 0x40 };
    const DataPacket &packet = chargeLines();
    const vintrak::platform::ini::CodePage cp874 = vintrak::platform::ini::CodePage::cp874();
    // Metadata, rows and header go to three little-endian buffers that are joined at the end,
    // because the header records the metadata's length.
    QByteArray metadata;
    QDataStream meta(&metadata, QIODevice::WriteOnly);
    meta.setByteOrder(QDataStream::LittleEndian);
    // Names are written as Latin-1 after a one-byte length.
    const auto shortName = [&](const QString &name) {
        const QByteArray bytes = name.toLatin1();
        meta << quint8(bytes.size());
        meta.writeRawData(bytes.constData(), int(bytes.size()));
    };
    QList<quint16> types;
    for (const FieldDef &f : packet.fields) {
        // Kinds not listed in the switch, here the wide strings, fall to the string code with size
        // 2.
        quint16 type = kString, size = 2;
        switch (f.kind) {
        case FieldKind::Int32:
            type = kInt, size = 4;
            break;
        case FieldKind::Int16:
            type = kInt, size = 2;
            break;
        case FieldKind::Float64:
            type = kFloat, size = 8;
            break;
        case FieldKind::Date:
            type = kDate, size = 4;
            break;
        case FieldKind::Time:
            type = kTime, size = 4;
            break;
        case FieldKind::DateTime:
            type = kTimeStamp, size = 8;
            break;
        default:
            break;
        }
        types << type;
        shortName(f.name);
        // Each column: its name, size, type code, a zero word and the count of attributes that
        // follow, 1 for strings (their WIDTH, e.g. 38 for hos_guid) and 0 for the rest.
        meta << size << type << quint16(0) << quint16(type == kString ? 1 : 0);
        if (type == kString) {
            shortName("WIDTH");
            meta << quint16(2) << quint16(kInt) << quint16(f.size);
        }
    }
    // After the columns comes one attribute of the whole packet: LCID, a 4-byte int holding 1054.
    meta << quint16(1);
    shortName("LCID");
    meta << quint16(4) << quint16(kInt) << qint32(1054);

    // 2024-01-01 has Julian day 2460311, so it is stored as 2460311 - 1721426 + 1 = 738886.
    constexpr qint64 kDayOfOneJanuaryOne = 1721426; // Julian day of 0001-01-01, day 1 of the form
    QByteArray rows;
    QDataStream out(&rows, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    const int fieldCount = int(packet.fields.size());
    for (const Row &row : packet.rows) {
        // Two flag bits per column, the low one marking a blank value: 12 columns need (24 + 7) /
        // 8 = 3 bytes, and staff (column 10) uses bit 4 of byte 2. Nulls and empty strings are
        // both blank, so the staff of every row whose i is divisible by 3 is flagged.
        QByteArray flags((2 * fieldCount + 7) / 8, '\0');
        for (int f = 0; f < fieldCount; ++f) {
            if (row[f].isNull() || (types[f] == kString && row[f].toString().isEmpty()))
                flags[2 * f / 8] = char(flags[2 * f / 8] | (1 << (2 * f % 8)));
        }
        out << quint8(0);
        out.writeRawData(flags.constData(), int(flags.size()));
        for (int f = 0; f < fieldCount; ++f) {
            // Blank columns take no bytes in the row, so a reader must consult the flags to find
            // where the next value starts.
            if (flags[2 * f / 8] & (1 << (2 * f % 8)))
                continue;
            const QVariant &v = row[f];
            switch (types[f]) {
            case kInt:
                // Both integer kinds share kInt; the column's kind picks 2 or 4 bytes, matching
                // the size written in the metadata.
                if (packet.fields[f].kind == FieldKind::Int16)
                    out << qint16(v.toInt());
                else
                    out << qint32(v.toInt());
                break;
            case kFloat:
                out << v.toDouble();
                break;
            case kDate:
                out << qint32(v.toDate().toJulianDay() - kDayOfOneJanuaryOne + 1);
                break;
            case kTime:
                out << qint32(v.toTime().msecsSinceStartOfDay());
                break;
            case kTimeStamp: {
                const QDateTime stamp = v.toDateTime();
                // Milliseconds since the start of day 1, as a double: 2024-01-01 09:30:15 gives
                // 738886 * 86400000 + 34215000.
                out << double((stamp.date().toJulianDay() - kDayOfOneJanuaryOne + 1) * 86400000.0
                    + stamp.time().msecsSinceStartOfDay());
                break;
            }
            default: {
                // The length prefix counts the bytes of the code page 874 encoding, not QString
                // characters.
                const QByteArray text = cp874.encode(v.toString());
                out << quint16(text.size());
                out.writeRawData(text.constData(), int(text.size()));
            }
            }
        }
    }
    QByteArray header;
    QDataStream head(&header, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    // The header's fields add up to 24 bytes (four single bytes, four 4-byte ints, two 2-byte
    // ints), so its last field, 24 plus the metadata's size, is the offset at which the rows
    // begin.
    head << quint8(0x96) << quint8(0x19) << quint8(0xE0) << quint8(0xBD) << qint32(1) << qint32(24)
         << quint16(fieldCount) << qint32(packet.rows.size()) << qint32(3) << quint16(24 + metadata.size());
    return header + metadata + rows;
}

// As with XmlFile, the directory exists before the path is built from it, and the file is written
// once, from the constructor.
struct BinaryFile {
    QTemporaryDir dir;
    QString path = dir.filePath("charge_lines.cds");
    BinaryFile()
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(binaryChargeLines());
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void loadIntoDataset(benchmark::State &state)
{
    const DataPacket &packet = chargeLines();
    // A new dataset each iteration, so a run times only opening the already built packet; passing
    // recordCount to DoNotOptimize keeps the open from being discarded.
    for (auto _ : state) {
        ClientDataset dataset;
        dataset.open(packet);
        benchmark::DoNotOptimize(dataset.recordCount());
    }
}

void writeXmlFile(benchmark::State &state)
{
    // Opened once outside the loop, so each iteration times converting the dataset back to a
    // packet and writing it, overwriting written.xml.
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

const BinaryFile &binaryFile()
{
    static const BinaryFile file;
    return file;
}

void readBinaryFile(benchmark::State &state)
{
    const QString path = binaryFile().path;
    for (auto _ : state) {
        ClientDataset dataset;
        dataset.open(readPacketFile(path));
        // A count other than kRows means the binary form was misread; the benchmark is then
        // reported as failed rather than timing a partial read.
        if (dataset.recordCount() != kRows)
            state.SkipWithError("wrong row count");
    }
}

// The floor: attribute texts of each ROW into QVariants, no metadata, no types.
void floorReadXmlFile(benchmark::State &state)
{
    const QString path = xmlFile().path;
    const int fieldCount = int(chargeLines().fields.size());
    for (auto _ : state) {
        // Each iteration reads the whole file into memory before parsing, so the file read is part
        // of the floor's time too.
        QXmlStreamReader xml(readAll(path));
        QList<QList<QVariant>> rows;
        while (!xml.atEnd()) {
            // Only ROW start tags are used; every other token is passed over.
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"ROW")
                continue;
            // Attributes fill the columns by their order in the tag, not by name; any beyond the
            // twelfth are dropped, and columns with no attribute stay invalid QVariants.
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
    // Each value is converted to text before the loop, so only the XML writing is timed.
    for (const Row &row : packet.rows) {
        QList<QString> t;
        for (const QVariant &v : row)
            t << v.toString();
        texts << t;
    }
    const QString path = xmlFile().dir.filePath("floor.xml");
    for (auto _ : state) {
        // Reopened and truncated each iteration, and closed when the QFile leaves scope.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&file);
        xml.writeStartDocument();
        xml.writeStartElement("ROWDATA");
        for (const QList<QString> &row : texts) {
            xml.writeStartElement("ROW");
            for (int f = 0; f < row.size(); ++f) {
                // Empty texts, such as the null staff of every third row, get no attribute.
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
BENCHMARK(readBinaryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(writeXmlFile)->Unit(benchmark::kMillisecond);
BENCHMARK(floorWriteXmlFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    vintrak::platform::os::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    // Both files are built here, after the flags are parsed and before any benchmark starts, so
    // their writing falls in no run's time or instruction count.
    xmlFile();
    binaryFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
