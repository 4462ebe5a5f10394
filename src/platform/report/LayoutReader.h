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

// The report of a layout tree (its root is a TppReport, or a form or data module that holds one):
// the one of that name or UserName, or without a name the first. Throws ReportError when the tree
// holds no such report, or is a descendant layout (inherited) whose parent is not at hand.
LoadedLayout readLayout(const dfm::DfmObject &root, const QString &reportName = {});

// The names of the reports a layout tree holds, in the order readLayout looks for them.
QStringList reportNames(const dfm::DfmObject &root);

// A layout file in either stream form; ANSI bytes are read in the code page (an iconv name).
// Throws dfm::FormatError for a broken stream and ReportError for one without the report.
LoadedLayout readLayoutFile(
    const QByteArray &data, const QByteArray &codePage = "CP874", const QString &reportName = {});

// The user names of the pipelines a layout reads (its own, its groups', its components' and its
// child reports'), in the order they first appear.
QStringList pipelineNames(const Layout &layout);

} // namespace vintrak::platform::report
