// Script forms as a user meets them: the unit's handlers run on the form's events, scripts
// reach the components by name, the form closes with a modal result, and an error in a
// handler is shown while the form stays open.
#include "platform/forms/FormRunner.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/forms/DataGrid.h"
#include "platform/forms/FormError.h"
#include "vintrak_test/FixedClock.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::forms;
using pascal::Arguments;
using pascal::Engine;
using pascal::Value;
using vintrak::test::child;

namespace {

// Builds the path of a named file under the forms folder of the fixtures directory, which
// VINTRAK_FIXTURES supplies at build time.
QString fixture(const char *name)
{
    return QStringLiteral(VINTRAK_FIXTURES "/forms/") + QLatin1String(name);
}

// Each test gets a fresh fixture, so notes, errors and testData start empty and never carry over
// from one test to the next.
class FormRunnerTest : public ::testing::Test {
protected:
    // The host function Note(text), which the scripts use to report what they did.
    FormRunner::HostSetup noting()
    {
        // The setup captures this, so it must not outlive the fixture. Each Note call from a
        // script appends its text to notes in call order, and the tests compare that order.
        return [this](Engine &engine) {
            engine.registerFunction(
                QStringLiteral("procedure Note(const Text: string);"), [this](Arguments &args) {
                    notes.append(args.text(0));
                    // Note is a procedure, so an empty Value is returned.
                    return Value();
                });
        };
    }

    // Note, and TestData: the script's object of a dataset of the test.
    FormRunner::HostSetup notingWithData(dataset::ClientDataset &data)
    {
        // The host object points at the caller's dataset, which must stay alive while the form
        // runs. testData is kept in the fixture so every TestData call returns the same Value,
        // which lets a script test DataSource1.DataSet = TestData.
        testData = Value::object(new pascal::HostObject(*datasetClass, &data));
        // noting() is captured by value, so the combined setup registers Note first and then
        // TestData on the same engine.
        return [this, noting = noting()](Engine &engine) {
            noting(engine);
            engine.registerFunction(
                QStringLiteral("function TestData: TObject;"), [this](Arguments &) { return testData; });
        };
    }

    // Opens the dataset with one WideString field of size 20 per name and one row per inner list,
    // with every value a string. For example, fields {"hn"} and rows {{"000000001"},{"000000002"}}
    // give a two-row dataset.
    static void openTexts(dataset::ClientDataset &data, std::initializer_list<const char *> fields,
        std::initializer_list<std::initializer_list<const char *>> rows)
    {
        dataset::DataPacket packet;
        for (const char *name : fields) {
            dataset::FieldDef field;
            field.name = QLatin1String(name);
            field.kind = dataset::FieldKind::WideString;
            field.size = 20;
            packet.fields.push_back(field);
        }
        for (const auto &row : rows) {
            QVariantList values;
            for (const char *value : row)
                values.append(QString::fromUtf8(value));
            packet.rows.push_back(values);
        }
        data.open(packet);
    }

    // Acts on the modal form once its loop runs; a form the action leaves open is closed
    // after a while, so that a failing test ends.
    static void whileModal(std::function<void(ScriptForm &)> act)
    {
        // A zero-delay single shot fires only once an event loop runs, so the action happens
        // inside the modal loop of exec, after the form is shown, and not when it is queued.
        QTimer::singleShot(0, [act] {
            auto *form = qobject_cast<ScriptForm *>(QApplication::activeModalWidget());
            // ASSERT_NE here returns only from this lambda, so without a modal form the action
            // stops and the test fails on its own expectations instead.
            ASSERT_NE(form, nullptr) << "no modal form";
            act(*form);
            // The timer is parented to the form, so it is dropped if the form goes away first.
            // Otherwise it ends, with modal result 0, a loop the action left running.
            QTimer::singleShot(3000, form, [form] { form->done(0); });
        });
    }

    // Error messages the recorder collects; tests check that there are none, or exactly one.
    QStringList errors;
    vintrak::test::ErrorRecorder errorRecorder { errors };
    QStringList notes;
    // One script class for the dataset wrapper, shared by every host object this fixture creates.
    std::shared_ptr<pascal::ObjectClass> datasetClass
        = std::make_shared<pascal::ObjectClass>(QStringLiteral("TClientDataSet"));
    Value testData;
};

TEST_F(FormRunnerTest, RunsTheFormFileUntilItsButtonClosesIt)
{
    QString titleShown;
    QString greeting;
    QString editText;
    QString labelAfterClick;
    // The values are read inside the modal loop because the form is shown only there. The label is
    // read again after the click to see what the OK handler wrote.
    whileModal([&](ScriptForm &form) {
        titleShown = form.windowTitle();
        greeting = child<QLabel>(&form, "Label1")->text();
        editText = child<QLineEdit>(&form, "Edit1")->text();
        child<QPushButton>(&form, "OkButton")->click();
        labelAfterClick = child<QLabel>(&form, "Label1")->text();
    });
    // runFormFile takes only the unit path; the form file is looked for beside it, as the
    // Lonely.dfm case below shows.
    const FormRunResult result
        = FormRunner::runFormFile(vintrak::test::fixedClock(), fixture("Greeting.pas"), noting());

    EXPECT_EQ(result.modalResult, 1);
    EXPECT_EQ(titleShown, QString::fromUtf8("ทดสอบ"));
    EXPECT_EQ(greeting, QString::fromUtf8("สวัสดี"));
    EXPECT_EQ(editText, QStringLiteral("ready")) << "OnCreate ran before the form showed";
    EXPECT_EQ(labelAfterClick, QString::fromUtf8("ยืนยันแล้ว"));
    // The notes give the event order: OnCreate, then OnShow with the title, then OnClose with
    // modal result 1.
    EXPECT_EQ(
        notes, QStringList({ QStringLiteral("create True"), QString::fromUtf8("show ทดสอบ"), "close 1" }));
    // A component of an unknown class does not stop the run; it is reported in result.skipped by
    // class and name.
    ASSERT_EQ(result.skipped.size(), 1u) << "the unknown class is listed, not fatal";
    EXPECT_EQ(result.skipped[0].className, QStringLiteral("TProgressMeter"));
    EXPECT_EQ(result.skipped[0].name, QStringLiteral("Gauge1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FormRunnerTest, AnErrorInAHandlerIsShownAndTheFormStaysOpen)
{
    // Loading apart from exec lets the test keep the runner and check the value exec returns.
    FormRunner runner { vintrak::test::fixedClock() };
    runner.loadFiles(fixture("Greeting.pas"), noting());
    bool openAfterError = false;
    whileModal([&](ScriptForm &form) {
        child<QPushButton>(&form, "FailButton")->click();
        // Lets the error report reach the recorder before visibility is read.
        QCoreApplication::processEvents();
        openAfterError = form.isVisible();
        child<QPushButton>(&form, "OkButton")->click();
    });
    EXPECT_EQ(runner.exec(), 1);
    EXPECT_TRUE(openAfterError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("not a number"))) << errors[0].toStdString();
    // The message begins with the script position of the failing statement.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("line 54, column"))) << errors[0].toStdString();
}

// The close handler notes the modal result and refuses to close, through caNone, while AllowClose
// is unchecked.
constexpr char kCloseUnit[] = R"(unit CloseTest;
interface
type
  TCloseForm = class(TForm)
    procedure FormClose(Sender: TObject; var Action: TCloseAction);
  end;
implementation
procedure TCloseForm.FormClose(Sender: TObject; var Action: TCloseAction);
begin
  Note('close ' + IntToStr(ModalResult));
  if not AllowClose.Checked then
    Action := caNone;
end;
end.
)";

// CancelButton has Cancel = True, so Escape presses it, and its ModalResult of 2 starts the close.
constexpr char kCloseForm[] = R"(object CloseForm: TCloseForm
  OnClose = FormClose
  object AllowClose: TCheckBox
    Caption = 'Allow'
  end
  object CancelButton: TButton
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
  end
end
)";

TEST_F(FormRunnerTest, TheCloseHandlerCanKeepTheFormOpen)
{
    FormRunner runner { vintrak::test::fixedClock() };
    runner.load(QString::fromLatin1(kCloseUnit), kCloseForm, noting());
    bool openAfterRefusal = false;
    whileModal([&](ScriptForm &form) {
        QTest::keyClick(&form, Qt::Key_Escape); // clicks the Cancel button
        QCoreApplication::processEvents();
        openAfterRefusal = form.isVisible();
        child<QCheckBox>(&form, "AllowClose")->setChecked(true);
        form.close(); // as the title bar's close button
    });
    // The second close comes from close(), not a button, yet exec still returns 2 and notes "close
    // 2" again: the modal result set by the refused Cancel stays on the form.
    EXPECT_EQ(runner.exec(), 2);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(notes, QStringList({ "close 2", "close 2" }));
}

constexpr char kComponentsUnit[] = R"(unit Components;
interface
type
  TPartsForm = class(TForm)
    ComboBox1: TComboBox;
    procedure FormCreate(Sender: TObject);
    procedure CheckBox1Click(Sender: TObject);
    procedure Edit1Change(Sender: TObject);
    procedure Edit1KeyPress(Sender: TObject; var Key: Char);
    procedure Noted(Sender: TObject);
  end;
implementation
procedure TPartsForm.FormCreate(Sender: TObject);
var
  List: TStringList;
begin
  ComboBox1.Items.Add('c');
  ComboBox1.ItemIndex := ComboBox1.Items.IndexOf('c');
  Memo1.Lines.Text := 'one'#13#10'two';
  Memo1.Lines.Add('three');
  Note('lines ' + IntToStr(Memo1.Lines.Count) + ' ' + Memo1.Lines[1]);
  ListBox1.Items.Assign(ComboBox1.Items);
  Note('list ' + ListBox1.Items.CommaText);
  CheckBox1.Checked := True;
  Button1.Enabled := False;
  Label1.Font.Style := [fsBold];
  Label1.Font.Style := Label1.Font.Style + [fsItalic];
  if Label1.Font.Style = [fsBold, fsItalic] then
    Note('bold');
  Label1.Caption := 'Total: ' + IntToStr(ComboBox1.Items.Count);
  StringGrid1.Cells[2, 1] := 'cell';
  DateTimePicker1.Date := EncodeDate(2024, 2, 29);
  PageControl1.ActivePage := TabSheet2;
  Note('page ' + PageControl1.ActivePage.Name);
  Panel1.Align := alBottom;
  DataSource1.DataSet := TestData;
  Note('data ' + BoolToStr(DataSource1.DataSet = TestData, True));
  List := TStringList.Create;
  List.Assign(Memo1.Lines);
  List.AddStrings(ComboBox1.Items);
  Note('copied ' + List.CommaText);
  List.Delete(0);
  Memo1.Lines := List;
  List.Free;
  ComboBox1.Items.AddObject('d', CheckBox1);
  Note('object ' + TComponent(ComboBox1.Items.Objects[3]).Name + ' ' + BoolToStr(Memo1.Lines.Objects[0] = nil, True));
end;
procedure TPartsForm.CheckBox1Click(Sender: TObject);
begin
  if Sender = CheckBox1 then
    Note('clicked ' + BoolToStr(TCheckBox(Sender).Checked, True));
end;
procedure TPartsForm.Edit1Change(Sender: TObject);
begin
  Note('changed ' + Edit1.Text);
end;
procedure TPartsForm.Noted(Sender: TObject);
begin
  Note(TComponent(Sender).Name);
end;
procedure TPartsForm.Edit1KeyPress(Sender: TObject; var Key: Char);
begin
  if (Key >= '0') and (Key <= '9') then
    Key := #0
  else
    Key := UpCase(Key);
end;
end.
)";

// The panel has height 50 in a client area 500 wide and 400 high; the other components have no
// positions.
constexpr char kComponentsForm[] = R"(object PartsForm: TPartsForm
  ClientHeight = 400
  ClientWidth = 500
  OnCreate = FormCreate
  object Label1: TLabel
    Caption = 'Label1'
    OnDblClick = Noted
  end
  object Edit1: TEdit
    OnChange = Edit1Change
    OnKeyPress = Edit1KeyPress
  end
  object Memo1: TMemo
    OnEnter = Noted
    OnExit = Noted
  end
  object ComboBox1: TComboBox
    Style = csDropDownList
    Items.Strings = (
      'a'
      'b')
  end
  object ListBox1: TListBox
  end
  object CheckBox1: TCheckBox
    OnClick = CheckBox1Click
  end
  object Button1: TButton
  end
  object StringGrid1: TStringGrid
  end
  object DateTimePicker1: TDateTimePicker
  end
  object PageControl1: TPageControl
    object TabSheet1: TTabSheet
    end
    object TabSheet2: TTabSheet
    end
  end
  object Panel1: TPanel
    Height = 50
  end
  object DataSource1: TDataSource
  end
  object DBGrid1: TDBGrid
    DataSource = DataSource1
  end
end
)";

TEST_F(FormRunnerTest, ScriptsReachTheComponentsByName)
{
    // Two rows, which DBGrid1 must show once FormCreate links DataSource1 to TestData.
    dataset::ClientDataset patients;
    openTexts(patients, { "hn" }, { { "000000001" }, { "000000002" } });
    FormRunner runner { vintrak::test::fixedClock() };
    runner.load(QString::fromLatin1(kComponentsUnit), kComponentsForm, notingWithData(patients));
    // load has already run FormCreate, so the form's state can be checked without exec.
    ScriptForm &form = *runner.form();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // "clicked True" comes between "list" and "bold" because setting CheckBox1.Checked in
    // FormCreate fires its OnClick. The copied list is Memo1's three lines followed by the combo's
    // a, b, c.
    EXPECT_EQ(notes,
        QStringList({ "lines 3 two", "list a,b,c", "clicked True", "bold", "page TabSheet2", "data True",
            "copied one,two,three,a,b,c", "object CheckBox1 True" }));
    EXPECT_EQ(child<QComboBox>(&form, "ComboBox1")->currentText(), QStringLiteral("c"));
    // After Delete(0) the copy holds two, three, a, b, c, and assigning it replaces Memo1's lines.
    EXPECT_EQ(child<QPlainTextEdit>(&form, "Memo1")->toPlainText(), QStringLiteral("two\nthree\na\nb\nc"));
    // Four items: a and b from the stream, c from FormCreate, and d added with CheckBox1 as its
    // object, which is why Objects[3] names CheckBox1.
    EXPECT_EQ(child<QComboBox>(&form, "ComboBox1")->count(), 4);
    // ListBox1 was assigned before d was added, so it holds three items.
    EXPECT_EQ(child<QListWidget>(&form, "ListBox1")->count(), 3);
    EXPECT_FALSE(child<QPushButton>(&form, "Button1")->isEnabled());
    EXPECT_TRUE(child<QLabel>(&form, "Label1")->font().italic());
    EXPECT_TRUE(child<QLabel>(&form, "Label1")->font().bold());
    // The count was taken before d was added, so the caption says 3.
    EXPECT_EQ(child<QLabel>(&form, "Label1")->text(), QStringLiteral("Total: 3"));
    // Cells takes column then row, so Cells[2, 1] is item(1, 2) of the table widget, which takes
    // row then column.
    EXPECT_EQ(child<QTableWidget>(&form, "StringGrid1")->item(1, 2)->text(), QStringLiteral("cell"));
    EXPECT_EQ(child<QDateTimeEdit>(&form, "DateTimePicker1")->date(), QDate(2024, 2, 29));
    // TabSheet2 is the second page, index 1.
    EXPECT_EQ(child<QTabWidget>(&form, "PageControl1")->currentIndex(), 1);
    // With alBottom the panel keeps its height of 50 and spans the client width: its top is 400 -
    // 50 = 350 and its width is 500.
    EXPECT_EQ(child<QWidget>(&form, "Panel1")->geometry(), QRect(0, 350, 500, 50));
    const datawidgets::DatasetGridView *grid = child<DataGrid>(&form, "DBGrid1")->gridView();
    ASSERT_NE(grid, nullptr) << "the grid follows its data source";
    EXPECT_EQ(grid->tableView()->model()->rowCount(), 2);

    // Typed keys reach OnKeyPress first: digits are dropped, letters made capitals.
    notes.clear();
    // 'a' becomes 'A'. '1' is set to #0 and dropped, so the text does not change and no OnChange
    // note is written. 'b' becomes 'B'.
    QTest::keyClicks(child<QLineEdit>(&form, "Edit1"), QStringLiteral("a1b"));
    EXPECT_EQ(child<QLineEdit>(&form, "Edit1")->text(), QStringLiteral("AB"));
    EXPECT_EQ(notes, QStringList({ "changed A", "changed AB" }));

    notes.clear();
    QPlainTextEdit *memo = child<QPlainTextEdit>(&form, "Memo1");
    // Sending the focus events straight to Memo1 fires OnEnter and OnExit without moving real
    // focus.
    QFocusEvent focusIn(QEvent::FocusIn);
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(memo, &focusIn);
    QCoreApplication::sendEvent(memo, &focusOut);
    QTest::mouseDClick(child<QLabel>(&form, "Label1"), Qt::LeftButton);
    EXPECT_EQ(notes, QStringList({ "Memo1", "Memo1", "Label1" })) << "OnEnter, OnExit, OnDblClick";
}

TEST_F(FormRunnerTest, TimersTickOnlyWhileTheFormRuns)
{
    constexpr char unit[] = R"(unit Ticking;
interface
type
  TTickForm = class(TForm)
    procedure FormCreate(Sender: TObject);
    procedure Timer1Timer(Sender: TObject);
  end;
implementation
procedure TTickForm.FormCreate(Sender: TObject);
begin
  Timer1.Interval := 20;
  Timer1.Enabled := True;
end;
procedure TTickForm.Timer1Timer(Sender: TObject);
begin
  Note('tick');
  Timer1.Enabled := False;
  ModalResult := mrYes;
end;
end.
)";
    // Timer1 starts disabled in the stream; FormCreate enables it at a 20 ms interval while load
    // runs.
    constexpr char stream[] = R"(object TickForm: TTickForm
  OnCreate = FormCreate
  object Timer1: TTimer
    Enabled = False
    OnTimer = Timer1Timer
  end
end
)";
    FormRunner runner { vintrak::test::fixedClock() };
    runner.load(QString::fromLatin1(unit), stream, noting());
    // Three intervals pass after load alone, and no tick may happen, so the timer must wait for
    // exec.
    QTest::qWait(60);
    EXPECT_TRUE(notes.isEmpty()) << "no tick before the form runs";
    // The one tick disables the timer, so it notes only once, and sets ModalResult to mrYes, which
    // ends exec with 6.
    EXPECT_EQ(runner.exec(), 6);
    EXPECT_EQ(notes, QStringList({ "tick" }));
}

TEST_F(FormRunnerTest, FormsThatCannotRunEndWithAReadableError)
{
    constexpr char unit[] = "unit U;\ninterface\ntype\n  TForm1 = class(TForm)\n"
                            "    procedure Known(Sender: TObject);\n  end;\nimplementation\n"
                            "procedure TForm1.Known(Sender: TObject);\nbegin\nend;\nend.\n";
    struct Case {
        const char *name;
        const char *unit;
        const char *stream;
        const char *message; // empty: a compile error
    };
    // Every case must fail to load: a stream naming an absent handler, a stream with an
    // unterminated string, a stream whose class the unit lacks, and a unit that does not compile.
    const Case cases[] = {
        { "missing method", unit,
            "object Form1: TForm1\n  object B: TButton\n    OnClick = Unknown\n  end\nend\n",
            "B.OnClick names the method Unknown, which TForm1 does not have" },
        { "unreadable stream", unit, "object Form1: TForm1\n  Caption = 'open\nend\n",
            "The form cannot be read: " },
        { "no such class", unit, "object Form2: TForm2\nend\n", "" },
        { "unit does not compile", "unit U;\ninterface\nimplementation\nbegin x := ;\nend.\n",
            "object Form1: TForm1\nend\n", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormRunner runner { vintrak::test::fixedClock() };
        try {
            runner.load(QString::fromLatin1(c.unit), c.stream);
            ADD_FAILURE() << "loaded";
        } catch (const FormError &e) {
            // *c.message is false for an empty message, so a FormError in a case that expects a
            // compile error fails here. startsWith matches only the fixed start of messages that
            // go on with details.
            EXPECT_TRUE(*c.message && e.message().startsWith(QLatin1String(c.message))) << e.what();
        } catch (const pascal::ScriptError &e) {
            // Compile errors arrive as ScriptError, which only the cases with an empty message
            // expect.
            EXPECT_FALSE(*c.message) << e.what();
        }
    }

    // The unit is written to the build directory with no Lonely.dfm beside it, so runFormFile has
    // no form to read.
    const QString unitOnly = QDir(QStringLiteral(VINTRAK_BINARY_DIR)).filePath(QStringLiteral("Lonely.pas"));
    QFile file(unitOnly);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(unit);
    file.close();
    try {
        FormRunner::runFormFile(vintrak::test::fixedClock(), unitOnly);
        ADD_FAILURE() << "ran without a form file";
    } catch (const FormError &e) {
        // The error names the form file it looked for.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Lonely.dfm"))) << e.what();
    }
}

// FormKeyDown writes to Edit1 on F2 and sets Key to 0 for F2 and Delete. FormKeyPress sets Return
// to #0 and turns x into y.
constexpr char kKeysUnit[] = R"(unit Keys;
interface
type
  TKeyForm = class(TForm)
    procedure FormKeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);
    procedure FormKeyPress(Sender: TObject; var Key: Char);
    procedure FormKeyUp(Sender: TObject; var Key: Word; Shift: TShiftState);
    procedure Edit1KeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);
    procedure Edit1KeyPress(Sender: TObject; var Key: Char);
    procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
  end;
implementation
procedure TKeyForm.FormKeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);
begin
  Note('form down ' + IntToStr(Key) + ' ' + BoolToStr(ssCtrl in Shift, True));
  if Key = VK_F2 then
  begin
    Edit1.Text := 'F2';
    Key := 0;
  end;
  if Key = VK_DELETE then
    Key := 0;
end;
procedure TKeyForm.FormKeyPress(Sender: TObject; var Key: Char);
begin
  if Key = #13 then
    Key := #0
  else if Key = 'x' then
    Key := 'y';
end;
procedure TKeyForm.FormKeyUp(Sender: TObject; var Key: Word; Shift: TShiftState);
begin
  Note('form up ' + IntToStr(Key));
end;
procedure TKeyForm.Edit1KeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);
begin
  Note('edit down ' + IntToStr(Key));
end;
procedure TKeyForm.Edit1KeyPress(Sender: TObject; var Key: Char);
begin
  Note('edit press ' + Key);
end;
procedure TKeyForm.FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  CanClose := CheckBox1.Checked;
  Note('may close ' + BoolToStr(CanClose, True));
end;
end.
)";

// KeyPreview = True runs the form's key handlers before Edit1's. Button1 closes with modal result
// 1, subject to OnCloseQuery.
constexpr char kKeysForm[] = R"(object KeyForm: TKeyForm
  BorderStyle = bsDialog
  ClientHeight = 120
  ClientWidth = 300
  KeyPreview = True
  OnCloseQuery = FormCloseQuery
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnKeyUp = FormKeyUp
  object Edit1: TEdit
    Text = 'ab'
    OnKeyDown = Edit1KeyDown
    OnKeyPress = Edit1KeyPress
  end
  object CheckBox1: TCheckBox
  end
  object Button1: TButton
    ModalResult = 1
  end
end
)";

TEST_F(FormRunnerTest, AFormWithKeyPreviewSeesTheKeysFirstAndMayRefuseToClose)
{
    FormRunner runner { vintrak::test::fixedClock() };
    runner.load(QString::fromLatin1(kKeysUnit), kKeysForm, noting());
    QString typed;
    QString afterF2;
    QString afterDelete;
    QStringList keyNotes;
    bool openAfterRefusal = false;
    QSize fixedSize;
    whileModal([&](ScriptForm &form) {
        // Read inside the loop, once the form is shown with its bsDialog size.
        fixedSize = form.maximumSize();
        auto *edit = child<QLineEdit>(&form, "Edit1");
        edit->setFocus();
        // The cursor sits at the end of "ab", so the typed y is appended.
        edit->setCursorPosition(2);
        QTest::keyClick(edit, Qt::Key_X); // the form makes it a y
        // Ctrl+C inserts nothing, so the text stays "aby". It checks that Shift reaches OnKeyDown,
        // and that the Control key is noted as a key of its own.
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        typed = edit->text();
        keyNotes = notes;
        notes.clear();
        QTest::keyClick(edit, Qt::Key_F2); // the form's shortcut; the edit never sees it
        afterF2 = edit->text();
        edit->setCursorPosition(0);
        QTest::keyClick(edit, Qt::Key_Delete); // stopped in the form's OnKeyDown
        afterDelete = edit->text();
        QTest::keyClick(edit, Qt::Key_Return); // #0 in the form's OnKeyPress
        // With key preview off, Z reaches only Edit1's handlers.
        form.setKeyPreview(false);
        QTest::keyClick(edit, Qt::Key_Z);
        // The first close is refused because CheckBox1 is unchecked; processEvents lets it settle
        // before visibility is read.
        child<QPushButton>(&form, "Button1")->click();
        QCoreApplication::processEvents();
        openAfterRefusal = form.isVisible();
        child<QCheckBox>(&form, "CheckBox1")->setChecked(true);
        child<QPushButton>(&form, "Button1")->click();
    });
    EXPECT_EQ(runner.exec(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(typed, QStringLiteral("aby"));
    // The codes are Windows virtual-key codes: 88 for X, 17 for Control, 67 for C. The edit's
    // press sees 'y' because the form's OnKeyPress changed it first, and the C press carries a
    // lower-case c although Control is held.
    EXPECT_EQ(keyNotes,
        QStringList({ "form down 88 False", "edit down 88", "edit press y", "form up 88", "form down 17 True",
            "edit down 17", "form down 67 True", "edit down 67", "edit press c", "form up 67",
            "form up 17" }));
    EXPECT_EQ(afterF2, QStringLiteral("F2"));
    EXPECT_EQ(afterDelete, QStringLiteral("F2")) << "Key := 0 keeps the key from the edit";
    EXPECT_TRUE(openAfterRefusal) << "OnCloseQuery refused";
    // F2 (113) and Delete (46) stop in the form's OnKeyDown, so Edit1 gets no key down for them,
    // though the form still gets the key up. Return (13) reaches Edit1's OnKeyDown, but the form
    // sets its press to #0, so no edit press follows. Z (90) comes after preview was turned off.
    EXPECT_EQ(notes,
        QStringList({ "form down 113 False", "form up 113", "form down 46 False", "form up 46",
            "form down 13 False", "edit down 13", "form up 13", "edit down 90", "edit press z",
            "may close False", "may close True" }));
    EXPECT_EQ(fixedSize, QSize(300, 120)) << "bsDialog keeps its size";
}

// FormCreate turns on editing and puts 'old' in column 1, row 2. OnSelectCell refuses any cell in
// column 3, and every handler notes its arguments.
constexpr char kGridsUnit[] = R"(unit Grids;
interface
type
  TGridForm = class(TForm)
    procedure FormCreate(Sender: TObject);
    procedure StringGrid1SelectCell(Sender: TObject; ACol, ARow: Integer; var CanSelect: Boolean);
    procedure StringGrid1SetEditText(Sender: TObject; ACol, ARow: Integer; const Value: string);
    procedure DBGrid1CellClick(Column: TColumn);
    procedure DBGrid1TitleClick(Column: TColumn);
    procedure DBGrid1ColEnter(Sender: TObject);
  end;
implementation
procedure TGridForm.FormCreate(Sender: TObject);
begin
  StringGrid1.Options := StringGrid1.Options + [goEditing];
  StringGrid1.Cells[1, 2] := 'old';
  DataSource1.DataSet := TestData;
end;
procedure TGridForm.StringGrid1SelectCell(Sender: TObject; ACol, ARow: Integer; var CanSelect: Boolean);
begin
  CanSelect := ACol <> 3;
  Note('select ' + IntToStr(ACol) + ' ' + IntToStr(ARow) + ' ' + BoolToStr(CanSelect, True));
end;
procedure TGridForm.StringGrid1SetEditText(Sender: TObject; ACol, ARow: Integer; const Value: string);
begin
  Note('edited ' + IntToStr(ACol) + ' ' + IntToStr(ARow) + ' ' + Value);
end;
procedure TGridForm.DBGrid1CellClick(Column: TColumn);
begin
  Note('cell ' + Column.FieldName + ' ' + IntToStr(Column.Index));
end;
procedure TGridForm.DBGrid1TitleClick(Column: TColumn);
begin
  Note('title ' + Column.FieldName);
end;
procedure TGridForm.DBGrid1ColEnter(Sender: TObject);
begin
  Note('column entered');
end;
end.
)";

// The grids get explicit sizes and DBGrid1 a top of 200, so the cells and headers the test clicks
// lie in view and apart.
constexpr char kGridsForm[] = R"(object GridForm: TGridForm
  ClientHeight = 400
  ClientWidth = 500
  OnCreate = FormCreate
  object StringGrid1: TStringGrid
    Height = 150
    Width = 400
    OnSelectCell = StringGrid1SelectCell
    OnSetEditText = StringGrid1SetEditText
  end
  object DataSource1: TDataSource
  end
  object DBGrid1: TDBGrid
    Top = 200
    Height = 150
    Width = 400
    DataSource = DataSource1
    OnCellClick = DBGrid1CellClick
    OnTitleClick = DBGrid1TitleClick
    OnColEnter = DBGrid1ColEnter
  end
end
)";

TEST_F(FormRunnerTest, GridCellEventsReachTheScript)
{
    dataset::ClientDataset patients;
    // One row with hn and fname, so fname is column 1 of DBGrid1.
    openTexts(patients, { "hn", "fname" }, { { "000000001", "Ann" } });
    FormRunner runner { vintrak::test::fixedClock() };
    runner.load(QString::fromLatin1(kGridsUnit), kGridsForm, notingWithData(patients));
    QPoint refusedAt;
    QStringList gridNotes;
    whileModal([&](ScriptForm &form) {
        auto *grid = child<QTableWidget>(&form, "StringGrid1");
        grid->setCurrentCell(2, 1); // row, column
        // Column 3 is refused by OnSelectCell, so the current cell stays at row 2, column 1.
        grid->setCurrentCell(2, 3);
        // Stored as column then row, to match the script's ACol, ARow order.
        refusedAt = QPoint(grid->currentColumn(), grid->currentRow());
        // FormCreate put 'old' in this cell, so an item exists to edit.
        grid->editItem(grid->item(2, 1));
        // The line editor for the cell being edited is a child of the viewport.
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("new"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits on a queued call
        gridNotes = notes;
        notes.clear();

        QTableView *table = child<DataGrid>(&form, "DBGrid1")->gridView()->tableView();
        const QModelIndex fname = table->model()->index(0, 1);
        // Clicks the centre of the fname cell in the first row, for the "cell fname 1" and "column
        // entered" notes checked below.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(fname).center());
        QHeaderView *header = table->horizontalHeader();
        // Clicks 5 pixels into the first header section, the hn column, for OnTitleClick.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        // Ends the loop with result 0, which the test does not check.
        form.done(0);
    });
    runner.exec();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(refusedAt, QPoint(1, 2)) << "CanSelect := False keeps the current cell";
    EXPECT_EQ(gridNotes, QStringList({ "select 1 2 True", "select 3 2 False", "edited 1 2 new" }));
    // runner.form() is still there after exec, so the committed value can be read from the grid.
    EXPECT_EQ(child<QTableWidget>(runner.form(), "StringGrid1")->item(2, 1)->text(), QStringLiteral("new"));
    // Only the presence of each note is checked, not its order or count.
    EXPECT_TRUE(notes.contains(QStringLiteral("cell fname 1"))) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("title hn"))) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("column entered"))) << notes.join('\n').toStdString();
}

TEST_F(FormRunnerTest, EventsTheTableDoesNotKnowAreListed)
{
    constexpr char unit[] = "unit U;\ninterface\ntype\n  TForm1 = class(TForm)\n"
                            "    procedure Moved(Sender: TObject);\n  end;\nimplementation\n"
                            "procedure TForm1.Moved(Sender: TObject);\nbegin\nend;\nend.\n";
    FormRunner runner { vintrak::test::fixedClock() };
    // An event the table does not know does not fail the load; it is listed in
    // builtForm().warnings, and the handler named for it is never called.
    runner.load(QString::fromLatin1(unit), "object Form1: TForm1\n  OnMouseMove = Moved\nend\n");
    EXPECT_EQ(runner.builtForm().warnings,
        QStringList({ "Form1.OnMouseMove is not supported: Moved is not called" }));
}

} // namespace
