/*
 * Runs scripts for the host and gives each running engine the host functions. runProgram builds a
 * new Engine on the data module's clock for every run, while runScriptForm lets FormRunner build
 * its engine and sets it up from a callback; both call install, which sends unknown names and two
 * declared functions to JvInterGetValue. RunScope counts nested runs, so only the end of the
 * outermost one resets a busy cursor a script left on. RunZenvir_ScriptProgram writes a stored
 * script's unit and form to disk and runs them as a script form. SaveDataSetAsExcel writes a
 * dataset to the export folder and opens the file.
 */
#include "scripting/ScriptHost.h"

#include "data/YarvDM.h"
#include "platform/dfm/DfmReader.h"
#include "platform/forms/FormRunner.h"
#include "platform/os/OsError.h"
#include "platform/os/ShellOpener.h"
#include "scripting/HostFunctions.h"
#include "scripting/ScriptHostServices.h"
#include "scripting/ScriptObjects.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::DataPacket;
using platform::dataset::FieldDef;
using platform::dataset::FieldKind;
using platform::pascal::Arguments;
using platform::pascal::Engine;
using platform::pascal::Value;

namespace {

    DataPacket globalsPacket()
    {
        DataPacket packet;
        // Two wide-string columns of size 200, Name then Value, make the globals' layout.
        for (const char *name : { "Name", "Value" }) {
            FieldDef field;
            field.name = QLatin1String(name);
            field.kind = FieldKind::WideString;
            field.size = 200;
            packet.fields.append(field);
        }
        return packet;
    }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // Any of the three failures (open, short write, flush) throws OsError with the path and
        // Qt's error text, so a partly written script is never run silently.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
            || !file.flush())
            throw platform::os::OsError(QStringLiteral("The stored script cannot be written to %1: %2")
                                            .arg(path, file.errorString()));
    }

} // namespace

// Counts the script runs in progress; the last one to end puts the cursor back.
class ScriptHost::RunScope {
public:
    explicit RunScope(ScriptHost &host)
        : m_host(host)
    {
        // The depth goes up before the script starts, so a script started from inside another
        // script does not reset the cursor when it ends.
        ++m_host.m_runDepth;
    }
    ~RunScope()
    {
        // Only the last run to finish, and only when a script set the busy cursor, turns it back
        // off.
        if (--m_host.m_runDepth == 0 && m_host.cursorBusy) {
            m_host.cursorBusy = false;
            m_host.m_screen.setBusyCursor(false);
        }
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    ScriptHost &m_host;
};

ScriptHost::ScriptHost(TYarvDM &dm, ScriptHostServices &services, ScriptScreen &screen,
    platform::os::ShellOpener &opener, QString programFolder, QString exportFolder)
    : m_dm(dm)
    , m_services(services)
    , m_screen(screen)
    , m_opener(opener)
    , m_programFolder(std::move(programFolder))
    , m_exportFolder(std::move(exportFolder))
    , m_zquery(dm.zmysqlquery3)
    , m_zquery2(dm.zmysqlquery2)
{
    // The globals dataset is open from construction, so the extended set's global functions always
    // find an active dataset.
    GlobalDataset.open(globalsPacket());
    GlobalDataset.setIndexFieldNames(QStringLiteral("Name"));
}

ScriptHost::~ScriptHost() = default;

void ScriptHost::install(Engine &engine, ScriptObjects &objects, HostSet set)
{
    // Each name the engine does not know becomes one HostCall; the handler returns whether a row
    // of the set answered. `objects` is captured by reference and must outlive the engine.
    engine.setValueHandler([this, &objects, set](const QString &name, Arguments &args, Value &result) {
        HostCall call { *this, objects, args, set };
        return JvInterGetValue(call, name, result);
    });
    engine.setDialogHandler(
        [this](const platform::pascal::DialogRequest &request) { return m_screen.showDialog(request); });
    // The library's IncYear and ReplaceStr would answer these names before the value handler
    // is asked; the host's rows must win, and an argument left out reads as Empty there too.
    for (const char16_t *declaration :
        { u"function incyear(const date: Variant = Unassigned; const n: Variant = Unassigned): Variant;",
            u"function replacestr(const s: Variant = Unassigned; const find: Variant = Unassigned;"
            u" const repl: Variant = Unassigned): Variant;" }) {
        const QString text = QString::fromUtf16(declaration);
        // For the first declaration, section 1 by space is "incyear(const", and the part before
        // '(' is "incyear", the name handed to the host table.
        const QString name = text.section(u' ', 1, 1).section(u'(', 0, 0);
        engine.registerFunction(text, [this, &objects, set, name](Arguments &args) {
            HostCall call { *this, objects, args, set };
            Value result;
            // Whether a row answered is ignored here; if none did, the script gets a default
            // Value.
            JvInterGetValue(call, name, result);
            return result;
        });
    }
}

void ScriptHost::runProgram(const QString &programText)
{
    RunScope scope(*this);
    // A new engine for each run keeps an inner run from replacing the outer script's state.
    Engine engine(m_dm.clock());
    ScriptObjects objects(engine, *this);
    install(engine, objects);
    engine.load(programText);
    engine.run();
}

void ScriptHost::runScriptForm(const QString &pasPath)
{
    RunScope scope(*this);
    // Made with the runner's engine and let go after it.
    std::unique_ptr<ScriptObjects> objects;
    platform::forms::FormRunner::runFormFile(m_dm.clock(), pasPath, [&](Engine &engine) {
        objects = std::make_unique<ScriptObjects>(engine, *this);
        install(engine, *objects);
    });
}

QString ScriptHost::storedScriptPath(const QString &name) const
{
    QString base = name;
    for (QChar &c : base) {
        // Example: "a/b.c" becomes "a_b_c", so the result always stays inside the zenvir_script
        // folder.
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-')
            c = u'_';
    }
    return QDir(m_programFolder).filePath(QStringLiteral("zenvir_script/") + base + QStringLiteral(".pas"));
}

void ScriptHost::RunZenvir_ScriptProgram(const QString &name)
{
    const DataPacket rows = requireRows(
        m_dm.GetCDSData(QStringLiteral("select * from sys_app_script where script_name = ?"), { name }));
    // No matching row: the call returns before any folder or file is touched.
    if (rows.rows.isEmpty())
        return;
    const QString pasPath = storedScriptPath(name);
    // The folder is made on demand; a failure throws before either file is written.
    if (!QDir().mkpath(QFileInfo(pasPath).absolutePath()))
        throw platform::os::OsError(QStringLiteral("The folder of stored scripts cannot be made: %1")
                                        .arg(QFileInfo(pasPath).absolutePath()));
    // Reads the first row's column by name; a missing column writes an empty text, and markedUtf8
    // turns the text into the file's bytes.
    const auto column = [&](const char *field) {
        const int index = rows.fieldIndex(QLatin1String(field));
        return platform::dfm::markedUtf8(index < 0 ? QString() : rows.rows.first().at(index).toString());
    };
    writeFile(pasPath, column("script_text"));
    // chopped(4) drops ".pas", so "x.pas" gets "x.dfm" beside it, where the form runner looks for
    // the form.
    writeFile(pasPath.chopped(4) + QStringLiteral(".dfm"), column("script_dfm"));
    runScriptForm(pasPath);
}

QString ScriptHost::exportPath(const QString &fileName) const
{
    // Scripts were written for Windows paths; only the last part names the file.
    QString base = fileName.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    // Only the last extension goes: "report.xls" becomes "report", "a.b.c" becomes "a.b".
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    // A base made only of dots is cleared; "..." truncates to "..", which counts as all dots, so
    // it falls back to "excel".
    if (base.count(u'.') == base.size())
        base.clear();
    if (base.isEmpty())
        base = QStringLiteral("excel");
    // The extension is always .xls and the folder always the export folder, whatever the script
    // passed.
    return QDir(m_exportFolder).filePath(base + QStringLiteral(".xls"));
}

void ScriptHost::SaveDataSetAsExcel(const ClientDataset &dataset, const QString &fileName)
{
    if (!dataset.isActive())
        return;
    // The cursor state before the call is kept so CursorBack's destructor restores it even when
    // writing or opening throws.
    const bool wasBusy = cursorBusy;
    m_screen.setBusyCursor(true);
    struct CursorBack {
        ScriptScreen &screen;
        bool busy;
        ~CursorBack() { screen.setBusyCursor(busy); }
    } back { m_screen, wasBusy };
    const QString path = exportPath(fileName);
    m_services.saveDatasetAsXls(dataset, path);
    // Opened only after the write returned; a failed write throws first and nothing is opened.
    m_opener.openFile(path);
}

void ScriptHost::AddDebugLine(const QString &text)
{
    m_screen.addDebugLine(text);
}

QString ScriptHost::loadingSql(const ClientDataset &dataset) const
{
    // A dataset whose statement was never recorded gives an empty string.
    return m_loadingSql.value(&dataset);
}

void ScriptHost::setLoadingSql(const ClientDataset &dataset, const QString &sql)
{
    // A later call replaces the earlier statement for the same dataset.
    m_loadingSql.insert(&dataset, sql);
}

} // namespace vintrak
