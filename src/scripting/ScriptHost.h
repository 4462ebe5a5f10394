#pragma once

#include "data/QueryObject.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/pascal/Engine.h"
#include "reports/ScriptRunner.h"

#include <QHash>
#include <QString>

namespace vintrak {

namespace platform::os {
    class ShellOpener;
} // namespace platform::os

class ScriptHostServices;
class ScriptObjects;
class ScriptScreen;
class TYarvDM;

// The host function set that every running engine is given, and the extended set, which
// differs in RunZenvir_ScriptProgram, GetGlobalValue and SetGlobalValue.
enum class HostSet { Standard, Extended };

// A query object of the data module as scripts use it: its statement, and the rows of its
// last Open, which scripts walk as they walk a dataset.
class ScriptQuery final : public platform::dataset::ClientDataset {
public:
    explicit ScriptQuery(QueryObject &query)
        : m_query(query)
    {
    }
    QueryObject &query() { return m_query; }

private:
    QueryObject &m_query;
};

// The script host of the main window: runs template scripts in an engine of their own and
// script forms through the form runner, answers the names the engines do not know with the
// host functions, and keeps what those functions remember between scripts (the dates of the
// last date range, the file-open filter, the script globals).
class ScriptHost final : public ScriptRunner {
public:
    // `programFolder` holds the stored scripts' "zenvir_script" folder; `exportFolder` (the
    // private work folder) receives spreadsheet exports.
    ScriptHost(TYarvDM &dm, ScriptHostServices &services, ScriptScreen &screen,
        platform::os::ShellOpener &opener, QString programFolder, QString exportFolder);
    ~ScriptHost() override;
    ScriptHost(const ScriptHost &) = delete;
    ScriptHost &operator=(const ScriptHost &) = delete;

    // JvInter: the main block of a script unit, in a new engine for each run, so that a
    // report printed from inside a script runs its own script without replacing this one.
    void runProgram(const QString &programText) override;
    // RunScriptProgramEx: the unit at `pasPath` and the .dfm beside it as a modal script form.
    void runScriptForm(const QString &pasPath) override;

    // The stored script `name` of sys_app_script, written into the program folder's
    // "zenvir_script" folder and run as a script form. No such row: nothing happens.
    void RunZenvir_ScriptProgram(const QString &name);
    // The open dataset as "<base name of fileName>.xls" (default "excel.xls") in the export
    // folder, then opened; a closed dataset: nothing.
    void SaveDataSetAsExcel(const platform::dataset::ClientDataset &dataset, const QString &fileName);
    void AddDebugLine(const QString &text);

    // Gives an engine the host functions (before it loads its script); `objects` stands for
    // the host's datasets in that engine and lives as long as the engine runs.
    void install(platform::pascal::Engine &engine, ScriptObjects &objects, HostSet set = HostSet::Standard);

    // Where the file of a stored script lies: every character of the name but letters,
    // digits, "_" and "-" becomes "_", so that no name leaves the folder.
    QString storedScriptPath(const QString &name) const;
    // Where SaveDataSetAsExcel writes for a script's file name.
    QString exportPath(const QString &fileName) const;

    TYarvDM &dm() { return m_dm; }
    ScriptHostServices &services() { return m_services; }
    ScriptScreen &screen() { return m_screen; }
    ScriptQuery &zquery() { return m_zquery; }
    ScriptQuery &zquery2() { return m_zquery2; }

    // The statement that loaded a dataset's rows, against which its changes are stored.
    QString loadingSql(const platform::dataset::ClientDataset &dataset) const;
    void setLoadingSql(const platform::dataset::ClientDataset &dataset, const QString &sql);

    // The dates of the last confirmed date range (0, the date-time origin, until then).
    platform::format::TDateTime dateselect1 = 0;
    platform::format::TDateTime dateselect2 = 0;
    // The filter of the file-open dialog; a script's filter stays for later calls.
    QString openDialogFilter = QStringLiteral("all|*.*");
    // The script globals of the extended set: Name, Value (exact, case-sensitive names).
    platform::dataset::ClientDataset GlobalDataset;
    // setcursorbusy's state; the end of the outermost script run puts the default cursor back.
    bool cursorBusy = false;

private:
    class RunScope;

    TYarvDM &m_dm;
    ScriptHostServices &m_services;
    ScriptScreen &m_screen;
    platform::os::ShellOpener &m_opener;
    QString m_programFolder;
    QString m_exportFolder;
    ScriptQuery m_zquery;
    ScriptQuery m_zquery2;
    QHash<const platform::dataset::ClientDataset *, QString> m_loadingSql;
    int m_runDepth = 0;
};

} // namespace vintrak
