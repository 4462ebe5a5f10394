// What a workstation far from its database waits for. The program's connections go through a
// proxy of our own that holds every chunk for a fixed delay each way (--one_way_delay_ms, 10 by
// default) and counts the commands the client sends. Each step runs with no delay and with the
// delay, and reports per run its `round_trips` (exact: commands sent after an answer), the
// `commands` sent and the `connections` opened:
//   Startup         start-up to the visit's records, on a database that has its settings rows
//   FirstStartup    the same where the settings rows are still missing
//   Delta/N         a delta of N new rows on a new connection
//   RecordSave      the newborn record's save: a new service row, a vaccine detail, a charge line
//   ChecklistSave   a checklist's confirmation of two codes and the main tabs' save
// Needs the server of scripts/mariadb-sandbox.sh (eval "$(scripts/mariadb-sandbox.sh start)").

#include "BenchWorkstation.h"
#include "DelayProxy.h"
#include "clinical/checklists/Checklist.h"
#include "clinical/recordtabs/RecordTabDatasets.h"
#include "clinical/recordtabs/SpecialPpTabs.h"
#include "clinical/recordtabs/VisitTabs.h"
#include "clinical/registers/NewbornRecord.h"
#include "data/DebugLog.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/os/EventPump.h"
#include "platform/os/FakeScheduler.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"
#include "shell/ConnectionSettingsFile.h"
#include "shell/StartupChain.h"
#include "shell/StartupWork.h"
#include "vintrak_test/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace vintrak;
using namespace std::chrono_literals;
using bench::DelayProxy;
using bench::NoView;
using bench::Silent;
using platform::dataset::ClientDataset;

std::unique_ptr<DelayProxy> proxy;
std::chrono::milliseconds oneWayDelay = 10ms;

// The values of a connection to `database` through the proxy.
ConnectionValues throughProxy(const test::TestDatabase &database)
{
    const test::ServerAddress &s = database.server();
    return { QStringLiteral("127.0.0.1"), database.name(), s.user, s.password,
        QString::number(proxy->port()) };
}

// The proxy's counts over the timed parts of a benchmark's runs.
class Tally {
public:
    Tally(benchmark::State &state, std::chrono::milliseconds roundTrip)
        : m_state(state)
        , m_delay(roundTrip / 2)
    {
    }
    ~Tally()
    {
        const auto perRun = [](std::int64_t n) {
            return benchmark::Counter(double(n), benchmark::Counter::kAvgIterations);
        };
        m_state.counters["round_trips"] = perRun(m_sum.roundTrips);
        m_state.counters["commands"] = perRun(m_sum.commands);
        m_state.counters["connections"] = perRun(m_sum.connections);
        proxy->setOneWayDelay(0ms);
    }
    // Work between begin() and end() is counted and delayed; set-up outside them is neither.
    void begin()
    {
        proxy->setOneWayDelay(m_delay);
        m_start = proxy->counts();
    }
    void end()
    {
        const DelayProxy::Counts now = proxy->counts();
        m_sum.roundTrips += now.roundTrips - m_start.roundTrips;
        m_sum.commands += now.commands - m_start.commands;
        m_sum.connections += now.connections - m_start.connections;
        proxy->setOneWayDelay(0ms);
    }

private:
    benchmark::State &m_state;
    std::chrono::milliseconds m_delay;
    DelayProxy::Counts m_start;
    DelayProxy::Counts m_sum;
};

// Timing paused for the set-up between runs.
template <typename Work> void untimed(benchmark::State &state, Work work)
{
    state.PauseTiming();
    work();
    state.ResumeTiming();
}

// The demo hospital with the checklist catalogue, and the files of a workstation that uses it
// through the proxy.
struct Deployment {
    test::TestDatabase database { QStringLiteral("latency_bench"),
        { QStringLiteral("demo.sql"), QStringLiteral("demo_catalogue.sql") } };
    QTemporaryDir folder;
    StartupFiles files = StartupFiles::in(folder.path(), folder.path() + u'/');

    Deployment()
    {
        database.runScript(
            QStringLiteral("INSERT INTO onlineuser (onlineid, zqvloginname, servername) "
                           "VALUES (1, 'somsri', '%1');"
                           "INSERT INTO serial (name, serial_no) VALUES ('pp_special_id', 40);"
                           "CREATE TABLE bench_delta (id int NOT NULL PRIMARY KEY, hn varchar(9),"
                           " code varchar(7), qty int, note varchar(100));")
                .arg(GetComputerNameStr()));
        bench::writeWorkstationFiles(files, throughProxy(database), "bnc.latency.1234");
    }
};
Deployment *deployment = nullptr;

// One workstation's start-up on the deployment, left with its data module and record tabs.
struct StartedWorkstation {
    SessionState session;
    platform::os::EventPump pump;
    Silent silent;
    platform::format::FakeClock clock { QDateTime(QDate(2024, 3, 1), QTime(10, 0)) };
    platform::os::FakeScheduler scheduler { clock };
    TYarvDM dm { session, pump, silent, silent, clock };
    RecordTabDatasets datasets;
    NoView view;

    // The failure, empty when the visit's records are loaded.
    std::string start()
    {
        StartupWork work(dm, view, datasets, deployment->files);
        QString failure = bench::runStartupChain(scheduler, work);
        if (failure.isEmpty() && !silent.shown.isEmpty())
            failure = silent.shown.join(u'\n');
        if (failure.isEmpty() && !datasets.pp_special_cds.isActive())
            failure = QStringLiteral("the visit's records were not loaded");
        return failure.toStdString();
    }
};

void startup(benchmark::State &state, std::chrono::milliseconds roundTrip, bool settingsRowsMissing)
{
    test::TestDatabase &database = deployment->database;
    // The settings rows of the fixture, so that those the start-up creates can be taken away again.
    database.runScript(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_fixture_settings AS "
                                      "SELECT sys_name FROM sys_var;"));
    if (!settingsRowsMissing) {
        // The fixture lacks some settings rows: the first start creates them.
        StartedWorkstation first;
        if (const std::string failure = first.start(); !failure.empty()) {
            state.SkipWithError(("the start-up failed: " + failure).c_str());
            return;
        }
    }
    Tally tally(state, roundTrip);
    for (auto _ : state) {
        if (settingsRowsMissing) {
            untimed(state, [&] {
                database.runScript(QStringLiteral("DELETE FROM sys_var WHERE sys_name NOT IN "
                                                  "(SELECT sys_name FROM bench_fixture_settings);"));
            });
        }
        StartedWorkstation workstation;
        tally.begin();
        const std::string failure = workstation.start();
        tally.end();
        if (!failure.empty()) {
            state.SkipWithError(("the start-up failed: " + failure).c_str());
            break;
        }
    }
}

platform::dataset::Delta newRows(TYarvDM &dm, int count)
{
    ClientDataset rows;
    rows.open(requireRows(dm.GetCDSData(QStringLiteral("select * from bench_delta where id < 0"))));
    for (int i = 1; i <= count; ++i) {
        rows.append();
        rows.setValue(QStringLiteral("id"), i);
        rows.setValue(QStringLiteral("hn"), QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')));
        rows.setValue(QStringLiteral("code"), QStringLiteral("1B%1").arg(i % 1000));
        rows.setValue(QStringLiteral("qty"), i % 5 + 1);
        rows.setValue(QStringLiteral("note"), QStringLiteral("แถวที่ %1").arg(i));
        rows.post();
    }
    return rows.delta();
}

void delta(benchmark::State &state, std::chrono::milliseconds roundTrip, int count)
{
    test::TestDatabase &database = deployment->database;
    Tally tally(state, roundTrip);
    for (auto _ : state) {
        state.PauseTiming();
        database.runScript(QStringLiteral("DELETE FROM bench_delta;"));
        auto workstation = std::make_unique<StartedWorkstation>();
        workstation->dm.CheckConnection(throughProxy(database));
        const platform::dataset::Delta changes = newRows(workstation->dm, count);
        state.ResumeTiming();
        tally.begin();
        const auto result
            = workstation->dm.ApplyCDSDelta(changes, QStringLiteral("select * from bench_delta"));
        tally.end();
        if (!result.ok() || result.applied.size() != count) {
            state.SkipWithError(result.ok() ? "rows missing" : failureReport(result).toUtf8().constData());
            break;
        }
    }
}

// A second database: the child of an admission, as the newborn record's tests know it.
struct Registers {
    test::TestDatabase database { QStringLiteral("latency_bench_registers"),
        { QStringLiteral("registers.sql") } };
};
Registers *registers = nullptr;

void recordSave(benchmark::State &state, std::chrono::milliseconds roundTrip)
{
    test::TestDatabase &database = registers->database;
    SessionState session;
    platform::os::EventPump pump;
    Silent silent;
    platform::format::FakeClock clock { QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7)) };
    TYarvDM dm { session, pump, silent, silent, clock };
    dm.CheckConnection(throughProxy(database));
    Tally tally(state, roundTrip);
    for (auto _ : state) {
        state.PauseTiming();
        database.runScript(
            QStringLiteral("DELETE FROM person_labour; DELETE FROM person_wbc_service; DELETE FROM "
                           "person_wbc_vaccine_detail;"
                           " DELETE FROM opitemrece WHERE hos_guid <> '{EXISTING}'; DELETE FROM serial;"
                           " INSERT INTO serial (name, serial_no) VALUES ('person_wbc_service_id', 30),"
                           " ('person_wbc_vaccine_detail_id', 60);"));
        NewbornRecord record(
            dm, QStringLiteral("670000001"), QStringLiteral("670104221500"), QStringLiteral("B0001"));
        record.loadLookups();
        const QString refusal = record.open();
        ClientDataset &detail = record.person_wbc_vaccine_detail_cds;
        detail.setValue(QStringLiteral("wbc_vaccine_id"), 1);
        detail.setValue(QStringLiteral("doctor_code"), QStringLiteral("D01"));
        detail.setValue(QStringLiteral("vaccine_lotno"), QStringLiteral("L-100"));
        state.ResumeTiming();
        if (!refusal.isEmpty()) {
            state.SkipWithError(refusal.toUtf8().constData());
            break;
        }
        tally.begin();
        const SaveResult result = record.save();
        tally.end();
        if (!result.ok()) {
            state.SkipWithError(result.message().toUtf8().constData());
            break;
        }
    }
}

// Ticks the rows of a checklist tab whose code is one of `codes`.
void tick(Checklist &checklist, int tab, const QStringList &codes)
{
    ClientDataset &rows = checklist.tabRows(tab);
    const QString field = checklist.definition().catalogue->tickField;
    const QString code = QStringLiteral("pp_special_code");
    for (rows.first(); !rows.eof(); rows.next()) {
        if (codes.contains(rows.value(code).toString())) {
            rows.edit();
            rows.setValue(field, Checklist::kTicked);
            rows.post();
        }
    }
}

void checklistSave(benchmark::State &state, std::chrono::milliseconds roundTrip)
{
    test::TestDatabase &database = deployment->database;
    const QDateTime chosen(QDate(2024, 3, 1), QTime(10, 15));
    Tally tally(state, roundTrip);
    for (auto _ : state) {
        state.PauseTiming();
        database.runScript(QStringLiteral("DELETE FROM pp_special WHERE pp_special_id > 40;"
                                          " UPDATE serial SET serial_no = 40 WHERE name = 'pp_special_id';"));
        auto workstation = std::make_unique<StartedWorkstation>();
        const std::string failure = workstation->start();
        if (!failure.empty()) {
            state.SkipWithError(("the start-up failed: " + failure).c_str());
            break;
        }
        TYarvDM &dm = workstation->dm;
        SpecialPpTabs tabs(dm, workstation->datasets, [&] {
            SpecialPpBoxes boxes;
            boxes.staffKey = QStringLiteral("0102");
            boxes.staffName = QStringLiteral("staff");
            boxes.placeKey = 2;
            boxes.placeName = QStringLiteral("place");
            boxes.serviceDate = chosen;
            boxes.communityStaffKey = QStringLiteral("0101");
            boxes.communityStaffName = QStringLiteral("community staff");
            return boxes;
        });
        VisitTabs visitTabs(dm, [&] { return QVariant(chosen); });
        Checklist checklist(dm, ChecklistId::TSpecial_pp_edit_f);
        checklist.load();
        tick(checklist, 1, { QStringLiteral("1B301") });
        tick(checklist, 3, { QStringLiteral("1B0280") });
        state.ResumeTiming();
        tally.begin();
        const int added = checklist.confirm(tabs);
        SaveResult result = tabs.saveAll();
        visitTabs.saveWithTheOthers(result);
        tally.end();
        if (added != 2 || !result.ok()) {
            state.SkipWithError(added != 2 ? "the checklist did not add its two rows"
                                           : result.message().toUtf8().constData());
            break;
        }
    }
}

std::string named(const char *step, std::chrono::milliseconds roundTrip)
{
    return std::string(step) + "/rtt:" + std::to_string(roundTrip.count()) + "ms";
}

void registerBenchmarks()
{
    for (const std::chrono::milliseconds roundTrip : { 0ms, 2 * oneWayDelay }) {
        const auto each = [](benchmark::internal::Benchmark *b) {
            b->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
        };
        each(benchmark::RegisterBenchmark(named("Startup", roundTrip).c_str(),
            [roundTrip](benchmark::State &s) { startup(s, roundTrip, false); }));
        each(benchmark::RegisterBenchmark(named("FirstStartup", roundTrip).c_str(),
            [roundTrip](benchmark::State &s) { startup(s, roundTrip, true); }));
        for (const int count : { 1, 10, 100 }) {
            each(benchmark::RegisterBenchmark(
                named(("Delta/" + std::to_string(count)).c_str(), roundTrip).c_str(),
                [roundTrip, count](benchmark::State &s) { delta(s, roundTrip, count); }));
        }
        each(benchmark::RegisterBenchmark(named("RecordSave", roundTrip).c_str(),
            [roundTrip](benchmark::State &s) { recordSave(s, roundTrip); }));
        each(benchmark::RegisterBenchmark(named("ChecklistSave", roundTrip).c_str(),
            [roundTrip](benchmark::State &s) { checklistSave(s, roundTrip); }));
    }
}

// --one_way_delay_ms=N, taken out of the arguments before the benchmark library reads them.
void readDelay(int &argc, char **argv)
{
    const char *prefix = "--one_way_delay_ms=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            oneWayDelay = std::chrono::milliseconds(std::stoi(argv[i] + std::strlen(prefix)));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    vintrak::platform::os::keepFreedMemory();
    QCoreApplication application(argc, argv);
    readDelay(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const vintrak::test::ServerAddress server = vintrak::test::testServer();
        proxy = std::make_unique<DelayProxy>(server.host.toStdString(), unsigned(server.port));
        Deployment prepared;
        deployment = &prepared;
        Registers childRegisters;
        registers = &childRegisters;
        registerBenchmarks();
        benchmark::RunSpecifiedBenchmarks();
        registers = nullptr;
        deployment = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "latency_bench: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    proxy.reset();
    return 0;
}
