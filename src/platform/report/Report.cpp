#include "platform/report/Report.h"

#include "platform/report/Generator.h"
#include "platform/report/ReportError.h"

#include <QFile>

namespace vintrak::platform::report {

Report::Report(LoadedLayout layout)
    : m_layout(std::move(layout))
{
}

Report Report::fromFile(const QString &path, const QByteArray &codePage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("The layout file %1 cannot be read: %2").arg(path, file.errorString()));
    return fromBytes(file.readAll(), codePage);
}

Report Report::fromBytes(const QByteArray &data, const QByteArray &codePage)
{
    return Report(readLayoutFile(data, codePage));
}

void Report::setPipeline(const QString &userName, std::shared_ptr<DataPipeline> pipeline)
{
    if (pipeline)
        m_pipelines.insert(userName.toLower(), std::move(pipeline));
    else
        m_pipelines.remove(userName.toLower());
}

Document Report::generate(const TextMetrics &metrics, const GenerateOptions &options)
{
    // Cursors start from the first row at every generation.
    return Generator(*m_layout.report, m_pipelines, m_functions, metrics, options, m_layout.skipped).run();
}

} // namespace vintrak::platform::report
