// The text reader over layouts of 0.5 to 5 MB made of labels, each with quoted strings on
// lines of their own, as stored layouts are. The reader is linear when the time per megabyte
// (per_MB) stays flat across the sizes.
//   dfm_bench --benchmark_counters_tabular=true
#include "platform/dfm/DfmReader.h"

#include <benchmark/benchmark.h>

using namespace vintrak::platform;

namespace {

// A report with labels in its detail band until the text reaches the size.
QByteArray layoutOfSize(qsizetype bytes)
{
    QByteArray text = "object ppReport1: TppReport\r\n  object ppDetailBand1: TppDetailBand\r\n";
    for (int n = 1; text.size() < bytes; ++n) {
        const QByteArray number = QByteArray::number(n);
        text += "    object ppLabel" + number + ": TppLabel\r\n" + "      UserName = 'Label" + number
            + "'\r\n" + "      Caption = 'Caption of label " + number + "'#3588#3656#3634' more'\r\n"
            + "      Font.Name = 'Tahoma'\r\n" + "      Font.Style = [fsBold]\r\n"
            + "      mmHeight = 4233\r\n      mmLeft = " + number + "\r\n"
            + "      mmTop = 0\r\n      mmWidth = 30000\r\n    end\r\n";
    }
    text += "  end\r\nend\r\n";
    return text;
}

void BM_ReadTextLayout(benchmark::State &state)
{
    const QByteArray text = layoutOfSize(state.range(0) * 1024 * 1024 / 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(dfm::readDfmText(text));
    const double megabytes = double(text.size()) / (1024.0 * 1024.0);
    state.counters["MB"] = megabytes;
    // A rate inverted: the time one megabyte takes.
    state.counters["per_MB"] = benchmark::Counter(
        double(state.iterations()) * megabytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// Sizes in tenths of a megabyte.
BENCHMARK(BM_ReadTextLayout)->Arg(5)->Arg(10)->Arg(20)->Arg(35)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
