// The phonetic name key of ever longer names, each a run of one word that every rule rewrites.
// The complexity that the library fits after the runs must not read N^2, as it did while each
// rule searched again from the start after every rewrite (2.3 s of processor time at 48,000
// characters, now 20 ms).
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"
#include "thai/ThaiSoundex.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ThaiSoundexCode(benchmark::State &state)
{
    // A high-class letter with MAI THO, a cluster, a silent letter and a leading ห.
    const QString word = QString::fromUtf8("ข้าวกรบจันทร์หน้า");
    const QString name = word.repeated(int(state.range(0) / word.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(vintrak::ThaiSoundexCode(name));
    state.SetComplexityN(name.size());
}

BENCHMARK(BM_ThaiSoundexCode)
    ->RangeMultiplier(2)
    ->Range(6000, 48000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

int main(int argc, char **argv)
{
    vintrak::platform::os::pinLocalTimeZone();
    vintrak::platform::os::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
