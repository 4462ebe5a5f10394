// The keyboard and the tab strips of a Windows ward: every tab reachable by the strip's
// arrows and by Ctrl+Tab from a grid, Enter pressing a focused button, Tab leaving a grid,
// Space ticking the current row, and the grid's columns as wide as their texts.
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/PageControl.h"
#include "platform/datawidgets/WardKeyboard.h"
#include "vintrak_test/WidgetTest.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::datawidgets;
using dataset::DataPacket;
using dataset::FieldDef;
using dataset::FieldKind;

namespace {

// Wide strings get a size of 200 here, room for kLongName.
FieldDef field(const QString &name, FieldKind kind)
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.size = kind == FieldKind::WideString ? 200 : 0;
    return f;
}

// A name far longer than any header, used to check that a column grows to fit its text.
const QString kLongName = QString::fromUtf8("คัดกรองมะเร็งเต้านมด้วยการตรวจเต้านมด้วยตนเองและโดยเจ้าหน้าที่ผลปกติ");

// No tick value is "1" or "0", so a check column with greyOthers over tick starts grey on every
// row.
DataPacket codePacket()
{
    DataPacket p;
    p.fields = { field("id", FieldKind::Int32), field("tick", FieldKind::WideString),
        field("name", FieldKind::WideString), field("staff", FieldKind::WideString) };
    p.rows = { { 1, "1B0030", kLongName, "A" }, { 2, "1B0031", QString::fromUtf8("คัดกรองมะเร็งปากมดลูก"), "B" },
        { 3, "1B0032", QString::fromUtf8("อื่น ๆ"), "C" } };
    return p;
}

// A window with a line edit above a page control of `tabs` long captions, each page holding
// a line edit; the control is short enough that its tabs do not fit.
struct PagesWindow {
    // Tabs are set 26 thick and the window sized 500 by 420; with eight long captions the strip
    // must scroll, which the first test asserts.
    explicit PagesWindow(int tabs)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(above);
        layout->addWidget(pages);
        pages->setTabThickness(26);
        // Each page holds an edit named edit0, edit1 and so on, so the focus has somewhere to land
        // on the page shown.
        for (int tab = 0; tab < tabs; ++tab) {
            auto *page = new QWidget;
            auto *pageLayout = new QVBoxLayout(page);
            auto *edit = new QLineEdit(page);
            edit->setObjectName(QStringLiteral("edit%1").arg(tab));
            pageLayout->addWidget(edit);
            pages->addTab(
                page, QStringLiteral("%1. a caption long enough to be written along its tab").arg(tab + 1));
        }
        window.resize(500, 420);
    }

    void show()
    {
        // Activation is waited for, as key and focus events need an active window.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    TabStrip *strip() const { return pages->strip(); }
    int viewLength() const
    {
        // With the arrows shown, the tabs' view ends where the up arrow begins; without them it is
        // the strip's full height.
        return strip()->scrollUpButton()->isVisible() ? strip()->scrollUpButton()->y() : strip()->height();
    }

    // window comes first, so it exists when above and pages are built as its children; it deletes
    // them when it goes.
    QWidget window;
    QLineEdit *above = new QLineEdit(&window);
    PageControl *pages = new PageControl(&window);
};

// The tabs of the strip that lie wholly in sight now.
QList<int> wholeTabs(const TabStrip *strip)
{
    QList<int> shown;
    // A tab counts only when isTabWhollyShown says so; a tab cut at either end is left out.
    for (int tab = 0; tab < strip->count(); ++tab) {
        if (strip->isTabWhollyShown(tab))
            shown << tab;
    }
    return shown;
}

// No gap: the tabs in sight fill the view from its top to its foot.
void expectNoGap(const PagesWindow &w)
{
    // top starts at the view's length and foot at -1, so the first tab in sight sets both; tabs
    // out of sight have an empty rect and are skipped. QRect::bottom is inclusive, so a view 300
    // pixels long must end at 299.
    int top = w.viewLength();
    int foot = -1;
    for (int tab = 0; tab < w.strip()->count(); ++tab) {
        const QRect shown = w.strip()->shownTabRect(tab);
        if (shown.isEmpty())
            continue;
        top = qMin(top, shown.top());
        foot = qMax(foot, shown.bottom());
    }
    EXPECT_EQ(top, 0);
    EXPECT_EQ(foot, w.viewLength() - 1);
}

} // namespace

TEST(TabStrip, ItsArrowsReachEveryTabAndAreGreyOnlyAtTheEnds)
{
    PagesWindow w(8);
    // Tab 2 is hidden and tab 5 disabled: the hidden tab must never be seen, the disabled one
    // still shows.
    w.pages->setTabVisible(2, false); // switched off
    w.pages->setTabEnabled(5, false);
    w.show();
    QToolButton *up = w.strip()->scrollUpButton();
    QToolButton *down = w.strip()->scrollDownButton();
    // The arrows appear only when the tabs overflow, and the rest of the test needs them.
    ASSERT_TRUE(down->isVisible()) << "the tabs fit: the test needs a strip that scrolls";
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    expectNoGap(w);

    QSet<int> seen;
    for (int tab : wholeTabs(w.strip()))
        seen << tab;
    // clicks caps both loops, so an arrow that never greys cannot hang the test; the cap of 40 on
    // the way up counts the clicks already made going down.
    int clicks = 0;
    while (down->isEnabled() && clicks++ < 20) {
        QTest::mouseClick(down, Qt::LeftButton);
        EXPECT_TRUE(up->isEnabled());
        for (int tab : wholeTabs(w.strip()))
            seen << tab;
        expectNoGap(w);
    }
    EXPECT_FALSE(down->isEnabled());
    // Every tab but the hidden one was wholly in sight at some step, disabled tab 5 included.
    EXPECT_EQ(seen, QSet<int>({ 0, 1, 3, 4, 5, 6, 7 }));

    while (up->isEnabled() && clicks++ < 40)
        QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_TRUE(w.strip()->isTabWhollyShown(0));
    EXPECT_TRUE(down->isEnabled());
}

TEST(TabStrip, ClickingATabAtTheFootBringsItWholeWithoutAGap)
{
    PagesWindow w(8);
    w.show();
    // The tab cut at the foot of the view.
    int cut = -1;
    // The first tab partly but not wholly in sight is the one cut at the foot, as the view starts
    // at tab 0.
    for (int tab = 0; tab < w.strip()->count() && cut < 0; ++tab) {
        if (!w.strip()->shownTabRect(tab).isEmpty() && !w.strip()->isTabWhollyShown(tab))
            cut = tab;
    }
    ASSERT_GE(cut, 0);
    // A click at its center chooses it and scrolls it wholly into view, with the tabs still
    // filling the view.
    QTest::mouseClick(w.strip(), Qt::LeftButton, {}, w.strip()->shownTabRect(cut).center());
    EXPECT_EQ(w.pages->currentIndex(), cut);
    EXPECT_TRUE(w.strip()->isTabWhollyShown(cut));
    expectNoGap(w);

    // Choosing the last tab from code scrolls as well, to the end, where the down arrow greys.
    w.pages->setCurrentIndex(7);
    EXPECT_TRUE(w.strip()->isTabWhollyShown(7));
    EXPECT_FALSE(w.strip()->scrollDownButton()->isEnabled());
    expectNoGap(w);
}

TEST(TabStrip, TheWheelAndTheArrowKeysNeverLandOnADisabledOrHiddenTab)
{
    PagesWindow w(5);
    w.pages->setTabEnabled(1, false);
    w.pages->setTabVisible(2, false);
    w.show();
    // One notch is 120 in the angle delta; a negative y turns toward the later tabs.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(5, 5), w.strip()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.strip(), &event);
    };
    // From tab 0 one notch passes disabled tab 1 and hidden tab 2 and lands on 3; two more reach 4
    // and stop there.
    wheel(-120);
    EXPECT_EQ(w.pages->currentIndex(), 3);
    wheel(-120);
    wheel(-120); // past the end: stays
    EXPECT_EQ(w.pages->currentIndex(), 4);
    // Two notches back: 3, then over tabs 2 and 1 to 0.
    wheel(120);
    wheel(120);
    EXPECT_EQ(w.pages->currentIndex(), 0);

    // The arrow keys need the strip focused, and they skip the same tabs as the wheel.
    w.strip()->setFocus();
    QTest::keyClick(w.strip(), Qt::Key_Down);
    EXPECT_EQ(w.pages->currentIndex(), 3);
    QTest::keyClick(w.strip(), Qt::Key_Up);
    EXPECT_EQ(w.pages->currentIndex(), 0);
}

TEST(PageControl, CtrlTabMovesBetweenTabsFromAGridOnAPage)
{
    PagesWindow w(4);
    w.pages->setTabEnabled(2, false);
    dataset::ClientDataset rows;
    rows.open(codePacket());
    // The grid sits on page 0, and the focus on it is where the first key below starts.
    auto *grid = new DatasetGridView(rows, { GridColumn::text("name", "name") }, w.pages->widget(0));
    w.pages->widget(0)->layout()->addWidget(grid);
    w.show();
    grid->tableView()->setFocus();
    ASSERT_TRUE(grid->tableView()->hasFocus());

    struct Case {
        QKeyCombination keys;
        int expected;
    };
    // Each step starts from the tab the one before left, with tab 2 disabled: Shift+Backtab goes
    // back round from 0 to 3, Ctrl+PageUp back over 2 to 1, and Ctrl+PageDown forward over 2 to 3.
    const Case cases[] = {
        { Qt::CTRL | Qt::Key_Tab, 1 },
        { Qt::CTRL | Qt::Key_Tab, 3 }, // over the disabled tab
        { Qt::CTRL | Qt::Key_Tab, 0 }, // round to the first
        { Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 3 },
        { Qt::CTRL | Qt::Key_PageUp, 1 },
        { Qt::CTRL | Qt::Key_PageDown, 3 },
    };
    for (const Case &c : cases) {
        // The key goes to whatever has the focus now, as each step moves the focus onto the page
        // shown.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(w.pages->currentIndex(), c.expected) << QKeySequence(c.keys).toString().toStdString();
        // The focus moved onto the page shown.
        EXPECT_TRUE(w.pages->currentWidget()->isAncestorOf(QApplication::focusWidget()));
    }
    // Back on the grid's page, Ctrl+Tab leaves the grid as well.
    w.pages->setCurrentIndex(0);
    // The focus is put back on the table view, so the key starts inside the grid itself.
    grid->tableView()->setFocus();
    QTest::keyClick(grid->tableView(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.pages->currentIndex(), 1);
}

TEST(PageControl, NestedControlsMoveTheInnermostAroundTheFocus)
{
    PagesWindow w(3);
    // The inner control lives on outer page 0, with a line edit on each of its three pages.
    auto *inner = new PageControl(w.pages->widget(0));
    for (int tab = 0; tab < 3; ++tab)
        inner->addTab(new QLineEdit, QStringLiteral("inner %1").arg(tab));
    w.pages->widget(0)->layout()->addWidget(inner);
    w.show();
    // The focus sits inside both controls, and Ctrl+Tab moves only the inner one.
    inner->widget(0)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(inner->currentIndex(), 1);
    EXPECT_EQ(w.pages->currentIndex(), 0);

    w.above->setFocus(); // outside both: nothing moves
    QTest::keyClick(w.above, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.pages->currentIndex(), 0);
}

TEST(WardKeyboard, EnterOnAFocusedButtonPressesIt)
{
    // WardKeyboard is built on the application object and kept for the whole test.
    WardKeyboard keyboard(*QCoreApplication::instance());
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("บันทึก"), &window);
    auto *tool = new QToolButton(&window);
    tool->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(edit);
    layout->addWidget(button);
    layout->addWidget(tool);
    int presses = 0;
    int toolPresses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    QObject::connect(tool, &QToolButton::clicked, [&] { ++toolPresses; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    button->setFocus();
    // Return and the keypad's Enter each press the focused push button, and Return also presses a
    // focused tool button.
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(presses, 2);
    tool->setFocus();
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_EQ(toolPresses, 1);
    edit->setFocus(); // Enter elsewhere presses nothing
    QTest::keyClick(edit, Qt::Key_Return);
    // Nor does Return on a disabled button: presses is still 2 after both.
    button->setDisabled(true);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(presses, 2);
}

class GridKeysTest : public ::testing::Test {
protected:
    // rows is declared before window, so the grids, children of window, are destroyed before the
    // dataset they show.
    void SetUp() override
    {
        rows.open(codePacket());
        layout->addWidget(before);
        layout->addWidget(after);
    }

    // The grid between the two line edits, shown, with the focus on it.
    DatasetGridView *showGrid(QList<GridColumn> columns)
    {
        // Each grid is inserted at index 1, between before and after, and the tab order is set
        // around its table view, so leaving it lands on one of those edits.
        auto *grid = new DatasetGridView(rows, std::move(columns), &window);
        grid->setNavigatorVisible(false);
        layout->insertWidget(1, grid);
        QWidget::setTabOrder(before, grid->tableView());
        QWidget::setTabOrder(grid->tableView(), after);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus ends on the table view, the widget each test sends its keys to.
        grid->tableView()->setFocus();
        return grid;
    }

    dataset::ClientDataset rows;
    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    QLineEdit *before = new QLineEdit(&window);
    QLineEdit *after = new QLineEdit(&window);
    QStringList errors;
    vintrak::test::ErrorRecorder errorRecorder { errors };
};

TEST_F(GridKeysTest, TabLeavesAGridWithNothingToTypeIntoAtOnce)
{
    // In neither case is there a cell to type into: every column is read-only, or every column but
    // a read-only one is a tick box, and tick boxes are no Tab stops.
    const struct {
        const char *name;
        QList<GridColumn> columns;
    } cases[] = {
        { "read-only",
            { GridColumn::text("id", "id").readOnly(), GridColumn::text("name", "name").readOnly() } },
        { "tick boxes",
            { GridColumn::text("name", "name").readOnly(), GridColumn::check("A", "tick", "1", "0"),
                GridColumn::check("B", "staff", "1", "0") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DatasetGridView *grid = showGrid(c.columns);
        // A current cell is set first, so Tab has a cell to move from.
        grid->tableView()->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid->tableView(), Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());
        grid->tableView()->setFocus();
        QTest::keyClick(grid->tableView(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(before->hasFocus());
        // The grid is deleted per case, so the next showGrid again inserts at index 1 between the
        // edits.
        delete grid;
    }
}

// The current cell of the selected row is drawn apart from the other cells of that row.
TEST_F(GridKeysTest, TheCurrentCellIsFramedInsideTheSelectedRow)
{
    DatasetGridView *grid = showGrid({ GridColumn::check("A", "tick", "1", "0"),
        GridColumn::check("B", "staff", "1", "0"), GridColumn::check("C", "name", "1", "0") });
    QTableView *view = grid->tableView();
    // Samples a line of pixels 2 below the top of a cell in row 1, 3 in from each side, from a
    // fresh grab of the viewport.
    const auto edgeOf = [&](int column) {
        const QImage shot = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(grid->model()->index(1, column));
        QList<QRgb> edge;
        for (int x = cell.left() + 3; x < cell.right() - 3; ++x)
            edge << shot.pixel(x, cell.top() + 2);
        return edge;
    };
    // Each column takes a turn as the current one, so the frame must follow the current cell
    // rather than mark a fixed column.
    for (int current : { 1, 2 }) {
        view->setCurrentIndex(grid->model()->index(1, current));
        const int other = current == 1 ? 2 : 1;
        // Row 1 is selected as a whole, so the difference comes from the current cell and not from
        // the selection.
        ASSERT_TRUE(view->selectionModel()->isRowSelected(1, {}));
        EXPECT_NE(edgeOf(current), edgeOf(other)) << "current column " << current;
    }
}

TEST_F(GridKeysTest, TabWalksTheCellsToTypeIntoAndLeavesAfterTheLast)
{
    // Only staff can be typed into: id is not focusable, the check is a tick box and name is
    // read-only.
    DatasetGridView *grid = showGrid({ GridColumn::text("id", "id").notFocusable(),
        GridColumn::check("Check", "tick", "1", "0").greyOthers(),
        GridColumn::text("name", "name").readOnly(), GridColumn::text("staff", "staff") });
    QTableView *view = grid->tableView();
    view->setCurrentIndex(grid->model()->index(0, 1));
    QList<std::pair<int, int>> walked;
    // At most 6 presses, stopping once the focus leaves the view; a cell is recorded only while
    // the view still has the focus.
    for (int press = 0; press < 6 && view->hasFocus(); ++press) {
        QTest::keyClick(view, Qt::Key_Tab);
        if (view->hasFocus())
            walked << std::pair(view->currentIndex().row(), view->currentIndex().column());
    }
    // Tick boxes are no Tab stops (the arrows and Space reach them).
    EXPECT_EQ(walked, (QList<std::pair<int, int>> { { 0, 3 }, { 1, 3 }, { 2, 3 } }));
    EXPECT_TRUE(after->hasFocus());

    // Back from the first editable cell, and Tab out of an open editor on the last.
    view->setFocus();
    // The first editable cell is (0, 3), and Backtab from there leaves to before.
    view->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    view->setFocus();
    view->setCurrentIndex(grid->model()->index(2, 3));
    // An editor is opened on the last editable cell, and the focus moves into it, away from the
    // view.
    view->edit(view->currentIndex());
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != view);
    QTest::keyClicks(editor, "Z");
    // Tab from the open editor commits "Z" to record 3's staff before the focus leaves to after.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(rows.valueAt(2, rows.fieldIndex("staff")).toString(), "Z");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(GridKeysTest, SpaceTicksTheCurrentRowFromAnyColumn)
{
    DatasetGridView *grid = showGrid({ GridColumn::check("Check", "tick", "1", "0").greyOthers(),
        GridColumn::text("name", "name").readOnly() });
    // Column 0 is the column Space ticks, whichever column is current.
    grid->setSpaceTicks(0);
    QTableView *view = grid->tableView();
    const auto state = [&](int row) { return grid->model()->index(row, 0).data(Qt::CheckStateRole).toInt(); };
    // "1B0031" is neither "1" nor "0", so greyOthers shows it grey.
    ASSERT_EQ(state(1), Qt::PartiallyChecked);
    view->setCurrentIndex(grid->model()->index(1, 1));
    // From grey, Space ticks to checked and writes "1"; the next Space unticks it, and row 0 stays
    // grey.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(state(1), Qt::Checked);
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex("tick")).toString(), "1");
    view->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(state(1), Qt::Unchecked);
    EXPECT_EQ(state(0), Qt::PartiallyChecked);
}

TEST_F(GridKeysTest, ColumnsAreAsWideAsTheirTextsAndTheFillColumnTakesTheRest)
{
    // The window is widened before the grid shows, so the widths below are laid out at 900.
    window.resize(900, 400);
    DatasetGridView *grid = showGrid({ GridColumn::text("id", "id"), GridColumn::text("name", "name"),
        GridColumn::text(QString::fromUtf8("เจ้าหน้าที่"), "staff") });
    // Column 1 takes whatever the other columns leave of the viewport.
    grid->setFillColumn(1);
    QTableView *view = grid->tableView();
    const QFontMetrics metrics(view->font());
    EXPECT_GE(view->columnWidth(1), metrics.horizontalAdvance(kLongName));
    EXPECT_LT(view->columnWidth(2), metrics.horizontalAdvance(kLongName) / 2);
    // Column 2's values are one letter each, so its width comes from its caption.
    EXPECT_GE(view->columnWidth(2), metrics.horizontalAdvance(QString::fromUtf8("เจ้าหน้าที่")));
    // The three widths fill the viewport exactly, with nothing left over.
    EXPECT_EQ(view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(2), view->viewport()->width());

    // A width the user dragged stays when the texts change.
    view->horizontalHeader()->resizeSection(2, 300);
    // The text change and the window's growth both lay the columns out again, and the dragged
    // width of 300 must survive both.
    rows.edit();
    rows.setValue(rows.fieldIndex("staff"), "D");
    rows.post();
    window.resize(1000, 400);
    // processEvents lets the resize lay out the columns before the width is read.
    QApplication::processEvents();
    EXPECT_EQ(view->columnWidth(2), 300);
}
