// The data module's read and save paths beside the same work done straight through the
// MariaDB C API, in one run against the sandbox server (scripts/mariadb-sandbox.sh start):
//   - GetCDSData of 10,000 rows x 12 columns, beside one query and a row loop that keeps
//     every value;
//   - ApplyCDSDelta of 1,000 inserted rows, beside one prepared insert executed 1,000 times.
// Compare each pair's times (the ratio is what counts; the server is the same for both).
// On a busy machine count instructions instead, per call of each side:
//   valgrind --tool=callgrind --toggle-collect='vintrak::TYarvDM::GetCDSData*'
//     --toggle-collect='*cApiQuery*' query_bench --benchmark_filter='GetCDSData|CApiQuery'
//   callgrind_annotate --inclusive=yes callgrind.out.<pid>   (cost / calls of each)
#include "BenchDatabase.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mysql.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vintrak;
using bench::CConnection;
using bench::DataModule;
using bench::server;

// Ten thousand rows of twelve columns, so the query benchmarks expect 120,000 values per call.
constexpr int kRows = 10000;
constexpr int kColumns = 12;
constexpr int kInserts = 1000;
// Above every id createRows makes (1 to 10,000), so deleting ids from here up removes only the
// benchmark's own inserts and leaves the 10,000 rows for the query benchmarks.
constexpr int kFirstInsertedId = 1000001;

const char *kCreateTable
    = "create table bench_rows ("
      "  id int not null primary key, hos_guid varchar(38), vn varchar(13), hn varchar(9),"
      "  icode varchar(7), qty int, unitprice double, sum_price double, vstdate date,"
      "  vsttime time, last_modified datetime, staff varchar(150)"
      ") engine=InnoDB default charset=utf8mb4";

QString staffName(int i)
{
    // Every third index (0, 3, 6, …) gets an empty name, which createRows writes as SQL null and
    // BM_CApiInsert binds as NULL; the others carry i % 97, so i = 100 ends in 3.
    return i % 3 ? QString::fromUtf8("นางสาว ทดสอบ ระบบ %1").arg(i % 97) : QString();
}

// Fills bench_rows in 20 multi-row inserts of 500 rows each, so the table is built with 20 round
// trips rather than 10,000.
void createRows()
{
    bench::createDatabase();
    CConnection c(server().database.c_str());
    c.run(kCreateTable);
    for (int from = 0; from < kRows; from += 500) {
        std::string sql = "insert into bench_rows values ";
        for (int i = from; i < from + 500; ++i) {
            char row[400];
            // Row i = 5 gives id 6, qty 6, unitprice 17.5, sum_price 105.0, vstdate 2024-01-06 and
            // vsttime sec_to_time(28805), which is 08:00:05. Its staff is quoted text because 5 %
            // 3 is not zero.
            std::snprintf(row, sizeof row,
                "%s(%d,'{%08d-0000-0000-0000-000000000000}','6701%09d','%09d','1%06d',%d,%.1f,%.1f,"
                "date_add('2024-01-01', interval %d day),sec_to_time(%d),'2024-03-01 09:30:15',%s)",
                i == from ? "" : ",", i + 1, i, i, i % 5000, i % 900, i % 20 + 1, 12.5 + i % 7,
                (i % 20 + 1) * (12.5 + i % 7), i % 365, 28800 + i % 36000,
                i % 3 ? ("'" + staffName(i).toStdString() + "'").c_str() : "null");
            sql += row;
        }
        c.run(sql);
    }
}

// Made in main() and gone before the application object, as the program holds it.
std::unique_ptr<DataModule> theDataModule;

// Valid only between main() making theDataModule and resetting it, which covers the whole
// benchmark run.
DataModule &dataModule()
{
    return *theDataModule;
}

void BM_GetCDSData(benchmark::State &state)
{
    TYarvDM &dm = dataModule().dm;
    for (auto _ : state) {
        const auto packet = dm.GetCDSData("select * from bench_rows");
        // A null packet or a wrong count marks the benchmark failed instead of timing a short
        // read.
        if (!packet || packet->rows.size() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(packet);
    }
}

// One query and a row loop that keeps every value (NULL as absent). Apart from the loop, so
// that callgrind can count it as it counts TYarvDM::GetCDSData.
[[gnu::noinline]] std::vector<std::optional<std::string>> cApiQuery(CConnection &c)
{
    c.run("select * from bench_rows");
    // mysql_store_result pulls the whole result into the client before the loop, as a full read
    // into a packet does.
    MYSQL_RES *result = mysql_store_result(c.mysql);
    const unsigned columns = mysql_num_fields(result);
    std::vector<std::optional<std::string>> values;
    values.reserve(size_t(kRows) * columns);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        // Byte lengths are taken from the library, so a value is copied without scanning it for a
        // terminator.
        const unsigned long *lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < columns; ++i) {
            // A NULL column comes back as a null pointer and is kept as an empty optional, so the
            // count stays columns × rows either way.
            if (row[i])
                values.emplace_back(std::in_place, row[i], lengths[i]);
            else
                values.emplace_back();
        }
    }
    mysql_free_result(result);
    return values;
}

void BM_CApiQuery(benchmark::State &state)
{
    CConnection c(server().database.c_str());
    for (auto _ : state) {
        const auto values = cApiQuery(c);
        if (values.size() != size_t(kRows) * kColumns)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(values);
    }
}

platform::dataset::Delta insertedRows(TYarvDM &dm)
{
    platform::dataset::ClientDataset rows;
    // A statement that matches no row opens an empty dataset with bench_rows' columns, which the
    // appended rows then fill.
    rows.open(requireRows(dm.GetCDSData("select * from bench_rows where id < 0")));
    for (int i = 0; i < kInserts; ++i) {
        const int id = kFirstInsertedId + i;
        rows.append();
        rows.setValue("id", id);
        // For i = 7 the id is 1000008, giving hos_guid {01000008-1111-…}, vn 6702000000007 and
        // icode 1000007.
        rows.setValue("hos_guid", QString("{%1-1111-0000-0000-000000000000}").arg(id, 8, 10, QChar('0')));
        rows.setValue("vn", QString("6702%1").arg(i, 9, 10, QChar('0')));
        rows.setValue("hn", QString("%1").arg(i % 5000, 9, 10, QChar('0')));
        rows.setValue("icode", QString("1%1").arg(i % 900, 6, 10, QChar('0')));
        rows.setValue("qty", i % 20 + 1);
        rows.setValue("unitprice", 12.5 + i % 7);
        rows.setValue("sum_price", (i % 20 + 1) * (12.5 + i % 7));
        rows.setValue("vstdate", QDate(2024, 1, 1).addDays(i % 365));
        // i % 36000 seconds from 08:00 stays under ten hours, so the time is at most 17:59:59 and
        // never wraps past midnight.
        rows.setValue("vsttime", QTime(8, 0).addSecs(i % 36000));
        rows.setValue("last_modified", QDateTime(QDate(2024, 3, 1), QTime(9, 30, 15)));
        rows.setValue("staff", staffName(i));
        rows.post();
    }
    // The delta of 1,000 appended rows is built once, before timing, and the same delta is applied
    // again at every iteration.
    return rows.delta();
}

void removeInsertedRows(CConnection &c)
{
    c.run("delete from bench_rows where id >= " + std::to_string(kFirstInsertedId));
}

void BM_ApplyCDSDelta(benchmark::State &state)
{
    TYarvDM &dm = dataModule().dm;
    const platform::dataset::Delta delta = insertedRows(dm);
    CConnection cleaner(server().database.c_str());
    for (auto _ : state) {
        // Applied through the same empty select the rows were opened with.
        const auto result = dm.ApplyCDSDelta(delta, "select * from bench_rows where id < 0");
        // Timing stops for the check and the delete, so only the apply is measured.
        state.PauseTiming();
        if (!result.ok() || result.applied.size() != kInserts)
            state.SkipWithError(
                result.ok() ? "rows missing" : result.failures.first().message.toUtf8().constData());
        // Deleting the inserted ids lets the next iteration insert the same primary keys again;
        // without it, each later apply would meet rows already present.
        removeInsertedRows(cleaner);
        state.ResumeTiming();
    }
}

// The same rows through one prepared insert, executed once per row.
void BM_CApiInsert(benchmark::State &state)
{
    CConnection c(server().database.c_str());
    const std::string sql
        = "insert into bench_rows (id, hos_guid, vn, hn, icode, qty, unitprice, sum_price, vstdate,"
          " vsttime, last_modified, staff) values (?,?,?,?,?,?,?,?,?,?,?,?)";
    // Prepared once outside the timed loop, so the C API side pays for parsing the insert only
    // once against the data module's 1,000 applies.
    MYSQL_STMT *stmt = mysql_stmt_init(c.mysql);
    if (mysql_stmt_prepare(stmt, sql.data(), sql.size()) != 0)
        c.fail("prepare");
    struct Values {
        int id, qty;
        double unitprice, sumPrice;
        std::string guid, vn, hn, icode, staff;
        MYSQL_TIME date {}, time {}, stamp {};
    };
    // All values are built before timing, so the loop measures only binding and executing.
    std::vector<Values> rows(kInserts);
    for (int i = 0; i < kInserts; ++i) {
        Values &v = rows[i];
        v.id = kFirstInsertedId + i;
        v.qty = i % 20 + 1;
        v.unitprice = 12.5 + i % 7;
        v.sumPrice = v.qty * v.unitprice;
        v.guid = QString("{%1-1111-0000-0000-000000000000}").arg(v.id, 8, 10, QChar('0')).toStdString();
        v.vn = QString("6702%1").arg(i, 9, 10, QChar('0')).toStdString();
        v.hn = QString("%1").arg(i % 5000, 9, 10, QChar('0')).toStdString();
        v.icode = QString("1%1").arg(i % 900, 6, 10, QChar('0')).toStdString();
        v.staff = staffName(i).toStdString();
        const QDate d = QDate(2024, 1, 1).addDays(i % 365);
        const QTime t = QTime(8, 0).addSecs(i % 36000);
        // MYSQL_TIME's fields run year, month, day, hour, minute, second, fraction and sign; a
        // date fills only the first three.
        v.date = { unsigned(d.year()), unsigned(d.month()), unsigned(d.day()), 0, 0, 0, 0, 0,
            MYSQL_TIMESTAMP_DATE };
        v.time = { 0, 0, 0, unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), 0, 0,
            MYSQL_TIMESTAMP_TIME };
        v.stamp = { 2024, 3, 1, 9, 30, 15, 0, 0, MYSQL_TIMESTAMP_DATETIME };
    }
    CConnection cleaner(server().database.c_str());
    for (auto _ : state) {
        for (Values &v : rows) {
            // Zeroing the binds leaves is_null unset for every column but staff, so those columns
            // are sent as values.
            MYSQL_BIND bind[12];
            std::memset(bind, 0, sizeof bind);
            unsigned long lengths[12] = {};
            // An empty name, as staffName gives for every third row, is sent as NULL, matching the
            // null createRows writes for those rows.
            my_bool nullStaff = v.staff.empty();
            auto bindText = [&](int i, std::string &text) {
                lengths[i] = text.size();
                bind[i].buffer_type = MYSQL_TYPE_STRING;
                bind[i].buffer = text.data();
                bind[i].buffer_length = text.size();
                bind[i].length = &lengths[i];
            };
            bind[0].buffer_type = MYSQL_TYPE_LONG;
            bind[0].buffer = &v.id;
            bindText(1, v.guid);
            bindText(2, v.vn);
            bindText(3, v.hn);
            bindText(4, v.icode);
            bind[5].buffer_type = MYSQL_TYPE_LONG;
            bind[5].buffer = &v.qty;
            bind[6].buffer_type = MYSQL_TYPE_DOUBLE;
            bind[6].buffer = &v.unitprice;
            bind[7].buffer_type = MYSQL_TYPE_DOUBLE;
            bind[7].buffer = &v.sumPrice;
            bind[8].buffer_type = MYSQL_TYPE_DATE;
            bind[8].buffer = &v.date;
            bind[9].buffer_type = MYSQL_TYPE_TIME;
            bind[9].buffer = &v.time;
            bind[10].buffer_type = MYSQL_TYPE_DATETIME;
            bind[10].buffer = &v.stamp;
            bindText(11, v.staff);
            bind[11].is_null = &nullStaff;
            // Rebinding before each execute points the statement at this row's buffers; execution
            // reads them in place.
            if (mysql_stmt_bind_param(stmt, bind) != 0 || mysql_stmt_execute(stmt) != 0)
                c.fail(mysql_stmt_error(stmt));
        }
        state.PauseTiming();
        // Removes the 1,000 rows outside timing, as BM_ApplyCDSDelta does, so every iteration
        // starts from the same 10,000-row table.
        removeInsertedRows(cleaner);
        state.ResumeTiming();
    }
    mysql_stmt_close(stmt);
}

// Each benchmark runs for at least two seconds before its time is reported.
BENCHMARK(BM_GetCDSData)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CApiQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApplyCDSDelta)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CApiInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    platform::os::pinLocalTimeZone();
    platform::os::keepFreedMemory();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int status = 0;
    try {
        // The server and database name come first, since createRows and every connection read
        // server().database.
        server("vt_query_bench_");
        createRows();
        theDataModule = std::make_unique<DataModule>();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "query_bench: %s\n", error.what());
        status = 1;
    }
    // The benchmark library is shut down before the data module is reset, and both before the
    // application object is destroyed at the end of main.
    benchmark::Shutdown();
    theDataModule.reset();
    // The drop is tried even after a failed run, so the sandbox database does not outlive the
    // bench. Its error is printed but does not change the exit status.
    try {
        bench::dropDatabase();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "query_bench: %s\n", error.what());
    }
    return status;
}
