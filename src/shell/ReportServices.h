#pragma once

#include "lookup/LookupServices.h"

#include <QString>

#include <memory>

class QWidget;

namespace vintrak {

class ReportRunner;
class ScriptHost;
class TYarvDM;
class UserQuestions;

// The main window's report runner and script host, joined: a report runs its script in the
// host, a script prints reports through the runner, and both open the small dialogs and the
// patient finder of lookup/. Neither library may include the other's windows, so this is
// where each gets what it names.
class ReportServices {
public:
    // `programFolder` holds the stored scripts' folder; `workFolder` (the private folder, with
    // its trailing separator) the report work files and the spreadsheet exports.
    ReportServices(LookupServices lookup, UserQuestions &questions, QWidget *mainWindow,
        const QString &programFolder, const QString &workFolder);
    ~ReportServices();
    ReportServices(const ReportServices &) = delete;
    ReportServices &operator=(const ReportServices &) = delete;

    ReportRunner &runner();
    ScriptHost &scripts();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace vintrak
