// Readers that we did not write open our workbooks and must find every cell as the dataset
// held it: xlrd, libfreexl and LibreOffice (converting to CSV). The fixtures mix Thai and Latin-1
// text, numbers of every RK form and of none, dates, times, date-times, booleans, NULLs and a
// blob, with enough distinct text that the SST runs on in CONTINUE records and long texts
// break inside a string. A workbook of headings alone is made up to 4,096 bytes with zeros; the
// compound file's mini stream, for streams under that size, is judged by xlrd on streams alone.
#include "platform/dataset/ClientDataset.h"
#include "platform/xls/CompoundFile.h"
#include "platform/xls/DatasetWorkbook.h"
#include "platform/xls/Workbook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::dataset;
using namespace vintrak::platform::xls;

namespace {

// A cell as a reader reports it; numbers keep their text so each reader's digits are compared
// as the double they name.
struct Cell {
    // Each reader dump names one of these kinds; cells read back from LibreOffice's CSV are all
    // marked text, and shownCells turns the expected date and time kinds into text to match.
    QString kind; // text, number, bool, date, time, datetime
    QString value;
};
using Cells = QMap<std::pair<int, int>, Cell>;

// Rows and columns are the sheet size the reader reports, headings row included. Cells holds only
// the cells the reader lists, keyed by (row, column), with row 0 the headings.
struct Dump {
    int rows = 0;
    int columns = 0;
    Cells cells;
};

// Any output on standard error fails the test, so a reader's warning about the workbook counts
// against it. The two-minute wait covers the 800-row workbook and the largest sheet.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    const QByteArray errors = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(errors, QByteArray()) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Backslash n, t and r become a line break, tab and carriage return, and any other escaped
// character stands for itself, so a doubled backslash gives one. A backslash that ends the text is
// kept as is. parseDump splits on tabs and line breaks, so a value holding them, such as the note
// of every seventh row, must arrive escaped.
QString unescape(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

// "rows<TAB>columns", then "row<TAB>column<TAB>kind<TAB>value" per cell.
Dump parseDump(const QString &text)
{
    Dump dump;
    // Text that ends in a line break leaves an empty last element; dropping it keeps that element
    // from being reported as a malformed cell line.
    QStringList lines = text.split(u'\n');
    if (lines.value(lines.size() - 1).isEmpty())
        lines.removeLast();
    // QStringList::value gives an empty string for a missing part, so an empty dump reads as 0
    // rows and 0 columns rather than crashing.
    const QStringList size = lines.value(0).split(u'\t');
    dump.rows = size.value(0).toInt();
    dump.columns = size.value(1).toInt();
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(u'\t');
        // A value with an unescaped tab splits into more than four parts; the line is reported and
        // parsing goes on with the next.
        if (parts.size() != 4) {
            ADD_FAILURE() << "a dump line of " << parts.size() << " parts: " << lines[i].toStdString();
            continue;
        }
        // A second line for the same place replaces the first, because QMap::insert overwrites.
        dump.cells.insert({ parts[0].toInt(), parts[1].toInt() }, { parts[2], unescape(parts[3]) });
    }
    return dump;
}

FieldDef field(const QString &name, FieldKind kind)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    return f;
}

// Numbers that take each way of writing one: integer RK (both ends of its range), hundredths RK,
// truncated-double RK, and a full NUMBER record.
const double kNumbers[] = { 0.1, 12.5, 1.23, -0.5, 536870911, 536870912, -536870912, -536870913, 1e300,
    123456.78, 1e-5, 3.0, -7.25, 99999999.99, 0.0, 2.5e-300, -1234567.891 };

// The columns vary with the row index. Qty is NULL when i % 4 == 3, the date when i % 5 == 4, the
// stamp when i % 6 == 5, and paid when i % 3 == 2, otherwise alternating true and false. Hn is
// zero-padded text, for example "000000001", so its leading zeros must survive as text.
DataPacket fixture(int rows)
{
    DataPacket packet;
    packet.fields = { field("hn", FieldKind::WideString),
        field(QString::fromUtf8("ชื่อผู้ป่วย"), FieldKind::WideString), field("qty", FieldKind::Int32),
        field("price", FieldKind::Float64), field("visit_no", FieldKind::Int64),
        field("vstdate", FieldKind::Date), field("vsttime", FieldKind::Time),
        field("stamp", FieldKind::DateTime), field("paid", FieldKind::Boolean),
        field("note", FieldKind::WideMemo), field("photo", FieldKind::Blob) };
    const QString longThai = QString::fromUtf8("ผู้ป่วยมีอาการไข้สูง ").repeated(300);
    const QString longLatin = QString::fromUtf8("Caf\u00e9 au lait, ").repeated(700);
    // Row 1 gets the long Thai note and row 2 the long Latin one. Other rows that are multiples of
    // 7 (row 0 included) get the short note with a line break, quotes and a comma; the rest have a
    // NULL note.
    for (int i = 0; i < rows; ++i) {
        const QDate date = QDate(2024, 1, 1).addDays(i * 3);
        // The time steps by 3607 seconds a row, wrapped at one day: row 5 gives 18035 s, which is
        // 05:00:35.
        const QTime time = QTime(0, 0).addSecs(i * 3607 % 86400);
        QVariant note;
        if (i == 1)
            note = longThai;
        else if (i == 2)
            note = longLatin;
        else if (i % 7 == 0)
            note = QString::fromUtf8("ปกติ\nนัดครั้งหน้า \"ด่วน\", 2 สัปดาห์");
        packet.rows.append({ QStringLiteral("%1").arg(i + 1, 9, 10, QChar(u'0')),
            QString::fromUtf8("นางสาว ทดสอบ ระบบ ลำดับที่ %1").arg(i),
            i % 4 == 3 ? QVariant() : QVariant(i * 7 - 20), kNumbers[i % std::size(kNumbers)],
            qint64(1234567890123) + i, i % 5 == 4 ? QVariant() : QVariant(date), time,
            i % 6 == 5 ? QVariant() : QVariant(QDateTime(date, time)),
            i % 3 == 2 ? QVariant() : QVariant(i % 2 == 0), note, QByteArray("\x89PNG\r\n", 6) });
    }
    return packet;
}

// The cells a faithful reader finds for a dataset, dates in ISO form.
Cells expectedCells(const DataPacket &packet)
{
    Cells cells;
    // Row 0 is expected to hold the field names as text, Thai heading included.
    for (int c = 0; c < packet.fields.size(); ++c)
        cells.insert({ 0, c }, { "text", packet.fields[c].name });
    for (int r = 0; r < packet.rows.size(); ++r) {
        for (int c = 0; c < packet.fields.size(); ++c) {
            const QVariant v = packet.rows.value(r, c);
            Cell cell;
            switch (v.typeId()) {
            // NULLs and blobs are expected to be empty, so a reader that reports any cell there is
            // counted as a mismatch.
            case QMetaType::UnknownType:
            case QMetaType::QByteArray:
                continue;
            case QMetaType::QString:
                cell = { "text", v.toString() };
                break;
            case QMetaType::Bool:
                cell = { "bool", v.toBool() ? "1" : "0" };
                break;
            case QMetaType::QDate:
                cell = { "date", v.toDate().toString(Qt::ISODate) };
                break;
            case QMetaType::QTime:
                cell = { "time", v.toTime().toString(QStringLiteral("HH:mm:ss")) };
                break;
            case QMetaType::QDateTime:
                cell = { "datetime", v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) };
                break;
            default:
                // Int32, Int64 and Float64 values become numbers written with 17 significant
                // digits, enough to name the double exactly: 0.1 becomes "0.10000000000000001".
                // sameCell then compares it with a reader's digits as a double.
                cell = { "number", QString::number(v.toDouble(), 'g', 17) };
            }
            cells.insert({ r + 1, c }, cell);
        }
    }
    return cells;
}

// libfreexl has no boolean cells and LibreOffice shows one in the General format: both as 1 or 0.
enum class Booleans { Kept, AsNumbers };

// With Booleans::AsNumbers, an expected bool must come back as a non-bool whose text is "1" or
// "0". Numbers match by double value, so "12.5" and "12.50" are equal. Every other kind needs the
// same kind and identical text.
bool sameCell(const Cell &expected, const Cell &found, Booleans booleans)
{
    if (booleans == Booleans::AsNumbers && expected.kind == "bool")
        return found.kind != "bool" && found.value == expected.value;
    if (expected.kind == "number")
        return found.kind != "bool" && expected.value.toDouble() == found.value.toDouble();
    return expected.kind == found.kind && expected.value == found.value;
}

QString describe(const Cell *cell)
{
    // Long notes are cut to 60 characters so a mismatch report stays readable.
    return cell ? cell->kind + ": " + cell->value.left(60) : QStringLiteral("(empty)");
}

void expectCells(const Cells &expected, const Cells &found, Booleans booleans)
{
    int mismatches = 0;
    // The union of both key sets, sorted and deduplicated, so a cell found where none was expected
    // is checked too.
    QList<std::pair<int, int>> places = expected.keys() + found.keys();
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    for (const auto &place : places) {
        const auto e = expected.constFind(place);
        const auto f = found.constFind(place);
        const Cell *expectedCell = e == expected.constEnd() ? nullptr : &*e;
        const Cell *foundCell = f == found.constEnd() ? nullptr : &*f;
        if (expectedCell && foundCell && sameCell(*expectedCell, *foundCell, booleans))
            continue;
        // Only the first ten mismatches are printed, but all of them are counted.
        if (++mismatches <= 10)
            ADD_FAILURE() << "cell " << place.first << "," << place.second << ": expected "
                          << describe(expectedCell).toStdString() << ", found "
                          << describe(foundCell).toStdString();
    }
    EXPECT_EQ(mismatches, 0);
}

// Counts the CONTINUE records that follow the SST, so the fixture is known to exercise them.
int sstContinues(const QByteArray &stream)
{
    int count = 0;
    bool afterSst = false;
    // Each record starts with a little-endian 16-bit type and a 16-bit payload length, and the
    // payload follows. A header cut short at the end of the stream stops the walk.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 size = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        // The flag survives a run of CONTINUE records and is cleared by any other record, so only
        // the records directly after the SST are counted.
        if (type == 0x00FC)
            afterSst = true;
        else if (type == 0x003C && afterSst)
            ++count;
        else
            afterSst = false;
        at += 4 + size;
    }
    return count;
}

// The rows of a CSV text: fields separated by commas, quoted when they hold a comma, a quote
// or a line break, a quote inside doubled.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and a lone quote closes the field;
            // commas and line breaks are kept as text.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            // A quote outside quotes opens quoting even in the middle of a field.
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(field, QString()));
        } else if (c == u'\n') {
            row.append(std::exchange(field, QString()));
            rows.append(std::exchange(row, QStringList()));
        } else if (c != u'\r') {
            field += c;
        }
    }
    // A last row with no closing line break is still kept.
    if (!field.isEmpty() || !row.isEmpty())
        rows.append(row << field);
    return rows;
}

// A cell as LibreOffice shows it in its CSV export: through the sheet's formats.
Cells shownCells(const Cells &cells)
{
    Cells shown;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        Cell cell = *it;
        // Dates come back as day/month/year: 2024-01-04 becomes 04/01/2024. Times keep their
        // HH:mm:ss text. Text, numbers and bools pass through unchanged, and bools are later
        // compared as numbers.
        if (cell.kind == "date")
            cell = { "text", QDate::fromString(cell.value, Qt::ISODate).toString("dd/MM/yyyy") };
        else if (cell.kind == "time")
            cell = { "text", cell.value };
        else if (cell.kind == "datetime")
            cell = { "text",
                QDateTime::fromString(cell.value, "yyyy-MM-dd HH:mm:ss").toString("dd/MM/yyyy HH:mm:ss") };
        shown.insert(it.key(), cell);
    }
    return shown;
}

// The name is also the file's base name, which LibreOffice reuses for the CSV it writes.
struct Workbook {
    QString name;
    DataPacket packet;
    QString path;
};

class XlsOracleTest : public ::testing::Test {
protected:
    // Holds the workbooks, the CSV folder and LibreOffice's profile; all of it is removed with the
    // fixture.
    QTemporaryDir m_dir;
    QList<Workbook> m_workbooks;

    void SetUp() override
    {
        // A headings-only workbook for the small-file case, a three-row one, and an 800-row one
        // large enough for the SST to run on into CONTINUE records.
        const std::pair<const char *, int> sizes[] = { { "headings", 0 }, { "small", 3 }, { "large", 800 } };
        for (const auto &[name, rows] : sizes) {
            Workbook book { name, fixture(rows), m_dir.filePath(QStringLiteral("%1.xls").arg(name)) };
            ClientDataset dataset;
            dataset.open(book.packet);
            saveDatasetAsXls(dataset, book.path);
            m_workbooks.append(book);
        }
    }

    void expectReaderFindsEveryCell(const QString &program, const QStringList &arguments, Booleans booleans)
    {
        for (const Workbook &book : m_workbooks) {
            SCOPED_TRACE(book.name.toStdString());
            // The workbook path comes after the reader's own arguments. The expected row count
            // adds one for the headings.
            const Dump dump = parseDump(run(program, arguments + QStringList { book.path }));
            EXPECT_EQ(dump.rows, book.packet.rows.size() + 1);
            EXPECT_EQ(dump.columns, book.packet.fields.size());
            expectCells(expectedCells(book.packet), dump.cells, booleans);
        }
    }
};

} // namespace

TEST_F(XlsOracleTest, TheLargeFixtureRunsItsSstOnInContinueRecords)
{
    Sheet sheet;
    const DataPacket packet = fixture(800);
    for (const FieldDef &f : packet.fields)
        sheet.headings.append(f.name);
    sheet.rowCount = int(packet.rows.size());
    // Blobs are given as empty cells, as expectedCells skips them, so the stream holds the same
    // texts the saved workbook does.
    sheet.cell = [&](int row, int column) {
        const QVariant v = packet.rows.value(row, column);
        return v.typeId() == QMetaType::QByteArray ? QVariant() : v;
    };
    EXPECT_GE(sstContinues(workbookStream(sheet)), 5);
}

TEST(XlsOracle, TheLargestSheetHasItsFarthestCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.xls"));
    Sheet sheet;
    // Only the farthest cell holds a value; every other data cell is empty.
    for (int c = 0; c < kMaxColumns; ++c)
        sheet.headings.append(QStringLiteral("c%1").arg(c));
    sheet.rowCount = kMaxDataRows;
    sheet.cell = [](int row, int column) {
        return row == kMaxDataRows - 1 && column == kMaxColumns - 1 ? QVariant(QString::fromUtf8("ท้ายสุด"))
                                                                    : QVariant();
    };
    writeXlsFile(sheet, path);
    for (const auto &[program, arguments] :
        { std::pair<QString, QStringList> { DEBIAN_PYTHON, { XLRD_DUMP, "cells" } },
            std::pair<QString, QStringList> { FREEXL_DUMP, {} } }) {
        SCOPED_TRACE(program.toStdString());
        const Dump dump = parseDump(run(program, arguments + QStringList { path }));
        EXPECT_EQ(dump.rows, kMaxDataRows + 1);
        EXPECT_EQ(dump.columns, kMaxColumns);
        // The headings give kMaxColumns cells, and the farthest cell is the one more. QMap orders
        // keys by row, then column, so that cell comes last.
        ASSERT_EQ(dump.cells.size(), kMaxColumns + 1);
        EXPECT_EQ(dump.cells.last().value, QString::fromUtf8("ท้ายสุด"));
        EXPECT_EQ(dump.cells.lastKey(), std::make_pair(kMaxDataRows, kMaxColumns - 1));
    }
}

// The stream comes back byte for byte from the mini stream, from regular sectors, and from a
// FAT that runs on into one and two DIFAT sectors.
TEST(XlsOracle, XlrdFindsTheCompoundFileStreamWhateverItsSize)
{
    QTemporaryDir dir;
    // 4095 bytes sit in the mini stream, while 4096 and 4097 sit in regular sectors on either side
    // of that boundary. The largest sizes grow the FAT past what the header alone can index.
    for (const int size : { 1, 64, 4095, 4096, 4097, 70000, 8000000, 16500000 }) {
        SCOPED_TRACE(size);
        QByteArray stream(size, Qt::Uninitialized);
        // Seeding with the size writes the same bytes on every run.
        QRandomGenerator random(size);
        for (char &byte : stream)
            byte = char(random.bounded(256));
        const QString path = dir.filePath(QStringLiteral("%1.bin").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeCompoundFile(file, QStringLiteral("Workbook"), { stream }));
        file.close();
        // A compound file is made of whole 512-byte sectors.
        EXPECT_EQ(file.size() % 512, 0);
        // The dump prints the stream's size and SHA-1 in hex, so every byte is checked without
        // moving the whole stream through a pipe.
        EXPECT_EQ(run(DEBIAN_PYTHON, { XLRD_DUMP, "stream", path }),
            QStringLiteral("%1 %2\n").arg(size).arg(
                QCryptographicHash::hash(stream, QCryptographicHash::Sha1).toHex()));
    }
}

TEST_F(XlsOracleTest, XlrdReadsEveryCell)
{
    expectReaderFindsEveryCell(DEBIAN_PYTHON, { XLRD_DUMP, "cells" }, Booleans::Kept);
}

TEST_F(XlsOracleTest, FreexlReadsEveryCell)
{
    expectReaderFindsEveryCell(FREEXL_DUMP, {}, Booleans::AsNumbers);
}

TEST_F(XlsOracleTest, LibreOfficeShowsEveryCellInItsCsvExport)
{
    // SOFFICE is empty when LibreOffice was not found.
    if (QStringLiteral(SOFFICE).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString csvDir = m_dir.filePath(QStringLiteral("csv"));
    // A profile inside the temporary folder keeps the conversion from reading or locking the
    // user's own LibreOffice profile.
    QStringList arguments {
        "-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("profile")).toString(), "--headless",
        "--norestore", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", csvDir
    };
    for (const Workbook &book : m_workbooks)
        arguments << book.path;
    QProcess soffice;
    soffice.start(SOFFICE, arguments);
    ASSERT_TRUE(soffice.waitForFinished(300000));
    ASSERT_EQ(soffice.exitCode(), 0) << soffice.readAllStandardError().toStdString();
    for (const Workbook &book : m_workbooks) {
        SCOPED_TRACE(book.name.toStdString());
        // LibreOffice names each CSV after its workbook.
        QFile file(QStringLiteral("%1/%2.csv").arg(csvDir, book.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << soffice.readAllStandardOutput().toStdString();
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(file.readAll()));
        Cells found;
        for (int r = 0; r < rows.size(); ++r) {
            // Every row must have all its columns, even when trailing fields are empty.
            EXPECT_EQ(rows[r].size(), book.packet.fields.size()) << "row " << r;
            for (int c = 0; c < rows[r].size(); ++c) {
                // Empty fields are left out, as expectedCells leaves out NULLs and blobs.
                if (!rows[r][c].isEmpty())
                    found.insert({ r, c }, { "text", rows[r][c] });
            }
        }
        EXPECT_EQ(rows.size(), book.packet.rows.size() + 1);
        // Expected cells go through the sheet's formats first, and booleans are compared as the 1
        // or 0 LibreOffice shows.
        expectCells(shownCells(expectedCells(book.packet)), found, Booleans::AsNumbers);
    }
}
