// Stored scripts of sys_app_script run as script forms: the name is bound in the lookup and
// becomes a file name inside the program folder's "zenvir_script", and the form reaches the
// host functions.
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/ScriptHostFakes.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QTableView>
#include <QTimer>

using namespace vintrak;
using namespace vintrak::test;

namespace {

// The Pascal unit stored as script_text. Its FormCreate calls getpickuplist, getserialnumber,
// datarequest, fcds, a TStringList and ShowDebugText, and the first test checks what each call
// leaves behind. Lines[1] is the memo's second line.
const char *const kUnit = R"(unit Stored;
interface
type
  TStoredForm = class(TForm)
    Label1: TLabel;
    Memo1: TMemo;
    DataSource1: TDataSource;
    DBGrid1: TDBGrid;
    procedure FormCreate(Sender: TObject);
  end;
var
  StoredForm: TStoredForm;
implementation
procedure TStoredForm.FormCreate(Sender: TObject);
var Lines: TStringList;
begin
  Label1.Caption := getpickuplist('select name from ward') + ' ' + IntToStr(getserialnumber('stored'));
  Label1.Font.Style := [fsBold];
  datarequest('select ward, name from ward order by ward');
  DataSource1.DataSet := fcds;
  Lines := TStringList.Create;
  try
    Lines.Assign(Memo1.Lines);
    ShowDebugText('created ' + Lines[1]);
  finally
    Lines.Free;
  end;
end;
end.
)";

// The form text stored as script_dfm. Its Thai caption and memo lines must survive being written
// to a file and read back.
const char *const kForm = R"(object StoredForm: TStoredForm
  Caption = 'ทดสอบ'
  ClientHeight = 120
  ClientWidth = 240
  OnCreate = FormCreate
  object Label1: TLabel
    Left = 8
    Top = 8
    Caption = 'none'
  end
  object Memo1: TMemo
    Top = 100
    Lines.Strings = (
      'หนึ่ง'
      'สอง')
  end
  object DataSource1: TDataSource
  end
  object DBGrid1: TDBGrid
    Top = 32
    Width = 240
    Height = 80
    DataSource = DataSource1
  end
end
)";

class StoredScriptTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The bench is built over dm() after the base SetUp, so the script host uses the same data
        // module as the inserts below.
        bench = std::make_unique<ScriptHostBench>(dm());
        // Two ward rows, so the form's grid is expected to show 2 rows.
        db().runScript(QStringLiteral("insert into ward values ('01', 'ward one'), ('02', 'ward two');"));
        QSqlQuery insert(connection());
        // The name and texts go in as bound values, so the quote, slashes and dots in kStoredName
        // never become part of the statement's text.
        insert.prepare(QStringLiteral("insert into sys_app_script (app_script_id, script_name, script_text, "
                                      "script_dfm) values (1, ?, ?, ?)"));
        insert.addBindValue(kStoredName);
        insert.addBindValue(QString::fromUtf8(kUnit));
        insert.addBindValue(QString::fromUtf8(kForm));
        ASSERT_TRUE(insert.exec());
    }
    void TearDown() override
    {
        // The bench is released before the base TearDown, ahead of the data module it was built
        // over.
        bench.reset();
        DataModuleTest::TearDown();
    }

    // Every file below the program folder, relative to it.
    QStringList programFiles() const
    {
        const QString root = bench->programFolder.path();
        QStringList files;
        // Hidden files are included, and paths are relative and sorted, so any file written
        // anywhere below the folder shows up in a fixed order.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // This holds a quote, two slashes, "..", and a space. The first test expects the file name
    // a_b____c_d: each of those six characters becomes one underscore.
    const QString kStoredName = QStringLiteral("a\"b/../c d");
    std::unique_ptr<ScriptHostBench> bench;
};

TEST_F(StoredScriptTest, AStoredScriptRunsAsAFormFromAFileInsideTheScriptFolder)
{
    // The fake pick answer plus ' ' plus serial number 1 gives the caption "ward two 1".
    bench->services.pickAnswer = QStringLiteral("ward two");
    QString title;
    QString caption;
    bool bold = false;
    int gridRows = -1;
    // RunZenvir_ScriptProgram blocks while the form is modal, so this zero timer reads the form
    // from inside its event loop, then closes it to let the run return.
    QTimer::singleShot(0, [&] {
        QWidget *form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr) << "no modal form";
        title = form->windowTitle();
        caption = child<QLabel>(form, "Label1")->text();
        bold = child<QLabel>(form, "Label1")->font().bold();
        // If DBGrid1 holds no QTableView, gridRows stays -1 and the row check fails.
        if (auto *view = child<QWidget>(form, "DBGrid1")->findChild<QTableView *>())
            gridRows = view->model()->rowCount();
        form->close();
    });
    bench->host.RunZenvir_ScriptProgram(kStoredName);

    EXPECT_EQ(title, QString::fromUtf8("ทดสอบ")) << "Thai text of the stored form survives the file";
    EXPECT_EQ(caption, QStringLiteral("ward two 1"));
    EXPECT_EQ(gridRows, 2) << "the form's grid shows fcds";
    EXPECT_EQ(bench->services.pickStatements, QStringList { "select name from ward" });
    EXPECT_TRUE(bold) << "[fsBold] reaches the label's font";
    EXPECT_EQ(bench->screen.debugLines, QStringList { QString::fromUtf8("created สอง") })
        << "the memo's lines reach a string list";
    EXPECT_EQ(programFiles(),
        QStringList({ "program/zenvir_script/a_b____c_d.dfm", "program/zenvir_script/a_b____c_d.pas" }));
}

TEST_F(StoredScriptTest, ANameWithoutARowDoesNothingAndANameIsNeverPartOfTheStatement)
{
    bool shown = false;
    // None of these names has a row. The first would widen a statement built by pasting the name
    // between double quotes; the others resemble the stored name as paths.
    for (const QString &name :
        { QStringLiteral("x\" or \"1\"=\"1"), QStringLiteral("a\"b/../c"), QStringLiteral("../../a\"b") }) {
        // One timer per name closes any form that shows, so a wrongly shown form neither hangs the
        // loop nor goes unnoticed.
        QTimer::singleShot(0, [&] {
            if (QWidget *form = QApplication::activeModalWidget()) {
                shown = true;
                form->close();
            }
        });
        bench->host.RunZenvir_ScriptProgram(name);
        // Lets this name's timer fire before the next name, even when nothing was shown.
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(shown);
    EXPECT_TRUE(programFiles().isEmpty());
    EXPECT_TRUE(bench->screen.debugLines.isEmpty());
}

} // namespace
