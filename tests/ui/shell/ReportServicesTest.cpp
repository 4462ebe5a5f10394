// The report runner and the script host as the main window joins them: a template's script
// runs in the host, prints another report through the runner and opens lookup's dialogs.
#include "shell/ReportServices.h"

#include "data/UserQuestions.h"
#include "lookup/MultipleListQueryForm.h"
#include "lookup/PickupDialog.h"
#include "platform/os/FakeScheduler.h"
#include "platform/os/KeyboardLayouts.h"
#include "reports/ReportRunner.h"
#include "scripting/DebugForm.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptWindows.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

using namespace vintrak;
using namespace vintrak::test;

namespace {

// Records every question and answers no; confirmWarning goes through confirm, so both kinds are
// recorded, and an empty list shows that no script asked anything.
struct NoQuestions : UserQuestions {
    QStringList asked;
    bool confirmWarning(const QString &text) override { return confirm(text); }
    bool confirm(const QString &text) override
    {
        asked << text;
        return false;
    }
};

// The minimal layout stored as each template, so the runner has a report to load.
const QByteArray kEmptyLayout = "object ppReport1: TppReport\nend\n";

class ReportServicesTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The temporary folder must exist because its path is passed twice to the services.
        ASSERT_TRUE(work.isValid());
        services = std::make_unique<ReportServices>(LookupServices { dm(), scheduler, layouts }, questions,
            &mainWindow, work.path(), work.path() + QLatin1Char('/'));
    }
    void TearDown() override
    {
        // The services are destroyed before the data module fixture is torn down.
        services.reset();
        DataModuleTest::TearDown();
    }

    // Stores a template with the empty layout and the query "select 1 as a"; a null scriptDfm
    // becomes SQL NULL, so the template has no script form.
    void addTemplate(const QString &name, const QString &script, const QString &scriptDfm = {})
    {
        QSqlQuery query(connection());
        query.prepare("insert into reporttemplate (name, template, sqltext, script, script_dfm, sqlparam) "
                      "values (?, ?, 'select 1 as a', ?, ?, '')");
        query.addBindValue(name);
        query.addBindValue(kEmptyLayout);
        query.addBindValue(script);
        query.addBindValue(scriptDfm.isNull() ? QVariant() : scriptDfm);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    // The lines the templates' scripts wrote with ShowDebugText.
    QStringList debugLines()
    {
        // The reference dynamic_cast throws if the script screen is not a ScriptWindows; with no
        // debug form yet, no script has written a line.
        auto &windows = dynamic_cast<ScriptWindows &>(services->scripts().screen());
        if (!windows.debugForm())
            return {};
        return windows.debugForm()->DebugMemo()->toPlainText().split(QLatin1Char('\n'));
    }

    QTemporaryDir work;
    QWidget mainWindow;
    platform::os::FakeScheduler scheduler { clock };
    platform::os::SystemKeyboardLayouts layouts;
    NoQuestions questions;
    std::unique_ptr<ReportServices> services;
};

TEST_F(ReportServicesTest, ATemplateScriptPrintsAnotherReportWhoseScriptRunsInTheHostToo)
{
    addTemplate("outer",
        "procedure main;\nbegin\n"
        "  ShowDebugText('outer ' + report_value(1));\n"
        "  PrintReportToPrinterWithParam('inner', 'B', '', '', '', '', '', '', '', '', '', 'QUEUE');\n"
        "  ShowDebugText('outer again ' + report_value(1));\n"
        "end;\nbegin\n  main;\nend.");
    addTemplate("inner",
        "procedure main;\nbegin\n  ShowDebugText('inner ' + report_value(1));\nend;\n"
        "begin\n  main;\nend.");

    // Ten parameters, the first "A": the expected lines show that report_value(1) gives each
    // report its own first parameter and that the outer value survives the inner run.
    services->runner().PrintReportToPrinterWithParam(
        "outer", { "A", "", "", "", "", "", "", "", "", "" }, QStringLiteral("QUEUE"));

    EXPECT_EQ(debugLines(), (QStringList { "outer A", "inner B", "outer again A" }));
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join('\n').toStdString();
}

TEST_F(ReportServicesTest, ScriptDialogsAreLookupsDialogsOverTheServer)
{
    addTemplate("pick",
        "procedure main;\nbegin\n"
        "  ShowDebugText('picked ' + getpickuplist('select a from (select ''x'' as a union all "
        "select ''y'') t order by a'));\n"
        "end;\nbegin\n  main;\nend.");
    // Selects index 1 of the pickup list; the query's ordering puts 'y' second, hence "picked y".
    whileModal<TPickupDialog>([](TPickupDialog &dialog) {
        child<QComboBox>(&dialog, "dxPickEdit1")->setCurrentIndex(1);
        child<QPushButton>(&dialog, "okButton")->click();
    });

    services->runner().PrintReportToPrinterWithParam(
        "pick", { "", "", "", "", "", "", "", "", "", "" }, QStringLiteral("QUEUE"));

    EXPECT_EQ(debugLines(), QStringList { "picked y" });
}

TEST_F(ReportServicesTest, ATemplatesScriptFormKeepsItsThaiTextAndReachesItsControlsLines)
{
    // The form script copies Memo1's lines, sets Label1 bold, and writes the line count, the
    // second line and the first parameter only if the bold test succeeds.
    addTemplate("form",
        "unit ReportForm;\ninterface\ntype\n  TReportForm = class(TForm)\n    Memo1: TMemo;\n"
        "    Label1: TLabel;\n    procedure FormCreate(Sender: TObject);\n  end;\n"
        "var\n  ReportForm: TReportForm;\nimplementation\n"
        "procedure TReportForm.FormCreate(Sender: TObject);\nvar L: TStringList;\nbegin\n"
        "  L := TStringList.Create;\n  try\n    L.Assign(Memo1.Lines);\n"
        "    Label1.Font.Style := [fsBold];\n"
        "    if fsBold in Label1.Font.Style then\n"
        "      ShowDebugText(IntToStr(L.Count) + ' ' + L[1] + ' ' + report_value(1));\n"
        "  finally\n    L.Free;\n  end;\nend;\nend.",
        QString::fromUtf8("object ReportForm: TReportForm\n  Caption = 'พิมพ์ใบนัด'\n"
                          "  OnCreate = FormCreate\n  object Memo1: TMemo\n"
                          "    Lines.Strings = (\n      'หนึ่ง'\n      'สอง')\n  end\n"
                          "  object Label1: TLabel\n  end\nend\n"));
    QString title;
    // The zero-delay timer fires once the event loop runs, while the script form is modal; it
    // reads the title and closes the form so the print call returns.
    QTimer::singleShot(0, [&] {
        QWidget *form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr) << "no script form";
        title = form->windowTitle();
        form->close();
    });

    services->runner().PrintReportToPrinterWithParam(
        "form", { "A", "", "", "", "", "", "", "", "", "" }, QStringLiteral("QUEUE"));

    EXPECT_EQ(title, QString::fromUtf8("พิมพ์ใบนัด"));
    // "2 สอง A": two memo lines, L[1] is the second line because indexing starts at 0, and "A" is
    // the first parameter.
    EXPECT_EQ(debugLines(), QStringList { QString::fromUtf8("2 สอง A") });
}

} // namespace
