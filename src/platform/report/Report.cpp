/*
 * Builds a Report from a layout file or its bytes, keeps the pipelines bound to it, and hands the
 * layout, pipelines, functions and skipped items to a Generator on each generate call. Pipelines
 * are stored under lower-cased user names, so "DBPipeline" and "dbpipeline" name the same entry.
 */
#include "platform/report/Report.h"

#include "platform/report/Generator.h"
#include "platform/report/ReportError.h"

#include <QFile>

namespace vintrak::platform::report {

Report::Report(LoadedLayout layout)
    : m_layout(std::move(layout))
{
}

Report Report::fromFile(const QString &path, const QByteArray &codePage, const QString &reportName)
{
    QFile file(path);
    // An unopenable file becomes a ReportError carrying the path and Qt's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("The layout file %1 cannot be read: %2").arg(path, file.errorString()));
    return fromBytes(file.readAll(), codePage, reportName);
}

Report Report::fromBytes(const QByteArray &data, const QByteArray &codePage, const QString &reportName)
{
    return Report(readLayoutFile(data, codePage, reportName));
}

void Report::setPipeline(const QString &userName, std::shared_ptr<DataPipeline> pipeline)
{
    if (pipeline)
        m_pipelines.insert(userName.toLower(), std::move(pipeline));
    else
        m_pipelines.remove(userName.toLower());
}

void Report::setReportPipeline(std::shared_ptr<DataPipeline> pipeline)
{
    // When the layout names its main pipeline, the report pipeline is stored under that name like
    // any other pipeline; only a layout that names none keeps it apart.
    if (!layout().dataPipeline.isEmpty())
        setPipeline(layout().dataPipeline, std::move(pipeline));
    else
        m_reportPipeline = std::move(pipeline);
}

Document Report::generate(const TextMetrics &metrics, const GenerateOptions &options)
{
    // Cursors start from the first row at every generation.
    if (!m_reportPipeline || !layout().dataPipeline.isEmpty())
        return Generator(*m_layout.report, m_pipelines, m_functions, metrics, options, m_layout.skipped)
            .run();
    // A name no layout gives a pipeline stands for the one the program would set.
    const QString name = QStringLiteral("(the report's own pipeline)");
    // The binding works on copies: the layout gets an invented pipeline name and the copied map
    // gets an entry under it. This leaves m_layout and m_pipelines as they were set, so every
    // later generate binds the same way again.
    Layout bound = layout();
    bound.dataPipeline = name;
    QHash<QString, std::shared_ptr<DataPipeline>> pipelines = m_pipelines;
    pipelines.insert(name, m_reportPipeline);
    return Generator(bound, pipelines, m_functions, metrics, options, m_layout.skipped).run();
}

} // namespace vintrak::platform::report
