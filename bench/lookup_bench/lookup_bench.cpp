// The patient finder's keystroke beside the same statement straight through the MariaDB C
// API, on 100,000 patients, in one run against the sandbox server
// (eval "$(scripts/mariadb-sandbox.sh start)"):
//   - a name search (given-name prefix, 20 rows) and a short-hn search (22 candidates):
//     the condition builder, GetCDSData and the grid's dataset loading the packet;
//   - the same statement, prepared with the same values, executed and fetched through the
//     C API; for the hn search also prepared anew at every keystroke, as the query routine
//     prepares every statement it runs, and prepared and executed in one round trip.
// The ratio of each pair is what counts (the server is the same for both); a keystroke's
// time is the finder's own figure. The short-hn statement is quick to run but has 22
// placeholders: the server's preparing of it, not the round trip, makes the hn search's
// distance from the statement prepared once.
#include "BenchDatabase.h"
#include "lookup/PatientFinder.h"
#include "lookup/PatientSearchCondition.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mysql.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vintrak;
using bench::CConnection;
using bench::DataModule;
using bench::server;

constexpr int kPatients = 100000;
constexpr int kHnLength = 7;
constexpr int kBuddhistYear = 2567;
constexpr int kRowLimit = 20;

const QString kNameText = QStringLiteral("สมศ");
const QString kHnText = QStringLiteral("4321");

// Given names share their first two letters in groups, as Thai names do.
const char *const kFirstNames[] = { "สมชาย", "สมศักดิ์", "สมหญิง", "สมพร", "วิชัย", "วิไล", "ประเสริฐ", "ประภา",
    "สุชาติ", "สุดา", "อนันต์", "อรุณี", "บุญมี", "บุญชู", "ณัฐ", "ณัฐวุฒิ", "กิตติ", "กมล", "ธนา", "ธิดา" };
const char *const kSurnames[] = { "ใจดี", "รักไทย", "มีสุข", "ศรีสุข", "แสงทอง", "ทองดี", "บุญมา", "สายใจ" };

void createPatients()
{
    bench::createDatabase();
    CConnection c(server().database.c_str());
    c.run("create table patient (hn varchar(9) not null primary key, pname varchar(25), fname varchar(100),"
          " lname varchar(100), fathername varchar(100), mathername varchar(100), admit char(1),"
          " key ix_fname (fname), key ix_lname (lname)) engine=InnoDB default charset=utf8mb4");
    constexpr int kBatch = 1000;
    for (int from = 0; from < kPatients; from += kBatch) {
        std::string sql = "insert into patient values ";
        for (int i = from; i < from + kBatch; ++i) {
            char hn[16];
            std::snprintf(hn, sizeof hn, "%02d%05d", 48 + i % 20, i / 20);
            sql += std::string(i == from ? "" : ",") + "('" + hn + "','นาย','" + kFirstNames[i % 20]
                + std::to_string(i % 7) + "','" + kSurnames[i % 8] + std::to_string(i % 13) + "',"
                + (i % 4 ? "'บิดา'" : "null") + ",'มารดา','N')";
        }
        c.run(sql);
    }
    c.run("analyze table patient");
}

std::unique_ptr<DataModule> theDataModule;

// One keystroke of the finder: build the condition, fetch the packet, load the grid's dataset.
void finderKeystroke(benchmark::State &state, const QString &text)
{
    TYarvDM &dm = theDataModule->dm;
    platform::dataset::ClientDataset rows;
    for (auto _ : state) {
        const PatientSearchCondition condition = patientSearchCondition(text, kHnLength, kBuddhistYear);
        rows.close();
        rows.open(findPatients(dm, condition, kRowLimit));
        if (rows.isEmpty())
            state.SkipWithError("no patient found");
        benchmark::DoNotOptimize(rows.recordCount());
    }
}

// How the C API reference sends the statement: prepared once and executed again at every
// keystroke (the least a client can do), prepared at every keystroke as the query routine
// does, or prepared and executed in one round trip.
enum class CApiRun { PreparedOnce, PreparedEachCall, Direct };

// The same statement and values through a C API statement, every value fetched.
void cApiSearch(benchmark::State &state, const QString &text, CApiRun run)
{
    const PatientSearchCondition condition = patientSearchCondition(text, kHnLength, kBuddhistYear);
    // The statement as the server receives it: the data module turns "" into ''.
    std::string sql = patientSearchStatement(condition, kRowLimit).replace(u'"', u'\'').toStdString();
    std::vector<std::string> values;
    for (const QVariant &value : condition.values)
        values.push_back(value.toString().toStdString());

    CConnection c(server().database.c_str());
    std::vector<MYSQL_BIND> params(values.size());
    std::vector<unsigned long> lengths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        std::memset(&params[i], 0, sizeof(MYSQL_BIND));
        lengths[i] = values[i].size();
        params[i].buffer_type = MYSQL_TYPE_STRING;
        params[i].buffer = values[i].data();
        params[i].buffer_length = values[i].size();
        params[i].length = &lengths[i];
    }
    constexpr int kColumns = 6;
    char buffers[kColumns][512];
    unsigned long resultLengths[kColumns];
    my_bool nulls[kColumns];
    MYSQL_BIND results[kColumns];
    std::memset(results, 0, sizeof results);
    for (int i = 0; i < kColumns; ++i) {
        results[i].buffer_type = MYSQL_TYPE_STRING;
        results[i].buffer = buffers[i];
        results[i].buffer_length = sizeof buffers[i];
        results[i].length = &resultLengths[i];
        results[i].is_null = &nulls[i];
    }
    const auto prepared = [&] {
        MYSQL_STMT *stmt = mysql_stmt_init(c.mysql);
        if (mysql_stmt_prepare(stmt, sql.data(), sql.size()) != 0
            || mysql_stmt_bind_param(stmt, params.data()) != 0)
            c.fail(mysql_stmt_error(stmt));
        return stmt;
    };
    MYSQL_STMT *kept = run == CApiRun::PreparedOnce ? prepared() : nullptr;
    for (auto _ : state) {
        MYSQL_STMT *stmt = kept;
        if (run == CApiRun::PreparedEachCall) {
            stmt = prepared();
        } else if (run == CApiRun::Direct) {
            stmt = mysql_stmt_init(c.mysql);
            unsigned int count = unsigned(values.size());
            mysql_stmt_attr_set(stmt, STMT_ATTR_PREBIND_PARAMS, &count);
            if (mysql_stmt_bind_param(stmt, params.data()) != 0
                || mariadb_stmt_execute_direct(stmt, sql.data(), sql.size()) != 0)
                c.fail(mysql_stmt_error(stmt));
        }
        if ((run != CApiRun::Direct && mysql_stmt_execute(stmt) != 0)
            || mysql_stmt_bind_result(stmt, results) != 0)
            c.fail(mysql_stmt_error(stmt));
        std::vector<std::string> rows;
        while (mysql_stmt_fetch(stmt) == 0) {
            for (int i = 0; i < kColumns; ++i)
                rows.emplace_back(nulls[i] ? std::string() : std::string(buffers[i], resultLengths[i]));
        }
        if (rows.empty())
            state.SkipWithError("no patient found");
        benchmark::DoNotOptimize(rows);
        if (stmt != kept)
            mysql_stmt_close(stmt);
    }
    if (kept)
        mysql_stmt_close(kept);
}

void BM_FinderNameSearch(benchmark::State &state)
{
    finderKeystroke(state, kNameText);
}
void BM_CApiNameSearch(benchmark::State &state)
{
    cApiSearch(state, kNameText, CApiRun::PreparedOnce);
}
void BM_FinderHnSearch(benchmark::State &state)
{
    finderKeystroke(state, kHnText);
}
void BM_CApiHnSearch(benchmark::State &state)
{
    cApiSearch(state, kHnText, CApiRun::PreparedOnce);
}
void BM_CApiHnSearchPreparedEachCall(benchmark::State &state)
{
    cApiSearch(state, kHnText, CApiRun::PreparedEachCall);
}
void BM_CApiHnSearchDirect(benchmark::State &state)
{
    cApiSearch(state, kHnText, CApiRun::Direct);
}

BENCHMARK(BM_FinderNameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CApiNameSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderHnSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CApiHnSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CApiHnSearchPreparedEachCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CApiHnSearchDirect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program's main() starts: freed memory kept, so that a keystroke's blocks do not
    // fault in again from the system at the next one.
    vintrak::platform::os::pinLocalTimeZone();
    vintrak::platform::os::keepFreedMemory();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int status = 0;
    try {
        server("vt_lookup_bench_");
        createPatients();
        theDataModule = std::make_unique<DataModule>();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "lookup_bench: %s\n", error.what());
        status = 1;
    }
    theDataModule.reset();
    try {
        bench::dropDatabase();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "lookup_bench: %s\n", error.what());
    }
    benchmark::Shutdown();
    return status;
}
