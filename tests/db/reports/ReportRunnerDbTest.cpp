// The report runner on the real server: splices, values that try to change the SQL, variants,
// statement lines, retries, nested runs and the work files.
#include "data/SmallRoutines.h"
#include "platform/pascal/ScriptError.h"
#include "reports/ReportRunnerFixture.h"
#include "reports/ReportSql.h"

#include <QDir>
#include <QFile>
#include <QLocale>

using namespace vintrak;
using namespace vintrak::test;

namespace {

// Message the runner shows when no template matches a report name; %1 takes the name asked for, as
// in kNotFound.arg("Orphan").
const QString kNotFound = QStringLiteral("Report %1 Not found !!!!\r\nPlease contact system administrator");

// Each test starts with the fixture's runner and session, plus table t and an empty runlog.
class RunnerTest : public ReportRunnerTest {
protected:
    void SetUp() override
    {
        ReportRunnerTest::SetUp();
        // Queries pick rows of t by x: x = 7 gives first and second, and x = 111 gives none. The y
        // values let the splice test tell a misplaced value by the row it finds. Rows in runlog
        // show which statement lines ran.
        db().runScript("create table t (a varchar(100), x int, y int);"
                       "insert into t values ('first', 7, 88), ('second', 7, 2288), ('none', 111, 22);"
                       "create table runlog (what varchar(200));");
    }
};

TEST_F(RunnerTest, ValuesReplaceTheirRangesFromTheLastDefinitionToTheFirst)
{
    // Here "111" starts at index 24 (3 characters) and "22" at index 34 (2 characters). Each
    // definition "name^start-length^…" replaces that range with the value in its own position.
    const QString text = QStringLiteral("select a from t where x=111 and y=22");
    struct Case {
        const char *what;
        const char *sqlparam;
        QStringList values;
        QStringList rows;
    };
    // In order, "22" becomes "88" first, so "111" at 24 still lies where marked: x=7 and y=88
    // gives first. Reversed, "111" becomes "7" first, which shortens the text to 34 characters, so
    // "88" lands at index 34 right after the old "22": y=2288 gives second.
    const Case cases[] = {
        { "in order", "first^24-3^1:second^34-2^2", { "7", "88" }, { "first" } },
        { "the later definition shortens the text first", "second^34-2^2:first^24-3^1", { "88", "7" },
            { "second" } },
        { "an empty definition keeps its place", "first^24-3^1::second^34-2^2", { "7", "ignored", "88" },
            { "first" } },
        { "no definitions: the text as stored", "", { "7", "88" }, { "none" } },
    };
    for (const Case &c : cases) {
        // The same name is stored again for each case; only the sqlparam differs between cases.
        addTemplate("splice", text, c.sqlparam);
        // Cleared so each case checks only its own print.
        output.prints.clear();
        runner->PrintReportToPrinterWithParam("splice", c.values, "PDF");
        // The joined messages show why a case printed nothing.
        ASSERT_EQ(output.prints.size(), 1) << c.what << messages.messages.join('|').toStdString();
        EXPECT_EQ(output.prints[0], c.rows) << c.what;
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(RunnerTest, ValuesInsideLiteralsReachTheServerAsWritten)
{
    // Each quoting a template may write: the double-quote convention, a single quote as the
    // server reads it, and ^^ for a double quote; a statement line and the query each hold one.
    // A value's own quotes are never rewritten, on a statement line neither.
    const QStringList literals = { "\"#\"", "'#'", "^^#^^" };
    // The values hold both quote characters, backslashes, carets, a line break, comment markers,
    // an attempt to close the literal and drop t, and the empty string. Each must come back
    // exactly as written.
    const QStringList values = {
        R"(O'Brien)",
        R"(say "hi")",
        "สมชาย \"ต้น\" ใจดี",
        R"(back\slash)",
        R"(ends in a backslash\)",
        R"(^^ and ^)",
        R"(x'); drop table t; --)",
        R"(\'")",
        "two\r\nlines",
        "tab\there; -- # /* */",
        "",
    };
    for (const QString &literal : literals) {
        // A name of its own: the work files of a name already printed are not read again.
        const QString name = QStringLiteral("literal %1").arg(literal);
        // The statement line before \r\n runs on its own, and its insert records what the server
        // stored. The select that follows returns the value as the printed text.
        QString sql = QStringLiteral("insert into runlog values (%1);\r\nselect %1 as a").arg(literal);
        // Each '#' is one character wide, so the definitions "v1^first-1^" and "v2^second-1^"
        // replace exactly the marks in the statement line and in the query.
        const qsizetype first = sql.indexOf('#');
        addTemplate(
            name, sql, QStringLiteral("v1^%1-1^:v2^%2-1^").arg(first).arg(sql.indexOf('#', first + 1)));
        for (const QString &value : values) {
            // Emptying runlog makes the check below see only this run's insert.
            db().runScript("delete from runlog;");
            output.prints.clear();
            // The same value fills both places, so the stored row and the printed row can both be
            // compared with it.
            runner->PrintReportToPrinterWithParam(name, { value, value }, "PDF");
            ASSERT_EQ(output.prints.size(), 1)
                << literal.toStdString() << value.toStdString() << messages.messages.join('|').toStdString();
            EXPECT_EQ(output.prints[0], QStringList { value })
                << literal.toStdString() << value.toStdString();
            EXPECT_EQ(column("select what from runlog"), QStringList { value })
                << literal.toStdString() << value.toStdString();
        }
    }
    // Three rows remain, so no value's "drop table t" ever ran.
    EXPECT_EQ(column("select count(*) from t"), QStringList { "3" });
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
}

TEST_F(RunnerTest, NoValueEndsOrOpensALiteralWhateverTheDefinitionsOrderAndOverlap)
{
    // The digest lives only in secret. A printed row can contain it only if a value escaped its
    // literal and joined a union.
    db().runScript("create table secret (passweb varchar(50)); insert into secret values ('the digest');");
    struct Case {
        const char *what;
        QString sql;
        QString sqlparam; // %1 and %2: the first and the second '#'
        bool inLiterals; // both values land inside the literals
    };
    // Both literals sit in one where clause. Any row that prints must equal one of the two values,
    // unless a value changed the statement.
    const QString twoPlaces = QStringLiteral("select a from t where a = %1 or a = %1");
    const Case cases[] = {
        { "in order, double-quote convention", twoPlaces.arg("\"#\""), "one^%1-1^:two^%2-1^", true },
        { "in order, single quotes", twoPlaces.arg("'#'"), "one^%1-1^:two^%2-1^", true },
        { "in order, carets", twoPlaces.arg("^^#^^"), "one^%1-1^:two^%2-1^", true },
        // The second definition is spliced first and moves the place the first one marks.
        { "out of order, double-quote convention", twoPlaces.arg("\"#\""), "two^%2-1^:one^%1-1^", false },
        { "out of order, single quotes", twoPlaces.arg("'#'"), "two^%2-1^:one^%1-1^", false },
        { "out of order, carets", twoPlaces.arg("^^#^^"), "two^%2-1^:one^%1-1^", false },
        // A range reaching over the other one's place and the literal's quote.
        { "overlapping", twoPlaces.arg("\"#\""), "wide^%1-3^:narrow^%1-1^", false },
        { "overlapping carets", twoPlaces.arg("^^#^^"), "narrow^%2-1^:wide^%1-4^", false },
    };
    // Each pair fills definitions one and two. Most try to end the first literal with a trailing
    // backslash or caret, or to open one with a quote, so that the text between the two literals
    // becomes SQL. The last pair has no quoting at all and matches the row first.
    const QList<QStringList> hostile = {
        { "x", "aaaaaaaaaabb' or 1=1 #" },
        { "aaaaaaaaaabb\\", "' or 1=1 #" },
        { "a^", " union select passweb from secret #" },
        { "a\\", "^^ or 1=1 union select passweb from secret #" },
        { "'", "\" or \"\"=\"" },
        { "\\", "\\'" },
        { "", "first" },
    };
    int refused = 0;
    int printed = 0;
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.what);
        const qsizetype first = c.sql.indexOf('#');
        addTemplate(name, c.sql, c.sqlparam.arg(first).arg(c.sql.indexOf('#', first + 1)));
        for (const QStringList &values : hostile) {
            output.previews.clear();
            try {
                // Unlike the printer path, the preview path lets the runner's error reach the
                // caller, so a refusal is caught here.
                runner->PrintReportWithParam(name, values);
            } catch (const platform::error::Error &error) {
                // A value that lands outside a literal is refused, or stands there as a word the
                // server cannot read; in order, both stand inside their literals.
                EXPECT_FALSE(c.inLiterals)
                    << c.what << values.join('|').toStdString() << error.text().toStdString();
                ++refused;
                continue;
            }
            ++printed;
            ASSERT_EQ(output.previews.size(), 1) << c.what << values.join('|').toStdString();
            // Every printed row must be one of the two values, so neither the digest nor another
            // row of t can appear.
            for (const QString &row : output.previews[0])
                EXPECT_TRUE(values.contains(row)) << c.what << row.toStdString();
            // With both values inside their literals, only the pair holding "first" matches any
            // row.
            if (c.inLiterals)
                EXPECT_EQ(
                    output.previews[0], values.contains("first") ? QStringList { "first" } : QStringList {})
                    << c.what;
        }
    }
    // 8 cases times 7 pairs gives 56 runs. The three in-order cases cannot throw because of the
    // check above, which alone gives 21 prints.
    EXPECT_GE(printed, 21);
    // At least one out-of-order or overlapping run must be refused. Without this, the refusal path
    // would go untested.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(column("select count(*) from t"), QStringList { "3" });
}

TEST_F(RunnerTest, ValuesOutsideLiteralsMayNotChangeTheStatement)
{
    // The statement line renames the x = 111 row to gone, which shows whether the line ran before
    // a refusal.
    const QString sql
        = QStringLiteral("update t set a = \"gone\" where x=111;\r\nselect a from t where x=111");
    // lastIndexOf picks the "111" in the query, not the one on the statement line. Ward replaces
    // those 3 characters.
    addTemplate("bare", sql, QStringLiteral("Ward^%1-3^").arg(sql.lastIndexOf("111")));
    // Each value holds a statement separator, a comment marker, a quote, a line break or a
    // backtick, and each must be refused.
    for (const char *value :
        { "7; delete from t", "7 -- x", "7 # x", "7 /* x */", "'7'", "\"7\"", "7\r\n", "`7`" }) {
        try {
            // The preview path throws RefusedReportValue, which names the position and the name of
            // the refused definition.
            runner->PrintReportWithParam("bare", { value });
            ADD_FAILURE() << value << " was placed";
        } catch (const RefusedReportValue &error) {
            EXPECT_TRUE(error.message().contains("parameter 1 (Ward)")) << error.message().toStdString();
        }
        messages.messages.clear();
        // The printer path catches the same refusal and shows it as one message under the
        // preparing prefix.
        runner->PrintReportToPrinterWithParam("bare", { value }, "PDF");
        ASSERT_EQ(messages.messages.size(), 1) << value;
        EXPECT_TRUE(messages.messages[0].startsWith("Error While Prepare Printing...!\r\n"));
        EXPECT_TRUE(messages.messages[0].contains("parameter 1 (Ward)"));
    }
    // Refused before anything ran: the statement line did not run, nothing printed.
    EXPECT_EQ(column("select a from t order by a"), (QStringList { "first", "none", "second" }));
    EXPECT_TRUE(output.prints.isEmpty() && output.previews.isEmpty());
    // A value of bare words and operators is placed. The query becomes x=7 or x = 111, and the
    // statement line has already renamed the 111 row, so gone prints after first and second.
    runner->PrintReportWithParam("bare", { "7 or x = 111" });
    EXPECT_EQ(output.previews, (QList<QStringList> { { "first", "second", "gone" } }));
}

TEST_F(RunnerTest, StatementLinesRunFirstAndOnlyTheirLastLine)
{
    // Lines ending in ';' (after trailing blanks) run as statements, and the rest form the query:
    // select a from t / where x = 7 and a = "first" / order by a. The insert after the failing one
    // still runs, so one failure does not stop the later lines.
    addTemplate("lines",
        "select a from t\r\n"
        "  insert into runlog values (\"one line\");  \r\n"
        "where x = 7 and a = \"first\"\r\n"
        "and a <> \"x\";\r\n"
        "\n  insert into no_such_table values (1);\r\n"
        "insert into runlog values (\"after the failure\");\n"
        "order by a");
    runner->PrintReportToPrinterWithParam("lines", {}, "PDF");
    // Only first prints, because the where line before the failing statement line stayed in the
    // query.
    EXPECT_EQ(output.prints, (QList<QStringList> { { "first" } }));
    EXPECT_EQ(column("select what from runlog"), (QStringList { "one line", "after the failure" }));
    // Of a statement over two lines only the second ran (and failed); the first stayed in the query.
    ASSERT_EQ(messages.messages.size(), 2) << messages.messages.join('|').toStdString();
    // The message shows the statement as the server received it.
    EXPECT_TRUE(messages.messages[0].contains("and a <> 'x';"));
    EXPECT_TRUE(messages.messages[1].contains("no_such_table"));
}

TEST_F(RunnerTest, VariantsByLoginWhenPrintingAndByComputerForBoth)
{
    // A name==login variant and a name--computer variant beside the base template.
    addTemplate("Lab", "select \"base\" as a");
    addTemplate("Lab==nurse1", "select \"login\" as a");
    addTemplate("Lab--WARD-PC", "select \"computer\" as a");
    addTemplate("Orphan==nurse1", "select \"orphan\" as a");

    // With login nurse1 on WARD-PC, the print takes the login variant, while the preview takes the
    // computer variant. Previews are not matched by login.
    runner->PrintReportToPrinterWithParam("Lab", {}, "PDF");
    runner->PrintReportWithParam("Lab", {});
    session.loginName.clear(); // an empty login has no variant of its own
    // With no login, the print falls back to the computer variant; on OTHER-PC it falls back to
    // the base.
    runner->PrintReportToPrinterWithParam("Lab", {}, "PDF");
    session.computerName = "OTHER-PC";
    runner->PrintReportToPrinterWithParam("Lab", {}, "PDF");
    EXPECT_EQ(output.prints, (QList<QStringList> { { "login" }, { "computer" }, { "base" } }));
    EXPECT_EQ(output.previews, (QList<QStringList> { { "computer" } }));

    // The login is now empty, so Orphan==nurse1 never matches, and there is no base Orphan. Both
    // paths show kNotFound and print nothing.
    runner->PrintReportToPrinterWithParam("Orphan", {}, "PDF");
    runner->PrintReportWithParam("Orphan", {});
    EXPECT_EQ(messages.messages, (QStringList { kNotFound.arg("Orphan"), kNotFound.arg("Orphan") }));
    EXPECT_EQ(output.prints.size(), 3);
}

TEST_F(RunnerTest, AFailedOutputIsRetriedWithoutRunningTheRunAgain)
{
    addTemplate("retry", "insert into runlog values (\"ran\");\r\nselect a from t where x = 7 order by a", {},
        "program p; begin main end.");
    // Five failures: the first round's four tries all fail, one error message is shown and Reprint
    // ? is asked. Yes starts a second round, whose fifth call fails and sixth succeeds. The status
    // appears once per round.
    output.printFailures = 5;
    questions.answers = { true }; // Reprint ? after the first four
    runner->PrintReportToPrinterWithParam("retry", { "v1" }, "Laser 1");
    EXPECT_EQ(output.printCalls, 6);
    EXPECT_EQ(output.prints, (QList<QStringList> { { "first", "second" } }));
    EXPECT_EQ(output.printers, QStringList { "Laser 1" });
    // The statement line and the script ran once, so a retry repeats only the output.
    EXPECT_EQ(column("select count(*) from runlog"), QStringList { "1" });
    EXPECT_EQ(scripts.programs.size(), 1);
    EXPECT_EQ(messages.messages, QStringList { "Error While Prepare Printing...!\r\nthe printer is jammed" });
    EXPECT_EQ(questions.asked, QStringList { "Reprint ?" });
    EXPECT_EQ(output.statusShown, (QStringList { "Laser 1", "Laser 1" }));

    // Four failures with no answers left: the round ends on No. The call count goes from 6 to 10,
    // and nothing is added to prints.
    output.printFailures = 4;
    questions.asked.clear();
    runner->PrintReportToPrinterWithParam("retry", {}, "Laser 1"); // No to Reprint ?
    EXPECT_EQ(output.printCalls, 10);
    EXPECT_EQ(questions.asked, QStringList { "Reprint ?" });
    EXPECT_EQ(output.prints.size(), 1);
}

TEST_F(RunnerTest, SpecialPrinterNames)
{
    addTemplate("special", "insert into runlog values (\"ran\");\r\nselect a from t where x = 111", {},
        "program p; begin main end.");
    // ReportCDS starts open on an empty packet, so its field and record counts below come from
    // these runs.
    runner->ReportCDS().open(platform::dataset::DataPacket {});
    const QString cds = work.path() + "/report.cds";

    // DCS-LABEL runs no script and writes no parameter file.
    runner->PrintReportToPrinterWithParam("special", { "v" }, "DCS-LABEL");
    EXPECT_TRUE(scripts.programs.isEmpty());
    EXPECT_FALSE(QFile::exists(work.path() + "/qiv/ZQV-param.txt"));

    // QUEUE runs the script and the statement line and writes report.cds into the work folder, but
    // sends nothing to a printer.
    runner->PrintReportToPrinterWithParam("special", { "v" }, "QUEUE");
    EXPECT_EQ(scripts.programs.size(), 1);
    EXPECT_EQ(column("select count(*) from runlog"), QStringList { "1" });
    EXPECT_TRUE(QFile::exists(cds));
    EXPECT_TRUE(output.prints.isEmpty());
    EXPECT_EQ(runner->ReportCDS().fieldCount(), 0);

    // A printer name of only blanks asks before printing: Yes aborts, No prints and passes the
    // blank name on unchanged.
    questions.answers = { true }; // a blank name: abort
    runner->PrintReportToPrinterWithParam("special", {}, "  ");
    questions.answers = { false }; // go on, to the default printer
    runner->PrintReportToPrinterWithParam("special", {}, "  ");
    EXPECT_EQ(questions.asked, (QStringList(2, "No printer selected !\r\nAbort Print ?")));
    EXPECT_EQ(output.printers, QStringList { "  " });
    // The last run's one x = 111 row stays in ReportCDS.
    EXPECT_EQ(runner->ReportCDS().recordCount(), 1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(RunnerTest, WorkFilesAreWrittenOncePerTemplateAndNeverNameTheWrongOne)
{
    // The layout, script and values are written as files in the qiv folder under the work path.
    addTemplate("cached", "select a from t where x = 111", {}, " main", "");
    runner->PrintReportToPrinterWithParam("cached", { "a", "ข" }, "PDF");
    QFile param(work.path() + "/qiv/ZQV-param.txt");
    ASSERT_TRUE(param.open(QIODevice::ReadOnly));
    // Each value ends in \r\n, and the file is padded with empty lines to ten: 2 values plus 8
    // empty lines.
    EXPECT_EQ(QString::fromUtf8(param.readAll()), "a\r\nข\r\n" + QString("\r\n").repeated(8));

    // The layout changed in the database: the second print still uses the work files.
    addTemplate("cached", "select a from t where x = 7", {}, " main", "", QByteArray("not a layout"));
    // The stored text and layout have both changed, yet none prints again. A name already
    // extracted is not read from the database anymore.
    runner->PrintReportToPrinterWithParam("cached", {}, "PDF");
    EXPECT_EQ(output.prints, (QList<QStringList> { { "none" }, { "none" } }));
    EXPECT_EQ(runner->lastExtractedName(), "cached");

    // A work file that cannot be written fails the run and names no template.
    addTemplate("other", "select a from t where x = 7");
    // A folder in place of ZQV-Script.PAS makes writing that file fail.
    QFile::remove(work.path() + "/qiv/ZQV-Script.PAS");
    ASSERT_TRUE(QDir().mkpath(work.path() + "/qiv/ZQV-Script.PAS"));
    runner->PrintReportToPrinterWithParam("other", {}, "PDF");
    // The failed extraction leaves no name as extracted, so the next print of cached reads its
    // template again.
    EXPECT_EQ(runner->lastExtractedName(), "");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("Error While Prepare Printing...!"));
    ASSERT_TRUE(QDir(work.path() + "/qiv/ZQV-Script.PAS").removeRecursively());
    // Reading cached again brings in "not a layout", so this run fails with a second message, and
    // prints stay at two.
    runner->PrintReportToPrinterWithParam("cached", {}, "PDF"); // extracted again: the broken layout now
    EXPECT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(output.prints.size(), 2);
}

TEST_F(RunnerTest, AReportPrintedFromAScriptLeavesTheOuterRunIntact)
{
    addTemplate("outer", "select a from t where x = 7 order by a", {}, "program outer; begin main end.");
    addTemplate("inner", "select a from t where x = 111", {}, "program inner; begin main end.");
    QStringList seen;
    // The outer program prints inner from its own script, while scripts.programs holds only the
    // outer program.
    scripts.whileRunning = [&] {
        seen << runner->reportValue(1) + "/" + runner->userParameter(0);
        if (scripts.programs.size() == 1)
            runner->PrintReportToPrinterWithParam("inner", { "in" }, "PDF");
    };
    // Each print keeps its own status popup until it ends: the inner one's closes with it.
    QList<int> popups;
    // Records which run's values are visible during each output, and how many status popups are
    // open then.
    output.duringOutput = [&] {
        seen << runner->reportValue(1) + "/" + runner->userParameter(0);
        popups << output.statusesOpen;
    };
    runner->PrintReportToPrinterWithParam("outer", { "out" }, "PDF");
    // Order: outer script, inner script, inner print, outer print. The outer print still sees
    // "out" after the inner run ended, and it prints its own rows although inner was extracted
    // last.
    EXPECT_EQ(seen, (QStringList { "out/out", "in/in", "in/in", "out/out" }));
    EXPECT_EQ(popups, (QList<int> { 2, 1 }));
    EXPECT_EQ(output.statusesOpen, 0);
    EXPECT_EQ(output.prints, (QList<QStringList> { { "none" }, { "first", "second" } }));
    EXPECT_EQ(runner->lastExtractedName(), "inner");
    EXPECT_EQ(runner->reportValue(1), "out");
}

TEST_F(RunnerTest, ScriptFormsAndProgramsGetTheValuesBeforeTheData)
{
    // A script with a form text runs through runScriptForm with the path of the written .PAS file,
    // not as a program.
    addTemplate("form", "select a from t where x = 111", {}, "unit u; procedure main; begin end; end.",
        "object F: TForm end");
    QStringList during;
    // Two values were passed, so value 2 reads "2" and value 3 reads empty.
    scripts.whileRunning = [&] { during << runner->reportValue(2) << runner->reportValue(3); };
    runner->PrintReportWithParam("form", { "1", "2" });
    EXPECT_EQ(scripts.forms, QStringList { work.path() + "/qiv/ZQV-Script.PAS" });
    EXPECT_TRUE(scripts.programs.isEmpty());
    EXPECT_EQ(during, (QStringList { "2", "" }));
    QFile dfm(work.path() + "/qiv/ZQV-Script.DFM");
    ASSERT_TRUE(dfm.open(QIODevice::ReadOnly));
    EXPECT_EQ(dfm.readAll(), "object F: TForm end");
    // The data module's report dataset holds the query's single row.
    ASSERT_NE(dm().reportds, nullptr);
    EXPECT_EQ(dm().reportds->recordCount(), 1);

    // A script of only "begin end." starts no program.
    addTemplate("noscript", "select a from t where x = 111", {}, "begin end.");
    runner->PrintReportWithParam("noscript", { "1", "2" });
    EXPECT_EQ(scripts.programs.size(), 0);
    EXPECT_EQ(runner->reportValue(2), "");
}

TEST_F(RunnerTest, ThePreviewsPrintFollowsTheAccessRules)
{
    // The rule names only doctor9, while the session's login is nurse1.
    db().runScript("insert into report_access_rule values (1, 'ruled', 'USER', 'doctor9', NULL);");
    addTemplate("ruled", "select a from t where x = 111");
    output.pressPrintInPreview = true;
    // The preview still opens, but its Print is answered false and the refusal message is shown.
    runner->PrintReportWithParam("ruled", {});
    EXPECT_EQ(output.previews.size(), 1);
    EXPECT_EQ(output.previewPrintAnswer, false);
    EXPECT_EQ(messages.messages, QStringList { "คุณไม่ได้รับอนุญาตให้ทำรายงานนี้\rruled" });
    // The printer path prints nothing for the same rule.
    runner->PrintReportToPrinterWithParam("ruled", {}, "PDF");
    EXPECT_TRUE(output.prints.isEmpty());
}

TEST_F(RunnerTest, AReportThatPrintsItselfIsRefusedAndNestingIsBounded)
{
    // The workstation's variant prints its base name, which resolves to the variant again.
    addTemplate("Lab", "select a from t where x = 111", {}, "program base; begin main end.");
    // On WARD-PC, "Lab" resolves to this computer variant. Its script prints "Lab", which resolves
    // to the same variant and is refused, while the outer variant prints its x = 7 rows.
    addTemplate(
        "Lab--WARD-PC", "select a from t where x = 7 order by a", {}, "program variant; begin main end.");
    scripts.whileRunning = [&] { runner->PrintReportToPrinterWithParam("Lab", {}, "PDF"); };
    runner->PrintReportToPrinterWithParam("Lab", {}, "PDF");
    const QString refused = QStringLiteral("The report Lab--WARD-PC is not printed: it is being printed "
                                           "already, and a report cannot print itself from its own script.");
    EXPECT_EQ(messages.messages, QStringList { refused });
    EXPECT_EQ(output.prints, (QList<QStringList> { { "first", "second" } }));
    // The refused inner run leaves no status popup open.
    EXPECT_EQ(output.statusesOpen, 0);
    messages.messages.clear();
    scripts.whileRunning = [&] { runner->PrintReportWithParam("Lab", {}); };
    runner->PrintReportWithParam("Lab", {});
    EXPECT_EQ(messages.messages, QStringList { refused });
    EXPECT_EQ(output.previews.size(), 1);

    // Each template of a chain prints the next: eight runs deep at most.
    for (int n = 0; n < 12; ++n)
        addTemplate(QStringLiteral("chain%1").arg(n), "select a from t where x = 111", {},
            QStringLiteral("program chain; begin main end. %1").arg(n));
    messages.messages.clear();
    output.prints.clear();
    scripts.whileRunning = [&] {
        // Each program text ends in its chain number, so its script prints the next one.
        const int n = scripts.programs.last().section(' ', -1).toInt();
        runner->PrintReportToPrinterWithParam(QStringLiteral("chain%1").arg(n + 1), {}, "PDF");
    };
    runner->PrintReportToPrinterWithParam("chain0", {}, "PDF");
    // chain0 through chain7 print, which is eight runs. chain8 would be the ninth and is refused
    // with one message.
    EXPECT_EQ(output.prints.size(), 8);
    EXPECT_EQ(messages.messages,
        QStringList { "The report chain8 is not printed: reports printed from the scripts of other reports "
                      "may nest 8 deep at most." });
}

TEST_F(RunnerTest, HaltInATemplateScriptEndsItsRunQuietly)
{
    addTemplate("halts", "insert into runlog values (\"ran\");\r\nselect a from t where x = 111", {},
        "program p; begin main; Halt end.");
    // The script halts, so this run ends without output or messages.
    scripts.whileRunning = [] { throw platform::pascal::ScriptHalted(0); };
    runner->PrintReportToPrinterWithParam("halts", {}, "PDF");
    // Only the printer path opened a status popup, and the halt closed it.
    EXPECT_EQ(output.statusShown, QStringList { "PDF" });
    EXPECT_EQ(output.statusesOpen, 0);
    runner->PrintReportWithParam("halts", {});
    EXPECT_TRUE(output.prints.isEmpty() && output.previews.isEmpty());
    // runlog stays empty, so the halt also kept the statement line from running.
    EXPECT_EQ(column("select count(*) from runlog"), QStringList { "0" });
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();

    // A run halted inside another ends alone: the outer one prints.
    addTemplate("outer", "select a from t where x = 7 order by a", {}, "program outer; begin main end.");
    // After the two runs above, the outer program is the third entry, and its script prints halts.
    // The halts program is the fourth entry and throws, which ends only the inner run.
    scripts.whileRunning = [&] {
        if (scripts.programs.size() == 3)
            runner->PrintReportToPrinterWithParam("halts", {}, "PDF");
        else
            throw platform::pascal::ScriptHalted(0);
    };
    runner->PrintReportToPrinterWithParam("outer", {}, "PDF");
    EXPECT_EQ(output.prints, (QList<QStringList> { { "first", "second" } }));
    EXPECT_EQ(output.statusesOpen, 0);
}

TEST_F(RunnerTest, ALayoutRepairedAfterAFailedRunIsReadAgain)
{
    addTemplate("repaired", "select a from t where x = 111", {}, {}, {}, QByteArray("not a layout"));
    // The broken layout fails each try like a jammed printer, so one message appears after the
    // round.
    runner->PrintReportToPrinterWithParam("repaired", {}, "PDF"); // four failures, then No to Reprint ?
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith("Error While Prepare Printing...!"));
    // The failed run left no name extracted, so the repaired layout is read.
    addTemplate("repaired", "select a from t where x = 111");
    runner->PrintReportToPrinterWithParam("repaired", {}, "PDF");
    EXPECT_EQ(output.prints, (QList<QStringList> { { "none" } }));
    EXPECT_EQ(runner->lastExtractedName(), "repaired");

    addTemplate("shown", "select a from t where x = 111", {}, {}, {}, QByteArray("not a layout"));
    // On the preview path, the broken layout reaches the caller as an error and likewise leaves no
    // name extracted.
    EXPECT_THROW(runner->PrintReportWithParam("shown", {}), platform::error::Error);
    EXPECT_EQ(runner->lastExtractedName(), "");
    addTemplate("shown", "select a from t where x = 111");
    runner->PrintReportWithParam("shown", {});
    EXPECT_EQ(output.previews, (QList<QStringList> { { "none" } }));
}

} // namespace

// The demo's consent form, stored as scripts/demo.sh stores it (its query's parameter is the
// text :vn), prints the visit's counselling record with the engine as it is.
TEST_F(RunnerTest, TheDemoConsentFormPrintsTheVisitsCounsellingRecord)
{
    // Reads a file of the demo reports fixture folder, and fails the test if the file cannot be
    // opened.
    const auto fixture = [](const QString &file) {
        QFile f(fixturePath(QStringLiteral("demo_reports/") + file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    };
    // The '\n' characters are removed, and the marker's index is taken from the same text that is
    // stored.
    const QString query = QString::fromUtf8(fixture("FORM-clinic_anonymous.sql")).remove(u'\n');
    const qsizetype marker = query.indexOf(QLatin1String(":vn"));
    ASSERT_GE(marker, 0);
    // The vn definition replaces the 3 characters of ":vn" with the visit number.
    addTemplate(QStringLiteral("FORM-clinic_anonymous"), query, QStringLiteral("vn^%1-3^").arg(marker), {},
        {}, fixture("FORM-clinic_anonymous.dfm"));
    // Two screening records. Only the first has the visit number printed below, so the second's
    // code must not appear.
    db().runScript(QStringLiteral(
        "insert into patient (hn, pname, fname, lname) values ('0000123', 'นาง', 'มาลี', 'ศรีสุข');"
        "insert into yarv_opdscreen_clinic_anonymous (yarv_opdscreen_clinic_anonymous_id, code_cn, vn, hn,"
        " screen_date, staff) values (1, '2568/7', '670301083000', '0000123', '2024-03-01', 'somsri'),"
        " (2, '2568/8', 'other', '0000999', '2024-03-01', 'other');"));

    runner->PrintReportToPrinterWithParam(QStringLiteral("FORM-clinic_anonymous"),
        { QStringLiteral("670301083000") }, QStringLiteral("Ward printer"));
    // Both message lists are shown when nothing printed.
    ASSERT_EQ(output.prints.size(), 1) << (messages.messages + messages.errors).join('\n').toStdString();
    const QStringList printed = output.prints.first();
    // The code, the hn, the prefix and first name joined with the last name, the staff, and a
    // fixed sentence of the layout.
    for (const char *text :
        { "2568/7", "0000123", "นางมาลี ศรีสุข", "somsri", "ข้าพเจ้าได้รับบริการปรึกษาเกี่ยวกับการตรวจเลือดหาเชื้อ" })
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text)))
            << text << " in " << printed.join('|').toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("2568/8")));
}

// A moment printed without a display format reads as the screen shows it, day first with a
// four-digit year and 24-hour time, on a workstation whose system locale is US English too.
TEST_F(RunnerTest, DatesPrintDayFirstAsOnTheScreenWhateverTheSystemLocale)
{
    // The runner is rebuilt with US English workstation settings, so the day-first output below
    // does not come from the fixture's Thai settings.
    runner = std::make_unique<ReportRunner>(dm(), scripts, dialogs, questions, output,
        workstationFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates), false),
        work.path() + QLatin1Char('/'));
    struct Moment {
        const char *report;
        const char *sql;
        const char *printed;
    };
    const Moment moments[] = {
        { "date", "select date '2026-12-17' as a", "17/12/2026" },
        { "date and time", "select timestamp '2026-12-17 21:05:09' as a", "17/12/2026 21:05:09" },
        { "time", "select time '09:30:00' as a", "09:30:00" },
    };
    // SCOPED_TRACE names the failing moment in each message.
    for (const auto &[report, sql, printed] : moments) {
        SCOPED_TRACE(report);
        output.prints.clear();
        addTemplate(report, sql);
        runner->PrintReportToPrinterWithParam(report, {}, "PDF");
        EXPECT_EQ(output.prints, (QList<QStringList> { { printed } }));
    }
}
