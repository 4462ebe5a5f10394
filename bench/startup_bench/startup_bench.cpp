// The work of the start-up, from reading the settings file to the visit's records loaded,
// against the local server: connection, user detection and session load, the visit, the host
// settings, the tab switches and the record load. The chain runs on a fake clock, so its
// timer intervals (1.1 s in all) are taken out and only the work is timed. Goal: under 150 ms.

#include "BenchWorkstation.h"
#include "clinical/recordtabs/RecordTabDatasets.h"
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
#include <memory>

namespace {

using namespace vintrak;
using namespace std::chrono_literals;
using bench::NoView;
using bench::Silent;

// The demo hospital in a database of its own, and the files of a workstation that uses it.
struct Deployment {
    test::TestDatabase database { QStringLiteral("startup_bench"), { QStringLiteral("demo.sql") } };
    QTemporaryDir folder;
    StartupFiles files = StartupFiles::in(folder.path(), folder.path() + u'/');

    Deployment()
    {
        database.runScript(QStringLiteral("INSERT INTO onlineuser (onlineid, zqvloginname, servername) "
                                          "VALUES (1, 'somsri', '%1');")
                               .arg(GetComputerNameStr()));
        const test::ServerAddress &s = database.server();
        bench::writeWorkstationFiles(files,
            { s.host, database.name(), s.user, s.password, QString::number(s.port) }, "bnc.startupx.1234");
    }
};

Deployment *deployment = nullptr;

void BM_StartupToVisitRecordsLoaded(benchmark::State &state)
{
    for (auto _ : state) {
        SessionState session;
        platform::os::EventPump pump;
        Silent silent;
        platform::format::FakeClock clock(QDateTime::currentDateTime());
        platform::os::FakeScheduler scheduler(clock);
        TYarvDM dm(session, pump, silent, silent, clock);
        RecordTabDatasets datasets;
        NoView view;
        StartupWork work(dm, view, datasets, deployment->files);
        const QString failure = bench::runStartupChain(scheduler, work);
        if (!failure.isEmpty() || !silent.shown.isEmpty() || !datasets.pp_special_cds.isActive()) {
            state.SkipWithError(("the start-up did not load the visit: " + failure).toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_StartupToVisitRecordsLoaded)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    vintrak::platform::os::keepFreedMemory();
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        Deployment prepared;
        deployment = &prepared;
        benchmark::RunSpecifiedBenchmarks();
        deployment = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
