// The edit boxes under a nurse's keys and wheel: what is typed into a date or time box is kept,
// every box is one Tab stop, a note box lets Tab move on, and the wheel turns a value only in
// the box that has the focus.
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/PageControl.h"
#include "platform/datawidgets/WardKeyboard.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::datawidgets;
using dataset::DataPacket;
using dataset::FieldDef;
using dataset::FieldKind;

namespace {

// Values are compared as text so dates and times print readably in failures, with a null value
// shown as "null" so an empty box is told apart from any date or time.
std::string textOf(const QVariant &value)
{
    return value.isNull() ? "null" : value.toString().toStdString();
}

enum class BoxKind { Date, Time, DateTime };

const char *nameOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Date:
        return "date";
    case BoxKind::Time:
        return "time";
    case BoxKind::DateTime:
        return "date and time";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

// A DateTime box calls neither setter and keeps the box's default format, which these tests take
// as date and time together.
void makeKind(DbDateTimeEdit &box, BoxKind kind)
{
    // Each setter sets the whole format, so only the kind's own is called.
    if (kind == BoxKind::Date)
        box.setDateOnly(true);
    if (kind == BoxKind::Time)
        box.setTimeOnly(true);
}

// A value as the box of `kind` gives it.
QVariant valueOf(BoxKind kind, const QDateTime &moment)
{
    // A time box yields a QTime, so the 2000-01-01 date written in the Time cases is dropped
    // before comparing.
    return kind == BoxKind::Time ? QVariant(moment.time()) : QVariant(moment);
}

FieldDef field(const QString &name, FieldKind kind)
{
    // Only name and kind are set; anything else, such as a string field's size, is set by the
    // caller afterwards.
    FieldDef f;
    f.name = name;
    f.kind = kind;
    return f;
}

// A shown window: a line edit, the box, a second line edit.
struct BoxWindow {
    // Tab order follows the order widgets join the window: before is made by its member
    // initialiser, which runs ahead of this body, and after is made only once the box is
    // reparented, so Tab goes before, box, after.
    explicit BoxWindow(QWidget *box)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        // Reparenting hands the heap-made box to window, which frees it when the BoxWindow is
        // destroyed.
        box->setParent(&window);
        layout->addWidget(box);
        after = new QLineEdit(&window); // after the box in the focus chain
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        // Key clicks are only delivered to an active window; a failure here is reported and the
        // test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Declared first because the initialiser of before needs window already built.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    QLineEdit *after = nullptr;
};

} // namespace

TEST(DateBox, WhatIsTypedIntoAnEmptyBoxIsKeptDayFirst)
{
    // Read for the "09" case, where only the day is typed and the month and year come from today.
    const QDate today = QDate::currentDate();
    const struct {
        BoxKind kind;
        const char *typed;
        QDateTime expected;
    } cases[] = {
        { BoxKind::Date, "20122026", QDateTime(QDate(2026, 12, 20), QTime(0, 0)) },
        { BoxKind::Date, "05/01/2027", QDateTime(QDate(2027, 1, 5), QTime(0, 0)) },
        { BoxKind::Date, "5/1/2027", QDateTime(QDate(2027, 1, 5), QTime(0, 0)) },
        { BoxKind::Date, "31122026", QDateTime(QDate(2026, 12, 31), QTime(0, 0)) },
        { BoxKind::Date, "09",
            QDateTime(QDate(today.year(), today.month(), 9), QTime(0, 0)) }, // the rest today's
        { BoxKind::Time, "0930", QDateTime(QDate(2000, 1, 1), QTime(9, 30)) },
        { BoxKind::Time, "09:30:15", QDateTime(QDate(2000, 1, 1), QTime(9, 30, 15)) },
        { BoxKind::Time, "000000", QDateTime(QDate(2000, 1, 1), QTime(0, 0)) }, // midnight is a time
        { BoxKind::DateTime, "201220261925", QDateTime(QDate(2026, 12, 20), QTime(19, 25)) },
        { BoxKind::DateTime, "20/12/2026 19:25", QDateTime(QDate(2026, 12, 20), QTime(19, 25)) },
    };
    // Each case builds its own one-row dataset and window, so nothing typed carries over to the
    // next.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " " + c.typed);
        DataPacket packet;
        packet.fields = { field("id", FieldKind::Int32),
            field("at", c.kind == BoxKind::Time ? FieldKind::Time : FieldKind::DateTime) };
        // The row's "at" is null so the bound box starts empty, as checked below.
        packet.rows = { { 1, QVariant() } };
        dataset::ClientDataset rows;
        rows.open(packet);
        auto *box = new DbDateTimeEdit;
        makeKind(*box, c.kind);
        box->bindField(rows, "at");
        // w is declared after rows, so it is destroyed first and the bound box goes before the
        // dataset it is bound to.
        BoxWindow w(box);
        ASSERT_TRUE(box->isEmpty());
        // Focus and keys go to the inner editor, which holds the text.
        box->editor()->setFocus();
        QTest::keyClicks(box->editor(), c.typed);
        // After Tab the typed value is expected both in the box and in the dataset's "at" field.
        QTest::keyClick(box->editor(), Qt::Key_Tab);
        EXPECT_TRUE(w.after->hasFocus()) << "Tab moves on from the box";
        EXPECT_FALSE(box->isEmpty());
        EXPECT_EQ(textOf(box->value()), textOf(valueOf(c.kind, c.expected)));
        EXPECT_EQ(textOf(rows.value("at")), textOf(valueOf(c.kind, c.expected)));
    }
}

TEST(DateBox, IsOneTabStopEmptyOrFilledBothWays)
{
    for (BoxKind kind : { BoxKind::Date, BoxKind::Time, BoxKind::DateTime }) {
        // Both states are tried because passing through must neither fill an empty box nor clear a
        // filled one.
        for (bool empty : { true, false }) {
            SCOPED_TRACE(std::string(nameOf(kind)) + (empty ? " empty" : " filled"));
            auto *box = new DbDateTimeEdit;
            makeKind(*box, kind);
            if (!empty)
                box->setValue(QDateTime(QDate(2026, 12, 17), QTime(19, 25)));
            BoxWindow w(box);
            w.before->setFocus();
            QTest::keyClick(w.before, Qt::Key_Tab);
            EXPECT_TRUE(box->editor()->hasFocus());
            // The key goes to whatever widget really holds focus, which may be a child of the
            // editor.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(w.after->hasFocus());
            // Shift+Tab is sent as Key_Backtab with Shift held, the form Qt gives it from a
            // keyboard.
            QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(box->editor()->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(w.before->hasFocus());
            EXPECT_EQ(box->isEmpty(), empty) << "passing through changes nothing";
        }
    }
}

// A click leaves the cursor in a part without selecting it; digits replace that part. Entering
// the box by Tab or Shift+Tab selects its first part, so a whole value typed day first is kept.
TEST(DateBox, TypingReplacesThePartUnderTheCursor)
{
    // Each kind starts from the part it shows: the date at midnight, the time on 2000-01-01, or
    // the whole moment.
    const QDateTime shown(QDate(2026, 12, 17), QTime(19, 25));
    // Negative, so never a real cursor position; the cursor field holds either a position or one
    // of these.
    constexpr int kByTab = -1;
    constexpr int kByShiftTab = -2;
    const struct {
        BoxKind kind;
        int cursor; // or how the box is entered
        const char *typed;
        QDateTime expected;
    } cases[] = {
        { BoxKind::Date, 1, "18", QDateTime(QDate(2026, 12, 18), QTime(0, 0)) },
        { BoxKind::Date, 4, "11", QDateTime(QDate(2026, 11, 17), QTime(0, 0)) },
        { BoxKind::Time, 0, "08", QDateTime(QDate(2000, 1, 1), QTime(8, 25)) },
        { BoxKind::Time, 4, "40", QDateTime(QDate(2000, 1, 1), QTime(19, 40)) },
        { BoxKind::DateTime, 12, "07", QDateTime(QDate(2026, 12, 17), QTime(7, 25)) },
        { BoxKind::Date, kByShiftTab, "15122026", QDateTime(QDate(2026, 12, 15), QTime(0, 0)) },
        { BoxKind::Date, kByTab, "15122026", QDateTime(QDate(2026, 12, 15), QTime(0, 0)) },
        { BoxKind::Date, kByShiftTab, "03/01/2027", QDateTime(QDate(2027, 1, 3), QTime(0, 0)) },
        { BoxKind::Time, kByShiftTab, "083000", QDateTime(QDate(2000, 1, 1), QTime(8, 30)) },
        { BoxKind::Time, kByTab, "0830", QDateTime(QDate(2000, 1, 1), QTime(8, 30, 0)) },
        { BoxKind::DateTime, kByShiftTab, "151220260830", QDateTime(QDate(2026, 12, 15), QTime(8, 30)) },
        { BoxKind::DateTime, kByTab, "15/12/2026 08:30", QDateTime(QDate(2026, 12, 15), QTime(8, 30)) },
    };
    // With the date shown day first as 17/12/2026, position 1 lies in the day, so "18" gives 18
    // Dec; position 4 lies in the month, so "11" gives 17 Nov; in 17/12/2026 19:25 position 12
    // lies in the hour, so "07" gives 07:25.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " at " + std::to_string(c.cursor) + " " + c.typed);
        auto *box = new DbDateTimeEdit;
        makeKind(*box, c.kind);
        box->setValue(c.kind == BoxKind::Date ? QDateTime(shown.date(), QTime(0, 0))
                : c.kind == BoxKind::Time     ? QDateTime(QDate(2000, 1, 1), shown.time())
                                              : shown);
        BoxWindow w(box);
        if (c.cursor == kByTab) {
            w.before->setFocus();
            QTest::keyClick(w.before, Qt::Key_Tab);
        } else if (c.cursor == kByShiftTab) {
            w.after->setFocus();
            QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            box->editor()->setFocus();
            // The text cursor belongs to the editor's inner line edit; deselecting first means
            // digits go into the part at the cursor instead of replacing a selection.
            auto *line = box->editor()->findChild<QLineEdit *>();
            ASSERT_TRUE(line);
            line->deselect();
            line->setCursorPosition(c.cursor);
        }
        ASSERT_TRUE(box->editor()->hasFocus());
        QTest::keyClicks(box->editor(), c.typed);
        // Tab ends the edit before value() is read.
        QTest::keyClick(box->editor(), Qt::Key_Tab);
        EXPECT_EQ(textOf(box->value()), textOf(valueOf(c.kind, c.expected)));
    }
}

TEST(NoteBox, TabMovesOnAndCtrlTabTypesATab)
{
    DataPacket packet;
    packet.fields = { field("id", FieldKind::Int32), field("note", FieldKind::WideString) };
    // A string field needs its size set here, since field() leaves it at its default.
    packet.fields[1].size = 200;
    packet.rows = { { 1, QVariant() } };
    dataset::ClientDataset rows;
    rows.open(packet);
    // On a page of a page control, whose Ctrl+Tab would otherwise move to the next tab.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *pages = new PageControl(&window);
    layout->addWidget(pages);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *memo = new DbMemo(page);
    auto *after = new QLineEdit(page);
    pageLayout->addWidget(memo);
    pageLayout->addWidget(after);
    pages->addTab(page, QStringLiteral("1"));
    // A second tab exists so that Ctrl+Tab has a page to move to; the check below confirms it
    // stayed on the first.
    pages->addTab(new QLineEdit, QStringLiteral("2"));
    memo->bindField(rows, "note");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    memo->setFocus();
    QTest::keyClicks(memo, "ab");
    // Ctrl+Tab puts a tab character into the note, so "ab", tab, "c" ends up as "ab\tc" in the
    // row.
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(memo, "c");
    EXPECT_EQ(pages->currentIndex(), 0);
    // Plain Tab leaves the note for the next field instead of typing a tab.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Shift+Tab comes back, so the note is one Tab stop in both directions.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(rows.value("note").toString(), "ab\tc");
}

// Over a box without the focus the wheel scrolls the page; in the focused box it turns the value.
TEST(WheelOverBoxes, TurnsOnlyTheFocusedBoxAndOtherwiseScrollsThePage)
{
    // Built over the application and kept alive across all the cases below.
    WardKeyboard keyboard(*QCoreApplication::instance());
    DataPacket choices;
    choices.fields = { field("id", FieldKind::Int32), field("name", FieldKind::WideString) };
    choices.fields[1].size = 20;
    // Three choices with key 2 picked below, so one wheel notch moves the choice whichever way it
    // goes; the number box at 50 of 0 to 100 and the plain combo at index 1 are likewise
    // mid-range.
    choices.rows = { { 1, "one" }, { 2, "two" }, { 3, "three" } };
    dataset::ClientDataset choiceRows;
    choiceRows.open(choices);

    const QDateTime moment(QDate(2026, 12, 17), QTime(19, 25));
    const auto dateBox = [&](BoxKind kind) {
        auto *box = new DbDateTimeEdit;
        makeKind(*box, kind);
        box->setValue(kind == BoxKind::Date ? QDateTime(moment.date(), QTime(0, 0)) : moment);
        return box;
    };
    // Each case is one of these three widget kinds and is compared by the text it shows.
    const auto valueText = [](QWidget *box) {
        if (auto *date = qobject_cast<DbDateTimeEdit *>(box))
            return date->editor()->text();
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
            return spin->text();
        return qobject_cast<QComboBox *>(box)->currentText();
    };
    // The wheel is aimed at the date editor's inner line edit, the widget under the pointer.
    const auto wheelTarget = [](QWidget *box) -> QWidget * {
        if (auto *date = qobject_cast<DbDateTimeEdit *>(box))
            return date->editor()->findChild<QLineEdit *>();
        return box;
    };
    const auto focusTarget = [](QWidget *box) -> QWidget * {
        if (auto *date = qobject_cast<DbDateTimeEdit *>(box))
            return date->editor();
        return box;
    };

    const struct {
        const char *name;
        std::function<QWidget *()> make;
    } cases[] = {
        { "date box", [&] { return dateBox(BoxKind::Date); } },
        { "time box", [&] { return dateBox(BoxKind::Time); } },
        { "date and time box", [&] { return dateBox(BoxKind::DateTime); } },
        { "number box",
            [] {
                auto *box = new DbSpinBox;
                box->setRange(0, 100);
                box->setValue(50);
                return box;
            } },
        { "choice box",
            [&] {
                auto *box = new DbLookupComboBox;
                box->setLookup({ &choiceRows, "id", "name" });
                box->setKeyValue(2);
                return box;
            } },
        { "plain choice box",
            [] {
                auto *box = new QComboBox;
                box->addItems({ "a", "b", "c" });
                box->setCurrentIndex(1);
                return box;
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea area;
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        auto *other = new QLineEdit(page);
        layout->addWidget(other);
        // With 400 pixels above the box and 800 below, the page is far taller than the 500-pixel
        // area; scrolled to 200, the box is in view and the page can still scroll further down.
        layout->addSpacing(400);
        QWidget *box = c.make();
        layout->addWidget(box);
        layout->addSpacing(800);
        area.setWidget(page);
        area.resize(300, 500);
        area.show();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        area.verticalScrollBar()->setValue(200);
        // Focus sits on another box so the first wheel turn meets a box without focus.
        other->setFocus();
        const QString before = valueText(box);
        // Through the window system, as the mouse gives it: only such an event goes on to the
        // parents when the box under the pointer leaves it.
        const auto wheel = [&] {
            QWidget *target = wheelTarget(box);
            // Mapped into area's coordinates because the event is posted to area's window, area
            // being the top-level widget.
            const QPoint at = target->mapTo(&area, target->rect().center());
            QWindowSystemInterface::handleWheelEvent(
                area.windowHandle(), at, area.mapToGlobal(at), QPoint(), QPoint(0, -120));
            // Flushing delivers the queued event before the checks run.
            QWindowSystemInterface::flushWindowSystemEvents();
        };

        wheel();
        EXPECT_EQ(valueText(box), before);
        EXPECT_GT(area.verticalScrollBar()->value(), 200) << "the page scrolled";

        focusTarget(box)->setFocus();
        // Taken after the first turn, so the second turn must leave the page where it is.
        const int scrolled = area.verticalScrollBar()->value();
        wheel();
        EXPECT_NE(valueText(box), before);
        EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
    }
}

// Buttons a group makes after the window's other controls still come in its own place in the
// Tab order, as the screen reads top to bottom.
TEST(RadioGroup, ItsButtonsComeInTheGroupsPlaceInTheTabOrder)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *group = new DbRadioGroup(&window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(group);
    layout->addWidget(after);
    // The items are set after the line edit below the group exists, so the buttons are made last
    // yet must still be visited between the two edits.
    group->setItems({ { "one", 1 }, { "two", 2 }, { "three", 3 } }, 3);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    QList<QWidget *> walked;
    // At most six presses, so a wrong tab order ends the loop instead of cycling forever.
    for (int press = 0; press < 6 && !after->hasFocus(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    ASSERT_TRUE(after->hasFocus());
    ASSERT_GE(walked.size(), 2) << "Tab passed over the group";
    // Every stop but the last, which is after, must lie inside the group.
    for (QWidget *stop : walked.mid(0, walked.size() - 1))
        EXPECT_TRUE(group->isAncestorOf(stop)) << stop->metaObject()->className();
    QTest::keyClick(after, Qt::Key_Tab);
    EXPECT_FALSE(group->isAncestorOf(QApplication::focusWidget()))
        << "the group comes again after the last box";
}

// An empty number box is as wide as a filled one: the total shown later can be read.
TEST(NumberBox, IsAsWideEmptyAsFilled)
{
    DataPacket packet;
    packet.fields = { field("id", FieldKind::Int32), field("total", FieldKind::Int32) };
    packet.rows = { { 1, QVariant() }, { 2, 7 } };
    dataset::ClientDataset rows;
    rows.open(packet);
    // empty is bound to the first row, whose total is null; filled is unbound and given 7
    // directly.
    DbSpinBox empty;
    DbSpinBox filled;
    for (DbSpinBox *box : { &empty, &filled }) {
        // A range of 0 to 15 makes "15" the widest value, and with no buttons the width comes from
        // the text alone.
        box->setRange(0, 15);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    empty.bindField(rows, "total");
    ASSERT_TRUE(empty.isEmpty());
    filled.setValue(7);
    EXPECT_EQ(empty.sizeHint().width(), filled.sizeHint().width());
    EXPECT_EQ(empty.minimumSizeHint().width(), filled.minimumSizeHint().width());
    // The empty box still leaves room for "15".
    EXPECT_GT(empty.minimumSizeHint().width(), QFontMetrics(empty.font()).horizontalAdvance("15"));
}
