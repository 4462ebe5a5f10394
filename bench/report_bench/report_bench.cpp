// 1,000 rows in 20 groups to a PDF file through the engine (generation in two passes, group sums,
// formats, the PDF device), beside bare QPainter drawing of the same text items into a
// QPdfWriter. The goal: the engine within 1.5 times the bare drawing.
//   report_bench --benchmark_counters_tabular=true
#include "platform/report/Report.h"
#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/FontTextMetrics.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/PdfDevice.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vintrak::platform;

namespace {

// The layout text that Report::fromBytes parses: a detail band with three fields, a footer with a
// page variable, and a group that breaks on 'ward' and has a calc over 'amount' in its footer.
// Each DataPipelineName here must match the name that generate() registers.
const QByteArray kLayout = R"(object ppReport1: TppReport
  DataPipelineName = 'DBPipeline'
  PassSetting = psTwoPass
  object ppDetailBand1: TppDetailBand
    mmHeight = 5000
    object ppDBText1: TppDBText
      DataField = 'name'
      Font.Name = 'Angsana New'
      Font.Size = 14
      mmLeft = 0
      mmTop = 0
      mmWidth = 60000
      mmHeight = 5000
    end
    object ppDBText2: TppDBText
      DataField = 'hn'
      Font.Name = 'Angsana New'
      Font.Size = 14
      mmLeft = 60000
      mmTop = 0
      mmWidth = 30000
      mmHeight = 5000
    end
    object ppDBText3: TppDBText
      DataField = 'amount'
      DisplayFormat = '#,0.00;-#,0.00'
      TextAlignment = taRightJustified
      Font.Name = 'Angsana New'
      Font.Size = 14
      mmLeft = 90000
      mmTop = 0
      mmWidth = 40000
      mmHeight = 5000
    end
  end
  object ppFooterBand1: TppFooterBand
    mmHeight = 6000
    object ppSystemVariable1: TppSystemVariable
      VarType = vtPageSetDesc
      Font.Name = 'Angsana New'
      Font.Size = 12
      mmLeft = 150000
      mmTop = 0
      mmWidth = 40000
      mmHeight = 5000
    end
  end
  object ppGroup1: TppGroup
    BreakName = 'ward'
    DataPipelineName = 'DBPipeline'
    object ppGroupHeaderBand1: TppGroupHeaderBand
      mmHeight = 6000
      object ppDBText4: TppDBText
        DataField = 'ward'
        Font.Name = 'Angsana New'
        Font.Size = 14
        Font.Style = [fsBold]
        mmLeft = 0
        mmTop = 0
        mmWidth = 80000
        mmHeight = 6000
      end
    end
    object ppGroupFooterBand1: TppGroupFooterBand
      mmHeight = 6000
      object ppDBCalc1: TppDBCalc
        DataField = 'amount'
        DisplayFormat = '#,0.00;-#,0.00'
        TextAlignment = taRightJustified
        Font.Name = 'Angsana New'
        Font.Size = 14
        Font.Style = [fsBold]
        mmLeft = 90000
        mmTop = 0
        mmWidth = 40000
        mmHeight = 6000
      end
    end
  end
end
)";

// The order of the fields must match the order of the values in each row: ward, name, hn, amount.
// The ward number is i / 50 + 1, so the rows come already sorted into 20 runs of 50, and each run
// forms one group for the break on 'ward'. hn is 100000 + i padded to nine digits, so row 7 gives
// 000100007.
dataset::DataPacket rows()
{
    dataset::DataPacket packet;
    for (const char *name : { "ward", "name", "hn", "amount" }) {
        dataset::FieldDef field;
        field.name = QString::fromLatin1(name);
        packet.fields.append(field);
    }
    for (int i = 0; i < 1000; ++i)
        packet.rows.append(
            { QStringLiteral("หอผู้ป่วย %1").arg(i / 50 + 1), QStringLiteral("นาย ทดสอบ ลำดับที่ %1").arg(i),
                QStringLiteral("%1").arg(100000 + i, 9, 10, QChar('0')), 1234.5 + i });
    return packet;
}

// Each call registers a new pipeline over a freshly built packet. BM_EngineToPdf calls this inside
// its loop, so its timing also includes building the 1,000 rows.
report::Document generate(report::Report &report)
{
    report.setPipeline(QStringLiteral("DBPipeline"), std::make_shared<report::PacketPipeline>(rows()));
    const reportdevices::FontTextMetrics metrics;
    return report.generate(metrics);
}

void BM_EngineToPdf(benchmark::State &state)
{
    // The folder and the parsed layout last across the loop. Each iteration regenerates the
    // document and writes over the same engine.pdf.
    QTemporaryDir dir;
    report::Report report = report::Report::fromBytes(kLayout);
    for (auto _ : state) {
        const report::Document document = generate(report);
        reportdevices::writePdf(document, dir.filePath(QStringLiteral("engine.pdf")));
        state.counters["pages"] = double(document.pages.size());
    }
}
BENCHMARK(BM_EngineToPdf)->Unit(benchmark::kMillisecond);

// The same texts in the same fonts and places, drawn straight into a QPdfWriter.
void BM_BareQPainterToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    report::Report report = report::Report::fromBytes(kLayout);
    // The document is generated once, before the loop, so this benchmark times only the drawing.
    const report::Document document = generate(report);
    // The writer and qtFont get the same resolution, so font sizes and rect coordinates agree.
    constexpr double kDpi = 1200;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath(QStringLiteral("bare.pdf")));
        writer.setResolution(int(kDpi));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The painter is declared after the writer, so it is destroyed first. That ends the
        // painting and finishes the file while the writer still exists.
        QPainter painter(&writer);
        for (size_t p = 0; p < document.pages.size(); ++p) {
            // The writer starts with its first page, so a new page is added only before each later
            // page.
            if (p > 0)
                writer.newPage();
            for (const report::DrawItem &item : document.pages[p].items) {
                painter.setFont(reportdevices::qtFont(item.font, kDpi));
                // The scale treats rect values as 25400 per inch: at 1200 dpi, the hn column's
                // left of 60000 lands at 60000 × 1200 / 25400 ≈ 2834.6 device units.
                const double scale = kDpi / 25400.0;
                // Any alignment other than Right is drawn left-aligned.
                painter.drawText(QRectF(item.rect.left * scale, item.rect.top * scale,
                                     item.rect.width * scale, item.rect.height * scale),
                    item.alignment == report::TextAlignment::Right ? Qt::AlignRight : Qt::AlignLeft,
                    item.text);
            }
        }
    }
}
BENCHMARK(BM_BareQPainterToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform has to be chosen before QGuiApplication is built, so no display is
    // needed for the fonts and painting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
