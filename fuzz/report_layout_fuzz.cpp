// A layout of either stream form: the engine reads and generates it, or raises FormatError or
// ReportError, and never crashes, hangs or reads outside its input. Pipelines the layout names
// are bound empty. Layout code is left out: a Pascal loop may run forever by design, and the
// Pascal engine has a target of its own.
#include "platform/dfm/FormatError.h"
#include "platform/report/DisplayList.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <cstddef>
#include <cstdint>

using namespace vintrak::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        report::LoadedLayout layout = report::readLayoutFile(bytes);
        std::function<void(report::Layout &)> dropCode = [&](report::Layout &l) {
            l.code = {};
            std::function<void(std::vector<report::Component> &)> visit
                = [&](std::vector<report::Component> &components) {
                      for (report::Component &c : components) {
                          if (c.subReport)
                              dropCode(*c.subReport);
                          visit(c.children);
                      }
                  };
            for (report::Band *band : { &l.title, &l.header, &l.columnHeader, &l.detail, &l.columnFooter,
                     &l.footer, &l.summary, &l.pageStyle })
                visit(band->components);
            for (report::Group &group : l.groups) {
                visit(group.header.components);
                visit(group.footer.components);
            }
        };
        dropCode(*layout.report);
        report::Report report(std::move(layout));
        for (const QString &name : report.pipelineNames())
            report.setPipeline(name, std::make_shared<report::PacketPipeline>(dataset::DataPacket()));
        const report::FixedTextMetrics metrics;
        report::dumpDocument(report.generate(metrics));
    } catch (const dfm::FormatError &) {
    } catch (const report::ReportError &) {
    }
    return 0;
}
