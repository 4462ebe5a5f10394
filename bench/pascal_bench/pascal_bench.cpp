// The same three programs in the script engine, in Lua 5.4 and compiled by Free Pascal, in one
// run: recursive fib(27), a text built from 100,000 pieces, a 10-million-step integer loop.
// All three are timed the same way: the processor time of their own process over the program's
// run, from its first statement to its last, without start-up or compiling. Processor time,
// because on a shared machine wall time would charge one side with the moments the machine gave
// its core to someone else, and the two sides run at different moments. On a virtual machine
// one core can run a third slower than the rest: run the bench under `taskset -c N` so that
// every side runs on the same core. The
// engine reads the clock in-process around run() (load() is its compiling); the Lua scripts time
// their own work with os.clock (the process's processor time, after the chunk is compiled); the
// fpc programs are timed from inside by a unit fpc loads before the program (-Fa), whose
// initialization and finalization read the process's processor-time clock: a fib(27) of a
// millisecond or two is below what the process times of the whole child can tell apart. At the
// end the ratios engine/Lua and engine/fpc are printed from the fastest repetition of each.
#include "platform/format/Clock.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/pascal/Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/resource.h>

namespace {

using vintrak::platform::pascal::Engine;

const vintrak::platform::format::SystemClock clock;

const char *const kPrograms[] = { "fib", "strings", "loop" };

QString scriptPath(const QString &name)
{
    return QStringLiteral(PASCAL_BENCH_SCRIPTS "/") + name;
}

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The fastest repetition of each benchmark, by name.
std::map<std::string, double> &fastest()
{
    static std::map<std::string, double> times;
    return times;
}

void record(const std::string &name, double seconds)
{
    auto [it, inserted] = fastest().emplace(name, seconds);
    if (!inserted)
        it->second = std::min(it->second, seconds);
}

double childProcessorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The processor time the process used.
double runProcess(const QString &program, const QStringList &args, QByteArray *standardError = nullptr)
{
    const double before = childProcessorSeconds();
    QProcess process;
    process.start(program, args);
    process.waitForFinished(-1);
    if (standardError)
        *standardError = process.readAllStandardError();
    return childProcessorSeconds() - before;
}

// The processor time this process has used, as os.clock gives it to a Lua script.
double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void engineBenchmark(benchmark::State &state, const QString &source, const std::string &name)
{
    for (auto _ : state) {
        Engine engine { clock };
        engine.load(source);
        const double start = processorSeconds();
        engine.run();
        const double seconds = processorSeconds() - start;
        state.SetIterationTime(seconds);
        record(name, seconds);
    }
}

void luaBenchmark(benchmark::State &state, const QString &lua, const QString &script, const std::string &name)
{
    for (auto _ : state) {
        QByteArray reported;
        runProcess(lua, { script }, &reported);
        const double seconds = reported.trimmed().toDouble();
        state.SetIterationTime(seconds);
        record(name, seconds);
    }
}

void fpcBenchmark(benchmark::State &state, const QString &binary, const std::string &name)
{
    for (auto _ : state) {
        QByteArray reported;
        runProcess(binary, {}, &reported);
        const double seconds = reported.trimmed().toDouble();
        state.SetIterationTime(seconds);
        record(name, seconds);
    }
}

// Loaded into every fpc program: writes the processor seconds between its start and its end to
// stderr.
const char kTimerUnit[]
    = "unit benchtimer;\n"
      "interface\n"
      "implementation\n"
      "uses Linux, UnixType, BaseUnix;\n"
      "var Start, Stop: TTimeSpec; Text: string;\n"
      "initialization\n"
      "  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, @Start);\n"
      "finalization\n"
      "  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, @Stop);\n"
      "  Str((Stop.tv_sec - Start.tv_sec) + (Stop.tv_nsec - Start.tv_nsec) / 1e9:0:9, Text);\n"
      "  fpWrite(2, Text[1], Length(Text));\n"
      "end.\n";

bool compileWithFpc(const QString &fpc, const QString &source, const QString &directory)
{
    QProcess process;
    process.start(fpc,
        { QStringLiteral("-Mdelphi"), QStringLiteral("-O2"), QStringLiteral("-FE") + directory,
            QStringLiteral("-FU") + directory, QStringLiteral("-Fu") + directory,
            QStringLiteral("-Fabenchtimer"), source });
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    vintrak::platform::os::keepFreedMemory();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString lua = QStandardPaths::findExecutable(QStringLiteral("lua5.4"));
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    QTemporaryDir work;
    if (!fpc.isEmpty()) {
        QFile timer(work.filePath(QStringLiteral("benchtimer.pas")));
        if (timer.open(QIODevice::WriteOnly))
            timer.write(kTimerUnit);
    }

    for (const char *program : kPrograms) {
        const QString name = QString::fromLatin1(program);
        const std::string engineName = std::string("engine/") + program;
        const QString source = readAll(scriptPath(name + QStringLiteral(".pas")));
        benchmark::RegisterBenchmark(engineName.c_str(),
            [source, engineName](benchmark::State &state) { engineBenchmark(state, source, engineName); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (!lua.isEmpty()) {
            const std::string luaName = std::string("lua/") + program;
            const QString script = scriptPath(name + QStringLiteral(".lua"));
            benchmark::RegisterBenchmark(luaName.c_str(),
                [lua, script, luaName](
                    benchmark::State &state) { luaBenchmark(state, lua, script, luaName); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        if (!fpc.isEmpty() && compileWithFpc(fpc, scriptPath(name + QStringLiteral(".pas")), work.path())) {
            const std::string fpcName = std::string("fpc/") + program;
            const QString binary = work.filePath(name);
            benchmark::RegisterBenchmark(fpcName.c_str(),
                [binary, fpcName](benchmark::State &state) { fpcBenchmark(state, binary, fpcName); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-10s %12s %12s %12s %12s %12s\n", "program", "engine ms", "lua ms", "fpc ms",
        "engine/lua", "engine/fpc");
    for (const char *program : kPrograms) {
        auto time = [&](const char *runner) {
            const auto found = fastest().find(std::string(runner) + "/" + program);
            return found == fastest().end() ? 0.0 : found->second;
        };
        const double engine = time("engine");
        const double luaTime = time("lua");
        const double fpcTime = time("fpc");
        std::printf("%-10s %12.2f %12.2f %12.2f %12.2f %12.1f\n", program, engine * 1e3, luaTime * 1e3,
            fpcTime * 1e3, luaTime > 0 ? engine / luaTime : 0.0, fpcTime > 0 ? engine / fpcTime : 0.0);
    }
    return 0;
}
