#pragma once

#include "platform/format/FormatSettings.h"
#include "platform/pascal/Arguments.h"
#include "platform/report/ReportFunctions.h"

#include <QList>
#include <QString>

#include <vector>

namespace vintrak {

class ReportDialogs;
class ReportRunner;
class TYarvDM;

// What the report-script functions reach: the database, the dialogs, the run in progress.
struct ReportFunctionContext {
    TYarvDM &dm;
    ReportDialogs &dialogs;
    ReportRunner &runner;
    platform::format::FormatSettings formatSettings;
};

// The family of functions a report-script function belongs to in the report designer.
enum class ReportFunctionCategory { String, DateTime, Math };

// One report-script function: the name layout code calls it by, its family, the declaration
// text stored layouts are compiled against (character for character), what it does, and the
// declared parameters it writes into although the text declares them as values.
struct ReportFunctionDefinition {
    QString name;
    ReportFunctionCategory category;
    QString declaration;
    platform::pascal::Value (*execute)(ReportFunctionContext &context, platform::pascal::Arguments &args);
    QList<int> writtenBack = {};
};

// The forty functions in their registration order.
const std::vector<ReportFunctionDefinition> &reportFunctionTable();

// The registry the report engine hands to layout code; `context` must outlive it.
platform::report::ReportFunctions reportFunctions(ReportFunctionContext &context);

} // namespace vintrak
