/*
 * Runs templates from the reporttemplate table in two ways, a preview and a printout. Each run is
 * pushed as a TReportPrintForm by RunScope after mayStartRun allows it. prepareData then reads the
 * row, writes its parts into work files when needed, runs its script, and fetches its rows through
 * the spliced SQL. generate builds a Document from the run's own copy of the layout, with one
 * DatasetPipeline for the main data and ten for the links, and ReportOutput previews or prints it.
 * Scripts and layout code reach the innermost run through currentRun; with no run in progress they
 * read what the last RunScope left behind.
 */
#include "reports/ReportRunner.h"

#include "data/DebugLog.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "data/UserQuestions.h"
#include "data/YarvDM.h"
#include "platform/dataset/PacketFile.h"
#include "platform/dfm/DfmReader.h"
#include "platform/format/DateTime.h"
#include "platform/os/EventPump.h"
#include "platform/pascal/ScriptError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/reportdevices/FontTextMetrics.h"
#include "reports/ReportAccess.h"
#include "reports/ReportFunctionTable.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSql.h"
#include "reports/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace vintrak {

namespace {

    using platform::dataset::ClientDataset;
    using platform::report::ReportError;

    // The caller's values, the report values and the link pipelines all come in tens; tenValues
    // pads or cuts a list to this size.
    constexpr int kValueCount = 10;
    // Output attempts per series before the user is asked to reprint: the first try plus three
    // quiet retries.
    constexpr int kAttemptsPerSeries = 4;
    // Reports printed from reports' scripts, the outermost included.
    constexpr size_t kMostNestedRuns = 8;
    const QString kLineBreak = QStringLiteral("\r\n");

    // A layout's pipeline over one of the runner's datasets, read where it stands, so rows that
    // layout code puts there while the report generates are the rows the pipeline delivers.
    class DatasetPipeline final : public platform::report::DataPipeline {
    public:
        // The dataset is referenced, not copied, so it must stay alive while the report holding
        // this pipeline generates.
        explicit DatasetPipeline(const ClientDataset &dataset)
            : m_dataset(dataset)
        {
        }

        void first() override { m_row = 0; }
        void next() override { ++m_row; }
        // An inactive dataset counts as empty, and recordCount is read on every call, so rows
        // appended during generation lengthen the walk.
        bool eof() const override { return !m_dataset.isActive() || m_row >= m_dataset.recordCount(); }
        qsizetype position() const override { return m_row; }
        // No range check here; a position at or past the end simply reads as eof.
        void setPosition(qsizetype row) override { m_row = int(row); }
        bool hasField(const QString &field) const override { return m_dataset.fieldIndex(field) >= 0; }
        QStringList fieldNames() const override
        {
            QStringList names;
            for (int i = 0; i < m_dataset.fieldCount(); ++i)
                names << m_dataset.field(i).name;
            return names;
        }
        QVariant value(const QString &field) const override
        {
            const int index = m_dataset.fieldIndex(field);
            // An unknown field or a row past the end gives a null QVariant without reaching
            // valueAt.
            return index < 0 || eof() ? QVariant() : m_dataset.valueAt(m_row, index);
        }

    private:
        const ClientDataset &m_dataset;
        int m_row = 0;
    };

    // Always ten entries: extra values are dropped and missing ones become empty strings. For
    // example, three values give those three followed by seven empties.
    QStringList tenValues(const QStringList &values)
    {
        QStringList ten = values.mid(0, kValueCount);
        while (ten.size() < kValueCount)
            ten << QString();
        return ten;
    }

    // A byte-order mark decides; without one the text is UTF-8, as the template's text columns
    // were written.
    QString decodedText(const QByteArray &bytes)
    {
        // Only a byte-order mark is detected here; with none, value_or falls back to UTF-8.
        const auto encoding = QStringConverter::encodingForData(bytes);
        QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
        return decoder.decode(bytes);
    }

    QByteArray readWorkFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ReportError(
                QStringLiteral("The work file %1 cannot be read: %2").arg(path, file.errorString()));
        return file.readAll();
    }

    void writeWorkFile(const QString &path, const QByteArray &bytes)
    {
        // QSaveFile replaces the target only on commit. A failed open, a short write or a failed
        // commit leaves the previous file in place and raises ReportError.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw ReportError(
                QStringLiteral("The work file %1 cannot be written: %2").arg(path, file.errorString()));
    }

    // A text column is read back by the script and form readers, which take unmarked bytes
    // above ASCII for the workstation's code page; a blob keeps its own bytes.
    QByteArray columnBytes(const QVariant &value)
    {
        // Byte-array columns pass through unchanged; any other value is turned into text and
        // written with markedUtf8.
        return value.metaType().id() == QMetaType::QByteArray ? value.toByteArray()
                                                              : platform::dfm::markedUtf8(value.toString());
    }

} // namespace

// Puts a run on the stack for as long as it works and keeps its values for the scripts that
// read them after it.
class ReportRunner::RunScope {
public:
    // The new run is on top of m_runs until the destructor pops it. A report printed from its
    // script pushes above it and is popped before this one resumes.
    explicit RunScope(ReportRunner &runner)
        : m_runner(runner)
    {
        m_runner.m_runs.push_back(std::make_unique<TReportPrintForm>());
    }
    ~RunScope()
    {
        // Runs on every exit, including the quiet return after Halt and an exception passing
        // through, so the popup, the stack and the last values are settled each time.
        TReportPrintForm &run = *m_runner.m_runs.back();
        m_runner.closePrintStatus(run);
        // A run that never got values leaves ten empty strings, so userParameter after it still
        // accepts 0 to 9.
        m_runner.m_lastValues = run.values.isEmpty() ? QStringList(kValueCount) : run.values;
        m_runner.m_lastReportValues = run.reportValues;
        // Only a run that fetched data replaces m_lastData. The old dataset is freed by the move,
        // so reportds must stop pointing at it first.
        if (run.tempcds) {
            // The data source forgets a dataset that goes, as it would be told of its freeing.
            if (m_runner.m_dm.reportds == m_runner.m_lastData.get())
                m_runner.m_dm.reportds = nullptr;
            m_runner.m_lastData = std::move(run.tempcds);
        }
        m_runner.m_runs.pop_back();
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

    TReportPrintForm &run() { return *m_runner.m_runs.back(); }

private:
    ReportRunner &m_runner;
};

// m_functions is built from m_context, which holds *this. This relies on m_context being declared
// before m_functions in the header.
ReportRunner::ReportRunner(TYarvDM &dm, ScriptRunner &scripts, ReportDialogs &dialogs,
    UserQuestions &questions, ReportOutput &output, const platform::format::FormatSettings &formatSettings,
    const QString &workFolder)
    : m_dm(dm)
    , m_scripts(scripts)
    , m_questions(questions)
    , m_output(output)
    , m_workFolder(workFolder)
    , m_context { dm, dialogs, *this, formatSettings }
    , m_functions(reportFunctions(m_context))
{
}

ReportRunner::~ReportRunner()
{
    // reportds may point at m_lastData, which is destroyed with the runner.
    if (m_dm.reportds == m_lastData.get())
        m_dm.reportds = nullptr;
}

QString ReportRunner::workFile(const QString &name) const
{
    // report.cds lies directly in the work folder and every other file in its qiv subfolder. For
    // example, with /w/ as the folder, ZQV-param.txt becomes /w/qiv/ZQV-param.txt.
    return name == QLatin1String("report.cds") ? m_workFolder + name
                                               : m_workFolder + QStringLiteral("qiv/") + name;
}

// ---- entry points

void ReportRunner::PrintReportWithParam(const QString &name, const QStringList &values)
{
    // The base name must exist, but the run uses the computer variant when a row for it exists.
    if (!templateExists(name))
        return;
    const QString variant = computerVariant(name);
    const QString runName = variant.isEmpty() ? name : variant;
    if (!mayStartRun(runName))
        return;
    // The script can read this file; a report printed from the script overwrites it with its own
    // values.
    writeParameterFile(values);

    RunScope scope(*this);
    TReportPrintForm &run = scope.run();
    run.values = tenValues(values);
    // Only Halt is caught here; any other error leaves through RunScope's destructor to the
    // caller.
    try {
        prepareData(run, runName);
    } catch (const platform::pascal::ScriptHalted &) {
        return; // Halt in the template's script ends its run quietly
    }
    // The preview's Print checks access on the base name, not on the variant.
    generateAndPreview(run, name);
    outputDone(run);
    // After the preview closes, reportds points at this run's dataset. RunScope's destructor then
    // moves that dataset into m_lastData, so the pointer stays valid until a later run replaces
    // it.
    m_dm.reportds = run.tempcds.get();
}

void ReportRunner::PrintReportToPrinterWithParam(
    const QString &name, const QStringList &values, const QString &printer)
{
    if (!templateExists(name))
        return;
    if (!CheckReportAccess(m_dm, name))
        return;
    const QString login = m_dm.session().loginName;
    QString runName = name;
    // The login variant wins over the computer variant. For example, login ann with rows R, R==ann
    // and R--PC7 runs R==ann.
    if (!login.isEmpty() && rowExists(name + QStringLiteral("==") + login))
        runName = name + QStringLiteral("==") + login;
    else if (const QString variant = computerVariant(name); !variant.isEmpty())
        runName = variant;
    // A blank printer goes on only when the user declines to abort; print then sends it to the
    // default printer.
    if (printer.trimmed().isEmpty()
        && m_questions.confirm(QStringLiteral("No printer selected !\r\nAbort Print ?")))
        return;
    // DCS printers leave before the nesting check and the parameter file are reached.
    if (printer.startsWith(QLatin1String("DCS-"))) {
        PrintReportToDcsPrinter(runName, values, printer);
        return;
    }
    if (!mayStartRun(runName))
        return;
    writeParameterFile(values);

    RunScope scope(*this);
    TReportPrintForm &run = scope.run();
    run.values = tenValues(values);
    // The popup opens before the slow preparation, and pumping events lets it paint first.
    showPrintStatus(run, printer);
    m_dm.eventPump().pump();
    // Unlike the preview, preparation errors are shown here and end the run. The popup is closed
    // first so it does not cover the message.
    try {
        prepareData(run, runName);
    } catch (const platform::pascal::ScriptHalted &) {
        closePrintStatus(run); // Halt in the template's script ends its run quietly
        return;
    } catch (const platform::error::Error &error) {
        closePrintStatus(run);
        m_dm.messages().showMessage(QStringLiteral("Error While Prepare Printing...!\r\n") + error.text());
        return;
    }
    printSeries(run, printer);
}

void ReportRunner::PrintReportToDcsPrinter(const QString &, const QStringList &, const QString &) { }

// Each print has its own popup, so one printed from a script inside another leaves the outer's
// open until the outer print ends; none is ever left over for a later print to close.
void ReportRunner::showPrintStatus(TReportPrintForm &run, const QString &printer)
{
    // Closing first keeps at most one popup per run, so a reprint after a failure does not add a
    // second one.
    closePrintStatus(run);
    m_output.showPrintStatus(printer);
    run.printStatusShown = true;
}

void ReportRunner::closePrintStatus(TReportPrintForm &run)
{
    // Closes only a popup this run opened, because the output always closes the newest one whoever
    // opened it.
    if (run.printStatusShown)
        m_output.closePrintStatus();
    run.printStatusShown = false;
}

// ---- the steps of a run

bool ReportRunner::mayStartRun(const QString &runName)
{
    // Names compare case-insensitively, so R and r count as the same running report.
    const bool running = std::any_of(m_runs.begin(), m_runs.end(),
        [&](const auto &run) { return run->name.compare(runName, Qt::CaseInsensitive) == 0; });
    if (running) {
        m_dm.messages().showMessage(
            QStringLiteral("The report %1 is not printed: it is being printed already, and a report "
                           "cannot print itself from its own script.")
                .arg(runName));
        return false;
    }
    // The new run is not on the stack yet, so eight runs already present refuse the ninth.
    if (m_runs.size() >= kMostNestedRuns) {
        m_dm.messages().showMessage(
            QStringLiteral("The report %1 is not printed: reports printed from the scripts of other "
                           "reports may nest %2 deep at most.")
                .arg(runName)
                .arg(kMostNestedRuns));
        return false;
    }
    return true;
}

void ReportRunner::outputDone(const TReportPrintForm &run)
{
    // Only while the work files are still this run's: a report printed from its script
    // wrote its own.
    if (m_extractedFiles == run.name)
        m_lastExtractedName = run.name;
}

bool ReportRunner::rowExists(const QString &name)
{
    // Counts rows with exactly this name through a bound parameter; a result that is not a number
    // reads as 0, meaning no row.
    return m_dm.GetSQLValue(QStringLiteral("select count(*) from reporttemplate where name = ?"), { name })
               .toInt()
        > 0;
}

bool ReportRunner::templateExists(const QString &name)
{
    if (rowExists(name))
        return true;
    m_dm.messages().showMessage(QStringLiteral("Report ") + name
        + QStringLiteral(" Not found !!!!\r\nPlease contact system administrator"));
    return false;
}

QString ReportRunner::computerVariant(const QString &name)
{
    // The session's computer name wins; GetComputerNameStr is asked only when it is empty.
    const QString computer
        = m_dm.session().computerName.isEmpty() ? GetComputerNameStr() : m_dm.session().computerName;
    const QString variant = name + QStringLiteral("--") + computer;
    return rowExists(variant) ? variant : QString();
}

void ReportRunner::writeParameterFile(const QStringList &values)
{
    QDir().mkpath(m_workFolder + QStringLiteral("qiv"));
    QByteArray text;
    // Always ten lines, each ending in CR LF. For example, values a and b give a, b and eight
    // empty lines.
    for (const QString &value : tenValues(values))
        text += (value + kLineBreak).toUtf8();
    writeWorkFile(workFile(QStringLiteral("ZQV-param.txt")), text);
}

bool ReportRunner::LoadReportTemplate(const QString &name)
{
    // Extraction errors become false plus a debug log line. extract has already cleared both
    // names, so the next run extracts again.
    try {
        extract(name);
        return true;
    } catch (const platform::error::Error &error) {
        m_dm.debugLog().write(
            QStringLiteral("The work files of %1 were not written: %2").arg(name, error.text()));
        return false;
    }
}

void ReportRunner::extract(const QString &name)
{
    // The files name a template to skip the extraction for only after a run of it has printed,
    // so that a layout repaired after a failed run is read again.
    m_lastExtractedName.clear();
    m_extractedFiles.clear();
    DeleteFilesByMask(workFile(QStringLiteral("ZQV-Script.SQL")));
    const auto rows = requireRows(m_dm.GetCDSData(
        QStringLiteral("select template, sqltext, script, script_dfm from reporttemplate where name = ?"),
        { name }));
    if (rows.rows.isEmpty())
        throw ReportError(QStringLiteral("Report Not Found ") + name);
    QDir().mkpath(m_workFolder + QStringLiteral("qiv"));
    const platform::dataset::Row &row = rows.rows.first();
    // The file order follows the query's columns: template, sqltext, script, script_dfm.
    const QString files[] = { QStringLiteral("ZQV-Report.RTM"), QStringLiteral("ZQV-Report.SQL"),
        QStringLiteral("ZQV-Script.PAS"), QStringLiteral("ZQV-Script.DFM") };
    for (int i = 0; i < 4; ++i)
        writeWorkFile(workFile(files[i]), columnBytes(row.value(i)));
    // Set only after all four files are written, so an exception midway leaves the folder naming
    // no template.
    m_extractedFiles = name;
}

void ReportRunner::PrepareReport(TReportPrintForm &form, const QString &name)
{
    // Resets the name, the script text and the report values, so a form reused for another
    // template keeps nothing from before.
    form.name = name;
    form.programText.clear();
    form.reportValues = QStringList(kValueCount);
    const auto rows = requireRows(m_dm.GetCDSData(
        QStringLiteral("select sqlparam, script from reporttemplate where name = ?"), { name }));
    if (rows.rows.isEmpty())
        throw ReportError(QStringLiteral("Report Not Found ") + name);
    const platform::dataset::Row &row = rows.rows.first();
    form.definitions = parameterDefinitions(row.value(0).toString());
    const QString script = row.value(1).toString();
    // Only a script containing " main" counts as a main program; runScript repeats the same test.
    if (script.contains(QLatin1String(" main")))
        form.programText = script;
}

void ReportRunner::prepareData(TReportPrintForm &run, const QString &name)
{
    PrepareReport(run, name);
    // Extraction is skipped only when this template's previous output completed and the files
    // still hold it.
    if (name != m_lastExtractedName)
        extract(name);
    // The run keeps its own copy: a report printed from its script rewrites the work files.
    run.layout = readWorkFile(workFile(QStringLiteral("ZQV-Report.RTM")));
    // The SQL file is decoded to text, while the layout stays as bytes for Report::fromBytes.
    run.sqlText = decodedText(readWorkFile(workFile(QStringLiteral("ZQV-Report.SQL"))));
    // The script runs before fetchData, so values it changes through setUserParameter reach the
    // spliced SQL.
    runScript(run);
    fetchData(run);
}

void ReportRunner::runScript(TReportPrintForm &run)
{
    // The script_dfm column is read from the table, not from the work file. A non-empty one runs
    // the extracted script as a form; otherwise a main program runs; otherwise nothing runs.
    const QString form
        = m_dm.GetSQLValue(
                  QStringLiteral("select script_dfm from reporttemplate where name = ?"), { run.name })
              .toString();
    if (!form.isEmpty()) {
        // reportValues become a copy of the caller's values only when a script runs; otherwise
        // they keep PrepareReport's ten empties.
        run.reportValues = run.values;
        m_scripts.runScriptForm(workFile(QStringLiteral("ZQV-Script.PAS")));
    } else if (run.programText.contains(QLatin1String(" main"))) {
        run.reportValues = run.values;
        m_scripts.runProgram(run.programText);
    }
}

void ReportRunner::fetchData(TReportPrintForm &run)
{
    const ReportSql sql = spliceReportSql(run.sqlText, run.definitions, run.values);
    run.SqlEdit = sql.text;
    // Each statement line runs on its own before the query. A refusal is reported, and the query
    // still runs.
    for (const QString &statement : sql.statements) {
        const QString refusal = m_dm.ReportStatementAsWritten(statement);
        if (!refusal.isEmpty())
            m_dm.messages().showMessage(QStringLiteral(
                "A statement of the report %1 failed; the report goes on without it.\r\n%2\r\n%3")
                                            .arg(run.name, statement, refusal));
    }
    // A fresh dataset replaces any earlier one of this run; its packet is also written to
    // report.cds.
    run.tempcds = std::make_unique<ClientDataset>();
    run.tempcds->open(requireRows(m_dm.GetCDSDataAsWritten(sql.query)));
    platform::dataset::writePacketFile(workFile(QStringLiteral("report.cds")), run.tempcds->toPacket());
}

platform::report::Document ReportRunner::generate(TReportPrintForm &run)
{
    // The caller must set run.output first, as generateAndPreview and printSeries do.
    TRBuilderDM &output = *run.output;
    platform::report::Report report = platform::report::Report::fromBytes(run.layout);
    // DBPipeline reads mainData, which is the output's own ReportCDS in a preview and m_reportCds
    // when printing.
    report.setPipeline(QStringLiteral("DBPipeline"), std::make_shared<DatasetPipeline>(*output.mainData));
    // Pipelines DBPipeLineLink1 to DBPipeLineLink10 read DBPipeLineLinkCDS entries 0 to 9.
    for (int n = 1; n <= kValueCount; ++n)
        report.setPipeline(QStringLiteral("DBPipeLineLink%1").arg(n),
            std::make_shared<DatasetPipeline>(output.DBPipeLineLinkCDS[size_t(n - 1)]));
    report.setFunctions(m_functions);
    platform::report::GenerateOptions options;
    options.formatSettings = m_context.formatSettings;
    options.dateMasks = platform::format::DateMasks::workstation(); // the page shows dates as the screen does
    options.printedAt = platform::format::now(m_dm.clock());
    return report.generate(platform::reportdevices::FontTextMetrics(), options);
}

void ReportRunner::generateAndPreview(TReportPrintForm &run, const QString &baseName)
{
    run.output = std::make_unique<TRBuilderDM>();
    // Release resets run.output on every exit, including an exception from generate or preview, so
    // outputMainData and outputLink stop seeing it.
    struct Release {
        TReportPrintForm &run;
        ~Release() { run.output.reset(); }
    } release { run };
    // The preview reads a copy of the current rows, leaving tempcds whole for reportds afterwards.
    run.output->ReportCDS.open(run.tempcds->toPacket(ClientDataset::PacketContent::CurrentRows));
    const platform::report::Document document = generate(run);
    // Captures baseName by value; the access check runs only when the user presses Print.
    m_output.preview(document, [this, baseName] { return CheckReportAccess(m_dm, baseName); });
}

void ReportRunner::printSeries(TReportPrintForm &run, const QString &printer)
{
    int attempts = 0;
    for (;;) {
        try {
            // QUEUE skips generation and printing but still completes the run: the data is closed
            // and the popup dismissed.
            if (printer != QLatin1String("QUEUE")) {
                // Reloaded from the run's current rows on each attempt. Layout code calling
                // outputMainData therefore gets this same dataset.
                m_reportCds.close();
                m_reportCds.open(run.tempcds->toPacket(ClientDataset::PacketContent::CurrentRows));
                run.output = std::make_unique<TRBuilderDM>();
                run.output->mainData = &m_reportCds;
                const platform::report::Document document = generate(run);
                m_output.print(document, printer);
                run.output.reset();
            }
            outputDone(run);
            // Printing closes the run's data, unlike the preview, which hands it to reportds.
            run.tempcds->close();
            closePrintStatus(run);
            m_dm.eventPump().pump();
            return;
        } catch (const platform::error::Error &error) {
            // Drops the partly built output, so the next attempt starts with empty link datasets.
            run.output.reset();
            // Failed attempts 1 to 3 retry after pumping events; the fourth shows the error and
            // asks whether to reprint.
            if (++attempts < kAttemptsPerSeries) {
                m_dm.eventPump().pump();
                continue;
            }
            // The count restarts, so a confirmed reprint gets another four attempts.
            attempts = 0;
            closePrintStatus(run);
            m_dm.messages().showMessage(
                QStringLiteral("Error While Prepare Printing...!\r\n") + error.text());
            // Declining ends the series, with the popup already closed.
            if (!m_questions.confirm(QStringLiteral("Reprint ?")))
                return;
            showPrintStatus(run, printer);
            m_dm.eventPump().pump();
        }
    }
}

// ---- what scripts and layout code read

const TReportPrintForm *ReportRunner::currentRun() const
{
    return m_runs.empty() ? nullptr : m_runs.back().get();
}

TReportPrintForm *ReportRunner::currentRun()
{
    return m_runs.empty() ? nullptr : m_runs.back().get();
}

QString ReportRunner::reportValue(int number) const
{
    const TReportPrintForm *run = currentRun();
    // Numbers 1 to 10 map to indices 0 to 9; value gives an empty string for any other number.
    return (run ? run->reportValues : m_lastReportValues).value(number - 1);
}

void ReportRunner::setReportValue(int number, const QString &value)
{
    // Writes outside 1 to 10 are ignored.
    QStringList &values = currentRun() ? currentRun()->reportValues : m_lastReportValues;
    if (number >= 1 && number <= kValueCount)
        values[number - 1] = value;
}

QString ReportRunner::presetValue(int) const
{
    return {};
}

QString ReportRunner::userParameter(int index) const
{
    const QStringList &values = currentRun() ? currentRun()->values : m_lastValues;
    // An out-of-range index raises EStringListError naming it; for example, index 10 fails because
    // there are only ten values.
    if (index < 0 || index >= values.size())
        throw platform::pascal::RuntimeError(
            QStringLiteral("EStringListError"), QStringLiteral("List index out of bounds (%1)").arg(index));
    return values.at(index);
}

void ReportRunner::setUserParameter(int index, const QString &value)
{
    QStringList &values = currentRun() ? currentRun()->values : m_lastValues;
    // Unlike reading, an out-of-range write is ignored silently.
    if (index >= 0 && index < values.size())
        values[index] = value;
}

ClientDataset &ReportRunner::outputMainData()
{
    TReportPrintForm *run = currentRun();
    // Outside an output this falls back to m_reportCds, which is also what a printout sets as
    // mainData.
    return run && run->output ? *run->output->mainData : m_reportCds;
}

ClientDataset &ReportRunner::outputLink(int number)
{
    TReportPrintForm *run = currentRun();
    // Link datasets exist only while an output is being generated, so any other time raises
    // ReportError.
    if (!run || !run->output || number < 1 || number > kValueCount)
        throw ReportError(
            QStringLiteral("No report is being printed whose link pipeline %1 could be changed.")
                .arg(number));
    return run->output->DBPipeLineLinkCDS[size_t(number - 1)];
}

} // namespace vintrak
