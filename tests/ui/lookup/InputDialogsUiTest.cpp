// The small input dialogs as scripts and reports use them: what the user does inside the
// modal run and what the caller gets back.
#include "TypeText.h"
#include "data/DataError.h"
#include "lookup/GetDateRangeInputForm.h"
#include "lookup/GetDateTimeRangeInputForm.h"
#include "lookup/MultipleListQueryForm.h"
#include "lookup/PickupDialog.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

using namespace vintrak;
using namespace vintrak::test;

namespace {

// Clicks the push button with this object name among the dialog's children, so the dialog ends
// through its own button handling, as it would for a user's click.
void click(QDialog &dialog, const char *button)
{
    child<QPushButton>(&dialog, button)->click();
}

// Adds pick_list.sql to the data module's fixtures; its spclty rows are the four names the pick
// tests expect, and one of them is empty.
class PickDialogTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("pick_list.sql") }; }
};

TEST_F(PickDialogTest, ListsTheRowsAndGivesWhatTheUserChose)
{
    const QString sql = QStringLiteral("select name from spclty order by spclty");
    // Each case pairs what the user does inside the modal run with the text PickFromSQLList must
    // return; all five cases share the same statement and the same expected list.
    const struct {
        const char *what;
        std::function<void(QDialog &)> user;
        QString result;
    } cases[] = {
        { "typing selects an item, Enter is OK",
            [](QDialog &d) {
                // Typing a first letter makes the entry that begins with it current, here
                // ศัลยกรรม, and Return then accepts that entry.
                typeText(child<QComboBox>(&d, "dxPickEdit1"), QStringLiteral("ศ"));
                QTest::keyClick(child<QComboBox>(&d, "dxPickEdit1"), Qt::Key_Return);
            },
            QStringLiteral("ศัลยกรรม") },
        { "a chosen item, then OK",
            [](QDialog &d) {
                // Index 3 is the fourth listed row, which in the list checked below is สูติกรรม.
                child<QComboBox>(&d, "dxPickEdit1")->setCurrentIndex(3);
                click(d, "okButton");
            },
            QStringLiteral("สูติกรรม") },
        { "OK with nothing chosen", [](QDialog &d) { click(d, "okButton"); }, QString() },
        { "a chosen item, then cancel",
            [](QDialog &d) {
                // A choice made before Cancel is dropped, so the caller gets a null QString rather
                // than the chosen name.
                child<QComboBox>(&d, "dxPickEdit1")->setCurrentIndex(0);
                click(d, "cancelButton");
            },
            QString() },
        { "a chosen item, then the close box",
            [](QDialog &d) {
                // Closing through the window frame also drops the choice, just as Cancel does.
                child<QComboBox>(&d, "dxPickEdit1")->setCurrentIndex(0);
                d.close();
            },
            QString() },
    };
    for (const auto &c : cases) {
        QStringList shown;
        // The callback runs once the dialog has gone modal; it records every item and checks that
        // nothing is current before the case's action runs.
        whileModal<QDialog>([&](QDialog &d) {
            auto *pick = child<QComboBox>(&d, "dxPickEdit1");
            for (int i = 0; i < pick->count(); ++i)
                shown << pick->itemText(i);
            EXPECT_EQ(pick->currentText(), "") << c.what;
            c.user(d);
        });
        // PickFromSQLList blocks in the modal run until the case's action ends it, and then
        // returns the chosen name or an empty text.
        EXPECT_EQ(PickFromSQLList(dm(), nullptr, sql), c.result) << c.what;
        // The empty second item shows that a row whose name is empty is still listed, in the order
        // the statement gives.
        EXPECT_EQ(shown, (QStringList { "อายุรกรรม", "", "ศัลยกรรม", "สูติกรรม" })) << c.what;
    }
}

TEST_F(PickDialogTest, NoRowsGiveAnEmptyListAndOkAnEmptyText)
{
    // Starts at -1 so that a dialog that never opened fails the count check below instead of
    // passing as zero.
    int items = -1;
    whileModal<QDialog>([&](QDialog &d) {
        items = child<QComboBox>(&d, "dxPickEdit1")->count();
        click(d, "okButton");
    });
    EXPECT_EQ(
        PickFromSQLList(dm(), nullptr, QStringLiteral("select name from spclty where spclty = \"99\"")), "");
    EXPECT_EQ(items, 0);
}

TEST_F(PickDialogTest, RefusedOrFailingStatementOpensNoDialog)
{
    bool opened = false;
    // Queued before either call: if a refused or failing statement did open a modal dialog, this
    // marks it as opened and closes it, so the test cannot hang.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = QApplication::activeModalWidget()) {
            opened = true;
            dialog->close();
        }
    });
    // A statement that is not a select is refused with DataError, and so is one that the server
    // cannot run.
    EXPECT_THROW(PickFromSQLList(dm(), nullptr, QStringLiteral("delete from spclty")), DataError);
    EXPECT_THROW(PickFromSQLList(dm(), nullptr, QStringLiteral("select x from no_such_table")), DataError);
    // Lets the queued check run in case neither call spun the event loop.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // The fixture's four rows are still there, so the refused delete never reached the database.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from spclty")).toInt(), 4);
}

// The range a caller passes in; both range tests open their dialog with it.
const DateRange kShown { QDate(2023, 12, 6), QDate(2024, 1, 5) };

TEST(DateRangeDialogTest, ShowsTheCallersDatesAndGivesTheChosenOnesOnlyAfterOk)
{
    DateRange shown;
    QString format;
    whileModal<QDialog>([&](QDialog &d) {
        auto *first = child<QDateEdit>(&d, "dxDateEdit1");
        auto *last = child<QDateEdit>(&d, "dxDateEdit2");
        shown = { first->date(), last->date() };
        format = first->displayFormat();
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        // Only the end date changes, so the result keeps the caller's start of 2023-12-06 and
        // takes 2024-02-29, a leap day, as its end.
        last->setDate(QDate(2024, 2, 29));
        click(d, "okButton");
    });
    EXPECT_EQ(chooseDateRange(nullptr, kShown), (DateRange { QDate(2023, 12, 6), QDate(2024, 2, 29) }));
    EXPECT_EQ(shown, kShown);
    EXPECT_EQ(format, "dd/MM/yyyy");

    // A changed start date followed by Cancel gives std::nullopt, so edits reach the caller only
    // after OK.
    whileModal<QDialog>([](QDialog &d) {
        child<QDateEdit>(&d, "dxDateEdit1")->setDate(QDate(2020, 1, 1));
        click(d, "cancelButton");
    });
    EXPECT_EQ(chooseDateRange(nullptr, kShown), std::nullopt);
}

TEST(DateTimeRangeDialogTest, EachDateWithItsTimeAfterOkTimesStartAtMidnight)
{
    QTime startTime, endTime;
    whileModal<QDialog>([&](QDialog &d) {
        // Both time edits read midnight before the user acts.
        startTime = child<QTimeEdit>(&d, "cxTimeEdit1")->time();
        endTime = child<QTimeEdit>(&d, "cxTimeEdit2")->time();
        child<QDateEdit>(&d, "cxDateEdit1")->setDate(QDate(2024, 1, 1));
        child<QTimeEdit>(&d, "cxTimeEdit2")->setTime(QTime(16, 30, 15));
        click(d, "okButton");
    });
    // Each date is joined with its own time: the edited start date 2024-01-01 with 00:00, and the
    // caller's end date 2024-01-05 with the edited 16:30:15.
    EXPECT_EQ(chooseDateTimeRange(nullptr, kShown),
        (DateTimeRange {
            QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 1, 5), QTime(16, 30, 15)) }));
    EXPECT_EQ(startTime, QTime(0, 0));
    EXPECT_EQ(endTime, QTime(0, 0));

    whileModal<QDialog>([](QDialog &d) { click(d, "cancelButton"); });
    EXPECT_EQ(chooseDateTimeRange(nullptr, kShown), std::nullopt);
}

TEST(MultipleListDialogTest, ButtonAndCloseBoxBothGiveTheTickedItemsInListOrder)
{
    const QStringList items { "a", "b", "c" };
    // Runs once ending with the OK button and once ending with the close box, and both runs must
    // give the same list.
    for (const bool byButton : { true, false }) {
        bool allUnticked = true;
        whileModal<QDialog>([&](QDialog &d) {
            auto *list = child<QListWidget>(&d, "ListBox");
            for (int i = 0; i < list->count(); ++i)
                allUnticked = allUnticked && list->item(i)->checkState() == Qt::Unchecked;
            // Item 2 is ticked before item 1, so the expected {"b", "c"} shows that the result
            // follows list order, not the order of ticking.
            list->item(2)->setCheckState(Qt::Checked);
            list->item(1)->setCheckState(Qt::Checked);
            if (byButton)
                click(d, "okButton");
            else
                d.close();
        });
        EXPECT_EQ(chooseFromMultipleList(items), (QStringList { "b", "c" })) << byButton;
        EXPECT_TRUE(allUnticked);
    }
}

} // namespace
