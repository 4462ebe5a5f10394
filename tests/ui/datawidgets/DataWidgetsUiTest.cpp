// The grid and the bound controls as a nurse uses them: what the cells show,
// and that every edit lands in the dataset's change log and nowhere else.
#include "platform/dataset/Errors.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/DatasetTableModel.h"
#include "platform/datawidgets/DateDisplay.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "vintrak_test/WidgetTest.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::datawidgets;
using dataset::ChangeKind;
using dataset::DataPacket;
using dataset::FieldDef;
using dataset::FieldKind;

namespace {

// Wide strings get a size of 50; every other kind gets 0.
FieldDef field(const QString &name, FieldKind kind, bool key = false)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.key = key;
    f.size = kind == FieldKind::WideString ? 50 : 0;
    return f;
}

// Field indices are id 0, type_id 1, flag 2, note 3, entry 4, as the delta checks below use them.
// Row 1 is fully filled, row 2 has flag N and no note, row 3 a type 99 the lookup lacks and a null
// flag, row 4 a null type and a flag x that is neither Y nor N.
DataPacket servicePacket()
{
    DataPacket p;
    p.fields = { field("id", FieldKind::Int32, true), field("type_id", FieldKind::Int32),
        field("flag", FieldKind::WideString), field("note", FieldKind::WideString),
        field("entry", FieldKind::DateTime) };
    p.rows = { { 1, 10, "Y", "first", QDateTime(QDate(2026, 12, 1), QTime(9, 30)) },
        { 2, 20, "N", QVariant(), QVariant() }, { 3, 99, QVariant(), "third", QVariant() },
        { 4, QVariant(), "x", "fourth", QVariant() } };
    return p;
}

// The lookup holds types 10 and 20 only, so type 99 in the services packet has no text.
DataPacket typePacket()
{
    DataPacket p;
    p.fields = { field("type_id", FieldKind::Int32, true), field("type_name", FieldKind::WideString) };
    p.rows = { { 10, QString::fromUtf8("คัดกรองเบาหวาน") }, { 20, QString::fromUtf8("คัดกรองความดัน") } };
    return p;
}

class DataWidgetsTest : public ::testing::Test {
protected:
    // Each test gets a new fixture, so both datasets start again from their packets.
    void SetUp() override
    {
        services.open(servicePacket());
        types.open(typePacket());
    }

    // Grid columns are 0 row number, 1 id, 2 type, 3 flag, 4 note, which differ from the field
    // indices: grid column 2 edits field 1. The flag column shows Y checked, N unchecked and a
    // null value grey.
    QList<GridColumn> columns()
    {
        return { GridColumn::rowNumber(QString::fromUtf8("ลำดับ")),
            GridColumn::text("id", "id").notFocusable(),
            GridColumn::lookup("type", "type_id", { &types, "type_id", "type_name" }).dropDown(),
            GridColumn::check("flag", "flag", "Y", "N").grey(QVariant()), GridColumn::text("note", "note") };
    }

    dataset::ClientDataset services;
    dataset::ClientDataset types;
    // errors comes before errorRecorder, which is built on it.
    QStringList errors;
    vintrak::test::ErrorRecorder errorRecorder { errors };
};

} // namespace

TEST_F(DataWidgetsTest, CellsShowLookupTextRowNumbersAndCheckStates)
{
    DatasetTableModel model(services, columns());
    ASSERT_EQ(model.rowCount(), 4);
    // The row-number column counts from 1, not from the row index.
    EXPECT_EQ(model.displayText(0, 0), "1");
    EXPECT_EQ(model.displayText(3, 0), "4");
    EXPECT_EQ(model.displayText(0, 2), QString::fromUtf8("คัดกรองเบาหวาน"));
    EXPECT_EQ(model.displayText(2, 2), ""); // a key the lookup does not hold
    EXPECT_EQ(model.displayText(3, 2), ""); // a null key

    struct Case {
        int row;
        Qt::CheckState expected;
    };
    // Row 3's null flag shows grey, while row 4's x, being neither Y nor N, shows unchecked.
    for (Case c : { Case { 0, Qt::Checked }, Case { 1, Qt::Unchecked }, Case { 2, Qt::PartiallyChecked },
             Case { 3, Qt::Unchecked } }) {
        EXPECT_EQ(model.index(c.row, 3).data(Qt::CheckStateRole).toInt(), c.expected) << "row " << c.row;
    }
    // notFocusable keeps the id cells from being edited or selected.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsUserCheckable);
}

TEST_F(DataWidgetsTest, CellEditsBecomeOneModifyPerRecordWithOnlyTheEditedFieldsChanged)
{
    DatasetTableModel model(services, columns());
    // Model row 1 is the record with id 2: its flag is ticked to Y and its type set to 10.
    ASSERT_TRUE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(model.index(1, 2), 10));
    ASSERT_TRUE(model.setData(model.index(2, 4), "changed")); // moving on posts row 2
    // The post closes the edit on model row 2, which no later move has posted.
    services.post();

    // One Modify per record, in the order edited; isChanged marks only the fields written, so the
    // first record's untouched note stays unchanged.
    const dataset::Delta delta = services.delta();
    ASSERT_EQ(delta.size(), 2);
    EXPECT_EQ(delta.changes[0].kind, ChangeKind::Modify);
    EXPECT_EQ(delta.changes[0].newValues[2].toString(), "Y");
    EXPECT_EQ(delta.changes[0].newValues[1].toInt(), 10);
    EXPECT_TRUE(delta.changes[0].isChanged(1));
    EXPECT_TRUE(delta.changes[0].isChanged(2));
    EXPECT_FALSE(delta.changes[0].isChanged(3));
    EXPECT_EQ(delta.changes[1].newValues[3].toString(), "changed");
    // The type column now shows the name of type 10, read from the lookup.
    EXPECT_EQ(model.displayText(1, 2), QString::fromUtf8("คัดกรองเบาหวาน"));
}

TEST_F(DataWidgetsTest, DownOnTheLastRowAppendsAndTheFooterCountsIt)
{
    DatasetGridView grid(services, columns());
    grid.setAppendAllowed(true);
    // The footer counts non-null type_id values: four rows, one with a null type, give 3.
    grid.addFooterSummary(DatasetGridView::Summary::Count, "type_id");
    grid.show();
    EXPECT_EQ(grid.footerText(0), "3");

    services.last();
    // Down on the last row starts an insert, which the model shows as a fifth row.
    QTest::keyClick(grid.tableView(), Qt::Key_Down);
    ASSERT_EQ(services.state(), dataset::ClientDataset::State::Insert);
    ASSERT_EQ(grid.model()->rowCount(), 5);
    // Grid column 1 + 1 is the type lookup column, which writes field 1.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(4, 1 + 1), 20));
    services.post();

    // The new row's type 20 is counted, and the log holds a single Insert, not an Insert followed
    // by a Modify.
    EXPECT_EQ(grid.footerText(0), "4");
    const dataset::Delta delta = services.delta();
    ASSERT_EQ(delta.size(), 1);
    EXPECT_EQ(delta.changes[0].kind, ChangeKind::Insert);
    EXPECT_EQ(delta.changes[0].newValues[1].toInt(), 20);
}

// The empty row that Down at the last row or Insert starts goes when the user leaves it
// untouched, and the cursor lands on the row the user moved to.
TEST_F(DataWidgetsTest, AnEmptyRowThatTheGridStartedGoesWhenLeft)
{
    using State = dataset::ClientDataset::State;
    DatasetGridView grid(services, columns());
    grid.setAppendAllowed(true);
    grid.show();
    QTableView *view = grid.tableView();

    services.last();
    // Up from the untouched new row cancels it: four rows again, with the cursor on id 4.
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(services.state(), State::Insert);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(services.state(), State::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(services.value("id").toInt(), 4);

    // setRecNo counts from 1: record 2 is id 2 at view row 1, and Insert opens the new row there,
    // above it.
    services.setRecNo(2);
    QTest::keyClick(view, Qt::Key_Insert);
    ASSERT_EQ(grid.model()->rowCount(), 5);
    // Leaving by Down drops the row again, and the cursor lands on id 2 back at view row 1.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(services.value("id").toInt(), 2);
    EXPECT_EQ(view->currentIndex().row(), 1);

    // A typed row stays.
    QTest::keyClick(view, Qt::Key_Insert);
    // Grid column 4 is the note; typing there keeps the row, and Up posts it and lands on id 1.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 4), "typed"));
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(services.value("id").toInt(), 1);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The typed row is the only entry in the change log.
    EXPECT_EQ(services.changeCount(), 1);
}

TEST_F(DataWidgetsTest, ARefusedPostIsShownAndTheEditStaysOpen)
{
    // The hook refuses every post with a DataError.
    services.setBeforePost([](dataset::ClientDataset &, bool) {
        throw dataset::DataError(QString::fromUtf8("invalid เจ้าหน้าที่ !"));
    });
    DatasetGridView grid(services, columns());
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 4), "edited"));
    // Posted through the navigator button: the refusal is shown once, and the record stays in Edit
    // with the typed note.
    grid.navigator()->trigger(DatasetNavigator::Button::Post);

    EXPECT_EQ(errors, QStringList { QString::fromUtf8("invalid เจ้าหน้าที่ !") });
    EXPECT_EQ(services.state(), dataset::ClientDataset::State::Edit);
    EXPECT_EQ(services.value("note").toString(), "edited");
}

TEST_F(DataWidgetsTest, BoundControlsFollowTheCursorAndWriteTheirValues)
{
    // The check box and the radio group both bind flag, so a write through one shows in the other.
    DbCheckBox flag("flag");
    flag.bindField(services, "flag");
    DbLookupComboBox type;
    type.setLookup({ &types, "type_id", "type_name" });
    type.bindField(services, "type_id");
    DbLineEdit note;
    note.bindField(services, "note");
    DbRadioGroup choice;
    choice.setItems({ { "yes", "Y" }, { "no", "N" } });
    choice.bindField(services, "flag");

    // Record 1 has flag Y, the first radio item, and type 10.
    services.first();
    EXPECT_EQ(flag.checkState(), Qt::Checked);
    EXPECT_EQ(type.displayText(), QString::fromUtf8("คัดกรองเบาหวาน"));
    EXPECT_EQ(choice.itemIndex(), 0);

    services.setRecNo(3); // flag NULL, type 99 not in the lookup
    // A null flag reads unchecked, but value() stays null rather than N, and the radio group
    // chooses nothing.
    EXPECT_EQ(flag.checkState(), Qt::Unchecked);
    EXPECT_TRUE(flag.value().isNull());
    EXPECT_FALSE(type.hasChoice());
    EXPECT_EQ(choice.itemIndex(), -1);
    EXPECT_EQ(note.text(), "third");

    // Each control writes its field as it changes, with no edit() called first; index 1 is type
    // 20, as this box has no empty choice.
    flag.click();
    type.setCurrentIndex(1);
    QTest::keyClicks(&note, "!");
    services.post();
    EXPECT_EQ(services.value("flag").toString(), "Y");
    EXPECT_EQ(services.value("type_id").toInt(), 20);
    EXPECT_EQ(services.value("note").toString(), "third!");
    // The radio group follows the flag the check box wrote.
    EXPECT_EQ(choice.itemIndex(), 0);

    // Clicking the second radio writes N, and the check box follows.
    static_cast<QRadioButton *>(choice.findChildren<QRadioButton *>().at(1))->click();
    EXPECT_EQ(services.value("flag").toString(), "N");
    EXPECT_EQ(flag.checkState(), Qt::Unchecked);
}

TEST_F(DataWidgetsTest, AnOptionalLookupBoxOffersAnEmptyChoice)
{
    DbLookupComboBox type;
    // The list is the empty item at index 0 and then the two types, 3 items in all.
    type.setEmptyChoice(true);
    type.setLookup({ &types, "type_id", "type_name" });
    type.bindField(services, "type_id");
    services.first();
    ASSERT_EQ(type.count(), 3);
    EXPECT_EQ(type.displayText(), QString::fromUtf8("คัดกรองเบาหวาน"));

    type.setCurrentIndex(0); // the empty choice
    EXPECT_FALSE(type.hasChoice());
    // Choosing the empty item writes null, and the delta marks type_id as changed to null.
    EXPECT_TRUE(type.keyValue().isNull());
    services.post();
    const dataset::Delta delta = services.delta();
    ASSERT_EQ(delta.size(), 1);
    EXPECT_TRUE(delta.changes[0].isChanged(1));
    EXPECT_TRUE(delta.changes[0].newValues[1].isNull());

    services.setRecNo(4); // a record without a type shows the empty choice
    EXPECT_EQ(type.currentIndex(), 0);
    // setKeyValue writes the key through to the bound record.
    type.setKeyValue(20);
    EXPECT_EQ(services.value("type_id").toInt(), 20);
    type.chooseFirst(); // the first row of the list, not the empty choice
    EXPECT_EQ(services.value("type_id").toInt(), 10);
}

TEST_F(DataWidgetsTest, ADateBoxCanBeEmptyAndTellsSo)
{
    // The bound box follows the cursor: record 1 has an entry time, and record 2's null shows as
    // empty.
    DbDateTimeEdit date;
    date.bindField(services, "entry");
    services.first();
    EXPECT_FALSE(date.isEmpty());
    EXPECT_EQ(date.value().toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    services.next();
    EXPECT_TRUE(date.isEmpty());
    EXPECT_TRUE(date.value().isNull());

    DbDateTimeEdit standalone;
    // Unbound, a date set alone comes back as that day at midnight.
    standalone.setValue(QDate(2026, 1, 5));
    EXPECT_EQ(standalone.value().toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
    standalone.clear();
    EXPECT_TRUE(standalone.isEmpty());
}

TEST_F(DataWidgetsTest, ANumberBoxShowsNullEmptyAndStoresAZeroTypedIntoIt)
{
    DataPacket p;
    p.fields = { field("id", FieldKind::Int32, true), field("score", FieldKind::Int32) };
    p.rows = { { 1, 5 }, { 2, QVariant() } };
    dataset::ClientDataset rows;
    rows.open(p);
    DbSpinBox score;
    // The range starts at 0, so an empty box holds 0 as its hidden number.
    score.setRange(0, 1000);
    score.bindField(rows, "score");
    EXPECT_EQ(score.text(), "5");

    rows.next();
    EXPECT_TRUE(score.isEmpty());
    EXPECT_EQ(score.text(), "");
    // Typing the hidden number itself still counts as input and stores 0 instead of leaving the
    // field null.
    QTest::keyClicks(&score, "0"); // the number the empty box holds unseen
    EXPECT_FALSE(score.isEmpty());
    EXPECT_EQ(rows.value("score"), QVariant(0));

    // Select all and Backspace empty the box and write null.
    QTest::keyClick(&score, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&score, Qt::Key_Backspace);
    EXPECT_TRUE(score.isEmpty());
    EXPECT_TRUE(rows.value("score").isNull());
    QTest::keyClicks(&score, "7");
    EXPECT_EQ(rows.value("score"), QVariant(7));
    rows.post();

    rows.first(); // a number equal to the one before still shows
    rows.next();
    EXPECT_EQ(score.text(), "7");
    // A null written to the record from outside clears the box's text.
    rows.edit();
    rows.setValue("score", QVariant());
    EXPECT_EQ(score.text(), "");
}

TEST_F(DataWidgetsTest, ATimeBoxShowsAndWritesATimeOfDay)
{
    DataPacket p;
    p.fields = { field("id", FieldKind::Int32, true), field("at", FieldKind::Time) };
    p.rows = { { 1, QTime(14, 5) }, { 2, QVariant() } };
    dataset::ClientDataset rows;
    rows.open(p);
    DbDateTimeEdit time;
    // setTimeOnly comes before bindField, and the box then reads and writes QTime values.
    time.setTimeOnly(true);
    time.bindField(rows, "at");
    EXPECT_EQ(time.value(), QVariant(QTime(14, 5)));

    rows.next();
    EXPECT_TRUE(time.isEmpty());
    time.editor()->setTime(QTime(9, 45, 30)); // as the user types it
    EXPECT_EQ(rows.value("at").toTime(), QTime(9, 45, 30));
    rows.post();
    // One change in the log: the edit on record 2.
    EXPECT_EQ(rows.delta().size(), 1);

    // Midnight typed into an empty box is the empty marker's own time.
    rows.edit();
    rows.setValue("at", QVariant());
    ASSERT_TRUE(time.isEmpty());
    // Six digits typed one by one fill the time's sections; the box counts this as input and
    // stores midnight, not null.
    QTest::keyClicks(time.editor(), "000000");
    EXPECT_FALSE(time.isEmpty());
    EXPECT_EQ(rows.value("at"), QVariant(QTime(0, 0)));
}

// The guard shows every error with its place, and whatever else was thrown by its text.
TEST_F(DataWidgetsTest, GuardShowsAnErrorWithItsPlace)
{
    // Per case: what the handler throws and the text the guard shows for it.
    const struct {
        const char *name;
        std::function<void()> handler;
        QString shown;
    } cases[] = {
        { "packet error", [] { throw dataset::PacketFormatError("Broken", 12); },
            QStringLiteral("Broken (at offset 12)") },
        { "refused value", [] { throw dataset::DataError(QString::fromUtf8("ค่าไม่ถูกต้อง")); },
            QString::fromUtf8("ค่าไม่ถูกต้อง") },
        { "other exception", [] { throw std::out_of_range("index 3"); }, QStringLiteral("index 3") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // runGuarded returns false when the handler throws and true when it returns normally, as
        // the last check shows; errors is cleared per case so each compares only its own message.
        EXPECT_FALSE(runGuarded(nullptr, c.handler));
        EXPECT_EQ(errors, QStringList { c.shown });
    }
    EXPECT_TRUE(runGuarded(nullptr, [] {}));
}

// Grids show through platform/format what the edit controls show through Qt: one display.
TEST(DateDisplay, GridTextAndEditFormatAgree)
{
    // A moment with one-digit fields, so the zero padding shows in every format.
    const QDateTime moment(QDate(2024, 1, 5), QTime(8, 3, 7));
    const struct {
        DateDisplay display;
        const char *shown;
    } cases[] = { { DateDisplay::Date, "05/01/2024" }, { DateDisplay::Time, "08:03:07" },
        { DateDisplay::DateTimeMinutes, "05/01/2024 08:03" },
        { DateDisplay::DateTimeSeconds, "05/01/2024 08:03:07" } };
    // Both routes must give the same day/month/year text with a 24-hour clock.
    for (const auto &c : cases) {
        EXPECT_EQ(displayText(moment, c.display), QLatin1String(c.shown));
        EXPECT_EQ(moment.toString(editFormat(c.display)), QLatin1String(c.shown));
    }
    // displayTextOf drops the time at midnight and shows it to the minute otherwise.
    EXPECT_EQ(displayTextOf(QDateTime(QDate(2024, 1, 5), QTime(0, 0))), "05/01/2024");
    EXPECT_EQ(displayTextOf(QDateTime(QDate(2024, 1, 5), QTime(20, 15))), "05/01/2024 20:15");
}

// A float shows as a float field shows itself, with 15 significant digits: no binary noise.
TEST(DisplayText, FloatsShowFifteenSignificantDigits)
{
    // 1.0 / 3 rounds at 15 significant digits, and the float 0.1f, widened to double, shows its
    // binary value at that length.
    const struct {
        QVariant value;
        const char *shown;
    } cases[] = {
        { 0.1 + 0.2, "0.3" }, { 1.1 * 3, "3.3" }, { 2.0, "2" }, { -12.5, "-12.5" },
        { 123456789.125, "123456789.125" }, { 1.0 / 3, "0.333333333333333" },
        { QVariant(float(0.1f)), "0.100000001490116" },
        { QVariant(qlonglong(12345678901234567)), "12345678901234567" }, // whole numbers keep every digit
    };
    for (const auto &c : cases)
        EXPECT_EQ(displayTextOf(c.value), QLatin1String(c.shown)) << c.shown;
}
