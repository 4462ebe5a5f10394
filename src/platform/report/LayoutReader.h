#pragma once

#include "platform/dfm/DfmObject.h"
#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QStringList>

namespace vintrak::platform::report {

struct LoadedLayout {
    std::shared_ptr<Layout> report;
    // What the engine does not print: "class TppCrossTab ppCrossTab1", "event ppLabel1.OnDrawCommandClick".
    QStringList skipped;
};

// The report of a layout tree (its root is a TppReport, or a form or data module that holds one).
// Throws ReportError when the tree holds no report.
LoadedLayout readLayout(const dfm::DfmObject &root);

// A layout file in either stream form; ANSI bytes are read in the code page (an iconv name).
// Throws dfm::FormatError for a broken stream and ReportError for one without a report.
LoadedLayout readLayoutFile(const QByteArray &data, const QByteArray &codePage = "CP874");

// The user names of the pipelines a layout reads (its own, its groups', its components' and its
// child reports'), in the order they first appear.
QStringList pipelineNames(const Layout &layout);

} // namespace vintrak::platform::report
