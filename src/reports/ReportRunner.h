#pragma once

#include "platform/dataset/ClientDataset.h"
#include "platform/format/FormatSettings.h"
#include "platform/report/DisplayList.h"
#include "platform/report/ReportFunctions.h"
#include "reports/ReportFunctionTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace vintrak {

class ReportDialogs;
class ReportOutput;
class ScriptRunner;
class TYarvDM;
class UserQuestions;

// The datasets of one output: the layout's "DBPipeline" reads `mainData` (this module's own
// ReportCDS in a preview, the runner's when printing), "DBPipeLineLink1".."10" read the link
// datasets, which layout code fills through ChangeDBPipeLineLink<n>SQL.
struct TRBuilderDM {
    platform::dataset::ClientDataset ReportCDS;
    std::array<platform::dataset::ClientDataset, 10> DBPipeLineLinkCDS;
    platform::dataset::ClientDataset *mainData = &ReportCDS;
};

// What one run works on. Each run has its own, so a report that a template's script prints
// while its own run is in progress leaves the outer run as it was.
struct TReportPrintForm {
    QString name; // the template row, variants resolved
    QStringList definitions; // parameterDefinitions of its sqlparam
    QStringList values; // the caller's ten values
    QStringList reportValues = QStringList(10); // what the script reads, 1 to 10
    QString programText; // the script's main program, when it has one
    QByteArray layout; // the work files as this run read them
    QString sqlText;
    QString SqlEdit; // the SQL text with the values in place, CR LF line breaks
    std::unique_ptr<platform::dataset::ClientDataset> tempcds; // the run's data
    std::unique_ptr<TRBuilderDM> output; // while the layout is generated and printed
    bool printStatusShown = false; // its own print status popup is open
};

// Turns a template of `reporttemplate` and up to ten caller's values into a preview or a
// printout: its parts go into work files under the private folder, the values into the
// marked ranges of its SQL text, its script runs, its statement lines and its query run on
// the main connection, and its layout prints the rows.
class ReportRunner {
public:
    // `workFolder` is the private folder, with its trailing separator (GetTempFolder()).
    ReportRunner(TYarvDM &dm, ScriptRunner &scripts, ReportDialogs &dialogs, UserQuestions &questions,
        ReportOutput &output, const platform::format::FormatSettings &formatSettings,
        const QString &workFolder);
    ~ReportRunner();
    ReportRunner(const ReportRunner &) = delete;
    ReportRunner &operator=(const ReportRunner &) = delete;

    // Previews the template (its computer variant when there is one). Errors reach the caller.
    void PrintReportWithParam(const QString &name, const QStringList &values);
    // Prints the template on the named printer, when the access rules allow it (its login
    // variant, else its computer variant, when there is one). "QUEUE" runs everything but the
    // output; a name beginning with "DCS-" does nothing. A failed output is tried four times
    // before the user is asked to reprint; the script, the statement lines and the query run
    // once. Errors are shown, not raised, but those of the entry checks.
    void PrintReportToPrinterWithParam(
        const QString &name, const QStringList &values, const QString &printer);
    // Writes the work files of the template row `name`; false when there is no such row or a
    // file could not be written (the files then name no template, so the next run writes them).
    bool LoadReportTemplate(const QString &name);
    // Reads the template's parameter definitions and main program into the run. Raises
    // ReportError "Report Not Found <name>" when the row is missing.
    void PrepareReport(TReportPrintForm &form, const QString &name);
    // What printers named "DCS-..." receive: nothing.
    void PrintReportToDcsPrinter(const QString &name, const QStringList &values, const QString &printer);

    // The current run's report values and parameter values; with no run in progress, those
    // of the last run.
    QString reportValue(int number) const; // 1 to 10; empty for any other
    void setReportValue(int number, const QString &value);
    QString presetValue(int number) const; // nothing sets them: always empty
    // GetUserParameter: value `index` (0 for the first). Raises a script error outside 0..9.
    QString userParameter(int index) const;
    void setUserParameter(int index, const QString &value);

    // The main window's dataset that a printout's "DBPipeline" reads.
    platform::dataset::ClientDataset &ReportCDS() { return m_reportCds; }
    // The datasets of the output in progress: what "DBPipeline" reads (outside an output, the
    // main window's ReportCDS) and what "DBPipeLineLink<n>" reads (outside an output, ReportError).
    platform::dataset::ClientDataset &outputMainData();
    platform::dataset::ClientDataset &outputLink(int number);
    // The functions layout code may call; the report-script functions of this runner.
    const platform::report::ReportFunctions &functions() const { return m_functions; }
    QString lastExtractedName() const { return m_lastExtractedName; }
    QString workFile(const QString &name) const;

private:
    class RunScope;

    // A template already in the run stack, or a stack already at its deepest, is refused with
    // a message: a report printing itself would nest until the program dies.
    bool mayStartRun(const QString &runName);
    // After a run's output: the work files name its template from now on.
    void outputDone(const TReportPrintForm &run);
    bool rowExists(const QString &name);
    // Shows the not-found message when the row is missing.
    bool templateExists(const QString &name);
    // The row name + "--" + the computer name when it exists, else empty.
    QString computerVariant(const QString &name);
    void writeParameterFile(const QStringList &values);
    // LoadReportTemplate that raises what went wrong.
    void extract(const QString &name);
    // Preparation, extraction, script, splice and data: what every output of a run works on.
    void prepareData(TReportPrintForm &run, const QString &name);
    void runScript(TReportPrintForm &run);
    void fetchData(TReportPrintForm &run);
    platform::report::Document generate(TReportPrintForm &run);
    void generateAndPreview(TReportPrintForm &run, const QString &baseName);
    void printSeries(TReportPrintForm &run, const QString &printer);
    void showPrintStatus(TReportPrintForm &run, const QString &printer);
    void closePrintStatus(TReportPrintForm &run);
    const TReportPrintForm *currentRun() const;
    TReportPrintForm *currentRun();

    TYarvDM &m_dm;
    ScriptRunner &m_scripts;
    UserQuestions &m_questions;
    ReportOutput &m_output;
    QString m_workFolder;
    ReportFunctionContext m_context;
    platform::report::ReportFunctions m_functions;

    platform::dataset::ClientDataset m_reportCds;
    std::vector<std::unique_ptr<TReportPrintForm>> m_runs; // the innermost last
    // What the last run left: the values scripts still read, the data the preview showed.
    QStringList m_lastValues = QStringList(10);
    QStringList m_lastReportValues = QStringList(10);
    std::unique_ptr<platform::dataset::ClientDataset> m_lastData;
    QString m_lastExtractedName;
    QString m_extractedFiles; // whose work files the folder holds, empty when unknown
};

} // namespace vintrak
