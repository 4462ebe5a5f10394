// A 10,000-row, 12-column sheet of charge lines (Thai text, numbers, dates, NULLs) exported
// by saveDatasetAsXls, beside python3-xlwt writing the same cells as .xls (its script times
// itself, leaving out Python's start and the reading of the cells) and libxlsxwriter writing
// them as .xlsx. The closing lines give each one's time over ours.
#include "platform/dataset/ClientDataset.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/xls/DatasetWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <xlsxwriter.h>

using namespace vintrak::platform;
using namespace vintrak::platform::dataset;

namespace {

// vsttime adds i % 36000 seconds, which equals i as long as kRows stays below 36000.
constexpr int kRows = 10000;

FieldDef field(const char *name, FieldKind kind)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    return f;
}

// The packet is built once, on the first call, so the three writers and both cell conversions see
// identical rows. Each row lists its twelve values in field order. For i = 7: qty is 8, unitprice
// is 12.5 + 0 + 0.01 = 12.51, sum_price is 8 × 12.5 / 3 ≈ 33.33, vsttime is 08:00:07, and item_no
// is 7.
const DataPacket &chargeLines()
{
    static const DataPacket packet = [] {
        DataPacket p;
        p.fields = { field("hos_guid", FieldKind::WideString), field("vn", FieldKind::WideString),
            field("hn", FieldKind::WideString), field("icode", FieldKind::WideString),
            field("qty", FieldKind::Int32), field("unitprice", FieldKind::Float64),
            field("sum_price", FieldKind::Float64), field("vstdate", FieldKind::Date),
            field("vsttime", FieldKind::Time), field("last_modified", FieldKind::DateTime),
            field("staff", FieldKind::WideString), field("item_no", FieldKind::Int16) };
        const QString staff = QString::fromUtf8("นางสาว ทดสอบ ระบบ");
        for (int i = 0; i < kRows; ++i) {
            // vstdate moves forward one day per row and repeats every 365 rows. last_modified
            // takes the same day at a fixed time. staff is a null QVariant whenever i % 3 is 0.
            const QDate date = QDate(2024, 1, 1).addDays(i % 365);
            p.rows.append({ QString("{%1-0000-0000-0000-000000000000}").arg(i, 8, 10, QChar('0')),
                QString("6701%1").arg(i, 9, 10, QChar('0')), QString("%1").arg(i % 5000, 9, 10, QChar('0')),
                QString("1%1").arg(i % 900, 6, 10, QChar('0')), i % 20 + 1, 12.5 + i % 7 + 0.01 * (i % 3),
                (i % 20 + 1) * (12.5 + i % 7) / 3, date, QTime(8, 0).addSecs(i % 36000),
                QDateTime(date, QTime(9, 30, 15)), i % 3 ? QVariant(staff) : QVariant(), i % 30 });
        }
        return p;
    }();
    return packet;
}

// One temporary folder holds every output and the JSON file, and it is kept until the program
// exits.
const QTemporaryDir &workDir()
{
    static const QTemporaryDir dir;
    return dir;
}

// Seconds per iteration of each benchmark, for the closing ratios.
std::map<std::string, double> &timings()
{
    // Each run of a benchmark function overwrites its entry, so the value left is the one from the
    // last run the library made.
    static std::map<std::string, double> map;
    return map;
}

void recordTiming(benchmark::State &state, const char *name, double seconds)
{
    // A run with no iterations records nothing, which avoids dividing by zero.
    if (state.iterations() > 0)
        timings()[name] = seconds / double(state.iterations());
}

void ours(benchmark::State &state)
{
    // The dataset is opened once. Each iteration times only saveDatasetAsXls writing over
    // ours.xls.
    ClientDataset dataset;
    dataset.open(chargeLines());
    const QString path = workDir().filePath("ours.xls");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        xls::saveDatasetAsXls(dataset, path);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    recordTiming(state, "ours", seconds);
}

// The cells as JSON for the xlwt script: [kind, value] with kind s, n, d (date), t (time),
// dt (date-time), or null.
QString cellsJson()
{
    // Writes [headings, rows] to cells.json and returns the path of that file, not the JSON text.
    QJsonArray rows;
    for (const Row &row : chargeLines().rows) {
        QJsonArray cells;
        for (const QVariant &v : row) {
            switch (v.typeId()) {
            // A default QVariant, which staff holds on every third row, becomes JSON null.
            case QMetaType::UnknownType:
                cells.append(QJsonValue());
                break;
            case QMetaType::QString:
                cells.append(QJsonArray { "s", v.toString() });
                break;
            case QMetaType::QDate:
                cells.append(QJsonArray { "d", v.toDate().toString(Qt::ISODate) });
                break;
            case QMetaType::QTime:
                cells.append(QJsonArray { "t", v.toTime().toString(Qt::ISODate) });
                break;
            case QMetaType::QDateTime:
                // The date-time is written without a zone or milliseconds.
                cells.append(QJsonArray { "dt", v.toDateTime().toString("yyyy-MM-ddTHH:mm:ss") });
                break;
            default:
                cells.append(QJsonArray { "n", v.toDouble() });
            }
        }
        rows.append(cells);
    }
    QJsonArray headings;
    for (const FieldDef &f : chargeLines().fields)
        headings.append(f.name);
    const QString path = workDir().filePath("cells.json");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(QJsonArray { headings, rows }).toJson(QJsonDocument::Compact));
    return path;
}

void xlwt(benchmark::State &state)
{
    // The JSON file is written before the loop, so its writing is not timed.
    const QString cells = cellsJson();
    const QString path = workDir().filePath("xlwt.xls");
    double seconds = 0;
    for (auto _ : state) {
        QProcess python;
        // The script receives the cells file and the output path as its arguments.
        python.start(DEBIAN_PYTHON, { XLWT_SCRIPT, cells, path });
        // A run that takes longer than 300000 ms, or exits with a non-zero code, ends the
        // benchmark with the script's error output as the reason.
        if (!python.waitForFinished(300000) || python.exitCode() != 0) {
            state.SkipWithError(python.readAllStandardError().constData());
            return;
        }
        // The script prints its own elapsed seconds. With manual time, that figure replaces the
        // wall time of the whole QProcess run.
        const double run = python.readAllStandardOutput().trimmed().toDouble();
        state.SetIterationTime(run);
        seconds += run;
    }
    recordTiming(state, "xlwt", seconds);
}

// Date, Time and DateTime must stay consecutive and in this order, because xlsxwriter indexes its
// format table by kind and fills the entries as Date + 0, 1, 2, matching codes.
struct XlsxCell {
    enum Kind { Blank, Text, Number, Date, Time, DateTime } kind = Blank;
    double number = 0;
    std::string text;
};

// The cells as libxlsxwriter takes them: UTF-8 text, numbers and serial days.
std::vector<std::vector<XlsxCell>> xlsxCells()
{
    // Serial days count from dayZero, and a time becomes a fraction of a day: 08:00 gives 28800000
    // / 86400000 ≈ 0.3333. A date-time adds that fraction to the day count of its date.
    const QDate dayZero(1899, 12, 30);
    std::vector<std::vector<XlsxCell>> rows;
    for (const Row &row : chargeLines().rows) {
        std::vector<XlsxCell> cells;
        for (const QVariant &v : row) {
            XlsxCell cell;
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                // Blank is the default kind, so a null value leaves an empty cell that the writer
                // skips.
                break;
            case QMetaType::QString:
                cell = { XlsxCell::Text, 0, v.toString().toStdString() };
                break;
            case QMetaType::QDate:
                cell = { XlsxCell::Date, double(dayZero.daysTo(v.toDate())), {} };
                break;
            case QMetaType::QTime:
                cell = { XlsxCell::Time, v.toTime().msecsSinceStartOfDay() / 86400000.0, {} };
                break;
            case QMetaType::QDateTime:
                cell = { XlsxCell::DateTime,
                    dayZero.daysTo(v.toDate()) + v.toDateTime().time().msecsSinceStartOfDay() / 86400000.0,
                    {} };
                break;
            default:
                cell = { XlsxCell::Number, v.toDouble(), {} };
            }
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

void xlsxwriter(benchmark::State &state)
{
    // The conversion happens before the loop. Each iteration times building the workbook and its
    // formats, writing the cells, and closing the workbook, which is when the file is written.
    const auto rows = xlsxCells();
    const std::string path = workDir().filePath("xlsxwriter.xlsx").toStdString();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lxw_workbook *book = workbook_new(path.c_str());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        // The table is sized to DateTime + 1 so that any kind can index it. Number keeps a null
        // entry and gets the default format.
        lxw_format *formats[XlsxCell::DateTime + 1] = {};
        const char *codes[] = { "dd/mm/yyyy", "hh:mm:ss", "dd/mm/yyyy hh:mm:ss" };
        for (int i = 0; i < 3; ++i) {
            formats[XlsxCell::Date + i] = workbook_add_format(book);
            format_set_num_format(formats[XlsxCell::Date + i], codes[i]);
        }
        int column = 0;
        // Headings go in row 0, so data row r is written at row r + 1.
        for (const FieldDef &f : chargeLines().fields)
            worksheet_write_string(sheet, 0, lxw_col_t(column++), f.name.toStdString().c_str(), nullptr);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const XlsxCell &cell = rows[r][c];
                if (cell.kind == XlsxCell::Text)
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.text.c_str(), nullptr);
                else if (cell.kind != XlsxCell::Blank)
                    worksheet_write_number(
                        sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.number, formats[cell.kind]);
            }
        }
        // A close error skips the benchmark, so no time is recorded for it.
        if (workbook_close(book) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter could not write the file");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    recordTiming(state, "xlsxwriter", seconds);
}

} // namespace

BENCHMARK(ours)->Unit(benchmark::kMillisecond);
// xlwt runs exactly three iterations, each timed by the script's own figure.
BENCHMARK(xlwt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(xlsxwriter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    vintrak::platform::os::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratios print only when ours has a timing. Each ratio is the other writer's seconds per
    // iteration over ours, so 0.9 s against 0.3 s prints 3.00; a value above 1 means the other
    // writer is slower.
    const auto &t = timings();
    if (t.count("ours")) {
        for (const char *other : { "xlwt", "xlsxwriter" }) {
            if (t.count(other))
                std::printf("%s time / ours: %.2f\n", other, t.at(other) / t.at("ours"));
        }
    }
    return 0;
}
