/*
 * ReportRunnerTest gives each test a ReportRunner over the test data module and a temporary work
 * folder. The script host, dialogs, questions and output are recorders that log each call and
 * replay preset answers. Tests store templates with addTemplate, print, then compare the recorders
 * and column() results. The whileRunning and duringOutput hooks let a test run code, including
 * nested prints, inside a script or an output. SetUp fixes the session to nurse1, ward and WARD-PC
 * before building the runner, and TearDown drops the runner before the data module.
 */
#pragma once

#include "data/UserQuestions.h"
#include "platform/format/FormatSettings.h"
#include "platform/report/ReportError.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRunner.h"
#include "reports/ScriptRunner.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The runner on the real server with the script host, the dialogs, the questions and the output
// replaced by recorders.
namespace vintrak::test {

// Both run methods record first and call the hook afterwards, so inside the hook programs.size()
// already counts the running program.
struct FakeScripts : ScriptRunner {
    QStringList programs;
    QStringList forms;
    std::function<void()> whileRunning; // what the script does, such as printing another report
    void runProgram(const QString &programText) override
    {
        programs << programText;
        if (whileRunning)
            whileRunning();
    }
    void runScriptForm(const QString &pasPath) override
    {
        forms << pasPath;
        if (whileRunning)
            whileRunning();
    }
};

// Each dialog appends one line, its kind followed by its arguments, to asked, and returns the
// preset answer. Empty lists and empty optionals come back unless a test sets them.
struct FakeDialogs : ReportDialogs {
    QStringList asked; // what each dialog was opened with
    QStringList listAnswer;
    QString pickAnswer;
    std::optional<QString> inputAnswer;
    std::optional<DateRange> dateAnswer;
    std::optional<DateTimeRange> dateTimeAnswer;
    QList<bool> ticks;
    QString patientAnswer;

    QStringList SQLToStringList(const QString &sql) override
    {
        asked << "list " + sql;
        return listAnswer;
    }
    QString PickFromSQLList(const QString &sql) override
    {
        asked << "pick " + sql;
        return pickAnswer;
    }
    std::optional<QString> InputQuery(const QString &caption, const QString &prompt) override
    {
        asked << "input " + caption + "/" + prompt;
        return inputAnswer;
    }
    std::optional<DateRange> GetDateRange(const QDate &first, const QDate &second) override
    {
        asked << "dates " + first.toString(Qt::ISODate) + " " + second.toString(Qt::ISODate);
        return dateAnswer;
    }
    std::optional<DateTimeRange> GetDateTimeRange(const QDate &first, const QDate &second) override
    {
        asked << "datetimes " + first.toString(Qt::ISODate) + " " + second.toString(Qt::ISODate);
        return dateTimeAnswer;
    }
    QList<bool> GetMultipleList(const QStringList &items) override
    {
        asked << "multiple " + items.join('|');
        return ticks;
    }
    QString SelectPatientHN() override
    {
        asked << "patient";
        return patientAnswer;
    }
};

struct ScriptedQuestions : UserQuestions {
    QStringList asked;
    QList<bool> answers; // taken in order; No when they run out
    // Warnings go through confirm, so both kinds share asked and the one queue of answers.
    bool confirmWarning(const QString &text) override { return confirm(text); }
    bool confirm(const QString &text) override
    {
        asked << text;
        // With answers { true }, the first question gets Yes and every later one No.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

// The pages each output received, as the texts of one component.
struct RecordingOutput : ReportOutput {
    QList<QStringList> previews;
    QList<QStringList> prints;
    QStringList printers;
    QStringList statusShown;
    int printFailures = 0; // so many prints fail before one succeeds
    int printCalls = 0;
    std::function<void()> duringOutput; // runs inside each preview and print
    std::optional<bool> previewPrintAnswer; // what the preview's Print was told, when it asked
    bool pressPrintInPreview = false;

    // Collects the text of every Text item, page by page in item order; other item kinds are
    // skipped.
    static QStringList texts(const platform::report::Document &document)
    {
        QStringList out;
        for (const auto &page : document.pages)
            for (const auto &item : page.items)
                if (item.kind == platform::report::DrawItem::Kind::Text)
                    out << item.text;
        return out;
    }

    // The pages are recorded before the hook runs. mayPrint is called, and its answer kept, only
    // when pressPrintInPreview is set.
    void preview(const platform::report::Document &document, const std::function<bool()> &mayPrint) override
    {
        previews << texts(document);
        if (duringOutput)
            duringOutput();
        if (pressPrintInPreview)
            previewPrintAnswer = mayPrint();
    }
    // Every try counts and runs the hook, failing ones included. A failing try throws ReportError
    // and records nothing: with printFailures 5, calls one to five throw and the sixth records.
    void print(const platform::report::Document &document, const QString &printerName) override
    {
        ++printCalls;
        if (duringOutput)
            duringOutput();
        if (printFailures > 0) {
            --printFailures;
            throw platform::report::ReportError("the printer is jammed");
        }
        prints << texts(document);
        printers << printerName;
    }
    int statusesOpen = 0; // one a print, the newest closed first
    void showPrintStatus(const QString &printerName) override
    {
        statusShown << printerName;
        ++statusesOpen;
    }
    // Clamped at zero, so an extra close cannot make the count negative.
    void closePrintStatus() override { statusesOpen = std::max(0, statusesOpen - 1); }
};

// One text per row of field a.
inline const QByteArray kRowsLayout = "object ppReport1: TppReport\n"
                                      "  DataPipelineName = 'DBPipeline'\n"
                                      "  object ppDetailBand1: TppDetailBand\n"
                                      "    mmHeight = 5000\n"
                                      "    object ppDBText1: TppDBText\n"
                                      "      UserName = 'DBText1'\n"
                                      "      DataField = 'a'\n"
                                      "      mmLeft = 0\n"
                                      "      mmTop = 0\n"
                                      "      mmWidth = 40000\n"
                                      "      mmHeight = 5000\n"
                                      "    end\n"
                                      "  end\n"
                                      "end\n";

class ReportRunnerTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The runner is given this folder's path with a trailing '/', so the folder must exist.
        ASSERT_TRUE(work.isValid());
        // The variant tests match these names, as in Lab==nurse1 and Lab--WARD-PC.
        session.loginName = QStringLiteral("nurse1");
        session.groupName = QStringLiteral("ward");
        session.computerName = QStringLiteral("WARD-PC");
        runner = std::make_unique<ReportRunner>(dm(), scripts, dialogs, questions, output,
            platform::format::FormatSettings::thaiWorkstation(), work.path() + QLatin1Char('/'));
    }
    void TearDown() override
    {
        // The runner was built on dm(), so it is destroyed before the data module is torn down.
        runner.reset();
        DataModuleTest::TearDown();
    }

    // "replace into" overwrites a row of the same name, so a test can store a name again with new
    // text. A default (null) script or form is stored as NULL, while an explicit "" is stored as
    // an empty string. The bound values follow the column list, with the layout going to template.
    void addTemplate(const QString &name, const QString &sqltext, const QString &sqlparam = {},
        const QString &script = {}, const QString &scriptDfm = {}, const QByteArray &layout = kRowsLayout)
    {
        QSqlQuery query(connection());
        query.prepare("replace into reporttemplate (name, template, sqltext, script, script_dfm, sqlparam) "
                      "values (?, ?, ?, ?, ?, ?)");
        for (const QVariant &value :
            QVariantList { name, layout, sqltext, script.isNull() ? QVariant() : script,
                scriptDfm.isNull() ? QVariant() : scriptDfm, sqlparam })
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // Returns the first column of every row as text. A failing query marks the test failed and
    // returns an empty list.
    QStringList column(const QString &sql)
    {
        QSqlQuery query(connection());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    // Removed with the fixture, so the work files never outlive a test.
    QTemporaryDir work;
    FakeScripts scripts;
    FakeDialogs dialogs;
    ScriptedQuestions questions;
    RecordingOutput output;
    std::unique_ptr<ReportRunner> runner;
};

} // namespace vintrak::test
