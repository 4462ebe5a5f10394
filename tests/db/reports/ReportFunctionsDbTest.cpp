// The forty report-script functions, called from Pascal against their own declaration texts, on
// the real server with recorded dialogs.
#include "platform/pascal/Engine.h"
#include "reports/ReportFunctionTable.h"
#include "reports/ReportRunnerFixture.h"
#include "thai/ThaiMoney.h"

using namespace vintrak;
using namespace vintrak::test;
using platform::pascal::Value;

namespace {

// The fixture adds table m with three values, one holding both quote kinds. It also adds a
// hospital config row and online id 77, which the function cases read.
class ReportFunctionsTest : public ReportRunnerTest {
protected:
    void SetUp() override
    {
        ReportRunnerTest::SetUp();
        db().runScript(
            "create table m (a varchar(40));"
            "insert into m values ('a'), ('b'), ('O''Brien \"x\"');"
            "insert into opdconfig (hospitalcode, hospitalname) values ('10001', 'โรงพยาบาลทดสอบ');");
        session.onlineId = QStringLiteral("77");
    }

    // The text of `expression` evaluated by layout code's engine with the runner's functions.
    QString eval(const QString &expression)
    {
        // A fresh engine uses the fixture's clock and Thai workstation format settings and
        // registers every runner function with its declaration and written-back flag. The
        // expression is then run as the right side of an assignment to r. For example,
        // "GetOnlineID" becomes "r := GetOnlineID;" and the call returns "77".
        platform::pascal::Engine engine(clock);
        engine.setFormatSettings(platform::format::FormatSettings::thaiWorkstation());
        for (const auto &entry : runner->functions().entries())
            engine.registerFunction(entry.declaration, entry.function, entry.writtenBack);
        engine.load("var r: Variant;\nbegin\n  r := " + expression + ";\nend.");
        engine.run();
        return engine.global("r").toString();
    }
};

// The rows layout with a BeforePrint handler of its detail band; `source` as a stream string holds it.
QByteArray withDetailCode(const QByteArray &source)
{
    QByteArray layout = kRowsLayout;
    // The code module is inserted before the layout's last "end" line, so it lands inside the
    // outermost object. Because the source becomes a single-quoted stream string, callers double
    // every quote in their Pascal, as in ''select 1''.
    layout.insert(layout.lastIndexOf("end\n"),
        "  object raCodeModule1: TraCodeModule\n"
        "    object p1: TraProgramInfo\n"
        "      raClassName = 'TraEventHandler'\n"
        "      raProgram.ProgramName = 'DetailBeforePrint'\n"
        "      raProgram.ComponentName = 'ppDetailBand1'\n"
        "      raProgram.EventName = 'BeforePrint'\n"
        "      raProgram.Source = '"
            + source + "'\n    end\n  end\n");
    return layout;
}

// There are forty entries. The checks at indexes 14 and 23 pin the order of the link functions,
// Link1 through Link10. Each declaration must declare the entry's own name. GetSQLDateData is
// DateTime, the integer and double readers are Math, and all others are String.
TEST_F(ReportFunctionsTest, TheTableHoldsTheFortyInTheirOrderAndEachIsCalledByItsName)
{
    const auto &table = reportFunctionTable();
    ASSERT_EQ(table.size(), 40u);
    EXPECT_EQ(table.front().name, "FormatThaiDate");
    EXPECT_EQ(table[14].declaration, "function ChangeDBPipeLineLink1SQL(sql:string): string;");
    EXPECT_EQ(table[23].declaration, "function ChangeDBPipeLineLink10SQL(sql:string): string;");
    EXPECT_EQ(table.back().declaration, "function GetOnlineID: string;");
    for (const auto &f : table) {
        EXPECT_EQ(platform::report::declaredName(f.declaration), f.name);
        const bool math = f.name == "GetSQLIntegerData" || f.name == "GetSQLDoubleData";
        EXPECT_EQ(f.category,
            f.name == "GetSQLDateData" ? ReportFunctionCategory::DateTime
                : math                 ? ReportFunctionCategory::Math
                                       : ReportFunctionCategory::String)
            << f.name.toStdString();
    }
    // The runner registers every entry of the table.
    ASSERT_EQ(runner->functions().entries().size(), 40u);
}

TEST_F(ReportFunctionsTest, TextDateAndDatabaseFunctions)
{
    struct Case {
        const char *expression;
        QString expected;
    };
    // ISO2Date gives "" for an unpadded date or an impossible date such as 30 February.
    // GetSQLStringData gives "" for no row or a failing query. The date readers give 0 on failure
    // or null. GetThaiAge ignores the order of its two dates and drops the days once months count,
    // so 2020-01-01 to 2022-04-11 gives 2 years and 3 months. Under a month it shows days, and 0
    // or 1 day gives a separate word.
    const Case cases[] = {
        { "FormatThaiDate('eeee', EncodeDate(2024, 1, 5))", "2567" },
        { "ThaiDay('x') + ThaiMonth('') + ThaiYear('y')", "วันเดือนปี" },
        { "ISO2Date('2024-01-05', 'dd/mm/yyyy')", "05/01/2024" },
        { "ISO2Date('2024.01.05 10:00', 'yyyymmdd')", "20240105" },
        { "ISO2Date('2024-1-5', 'dd/mm/yyyy')", "" },
        { "ISO2Date('2024-02-30', 'dd/mm/yyyy')", "" },
        { "ThaiMoney(121.5)", ThaiMoneyText(121.5) },
        { "GetSQLStringData('select \"x\"')", "x" },
        { "GetSQLStringData('select a from m where a = \"none\"')", "" },
        { "GetSQLStringData('select nope')", "" },
        // Dates read as DateTimeToStr writes them, not in the driver's ISO form.
        { "GetSQLStringData('select cast(\"2024-01-05 08:03:07\" as datetime)')", "5/1/2024 8:03:07" },
        { "GetSQLStringData('select cast(\"2024-01-05\" as date)')", "5/1/2024" },
        { "GetSQLStringData('select 2.5')", "2.5" },
        { "GetCurrentUser", "nurse1" },
        { "FormatDateTime('yyyy-mm-dd hh:nn', GetSQLDateData('select cast(\"2024-01-05 10:20:00\" as "
          "datetime)'))",
            "2024-01-05 10:20" },
        { "FloatToStr(GetSQLDateData('select nope'))", "0" },
        { "FloatToStr(GetSQLDateData('select null'))", "0" },
        { "IntToStr(GetSQLIntegerData('select 42') + GetSQLIntegerData('select a from m where a = "
          "\"none\"'))",
            "42" },
        { "IntToStr(GetSQLIntegerData('select \"x\"'))", "0" },
        // Beyond Integer's range: a failed conversion, not a wrapped number.
        { "IntToStr(GetSQLIntegerData('select 3000000000'))", "0" },
        { "IntToStr(GetSQLIntegerData('select -2147483648'))", "-2147483648" },
        { "FloatToStr(GetSQLDoubleData('select 2.5') + GetSQLDoubleData('select null'))", "2.5" },
        { "GetSQLSubQueryData('select a from m where a < \"c\" order by a')", "'a','b'" },
        { "HospitalName", "โรงพยาบาลทดสอบ" },
        { "SearchIPDPatient + UUDecode('begin 644')", "begin 644" },
        { "GetPatientAddress('0000000')", "" },
        { "HospitalDirector('x') + DrugDepCheif('x') + DrugStockCheif('x')", "" },
        { "GetOnlineID", "77" },
        { "GetThaiAge(EncodeDate(2020, 1, 1), EncodeDate(2022, 4, 11))", "2 ปี 3 เดือน" },
        { "GetThaiAge(EncodeDate(2022, 4, 11), EncodeDate(2020, 1, 1))", "2 ปี 3 เดือน" },
        { "GetThaiAge(EncodeDate(2022, 1, 1), EncodeDate(2023, 12, 1))", "1 ปี 11 เดือน" },
        { "GetThaiAge(EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1))", "1 ปี" },
        { "GetThaiAge(EncodeDate(2024, 1, 31), EncodeDate(2024, 5, 5))", " 3 เดือน" },
        { "GetThaiAge(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 16))", "15 วัน" },
        { "GetThaiAge(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 2))", "แรกเกิด" },
        { "GetThaiAge(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 1))", "แรกเกิด" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // None of the cases above showed an error dialog, even where a query failed.
    EXPECT_TRUE(messages.errors.isEmpty());
    // Errors that give a fallback leave a trace.
    EXPECT_TRUE(log.lines.filter("GetSQLStringData").size() == 1) << log.lines.join('|').toStdString();

    // An unknown FormatThaiDate option returns "" and shows an error that names the whole format
    // text.
    EXPECT_EQ(eval("FormatThaiDate('dd ee x', EncodeDate(2024, 1, 5))"), "");
    EXPECT_EQ(messages.errors, QStringList { "Options not found for Format Thaidate function ! dd ee x" });
}

TEST_F(ReportFunctionsTest, DialogFunctions)
{
    // Each dialog returns the fixture's recorded answer. A reset answer acts as a cancel, giving
    // "" for InputQuery and False for the range dialogs.
    dialogs.pickAnswer = "b";
    EXPECT_EQ(eval("GetPickupList('select a from m')"), "b");
    dialogs.inputAnswer = "typed";
    EXPECT_EQ(eval("InputQuery('Title', 'Label')"), "typed");
    dialogs.inputAnswer.reset();
    EXPECT_EQ(eval("InputQuery('Title', 'Label')"), "");

    dialogs.dateAnswer = ReportDialogs::DateRange { QDate(2024, 1, 1), QDate(2024, 1, 31) };
    EXPECT_EQ(eval("GetDateRangeDialog(Now, Now)"), "True");
    dialogs.dateTimeAnswer.reset();
    EXPECT_EQ(eval("GetDateTimeRangeDialog(Now, Now)"), "False");

    dialogs.patientAnswer = "0001234";
    EXPECT_EQ(eval("SearchOPDPatient"), "0001234");
    dialogs.listAnswer = { "x", "" };
    // GetListFromQuery ends every chosen item with CR LF, the empty one included.
    EXPECT_EQ(eval("GetListFromQuery('select a from m')"), "x\r\n\r\n");

    // Ticked items come back as quoted literals that the query routines read back as written.
    dialogs.ticks = { false, true, true };
    // Only the second and third rows are ticked. The result is their values quoted and escaped,
    // and the count query below finds exactly those two rows through it.
    EXPECT_EQ(eval("GetMultipleList('select a from m')"), R"("b","O\'Brien \^^x\^^")");
    EXPECT_EQ(eval("GetSQLIntegerData('select count(*) from m where a in (' + GetMultipleList('select a from "
                   "m') + ')')"),
        "2");
    // With no ticks, the result is empty.
    dialogs.ticks = {};
    EXPECT_EQ(eval("GetMultipleList('select a from m')"), "");

    // Every dialog call is recorded in order, with its query, title, offered date range or listed
    // values.
    EXPECT_EQ(dialogs.asked,
        (QStringList { "pick select a from m", "input Title/Label", "input Title/Label",
            "dates 2023-12-06 2024-01-05", "datetimes 2023-12-06 2024-01-05", "patient",
            "list select a from m", "multiple a|b|O'Brien \"x\"", "multiple a|b|O'Brien \"x\"",
            "multiple a|b|O'Brien \"x\"" }));
}

// Layout code reads the chosen range from its own variables; a cancelled dialog leaves them alone.
TEST_F(ReportFunctionsTest, TheRangeDialogsHandTheirDatesBackToLayoutCode)
{
    // The detail band starts all four variables at 2000-01-01, calls both range dialogs, and then
    // replaces the report SQL with a select of the four formatted values. Only the dialog given an
    // answer changes its pair.
    addTemplate("range", "select \"row\" as a", {}, {}, {},
        withDetailCode(
            "procedure DetailBeforePrint; var d1, d2, t1, t2: TDateTime; "
            "begin d1 := EncodeDate(2000, 1, 1); d2 := d1; t1 := d1; t2 := d1; "
            "  GetDateRangeDialog(d1, d2); GetDateTimeRangeDialog(t1, t2); "
            "  ChangeReportSQL(''select \"'' + FormatDateTime(''yyyy-mm-dd hh:nn'', d1) + '' '' + "
            "FormatDateTime(''yyyy-mm-dd hh:nn'', d2) + '' '' + FormatDateTime(''yyyy-mm-dd hh:nn'', t1) "
            "+ '' '' + FormatDateTime(''yyyy-mm-dd hh:nn'', t2) + ''\" as a''); end;"));
    QString read;
    // The value of column a in the main data is captured while the output runs, after the band's
    // code has replaced it.
    output.duringOutput = [&] { read = runner->outputMainData().value("a").toString(); };
    dialogs.dateAnswer = ReportDialogs::DateRange { QDate(2024, 1, 1), QDate(2024, 1, 31) };
    runner->PrintReportWithParam("range", {});
    EXPECT_EQ(read, "2024-01-01 00:00 2024-01-31 00:00 2000-01-01 00:00 2000-01-01 00:00");

    dialogs.dateAnswer.reset();
    dialogs.dateTimeAnswer = ReportDialogs::DateTimeRange { QDateTime(QDate(2024, 2, 1), QTime(8, 30)),
        QDateTime(QDate(2024, 2, 29), QTime(16, 45)) };
    runner->PrintReportWithParam("range", {});
    EXPECT_EQ(read, "2000-01-01 00:00 2000-01-01 00:00 2024-02-01 08:30 2024-02-29 16:45");
}

// Outside a run, index 0 reads as "" and index 10 throws. During a run given p1 and p2, index 9
// also reads as "", so unset slots are empty.
TEST_F(ReportFunctionsTest, UserParametersAreThoseOfTheRun)
{
    EXPECT_EQ(eval("GetUserParameter(0)"), "");
    EXPECT_THROW(eval("GetUserParameter(10)"), platform::error::Error);
    addTemplate("params", "select \"row\" as a");
    QString during;
    output.duringOutput
        = [&] { during = eval("GetUserParameter(0) + GetUserParameter(1) + GetUserParameter(9)"); };
    runner->PrintReportWithParam("params", { "p1", "p2" });
    EXPECT_EQ(during, "p1p2");
}

TEST_F(ReportFunctionsTest, DataReplacingFunctionsFillTheDatasetsTheLayoutReads)
{
    // Outside a run, ChangeReportSQL returns "" and fills ReportCDS with m's three rows. A link
    // pipeline cannot be changed then, so the Link1 call throws.
    EXPECT_EQ(eval("ChangeReportSQL('select a from m')"), "");
    EXPECT_EQ(runner->ReportCDS().recordCount(), 3);
    EXPECT_THROW(eval("ChangeDBPipeLineLink1SQL('select 1')"), platform::error::Error);

    // Layout code of the detail band replaces the main data and a link pipeline's.
    addTemplate("links", "select \"row\" as a", {}, {}, {},
        withDetailCode("procedure DetailBeforePrint; begin "
                       "ChangeDBPipeLineLink3SQL(''select 1 as n union select 2''); "
                       "ChangeReportSQL(''select \"changed\" as a''); end;"));
    QList<int> seen;
    // Each output records the row counts of link 3, the main data and ReportCDS, in that order.
    output.duringOutput = [&] {
        seen << runner->outputLink(3).recordCount() << runner->outputMainData().recordCount()
             << runner->ReportCDS().recordCount();
    };
    runner->PrintReportWithParam("links", {});
    runner->PrintReportToPrinterWithParam("links", {}, "PDF");
    // The preview's own data and the printout's ReportCDS both took the layout's rows.
    EXPECT_EQ(seen, (QList<int> { 2, 1, 3, 2, 1, 1 }));
    EXPECT_EQ(runner->ReportCDS().value("a"), "changed");
}

} // namespace
