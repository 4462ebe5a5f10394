// The main window and its first checklist on a ward screen of 1366 by 768, driven from the
// keyboard as a nurse from Windows programs drives them: every tab reachable, Enter on a
// focused button, the checklist starting in its list, and the SPECIAL PP grid's texts whole.
#include "StartupWindowFixture.h"
#include "clinical/checklists/ChecklistWindow.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/PageControl.h"
#include "platform/datawidgets/WardKeyboard.h"

#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;
    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLookupComboBox;
    using platform::datawidgets::PageControl;
    using platform::datawidgets::TabStrip;

    // Fixture on StartupWindowTest that adds the demo and catalogue scripts, seeds the
    // pp_special_id serial and writes the server settings before any test calls start(); its
    // helpers walk a tab strip by its scroll arrows and by Ctrl+Tab.
    class KeyboardWindowTest : public StartupWindowTest {
    protected:
        QStringList extraFixtures() const override { return { "demo.sql", "demo_catalogue.sql" }; }

        void SetUp() override
        {
            StartupWindowTest::SetUp();
            // The serial starts at 40 so that the special row saved by "บันทึก ทั้งหมด" in the
            // Enter test is looked up as pp_special_id 41.
            db().runScript(
                QStringLiteral("INSERT INTO serial (name, serial_no) VALUES ('pp_special_id', 40);"));
            writeSettings(serverValues());
        }

        void startActive()
        {
            // Waiting for activation matters: QApplication::focusWidget(), which the key walks
            // use, stays null while the window is inactive, so a failed activation stops the test
            // here rather than in a confusing later check.
            start();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }

        PageControl *pages() const { return child<PageControl>(window.get(), "cxPageControl1"); }

        // Every tab that the strip's down arrow brings wholly into sight, from its top.
        static QSet<int> tabsReachedByArrows(TabStrip *strip)
        {
            // The down button must be visible and the up button disabled, which means the strip
            // scrolls and starts at its top; if every tab fits, the walk says nothing.
            QToolButton *down = strip->scrollDownButton();
            EXPECT_TRUE(down->isVisible()) << "the tabs fit: the strip does not scroll";
            EXPECT_FALSE(strip->scrollUpButton()->isEnabled());
            QSet<int> seen;
            // At most 40 clicks, so a down button that never disables cannot loop forever; a tab
            // counts only while wholly shown, not when clipped at an edge.
            for (int clicks = 0; clicks < 40; ++clicks) {
                for (int tab = 0; tab < strip->count(); ++tab) {
                    if (strip->isTabWhollyShown(tab))
                        seen << tab;
                }
                // Tabs are gathered before this check, so the tabs shown at the last scroll
                // position are counted too.
                if (!down->isEnabled())
                    break;
                QTest::mouseClick(down, Qt::LeftButton);
            }
            // Still enabled here means 40 clicks did not reach the bottom of the strip.
            EXPECT_FALSE(down->isEnabled());
            return seen;
        }

        // Hidden tabs and disabled tabs are both left out, so the set holds only what a user can
        // select.
        static QSet<int> enabledTabs(const QTabWidget *tabs)
        {
            QSet<int> enabled;
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (tabs->isTabVisible(tab) && tabs->isTabEnabled(tab))
                    enabled << tab;
            }
            return enabled;
        }

        // Ctrl+Tab pressed `presses` times on whatever has the focus: the tabs it lands on.
        static QList<int> ctrlTabWalk(QWidget *window, QTabWidget *tabs, int presses)
        {
            QList<int> landed;
            for (int press = 0; press < presses; ++press) {
                // Falls back to the window when nothing has the focus, for example after a page
                // change drops it, so every press is still delivered.
                QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
                QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
                // The index is read after each press; with eight enabled tabs at 0 to 7 and the
                // walk starting on 0, eight presses give 1, 2 … 7, then 0.
                landed << tabs->currentIndex();
            }
            return landed;
        }

        platform::datawidgets::WardKeyboard keyboard { *QCoreApplication::instance() };
    };

    TEST_F(KeyboardWindowTest, TheMainWindowReachesEveryEnabledTabByItsArrowsAndByCtrlTabFromAGrid)
    {
        // The backslash escapes the underscore, which LIKE would otherwise treat as a
        // one-character wildcard, so only names that start with "qiv_" are switched on.
        db().runScript("UPDATE sys_var SET sys_value='Y' WHERE sys_name LIKE 'qiv\\_%';");
        startActive();
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        PageControl *tabs = pages();
        const QSet<int> enabled = enabledTabs(tabs);
        const int history = tabs->indexOf(child<QWidget>(window.get(), "cxTabSheet9"));
        // Exactly eight tabs are enabled and the history sheet is not among them; the walk below
        // depends on both facts.
        ASSERT_EQ(enabled.size(), 8);
        ASSERT_FALSE(enabled.contains(history));

        // QSet::contains(QSet) is true when every enabled tab was wholly shown at some point;
        // extra tabs seen along the way do not matter.
        EXPECT_TRUE(tabsReachedByArrows(tabs->strip()).contains(enabled));

        // From the SPECIAL PP grid, round every enabled tab and back to the first; the
        // switched-off history tab is passed over.
        modals.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); }); // the rabies window
        tabs->setCurrentIndex(0);
        // The walk starts on tab 0 with the SPECIAL PP grid's view focused, so the Ctrl+Tab
        // presses start from inside a grid.
        window->ppSpecialGrid()->tableView()->setFocus();
        const QList<int> walk = ctrlTabWalk(window.get(), tabs, 8);
        EXPECT_EQ(walk, QList<int>({ 1, 2, 3, 4, 5, 6, 7, 0 }));
        // Ctrl+Shift+Backtab from tab 0 must wrap backwards to the last enabled tab, 7.
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(tabs->currentIndex(), 7);
    }

    TEST_F(KeyboardWindowTest, TheMainWindowOpensWithTheFocusDrawnOnItsFirstControl)
    {
        startActive();
        auto *staff = child<DbLookupComboBox>(window.get(), "cxLookupComboBox1");
        QWidget *focus = window->focusWidget();
        // An editable lookup combo may hand the focus to an inner editor, so a child of the combo
        // counts as well.
        EXPECT_TRUE(focus == staff || staff->isAncestorOf(focus))
            << (focus ? focus->objectName().toStdString() : "nothing");
        // Qt styles use this attribute to decide whether to draw the focus indicator; it is
        // expected to be set even though no key has been pressed yet.
        EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange));
        // Nothing downloads: the progress bar is not shown, its place kept.
        auto *progress = child<QProgressBar>(window.get(), "ProgressBar1");
        EXPECT_FALSE(progress->isVisible());
        // With the size kept while hidden, the layout does not shift when the bar appears.
        EXPECT_TRUE(progress->sizePolicy().retainSizeWhenHidden());
    }

    TEST_F(KeyboardWindowTest, EnterOpensTheChecklistWhichStartsInItsListAndSpaceTicksFromAnyColumn)
    {
        startActive();
        child<DbDateTimeEdit>(window.get(), "cxDateEdit1")
            ->setValue(QDateTime(QDate(2024, 3, 1), QTime(10, 15)));
        // Both values are taken before the checklist opens: the dataset count to check the one
        // added row, and the comma-joined type ids already stored so that a type not yet present
        // can be chosen.
        const int rowsBefore = window->datasets().pp_special_cds.recordCount();
        const QString stored
            = db().scalar("select group_concat(pp_special_type_id) from pp_special").toString();
        // This runs once the checklist shows as a modal, while the Enter press on the opener is
        // still waiting for it to close.
        modals.then([stored](QWidget *modal) {
            auto *checklist = qobject_cast<ChecklistWindow *>(modal);
            ASSERT_TRUE(checklist);
            EXPECT_EQ(checklist->pages()->currentIndex(), 0);
            // The grid for tab 1, whose dataset is read below through tabRows(1); it must hold the
            // focus on row 0 as soon as it opens.
            QTableView *list = checklist->grid(1)->tableView();
            EXPECT_EQ(checklist->focusWidget(), list);
            ASSERT_EQ(list->currentIndex().row(), 0);
            // Every tab of the 22 is reached by the strip's arrows.
            EXPECT_EQ(tabsReachedByArrows(checklist->pages()->strip()).size(), 22);

            // With the name column current, Space ticks a type the visit does not have yet.
            ClientDataset &rows = checklist->checklist().tabRows(1);
            // Rows are scanned in order until one has a type id that is not in the stored list;
            // the ASSERT fails if every type is already stored.
            int row = 0;
            while (row < rows.recordCount()
                && stored.split(u',').contains(
                    rows.valueAt(row, rows.fieldIndex("pp_special_type_id")).toString()))
                ++row;
            ASSERT_LT(row, rows.recordCount());
            // Column 1 is made current, so Space must tick the check in column 0 from another
            // column.
            list->setCurrentIndex(list->model()->index(row, 1));
            QTest::keyClick(list, Qt::Key_Space);
            EXPECT_EQ(list->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
            // Enter is "บันทึก".
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_EQ(checklist->result(), QDialog::Accepted);
        });
        auto *opener = child<QPushButton>(window.get(), "cxButton4");
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Return);
        // Exactly one modal handler ran, so the checklist opened exactly once.
        ASSERT_EQ(modals.stepsRun(), 1);
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The ticked type shows up as one new row in the window's dataset; the database is checked
        // only after the later save.
        EXPECT_EQ(window->datasets().pp_special_cds.recordCount(), rowsBefore + 1);

        // Enter on "บันทึก ทั้งหมด" saves.
        window->activateWindow();
        // The checklist took the activation, so the main window must be active again before its
        // buttons get key presses.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto *saveAll = child<QPushButton>(window.get(), "cxButton16");
        saveAll->setFocus();
        QTest::keyClick(saveAll, Qt::Key_Return);
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The row written by the save carries the serial's next value, 41.
        EXPECT_EQ(db().scalar("select count(*) from pp_special where pp_special_id = 41").toInt(), 1);
    }

    TEST_F(KeyboardWindowTest, TheChecklistReachesEachOfItsTabsByCtrlTabFromItsList)
    {
        startActive();
        modals.then([](QWidget *modal) {
            auto *checklist = qobject_cast<ChecklistWindow *>(modal);
            ASSERT_TRUE(checklist);
            // The modal is activated first, so that focusWidget() finds its list rather than
            // returning null.
            checklist->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(checklist));
            // Twenty-two presses from the list go through tabs 1 to 21 and wrap to 0.
            const QList<int> walk = ctrlTabWalk(checklist, checklist->pages(), 22);
            QList<int> expected;
            for (int tab = 1; tab < 22; ++tab)
                expected << tab;
            expected << 0;
            EXPECT_EQ(walk, expected);
            // Rejecting closes the modal so that the click below returns.
            checklist->reject();
        });
        click(window.get(), "cxButton4");
        ASSERT_EQ(modals.stepsRun(), 1);
    }

    // Tab reaches each code tab's grid from the controls above it, as the screen reads.
    TEST_F(KeyboardWindowTest, TabReachesEachGridFromTheControlsAboveIt)
    {
        startActive();
        const struct {
            const char *above;
            const char *grid;
        } cases[] = { { "cxButton17", "cxGrid1" }, { "cxButton20", "cxGrid2" } };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.grid);
            auto *above = child<QPushButton>(window.get(), c.above);
            // The page holding the button is made current first: a hidden widget cannot take the
            // focus, so setFocus and Tab would do nothing.
            for (int tab = 0; tab < pages()->count(); ++tab) {
                if (pages()->widget(tab)->isAncestorOf(above))
                    pages()->setCurrentIndex(tab);
            }
            above->setFocus();
            QTest::keyClick(above, Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            // The focus may land on an inner view of the grid, so any descendant of the named grid
            // passes.
            EXPECT_TRUE(focus && child<QWidget>(window.get(), c.grid)->isAncestorOf(focus))
                << (focus ? focus->objectName().toStdString() : "nothing");
        }
    }

    // The switch dialog's menu, which a right-click on the tabs opens, opens from the keyboard too.
    TEST_F(KeyboardWindowTest, TheMenuKeyAndShiftF10OpenTheSwitchMenuFromTheTabs)
    {
        startActive();
        auto *menu = child<QMenu>(window.get(), "PopupMenu_setting");
        for (QKeyCombination keys : { Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu) }) {
            SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
            // The menu opened in the previous pass took the activation, so the window is activated
            // again.
            window->activateWindow(); // back from the menu shown before
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            pages()->setCurrentIndex(0);
            QTableView *grid = window->ppSpecialGrid()->tableView();
            grid->setFocus();
            QTest::keyClick(grid, keys.key(), keys.keyboardModifiers());
            EXPECT_TRUE(menu->isVisible());
            // The menu is hidden and events are processed so that the next key combination starts
            // with no popup open.
            menu->hide();
            QApplication::processEvents();
        }
    }

    TEST_F(KeyboardWindowTest, TheSpecialPpGridShowsALongTypeNameWhole)
    {
        // char_length counts characters, not bytes, so multi-byte Thai names are ranked by the
        // number of characters.
        const QString longest = db().scalar("select pp_special_type_name from pp_special_type"
                                            " order by char_length(pp_special_type_name) desc limit 1")
                                    .toString();
        // Every pp_special row is given the longest type, so row 0 of the grid must show it in
        // column 3.
        db().runScript(
            QStringLiteral("UPDATE pp_special SET pp_special_type_id = (select pp_special_type_id from"
                           " pp_special_type where pp_special_type_name = '%1')")
                .arg(longest));
        startActive();
        window->showMaximized();
        QApplication::processEvents();
        QTableView *grid = window->ppSpecialGrid()->tableView();
        ASSERT_EQ(grid->model()->index(0, 3).data().toString(), longest);
        // The pixel width of the name in the grid's own font is the least width the column must
        // have.
        const int needed = QFontMetrics(grid->font()).horizontalAdvance(longest);
        EXPECT_GE(grid->columnWidth(3), needed);
        // The column's right edge must lie inside the viewport, so the whole name can be read
        // without scrolling sideways.
        EXPECT_LE(grid->columnViewportPosition(3) + grid->columnWidth(3), grid->viewport()->width());
        // "เจ้าหน้าที่" as wide as its texts, no wider.
        EXPECT_LT(grid->columnWidth(5), needed / 2);
    }

} // namespace
} // namespace vintrak::test
