#pragma once

#include "platform/dataset/PacketFile.h"
#include "platform/format/DateTime.h"
#include "platform/report/Report.h"

#include <QString>

#include <memory>

// What the report tests share: pipelines from packet files, fixed options.
namespace vintrak::test {

inline QString reportFixture(const QString &name)
{
    return QStringLiteral(VINTRAK_FIXTURES "/report/") + name;
}

inline std::shared_ptr<platform::report::DataPipeline> pipelineFromFile(const QString &path)
{
    return std::make_shared<platform::report::PacketPipeline>(platform::dataset::readPacketFile(path));
}

// A fixed moment and the Thai workstation's settings, so dates in the pages never move.
inline platform::report::GenerateOptions fixedOptions()
{
    platform::report::GenerateOptions options;
    options.formatSettings = platform::format::FormatSettings::thaiWorkstation();
    options.printedAt = platform::format::encodeDate(2024, 2, 5) + platform::format::encodeTime(14, 30, 0, 0);
    return options;
}

} // namespace vintrak::test
