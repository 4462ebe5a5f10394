// Template scripts run through the script host on the real server: data requests and their
// edits stored where the rows came from, counters, report values, nested report runs, the
// dialogs and the globals of the extended set.
#include "data/YarvDM.h"
#include "platform/format/DateTime.h"
#include "platform/forms/FormError.h"
#include "platform/pascal/ScriptError.h"
#include "scripting/HostFunctions.h"
#include "scripting/ScriptObjects.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/ScriptHostFakes.h"

#include <QDir>

using namespace vintrak;
using namespace vintrak::test;
using platform::pascal::Engine;
using platform::pascal::ScriptError;

namespace {

// Fixture for the script host tests: each test starts with two serial rows ('a' = 1, 'b' = 2) and
// two ward rows ('01', '02'), and a ScriptHostBench built on the data module. Results are read
// back as the lines a program passes to ShowDebugText.
class ScriptHostTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Later expectations depend on these exact values. For example, 'a' is edited to 10 while
        // 'b' stays 2, and ward '02' is renamed.
        db().runScript(QStringLiteral("insert into serial values ('a', 1), ('b', 2);"
                                      "insert into ward values ('01', 'ward one'), ('02', 'ward two');"));
        // Built only after the base SetUp, because the bench takes the data module that the base
        // fixture provides.
        bench = std::make_unique<ScriptHostBench>(dm());
    }
    void TearDown() override
    {
        // The bench goes first, in the reverse of SetUp's order, since it was built on the data
        // module that the base teardown takes down.
        bench.reset();
        DataModuleTest::TearDown();
    }

    // Runs a program whose ShowDebugText lines are the result.
    QStringList run(const QString &program)
    {
        // Cleared so that lines from an earlier run in the same test are not returned. A program
        // run while this one is still going, such as one started from onPreview, appends to the
        // same list. That is how "inner 1" shows up among the outer program's lines.
        bench->screen.debugLines.clear();
        // The host is reached through its ScriptRunner type here. runExtended instead installs the
        // host into an engine of its own.
        ScriptRunner &runner = bench->host;
        runner.runProgram(program);
        // The list is read after the program ends. A ScriptError thrown by runProgram skips this
        // return and reaches the test, which is how the error tests catch it.
        return bench->screen.debugLines;
    }

    // The same in an engine given the extended set.
    QStringList runExtended(const QString &program)
    {
        bench->screen.debugLines.clear();
        // Each call makes a new engine on the data module's clock, so nothing held by the engine
        // outlives the call. Globals are kept by the host, in its GlobalDataset, and the test
        // reads them there.
        Engine engine(dm().clock());
        ScriptObjects objects(engine, bench->host);
        // Extended is the set that admits names such as SetGlobalValue. A plain run() rejects
        // SetGlobalValue, as the standard-set test shows.
        bench->host.install(engine, objects, HostSet::Extended);
        // Objects and host names must be installed before loading, so that the program's
        // identifiers resolve against them.
        engine.load(program);
        engine.run();
        return bench->screen.debugLines;
    }

    std::unique_ptr<ScriptHostBench> bench;
};

// One program edits a fetched row, appends another, stores both and reads a counter and the report
// values. It then prints a report whose preview runs a second program on the same host.
TEST_F(ScriptHostTest, ATemplateScriptEditsItsRowsCountsAndPrintsAnotherReport)
{
    // Ten report values, numbered 1 to 10 in scripts. report_value(3) is "p3", and the fourth is
    // empty.
    bench->services.reportValues = QStringList { "p1", "p2", "p3", "", "", "", "", "", "", "" };
    // Called when PrintReportWithParam previews. The inner program has its own n, so the outer n
    // := 7 survives the nested run and the outer program prints "after 7".
    bench->services.onPreview = [&](const QString &, const QStringList &) {
        bench->host.runProgram(QStringLiteral("var n: Integer;\nbegin\n  n := 1;\n"
                                              "  ShowDebugText('inner ' + IntToStr(n));\nend."));
    };
    const QStringList lines = run(QStringLiteral(R"(
var n: Integer;
begin
  datarequest('select name, serial_no from serial where name in ("a", "b") order by name');
  fcds.First;
  fcds.Edit;
  fcds.FieldByName('serial_no').AsInteger := 10;
  fcds.Post;
  fcds.Append;
  fcds.FieldByName('name').AsString := 'b';
  fcds.FieldByName('serial_no').AsInteger := 99;
  fcds.Post;
  ShowDebugText('failed ' + IntToStr(applyupdate_fcds) + ', pending ' + IntToStr(fcds.ChangeCount));
  ShowDebugText('serial ' + IntToStr(getserialnumber('script_counter')) + ' '
    + IntToStr(GETSERIALNUMBER('script_counter')));
  ShowDebugText('values ' + report_value(3) + '|' + Report_Value(4) + '|' + preset_value(1));
  n := 7;
  PrintReportWithParam('inner report', report_value(1), '', '', '', '', '', '', '', '', '');
  ShowDebugText('after ' + IntToStr(n));
end.)"));

    // Each expected line traced through the program. Storing the changes reports one failed row
    // and one pending change. The counter 'script_counter' gives 1, then 2, whatever the case of
    // the function name. report_value(3) is p3, while report_value(4) and preset_value(1) are both
    // empty even though report value 1 is "p1". The nested program prints "inner 1", and the outer
    // n is still 7 afterwards.
    EXPECT_EQ(
        lines, QStringList({ "failed 1, pending 1", "serial 1 2", "values p3||", "inner 1", "after 7" }));
    EXPECT_EQ(db().scalar(QStringLiteral("select serial_no from serial where name = 'a'")).toInt(), 10)
        << "the change that the server took is stored";
    EXPECT_EQ(db().scalar(QStringLiteral("select serial_no from serial where name = 'b'")).toInt(), 2);
    // The data module's BCDS1 carries the same single pending change that the script saw as
    // fcds.ChangeCount.
    EXPECT_EQ(dm().BCDS1.changeCount(), 1) << "the refused row stays pending for the next try";
    // The report name is followed by the ten parameters, joined by '|'. Only the first is filled,
    // with report_value(1), which is "p1".
    EXPECT_EQ(bench->services.printed, QStringList { "inner report|p1|||||||||" });

    // A second store in a new program still reports one failure. The edit to 'a' left the change
    // log once the server took it, so only the refused append is sent again.
    EXPECT_EQ(
        run(QStringLiteral("begin\n  ShowDebugText(IntToStr(applyupdate_fcds));\nend.")), QStringList { "1" })
        << "the refused row is sent again, the stored one is not";
}

// Looks up each row of the host function table by its name in alternating case, in both sets. A
// row marked extendedOnly must be missing from the standard set.
TEST_F(ScriptHostTest, EveryHostNameInMixedCaseReachesItsOwnRow)
{
    for (const HostFunctionRow &row : hostFunctionTable()) {
        QString mixed = QString::fromUtf16(row.name);
        // Even positions are lowered and odd positions raised, so "zquery" is looked up as
        // "zQuErY".
        for (qsizetype i = 0; i < mixed.size(); ++i)
            mixed[i] = i % 2 ? mixed[i].toUpper() : mixed[i].toLower();
        EXPECT_EQ(findHostFunction(HostSet::Extended, mixed), &row) << mixed.toStdString();
        EXPECT_EQ(findHostFunction(HostSet::Standard, mixed), row.extendedOnly ? nullptr : &row)
            << mixed.toStdString();
    }
    // The table holds 44 rows, and a row's position is fixed. The lookups below expect row 22 and
    // row 0 back by address.
    EXPECT_EQ(hostFunctionTable().size(), 44u) << "43 names and SetGlobalValue";
    EXPECT_EQ(findHostFunction(HostSet::Standard, u"applyupdate_fcDS2"), &hostFunctionTable()[22]);
    EXPECT_EQ(findHostFunction(HostSet::Standard, u"ZQUERY"), &hostFunctionTable()[0]);

    // The library's IncYear and ReplaceStr give way to the host's rows, whose text arguments
    // are strict.
    try {
        // Null in place of text is refused. The error names the host's row as 'replacestr',
        // whatever case the script wrote.
        run(QStringLiteral("begin ShowDebugText(REPLACESTR(Null, ' ', '_')); end."));
        ADD_FAILURE() << "Null passed as text";
    } catch (const ScriptError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Bad argument 1 to 'replacestr'"))) << e.what();
    }
    // replacestr turns 'a b c' into 'a_b_c'. IncYear by 1 from the leap day at 06:30 lands on 28
    // February of the next year and keeps the time. Without a count it adds 0 years, so the date
    // is unchanged.
    EXPECT_EQ(run(QStringLiteral("begin ShowDebugText(replacestr('a b c', ' ', '_') + ' '"
                                 " + FormatDateTime('yyyy-mm-dd hh:nn', IncYear(EncodeDate(2024, 2, 29)"
                                 " + EncodeTime(6, 30, 0, 0), 1)) + ' '"
                                 " + FormatDateTime('yyyy-mm-dd', IncYear(EncodeDate(2024, 2, 29)))); end.")),
        QStringList { "a_b_c 2025-02-28 06:30 2024-02-29" })
        << "a year count left out reads as Empty, 0 years, where the library's IncYear takes 1";
}

// The standard set: unknown names fail with the line they are on, SetGlobalValue is not there, and
// the global and program-run calls that are accepted do nothing visible.
TEST_F(ScriptHostTest, NamesOutsideTheSetAreUnknownAndTheStandardSetKeepsNoGlobals)
{
    try {
        run(QStringLiteral("begin\n  zquery3.Open;\nend."));
        ADD_FAILURE() << "no error";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown identifier 'zquery3'"));
        EXPECT_EQ(e.line(), 2);
    }
    EXPECT_THROW(run(QStringLiteral("begin SetGlobalValue('a', 'b'); end.")), ScriptError);
    // GetGlobalValue replaces v's 'replaced' with Empty, which prints as an empty line.
    // RunZenvir_ScriptProgram is accepted without output.
    EXPECT_EQ(run(QStringLiteral("var v: Variant;\nbegin\n  v := 'replaced';\n  v := GetGlobalValue('a');\n"
                                 "  RunZenvir_ScriptProgram('nothing');\n  ShowDebugText(v);\nend.")),
        QStringList { "" })
        << "handled, leaving the engine's Empty";
    // Unlike the extended set, a missed global here shows no message.
    EXPECT_TRUE(messages.messages.isEmpty());
}

// In the extended set, a second SetGlobalValue under the same name replaces the first rather than
// adding a row. Lookups match case exactly.
TEST_F(ScriptHostTest, TheExtendedSetKeepsGlobalsByExactName)
{
    const QStringList lines = runExtended(QStringLiteral(R"(
begin
  SetGlobalValue('ward', 'one');
  SetGlobalValue('ward', 'two');
  ShowDebugText(GetGlobalValue('ward'));
  ShowDebugText(VarToStr(GetGlobalValue('WARD')) + '|' + BoolToStr(VarIsNull(GetGlobalValue('WARD')), True));
end.)"));
    // 'WARD' misses 'ward', so both reads return Null. VarToStr gives '' and VarIsNull gives True.
    EXPECT_EQ(lines, QStringList({ "two", "|True" }));
    EXPECT_EQ(bench->host.GlobalDataset.recordCount(), 1);
    // Each of the two misses shows one message naming the key as asked, in upper case.
    EXPECT_EQ(messages.messages, QStringList(2, QStringLiteral("Global Value not found or not set WARD")));
}

// Each dataset stores its changes back to the table it was read from, not to the one named by the
// latest data request. A delta can also be stored directly through update_delta.
TEST_F(ScriptHostTest, EachDatasetStoresItsChangesWhereItsRowsCameFrom)
{
    // fcds2 is keyed on 'ward', so findkey('02') lands on ward two. The new name takes fcds's
    // current row, the first by name, giving 'ward a'. Storing returns 0 failures and leaves 0
    // pending. fcds3 then takes fcds2's rows, and its current row, '01', gets a Null name. That
    // change goes through update_delta with a statement naming the ward table.
    const QStringList lines = run(QStringLiteral(R"(
var failed: Integer;
begin
  fcds2.Data := Zenvir_GetDataSet('select ward, name from ward order by ward');
  fcds2.IndexFieldNames := 'ward';
  datarequest('select name, serial_no from serial order by name');
  if fcds2_findkey('02') then begin
    fcds2.Edit;
    fcds2.FieldValues['name'] := 'ward ' + fcds.FieldByName('name').AsString;
    fcds2.Post;
  end;
  ShowDebugText('fcds2 ' + IntToStr(applyupdate_fcds2) + ' ' + IntToStr(fcds2.ChangeCount));
  fcds3.Data := fcds2.Data;
  fcds3.Edit;
  fcds3.FieldByName('name').Value := Null;
  fcds3.Post;
  failed := update_delta(fcds3.Delta, 'select ward, name from ward');
  ShowDebugText('delta ' + IntToStr(failed) + ' ' + BoolToStr(fcds2_findkey('99'), True));
end.)"));
    EXPECT_EQ(lines, QStringList({ "fcds2 0 0", "delta 0 False" }));
    EXPECT_EQ(db().scalar(QStringLiteral("select name from ward where ward = '02'")).toString(),
        QStringLiteral("ward a"))
        << "fcds2 was stored in the ward table although the last data request read serial";
    EXPECT_EQ(
        db().scalar(QStringLiteral("select count(*) from ward where ward = '01' and name is null")).toInt(),
        1);

    // Closing fcds makes its Data Null. Assigning that closes fcds3, and storing a closed dataset
    // reports 0 failures.
    EXPECT_EQ(
        run(QStringLiteral(
            "begin\n  fcds.Close;\n  fcds3.Data := fcds.Data;\n"
            "  ShowDebugText(BoolToStr(fcds3.Active, True) + ' ' + IntToStr(applyupdate_fcds3));\nend.")),
        QStringList { "False 0" })
        << "a closed dataset's Data is Null, which closes the dataset it is given to";
    try {
        // A delta is refused where rows are expected.
        run(QStringLiteral("begin\n  fcds3.Data := fcds2.Delta;\nend."));
        ADD_FAILURE() << "a delta taken as rows";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Data takes the rows of a dataset or of a query"));
    }
    try {
        // Plain text is refused where a delta is expected. The error names 'update_delta' as
        // argument 1's taker.
        run(QStringLiteral("begin\n  update_delta('not a delta', 'select * from ward');\nend."));
        ADD_FAILURE() << "text taken as a delta";
    } catch (const ScriptError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Bad argument 1 to 'update_delta'"))) << e.what();
    }
}

// Walks a fetched set backwards, reads typed and null fields, searches with Locate and FindKey,
// then undoes and merges changes, printing counts after each step.
TEST_F(ScriptHostTest, ScriptsWalkSearchAndUndoTheirDatasets)
{
    const QStringList lines = run(QStringLiteral(R"(
var s: string;
begin
  datarequest('select ward, name, cast("2024-01-05 08:30:00" as datetime) as seen, 1.5 as f,'
    + ' null as nothing from ward order by ward');
  s := '';
  fcds.Last;
  while not fcds.Bof do begin
    s := s + fcds.Fields[0].AsString + ' ';
    fcds.Prior;
  end;
  ShowDebugText(s + IntToStr(fcds.FieldCount) + ' ' + fcds.Fields[4].FieldName);
  fcds.First;
  ShowDebugText(FormatDateTime('dd/mm/yyyy hh:nn', fcds.FieldByName('seen').AsDateTime) + ' '
    + FloatToStr(fcds.FieldByName('f').AsFloat * 2) + ' ' + BoolToStr(fcds.FieldByName('nothing').IsNull, True)
    + ' [' + fcds.FieldByName('nothing').AsString + '] ' + BoolToStr(fcds.FindField('absent') = nil, True));
  ShowDebugText(BoolToStr(fcds.Locate('name', 'WARD TWO', [loCaseInsensitive]), True) + ' '
    + fcds.FieldByName('ward').AsString + ' ' + BoolToStr(fcds.Locate('name', 'WARD TWO', []), True)
    + ' ' + BoolToStr(fcds.Locate('name', 'ward t', [loPartialKey]), True));
  fcds.IndexFieldNames := 'name';
  ShowDebugText(BoolToStr(fcds.FindKey(['ward one']), True) + ' ' + IntToStr(fcds.RecNo));
  fcds.Delete;
  fcds.Edit;
  fcds.FieldByName('name').Clear;
  fcds.Cancel;
  ShowDebugText(IntToStr(fcds.RecordCount) + ' ' + IntToStr(fcds.ChangeCount) + ' ' + fcds.FieldByName('name').AsString);
  fcds.CancelUpdates;
  ShowDebugText(IntToStr(fcds.RecordCount) + ' ' + IntToStr(fcds.ChangeCount));
  fcds.Delete;
  fcds.MergeChangeLog;
  ShowDebugText(IntToStr(fcds.RecordCount) + ' ' + IntToStr(applyupdate_fcds) + ' ' + IntToStr(fcds.ChangeCount));
end.)"));
    // The ward codes come backwards from Last down to Bof, with five fields, and field 4 counting
    // from 0 is 'nothing'. The datetime prints day first. 1.5 * 2 prints 3. The null field is
    // IsNull and reads as ''. FindField on an absent name gives nil. Locate finds 'WARD TWO' only
    // when case is ignored, and 'ward t' with a partial key. With the name index, 'ward one' is at
    // RecNo 1. Deleting it and then cancelling an edit gives 1 row, 1 change and the name intact.
    // CancelUpdates restores 2 rows with 0 changes. Delete plus MergeChangeLog leaves 1 row with
    // nothing to send.
    EXPECT_EQ(lines,
        QStringList({ "02 01 5 nothing", "05/01/2024 08:30 3 True [] True", "True 02 False True", "True 1",
            "1 1 ward two", "2 0", "1 0 0" }));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ward")).toInt(), 2)
        << "merged changes count as stored and are never sent";
    // Unlike FindField, FieldByName fails on an absent name.
    try {
        run(QStringLiteral("begin\n  fcds.FieldByName('absent');\nend."));
        ADD_FAILURE() << "an absent field found";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'absent' not found"));
    }
}

// Statements set through SQL.Text or SQL.Add run exactly as given. getsqldata and
// getsqlsubquerydata return a single value and a quoted list.
TEST_F(ScriptHostTest, TheQueryObjectsRunTheirStatementsAsWritten)
{
    // Inside the Pascal string, doubled quotes give one quote each. The SQL therefore reads 'it''s
    // three', which the server stores as it's.
    const QStringList lines = run(QStringLiteral(R"(
begin
  zquery.SQL.Text := 'insert into ward values (''03'', ''it''''s three'')';
  execsql;
  zquery2.SQL.Clear;
  zquery2.SQL.Add('select name from ward');
  zquery2.SQL.Add('where ward = ''03''');
  zquery2.Open;
  ShowDebugText(zquery2.FieldByName('name').AsString + ' ' + IntToStr(zquery2.RecordCount));
  ShowDebugText(getsqldata('select name from ward where ward = "01"') + '|'
    + VarToStr(getsqldata('select name from ward where ward = "none"')) + '|'
    + getsqlsubquerydata('select ward from ward order by ward'));
end.)"));
    // getsqldata returns the first column of the first row, or Null when no row matches, which
    // VarToStr shows as ''. getsqlsubquerydata quotes each value and joins them with commas, and
    // includes the row inserted above.
    EXPECT_EQ(lines, QStringList({ "it's three 1", "ward one||'01','02','03'" }));
    // Lines added through SQL.Add are joined with CR LF, and the last line ends with one too.
    EXPECT_EQ(dm().zmysqlquery2.sql(), QStringLiteral("select name from ward\r\nwhere ward = '03'\r\n"));
}

// Date range, pick list and file dialogs answer from the fakes. The chosen dates and the dialog
// filter stay with the host. The busy cursor is always put back when a script ends.
TEST_F(ScriptHostTest, DialogsAnswerThroughTheHostAndRememberTheirLastValues)
{
    FakeScriptServices &services = bench->services;
    FakeScriptScreen &screen = bench->screen;
    services.confirmDateRange = false;
    // A refused date range returns False and leaves both results at 0.
    EXPECT_EQ(run(QStringLiteral("begin\n  ShowDebugText(BoolToStr(getdaterange, True) + ' '"
                                 " + FloatToStr(date_result1) + ' ' + FloatToStr(date_result2));\nend.")),
        QStringList { "False 0 0" });
    // The range offered to the dialog spans 30 days.
    EXPECT_EQ(services.offeredFrom, QDate(2023, 12, 6));
    EXPECT_EQ(services.offeredTo, QDate(2024, 1, 5));

    services.confirmDateRange = true;
    services.chosenFrom = QDate(2024, 1, 1);
    services.chosenTo = QDate(2024, 1, 31);
    services.pickAnswer = QStringLiteral("ward two");
    screen.chosenFile = QStringLiteral("/tmp/x.csv");
    const QString dates
        = QStringLiteral("begin\n  ShowDebugText(FormatDateTime('yyyy-mm-dd', date_result1) + ' '"
                         " + FormatDateTime('yyyy-mm-dd', date_result2));\nend.");
    // The pick list gets the statement and returns the answer. fileopendialog returns the chosen
    // file and keeps the filter on the host.
    EXPECT_EQ(run(QStringLiteral("begin\n  getdaterange;\n  setcursorbusy(True);\n"
                                 "  ShowDebugText(getpickuplist('select name from ward') + ' '"
                                 " + fileopendialog('csv|*.csv'));\nend.")),
        QStringList { "ward two /tmp/x.csv" });
    EXPECT_EQ(run(dates), QStringList { "2024-01-01 2024-01-31" }) << "the dates stay for later scripts";
    EXPECT_EQ(services.pickStatements, QStringList { "select name from ward" });
    EXPECT_EQ(bench->host.openDialogFilter, QStringLiteral("csv|*.csv"));
    // The script's True first, then the false that the host adds when the program ends.
    EXPECT_EQ(screen.cursor, QList<bool>({ true, false })) << "the script's end puts the cursor back";
    screen.cursor.clear();
    EXPECT_THROW(
        run(QStringLiteral("begin\n  setcursorbusy(True);\n  raise Exception.Create('stop');\nend.")),
        ScriptError);
    EXPECT_EQ(screen.cursor, QList<bool>({ true, false })) << "also when the script fails";
    // A form script that is not in the program folder raises FormError rather than a ScriptError.
    EXPECT_THROW(bench->host.runScriptForm(bench->programFolder.filePath(QStringLiteral("missing.pas"))),
        platform::forms::FormError);

    // get_onlineid and encrypt_password return '', so the first two pieces are empty and only the
    // money text prints. The four calls after it are accepted without output.
    EXPECT_EQ(
        run(QStringLiteral("begin\n  ShowDebugText(get_onlineid + '|' + encrypt_password('x') + '|'"
                           " + MoneyToThaiString(21.5));\n  CreateDatasetReport(1);\n"
                           "  ShowOPDPatientFindDialog;\n  resyncvn('1');\n  setstatuslabel('x');\nend.")),
        QStringList { QString::fromUtf8("||ยี่สิบเอ็ดบาท ห้าสิบสตางค์") });
    try {
        // Value numbers run from 1 to 10, and 11 is refused with the range in the message.
        run(QStringLiteral("begin\n  ShowDebugText(report_value(11));\nend."));
        ADD_FAILURE() << "index 11 read";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Bad argument 1 to 'report_value': 11 is not a value number from 1 to 10"));
    }
}

// Exports are written into the export folder under the script's base name with an .xls ending, and
// each written file is then opened.
TEST_F(ScriptHostTest, ExportsGoToTheExportFolderUnderTheScriptsBaseName)
{
    const QString exportFolder = bench->programFolder.filePath(QStringLiteral("export"));
    // With fcds closed, nothing is written or opened.
    run(QStringLiteral("begin\n  fcds.Close;\n  ExportDatasetToExcel('');\nend."));
    EXPECT_TRUE(bench->services.workbooks.isEmpty()) << "a closed dataset exports nothing";

    run(QStringLiteral("begin\n  datarequest('select * from ward');\n  ExportDatasetToExcel('');\n"
                       "  ExportDatasetToExcel('C:\\temp\\..\\wards.csv');\nend."));
    const QString excel = QDir(exportFolder).filePath(QStringLiteral("excel.xls"));
    const QString wards = QDir(exportFolder).filePath(QStringLiteral("wards.xls"));
    // Each entry is a path and a count, 2 for the two ward rows. An empty name falls back to
    // excel.xls.
    EXPECT_EQ(bench->services.workbooks, QStringList({ excel + ": 2", wards + ": 2" }));
    EXPECT_EQ(bench->opener.opened, QStringList({ excel, wards })) << "only the written file is opened";

    // How exportPath maps a name. Folders are dropped, the last extension becomes .xls, and a name
    // left with no file part falls back to excel.xls.
    const struct {
        const char *fileName;
        const char *written;
    } cases[] = {
        { "report", "report.xls" },
        { "../../etc/passwd", "passwd.xls" },
        { "a.b.txt", "a.b.xls" },
        { "..", "excel.xls" },
        { "dir/", "excel.xls" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(bench->host.exportPath(QString::fromUtf8(c.fileName)),
            QDir(exportFolder).filePath(QString::fromUtf8(c.written)))
            << c.fileName;
}

} // namespace
