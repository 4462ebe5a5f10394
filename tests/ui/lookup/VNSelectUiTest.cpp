// The visit chooser over a real database, as its openers use it: set the hn, show, pick,
// read fVN_ and the current row of Vcds.
#include "data/DataError.h"
#include "data/DataSetProvider.h"
#include "data/YarvDM.h"
#include "lookup/VNSelectForm.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/WidgetTest.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTest>

using namespace vintrak;
using namespace vintrak::test;

namespace {

// Expected text of the message shown when "ตกลง" is refused under the day rule; every test that
// checks messages compares against this exact string.
const QString kInvalidVisit = QStringLiteral("Invalid vn selected");
// An hn that the fixture gives three visits: two dated 2024-01-05 (vn starting 670105) and one
// dated 2024-01-04.
const QString kPatient = QStringLiteral("000000011");
// An hn with a patient row but no visits, used to see how the chooser handles an empty list.
const QString kWithoutVisits = QStringLiteral("000000012");

// Each test gets its own data module over the database, with the base fixtures plus the extra
// script below; messages and db() come from the base fixture.
class VisitChooserTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("visit_chooser.sql") }; }

    // Shown without blocking; what exec() would show.
    std::unique_ptr<TVNSelectForm> openFor(const QString &hn)
    {
        // fHN_ must be set before show(), because the list and the patient's name are read when
        // the window is shown; setting it afterwards would leave the list empty.
        auto form = std::make_unique<TVNSelectForm>(dm());
        form->fHN_ = hn;
        form->show();
        return form;
    }
    static void click(const TVNSelectForm &form, const char *name)
    {
        // Buttons are found by object name: in these tests SeSkinButton2 confirms the choice and
        // SeSkinButton1 cancels.
        QTest::mouseClick(child<QAbstractButton>(&form, name), Qt::LeftButton);
    }
    static void pickRow(const TVNSelectForm &form, int row)
    {
        // Setting the current index moves the dataset's current row, which is what OK and the
        // openers read. Column 1 is used because column 0 only holds the running row number.
        QTableView *table = form.visitGrid()->tableView();
        table->setCurrentIndex(table->model()->index(row, 1));
    }
    static QString cell(const TVNSelectForm &form, int row, int column)
    {
        return form.visitGrid()->model()->displayText(row, column);
    }
    static QColor background(const TVNSelectForm &form, int row)
    {
        const QAbstractItemModel *model = form.visitGrid()->model();
        // An unset background yields an invalid QColor, which is how a row that is not from today
        // is recognised.
        return model->data(model->index(row, 1), Qt::BackgroundRole).value<QColor>();
    }

    // errors is declared before errorRecorder so that it is constructed first; the recorder holds
    // a reference to it and fills it with each error the window reports.
    QStringList errors;
    ErrorRecorder errorRecorder { errors };
};

TEST_F(VisitChooserTest, ListsNewestFirstWithTodayOnBlueAndRefusesYesterdayUnderTheDayRule)
{
    auto form = openFor(kPatient);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The name joins the first and last names with two spaces.
    EXPECT_EQ(child<QLineEdit>(form.get(), "SeSkinEdit1")->text(), "Mr.Somchai  Jaidee");
    EXPECT_EQ(child<QLineEdit>(form.get(), "SeSkinEdit2")->text(), kPatient);

    ASSERT_EQ(form->Vcds.recordCount(), 3);
    const QStringList expectedOrder { "670105080001", "670105070001", "670104090001" };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(form->Vcds.valueAt(row, form->Vcds.fieldIndex("vn")).toString(), expectedOrder[row]);
        // Column 0 numbers the rows from 1 in display order, independent of vn.
        EXPECT_EQ(cell(*form, row, 0), QString::number(row + 1));
    }
    EXPECT_EQ(form->visitGrid()->footerText(0), "3");
    // Rows 0 and 1 are today's visits, and a blue background is read as "blue is the strongest
    // channel" rather than as one exact colour.
    for (int row : { 0, 1 }) {
        const QColor today = background(*form, row);
        EXPECT_TRUE(today.isValid() && today.blue() > today.red() && today.blue() > today.green()) << row;
    }
    // Row 2 is yesterday's visit, so it has no background at all.
    EXPECT_FALSE(background(*form, 2).isValid());
    // The visit without partners: type name, clinic and money empty, the rest shown.
    EXPECT_EQ(cell(*form, 1, 3), "99");
    for (int column : { 4, 5, 6, 7 })
        EXPECT_EQ(cell(*form, 1, column), "") << column;
    EXPECT_EQ(cell(*form, 0, 4), "UC card");
    EXPECT_EQ(cell(*form, 0, 6), "Medicine");

    // Row 2 is yesterday's visit; with VisitInDayCheck on (its default), OK shows one message,
    // leaves the window open and sets no vn.
    pickRow(*form, 2);
    click(*form, "SeSkinButton2");
    EXPECT_EQ(messages.messages, QStringList { kInvalidVisit });
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->fVN_.isEmpty());

    // The click turns the day rule off, so the same row is now accepted, and the current record's
    // vstdate confirms which row was taken.
    click(*form, "VisitInDayCheck");
    click(*form, "SeSkinButton2");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->fVN_, "670104090001");
    EXPECT_EQ(form->Vcds.value("vstdate").toDate(), QDate(2024, 1, 4));
    // Accepting adds no second message.
    EXPECT_EQ(messages.messages.size(), 1);
}

// The list itself chooses: Enter on the row or a double-click on it is "ตกลง".
TEST_F(VisitChooserTest, EnterOrADoubleClickOnARowChoosesIt)
{
    const struct {
        const char *name;
        std::function<void(QTableView *)> choose;
    } cases[] = {
        { "Enter", [](QTableView *table) { QTest::keyClick(table, Qt::Key_Return); } },
        { "keypad Enter",
            [](QTableView *table) { QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier); } },
        { "double-click",
            [](QTableView *table) {
                // The centre of the current cell, so both clicks land on the row picked by
                // pickRow.
                const QPoint at = table->visualRect(table->currentIndex()).center();
                // The first click of the two, then the second as the window system marks it.
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
            } },
    };
    // Each case opens a fresh window. Since messages are never cleared between cases, the empty
    // check shows that none of the three gestures raised a message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openFor(kPatient);
        pickRow(*form, 1);
        QTableView *table = form->visitGrid()->tableView();
        c.choose(table);
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(form->fVN_, "670105070001");
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

// Every text in whole, the money as written on paper.
TEST_F(VisitChooserTest, TheListShowsItsTextsWholeAndTheMoneyWithoutNoise)
{
    // In binary floating point 0.1 + 0.2 is 0.30000000000000004, so the cell must round to the
    // digits as written rather than print every digit.
    db().runScript("UPDATE vn_stat SET remain_money = 0.1e0 + 0.2e0 WHERE vn='670105080001';");
    auto form = openFor(kPatient);
    EXPECT_EQ(cell(*form, 0, 7), "0.3");
    QTableView *table = form->visitGrid()->tableView();
    const QFontMetrics metrics(table->font());
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        // Each column must be at least as wide as its header and strictly wider than the widest
        // text in its cells, so nothing is elided.
        EXPECT_GE(table->columnWidth(column), table->horizontalHeader()->sectionSizeHint(column)) << column;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            EXPECT_GT(table->columnWidth(column), metrics.horizontalAdvance(cell(*form, row, column)))
                << row << "," << column;
    }
}

TEST_F(VisitChooserTest, TodayPassesTheDayRule)
{
    auto form = openFor(kPatient);
    // Row 1 is dated today, so it passes the day rule with the check left on.
    pickRow(*form, 1);
    click(*form, "SeSkinButton2");
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->fVN_, "670105070001");
}

TEST_F(VisitChooserTest, PatientWithoutVisitsCanBeConfirmedOnlyWithoutTheDayRule)
{
    auto form = openFor(kWithoutVisits);
    EXPECT_EQ(form->Vcds.recordCount(), 0);
    EXPECT_EQ(form->visitGrid()->footerText(0), "0");
    // With no rows there is no visit to check, and under the day rule OK is refused just as it is
    // for an old visit.
    click(*form, "SeSkinButton2");
    EXPECT_EQ(messages.messages, QStringList { kInvalidVisit });
    EXPECT_TRUE(form->isVisible());

    click(*form, "VisitInDayCheck");
    click(*form, "SeSkinButton2");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Without the day rule an empty list is accepted, and fVN_ stays empty.
    EXPECT_TRUE(form->fVN_.isEmpty());
}

TEST_F(VisitChooserTest, CancelAfterAFailedOkLeavesNoChoice)
{
    auto form = openFor(kPatient);
    // A leftover value, so the test can show that cancel clears fVN_ rather than leaving the old
    // choice in place.
    form->fVN_ = QStringLiteral("stale");
    pickRow(*form, 2);
    click(*form, "SeSkinButton2");
    ASSERT_TRUE(form->isVisible());
    click(*form, "SeSkinButton1");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(form->fVN_.isEmpty());
    // The row that had the focus stays current for the openers that read it.
    EXPECT_EQ(form->Vcds.value("vn").toString(), "670104090001");
}

TEST_F(VisitChooserTest, EscapeClosesWithoutAChoice)
{
    auto form = openFor(kPatient);
    form->fVN_ = QStringLiteral("stale");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(form->fVN_.isEmpty());
}

TEST_F(VisitChooserTest, HnIsBoundToBothStatements)
{
    // The quotes and carets would break the SQL if the hn were spliced into the text; the match
    // found here shows it is bound as a parameter in both the name query and the visit query.
    auto form = openFor(QStringLiteral("1'\"^^2"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(form->Vcds.recordCount(), 1);
    EXPECT_EQ(form->Vcds.value("vn").toString(), "670105090009");
    EXPECT_EQ(child<QLineEdit>(form.get(), "SeSkinEdit1")->text(), "Quote  Mark");
}

TEST_F(VisitChooserTest, FailingQueryIsShownAndTheWindowStaysUsable)
{
    // With vn_stat gone the visit query fails when the window is shown; exactly one error is
    // reported and the window still answers Cancel.
    db().runScript("drop table vn_stat;");
    auto form = openFor(kPatient);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("vn_stat")) << errors[0].toStdString();
    EXPECT_TRUE(form->isVisible());
    click(*form, "SeSkinButton1");
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

// Shown again after a minimise, the window keeps its list and the row the user picked; the
// next opening reads the list again.
TEST_F(VisitChooserTest, ListIsReadOncePerOpening)
{
    auto form = openFor(kPatient);
    pickRow(*form, 2);
    // A fourth visit is added after the list has been read, to tell a re-read apart from a kept
    // list.
    db().runScript("INSERT INTO ovst (hn, vn, vstdate, vsttime) VALUES "
                   "('000000011', '670105100001', '2024-01-05', '10:00:00');");
    form->showMinimized();
    // The waits give the window system time to carry out the minimise and the restore.
    QTest::qWait(20);
    form->showNormal();
    QTest::qWait(20);
    // A show event while the window is open, however the platform delivers the restore.
    QShowEvent restored;
    QCoreApplication::sendEvent(form.get(), &restored);
    EXPECT_EQ(form->Vcds.recordCount(), 3);
    EXPECT_EQ(form->Vcds.value("vn").toString(), "670104090001");

    // Cancel ends this opening, so the next show() reads the list again and finds the added visit.
    click(*form, "SeSkinButton1");
    form->show();
    EXPECT_EQ(form->Vcds.recordCount(), 4);
}

// Scripts reach the data module through the window's provider; the visit list does not.
TEST_F(VisitChooserTest, ScriptProviderAnswersThroughTheScriptQuery)
{
    auto form = openFor(kPatient);
    const auto *provider = form->findChild<DataSetProvider *>(QStringLiteral("DataSetProvider1"));
    ASSERT_NE(provider, nullptr);
    ASSERT_TRUE(std::holds_alternative<QueryObject *>(provider->dataset()));
    EXPECT_EQ(std::get<QueryObject *>(provider->dataset()), &dm().UniMySqlQuery1);
    // Double-quoted literals in the script's SQL reach the query as single-quoted ones.
    provider->requestData(R"(select vn from ovst where hn = "000000011")");
    EXPECT_EQ(dm().UniMySqlQuery1.sql(), "select vn from ovst where hn = '000000011'");
    EXPECT_EQ(dm().UniMySqlQuery1.open().rows.size(), 3);
    // A request with no SQL is refused with a DataError, and the visit list is left untouched.
    EXPECT_THROW(provider->requestData(QVariant()), DataError);
    EXPECT_EQ(form->Vcds.recordCount(), 3);
}

TEST_F(VisitChooserTest, WindowAsDesigned)
{
    // Built without fHN_ and never shown, so only the designed properties are checked and no data
    // is read.
    TVNSelectForm form(dm());
    EXPECT_EQ(form.windowTitle(), "Select Visit Number");
    EXPECT_EQ(form.size(), QSize(740, 443));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(child<QLabel>(&form, "headerCaption")->text(), QString::fromUtf8(" เลือก Visit"));
    EXPECT_TRUE(child<QCheckBox>(&form, "VisitInDayCheck")->isChecked());
    const QAbstractItemModel *model = form.visitGrid()->model();
    QStringList captions;
    for (int column = 0; column < model->columnCount(); ++column)
        captions << model->headerData(column, Qt::Horizontal).toString();
    // Columns 2 to 5 show their field names as captions; column 4, pttypename, is given the fixed
    // width below.
    EXPECT_EQ(captions.mid(2, 4), (QStringList { "vsttime", "pttype", "pttypename", "pttypeno" }));
    EXPECT_EQ(form.visitGrid()->tableView()->columnWidth(4), 188);
}

} // namespace
