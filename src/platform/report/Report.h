#pragma once

#include "platform/format/DateTime.h"
#include "platform/format/FormatSettings.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/DisplayList.h"
#include "platform/report/LayoutReader.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/TextMetrics.h"

#include <QHash>
#include <QString>

#include <memory>

namespace vintrak::platform::report {

struct GenerateOptions {
    format::FormatSettings formatSettings;
    format::DateMasks dateMasks; // for the moments of fields and variables that name no mask
    format::TDateTime printedAt = 0; // the moment the date and time variables show
};

// A report ready to generate: a layout, the pipelines it reads by user name and the functions
// its code may call. Using it:
//
//   Report report = Report::fromFile(path);            // either stream form
//   report.setPipeline("DBPipeline", std::make_shared<PacketPipeline>(packet));
//   report.setFunctions(functions);                     // the host's registry
//   Document document = report.generate(metrics, options);
//   // then a device of platform/reportdevices: preview, printer by name, PDF file
//
// Generation makes two passes, the second filling in page counts; it runs the layout code on a
// Pascal engine of its own, against a copy of the layout, so every generation starts from the
// layout as it was loaded. What the layout names but the engine does not print (a class, an
// event, a pipeline nobody bound) is listed in Document::skipped, never an error.
class Report {
public:
    explicit Report(LoadedLayout layout);
    // Throws dfm::FormatError for a broken stream, ReportError for a file without the report
    // (reportName: the report of that name; empty: the first).
    static Report fromFile(
        const QString &path, const QByteArray &codePage = "CP874", const QString &reportName = {});
    static Report fromBytes(
        const QByteArray &data, const QByteArray &codePage = "CP874", const QString &reportName = {});

    const Layout &layout() const { return *m_layout.report; }
    // What reading the layout left out; generation adds what it left out at run time.
    const QStringList &skipped() const { return m_layout.skipped; }

    // The user names of the pipelines the layout reads.
    QStringList pipelineNames() const { return report::pipelineNames(layout()); }
    // Replaces the pipeline of that user name; null removes it.
    void setPipeline(const QString &userName, std::shared_ptr<DataPipeline> pipeline);
    // The report's own pipeline: the one its layout names, or for a layout that names none (its
    // pipeline is set by the program at run time) the one its body reads.
    void setReportPipeline(std::shared_ptr<DataPipeline> pipeline);
    void setFunctions(const ReportFunctions &functions) { m_functions = functions; }

    // Throws ReportError when the layout code fails.
    Document generate(const TextMetrics &metrics, const GenerateOptions &options = {});

private:
    LoadedLayout m_layout;
    QHash<QString, std::shared_ptr<DataPipeline>> m_pipelines; // by lower-case user name
    std::shared_ptr<DataPipeline> m_reportPipeline; // of a layout that names none
    ReportFunctions m_functions;
};

} // namespace vintrak::platform::report
