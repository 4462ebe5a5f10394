// The checklist windows on the real server: what the tick column shows, the select-all
// boxes, and the rows that confirming appends to the main window's datasets.
#include "../ClinicalFixture.h"
#include "clinical/checklists/ChecklistWindow.h"
#include "clinical/checklists/icd10_for_Special_pp_f.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "vintrak_test/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DatasetGridView;

    // The row of a grid whose text column reads `text`; -1 when none does.
    int rowWithText(DatasetGridView *grid, int column, const QString &text)
    {
        // Scans the grid's model in row order and returns the first match.
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->displayText(row, column) == text)
                return row;
        }
        return -1;
    }

    // Qualified with test:: so the shared two-argument helper is called with the cell's model
    // index, not this overload.
    void clickCheckBox(DatasetGridView *grid, int row, int column)
    {
        test::clickCheckBox(grid->tableView(), grid->model()->index(row, column));
    }

    // The id and code one appended pp_special row should carry, in append order.
    struct AppendedPpRow {
        int id;
        QString code;
    };

    class ChecklistWindowTest : public ClinicalTest {
    protected:
        // Serials start at 40 and 70, so the first appended rows get ids 41 and 71; the stored
        // rows' type ids come from the catalogue by code.
        void SetUp() override
        {
            ClinicalTest::SetUp();
            // Stored for the visit: 1B0030 and 1B1170 as services, 1D02 as a community service.
            db().runScript(QStringLiteral(
                "insert into pp_special (pp_special_id, vn, hn, pp_special_type_id, pp_special_code) values"
                " (1, '%1', '%2', %3, '1B0030'), (2, '%1', '%2', %4, '1B1170');"
                "insert into ovst_community_service (ovst_community_service_id, vn, "
                "ovst_community_service_type_id)"
                " values (1, '%1', %5);"
                "insert into serial (name, serial_no) values ('pp_special_id', 40), "
                "('ovst_community_service_id', 70);")
                               .arg(kVn, kHn)
                               .arg(ppType("1B0030"))
                               .arg(ppType("1B1170"))
                               .arg(communityType("1D02")));
            // Built after the inserts so the target's datasets hold the two stored services and
            // the one community service.
            target = std::make_unique<VisitTarget>(dm());
        }

        // Shown rather than exec'd: the window stays non-modal, so tests click and then read
        // result and the datasets directly.
        std::unique_ptr<ChecklistWindow> open(ChecklistId id)
        {
            auto window = std::make_unique<ChecklistWindow>(dm(), questions, *target, id);
            window->show();
            return window;
        }

        // Ticks (or unticks) the type of a catalogue code on a tab.
        void tick(ChecklistWindow &window, int tab, const QString &code)
        {
            // Looks up the type id by code in the catalogue's own table, then finds its row on the
            // tab from the bottom up, so the last row of that type is clicked. An unknown code
            // gives type 0, and a missing row fails the ASSERT and returns before clicking.
            const ChecklistCatalogue &catalogue = *window.checklist().definition().catalogue;
            ClientDataset &rows = window.checklist().tabRows(tab);
            const int type = typeId(catalogue.table, catalogue.tickField, code);
            int row = rows.recordCount() - 1;
            while (row >= 0 && rows.valueAt(row, rows.fieldIndex(catalogue.keyField)).toInt() != type)
                --row;
            ASSERT_GE(row, 0) << code.toStdString() << " is not on tab " << tab;
            // Tabs are counted from 1 and pages from 0: tab 3 is page 2. The tab is brought to the
            // front before its box is clicked.
            window.pages()->setCurrentIndex(tab - 1);
            clickCheckBox(window.grid(tab), row, 0);
        }

        static Qt::CheckState tickState(ChecklistWindow &window, int tab, int row)
        {
            // Reads the check state of column 0, the tick column.
            return Qt::CheckState(window.grid(tab)->model()->index(row, 0).data(Qt::CheckStateRole).toInt());
        }

        // The rows of the visit's dataset after the first `stored` ones.
        static QList<QVariantMap> rowsAfter(ClientDataset &rows, int stored, const QStringList &fields)
        {
            // stored is how many rows the dataset held before the checklist ran; each later row's
            // named fields are read into a map, in the dataset's order.
            QList<QVariantMap> result;
            for (int row = stored; row < rows.recordCount(); ++row) {
                QVariantMap values;
                for (const QString &field : fields)
                    values[field] = rows.valueAt(row, rows.fieldIndex(field));
                result << values;
            }
            return result;
        }

        std::unique_ptr<VisitTarget> target;
    };

    // Rows start grey (PartiallyChecked); one click ticks, writing 1 into the tab row's
    // pp_special_code, and a second unticks to Unchecked. The tick column's footer shows the tab's
    // row count.
    TEST_F(ChecklistWindowTest, TickColumnShowsLoadedCodesGreyAndTicksOnlyWithOne)
    {
        auto window = open(ChecklistId::TSpecial_pp_edit_f);
        EXPECT_EQ(window->objectName(), "TSpecial_pp_edit_f");
        ASSERT_EQ(window->pages()->count(), 22);
        EXPECT_EQ(window->pages()->currentIndex(), 0);
        const int row = rowWithText(window->grid(1), 1, QStringLiteral("type 1B301"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(tickState(*window, 1, row), Qt::PartiallyChecked);
        EXPECT_EQ(
            window->grid(1)->footerText(0), QString::number(window->checklist().tabRows(1).recordCount()));

        tick(*window, 1, QStringLiteral("1B301"));
        EXPECT_EQ(tickState(*window, 1, row), Qt::Checked);
        EXPECT_EQ(window->checklist().tabRows(1).valueAt(
                      row, window->checklist().tabRows(1).fieldIndex("pp_special_code")),
            "1");
        clickCheckBox(window->grid(1), row, 0);
        EXPECT_EQ(tickState(*window, 1, row), Qt::Unchecked);

        // Unticked again, the type is not appended.
        window->saveButton()->click();
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(target->pp.recordCount(), 2);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    // 1B0030 is already stored and 1B301 is ticked on two tabs, so three types are appended; their
    // order follows tabs 1, 3 and 19, not the order of ticking, and ids run 41 to 43 from serial
    // 40.
    TEST_F(ChecklistWindowTest, ConfirmAppendsEachTickedTypeOnceInTabOrder)
    {
        auto window = open(ChecklistId::TSpecial_pp_edit_f);
        tick(*window, 1, QStringLiteral("1B0030")); // stored for the visit
        tick(*window, 1, QStringLiteral("1B301")); // on tabs 1 and 19
        tick(*window, 19, QStringLiteral("1B301"));
        tick(*window, 19, QStringLiteral("1B260"));
        tick(*window, 3, QStringLiteral("1B0281"));
        window->saveButton()->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_FALSE(window->isVisible());

        const QStringList fields { "pp_special_id", "vn", "hn", "dest_hospcode", "doctor",
            "pp_special_service_place_type_id", "pp_special_type_id", "pp_special_text", "pp_special_code",
            "entry_datetime" };
        const QList<AppendedPpRow> expected { { 41, "1B301" }, { 42, "1B0281" }, { 43, "1B260" } };
        const QList<QVariantMap> appended = rowsAfter(target->pp, 2, fields);
        ASSERT_EQ(appended.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QVariantMap &row = appended[i];
            const QString &code = expected[i].code;
            EXPECT_EQ(row["pp_special_id"].toInt(), expected[i].id) << code.toStdString();
            EXPECT_EQ(row["pp_special_code"].toString(), code);
            EXPECT_EQ(row["pp_special_type_id"].toInt(), ppType(code)) << code.toStdString();
            EXPECT_EQ(row["pp_special_text"].toString(), "type " + code);
            EXPECT_EQ(row["vn"].toString(), kVn);
            EXPECT_EQ(row["hn"].toString(), kHn);
            EXPECT_EQ(row["dest_hospcode"].toString(), "10670");
            EXPECT_EQ(row["doctor"].toString(), "D01");
            EXPECT_EQ(row["pp_special_service_place_type_id"].toInt(), 2);
            // Every appended row carries the target's values: D01 from staff rather than the
            // session's D09, place 2 and kServiceDate.
            EXPECT_EQ(row["entry_datetime"].toDateTime(), kServiceDate);
        }
        // Nothing is written until the main window saves.
        EXPECT_EQ(db().scalar("select count(*) from pp_special").toInt(), 2);
    }

    // The target holds 1B1200 only in memory and has 1B1170 deleted but unsaved; ticking either
    // appends nothing, so of three ticks only 1B1209 is added.
    TEST_F(ChecklistWindowTest, TypesTheVisitHoldsUnsavedOrDeletedAreNotAppended)
    {
        // 1B1200 added earlier in the run and not saved; the stored 1B1170 deleted, not yet saved.
        target->pp.append();
        target->pp.setValue("pp_special_type_id", ppType("1B1200"));
        // Posting a new row runs the target's before-post step, which gives it an id and the
        // visit's values.
        target->pp.post();
        ASSERT_TRUE(target->pp.locate("pp_special_type_id", ppType("1B1170")));
        target->pp.deleteRecord();
        // Counted after the append and the delete, so the check below sees only what the checklist
        // added.
        const int before = target->pp.recordCount();

        auto window = open(ChecklistId::TSpecial_pp_edit_f);
        tick(*window, 5, QStringLiteral("1B1170"));
        tick(*window, 6, QStringLiteral("1B1200"));
        tick(*window, 6, QStringLiteral("1B1209"));
        window->saveButton()->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

        ASSERT_EQ(target->pp.recordCount(), before + 1);
        target->pp.last();
        EXPECT_EQ(target->pp.value("pp_special_code").toString(), "1B1209");
    }

    // Uses the _3 checklist: closing without saving leaves the result Rejected and the target's
    // rows as loaded.
    TEST_F(ChecklistWindowTest, ClosingWithoutConfirmingAppendsNothing)
    {
        auto window = open(ChecklistId::TSpecial_pp_edit_3_f);
        tick(*window, 1, QStringLiteral("1B51"));
        window->close();
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(target->pp.recordCount(), 2);
        // The first stored row is still in the edit that loading began.
        EXPECT_EQ(target->pp.state(), ClientDataset::State::Edit);
        EXPECT_EQ(target->pp.changeCount(), 0);
    }

    // Tab 11's CheckAll ticks all 16 of its rows and leaves tab 12 grey; clicking it off changes
    // no row, while UnCheck clears CheckAll and greys the tab again.
    TEST_F(ChecklistWindowTest, ElderlySelectAllBoxesTickAndGreyTheirOwnTab)
    {
        auto window = open(ChecklistId::TSpecial_pp_edit_2_f);
        ASSERT_EQ(window->pages()->count(), 13);
        auto *checkAll = child<QCheckBox>(window.get(), "CheckAll");
        auto *unCheck = child<QCheckBox>(window.get(), "UnCheck");
        auto *checkAll12 = child<QCheckBox>(window.get(), "CheckAll_12");
        ASSERT_TRUE(checkAll && unCheck && checkAll12 && child<QCheckBox>(window.get(), "UnCheck_13"));
        const auto statesOf = [&](int tab) {
            QList<Qt::CheckState> states;
            for (int row = 0; row < window->grid(tab)->model()->rowCount(); ++row)
                states << tickState(*window, tab, row);
            return states;
        };
        const auto all = [](int count, Qt::CheckState state) { return QList<Qt::CheckState>(count, state); };
        const int tab11Rows = window->checklist().tabRows(11).recordCount();
        ASSERT_EQ(tab11Rows, 16);

        // Page 10 is tab 11.
        window->pages()->setCurrentIndex(10);
        checkAll->click();
        EXPECT_EQ(statesOf(11), all(tab11Rows, Qt::Checked));
        EXPECT_EQ(statesOf(12), all(window->checklist().tabRows(12).recordCount(), Qt::PartiallyChecked));
        checkAll->click(); // unticking changes no row
        EXPECT_EQ(statesOf(11), all(tab11Rows, Qt::Checked));
        checkAll->click();
        unCheck->click();
        EXPECT_FALSE(checkAll->isChecked());
        EXPECT_EQ(statesOf(11), all(tab11Rows, Qt::PartiallyChecked));

        // Tab 12 ticked whole, and 1B1200 of tab 12 on tab 8 too: that one comes first, once,
        // then the rest of tab 12 in the tab's order.
        window->pages()->setCurrentIndex(11);
        // Page 11, brought to the front just before, is tab 12.
        checkAll12->click();
        tick(*window, 8, QStringLiteral("1B1200"));
        ClientDataset &tab12 = window->checklist().tabRows(12);
        QList<int> expectedTypes { ppType("1B1200") };
        for (int row = 0; row < tab12.recordCount(); ++row) {
            const int type = tab12.valueAt(row, tab12.fieldIndex("pp_special_type_id")).toInt();
            // Drops only tab 12's own 1B1200 row from the expected list; the size check then pins
            // the list to seven types.
            if (type != expectedTypes.first())
                expectedTypes << type;
        }
        ASSERT_EQ(expectedTypes.size(), 7);
        window->saveButton()->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

        QList<int> appendedTypes;
        for (const QVariantMap &row : rowsAfter(target->pp, 2, { "pp_special_type_id" }))
            appendedTypes << row["pp_special_type_id"].toInt();
        EXPECT_EQ(appendedTypes, expectedTypes);
    }

    // 1D02 is stored and 1I05 is ticked on two tabs, so two rows are appended: 1I05 from tab 2,
    // then 1X41 from tab 14. Their ids are 71 and 72 from serial 70, each has the community staff
    // D02 as doctor, and pp is left alone.
    TEST_F(ChecklistWindowTest, CommunityChecklistAppendsServicesWithTheCommunityStaff)
    {
        auto window = open(ChecklistId::Tovst_community_service_edit_f);
        EXPECT_EQ(window->pages()->count(), 15);
        tick(*window, 2, QStringLiteral("1D02")); // stored for the visit
        tick(*window, 2, QStringLiteral("1I05")); // on tabs 2 and 15
        tick(*window, 15, QStringLiteral("1I05"));
        tick(*window, 14, QStringLiteral("1X41"));
        window->saveButton()->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

        const QList<QVariantMap> appended = rowsAfter(target->community, 1,
            { "ovst_community_service_id", "ovst_community_service_type_id", "doctor", "vn",
                "entry_datetime" });
        ASSERT_EQ(appended.size(), 2);
        EXPECT_EQ(appended[0]["ovst_community_service_id"].toInt(), 71);
        EXPECT_EQ(appended[0]["ovst_community_service_type_id"].toInt(), communityType("1I05"));
        EXPECT_EQ(appended[1]["ovst_community_service_id"].toInt(), 72);
        EXPECT_EQ(appended[1]["ovst_community_service_type_id"].toInt(), communityType("1X41"));
        for (const QVariantMap &row : appended) {
            EXPECT_EQ(row["doctor"].toString(), "D02");
            EXPECT_EQ(row["vn"].toString(), kVn);
            EXPECT_EQ(row["entry_datetime"].toDateTime(), kServiceDate);
        }
        EXPECT_EQ(target->pp.recordCount(), 2);
    }

    // The target refuses 1B0281. Confirming appends 1B301 from tab 1 first, then the error from
    // the tab 3 row stops the run: the message is recorded, the window stays open, and pp is back
    // in Browse with three rows.
    TEST_F(ChecklistWindowTest, AnErrorEndsTheConfirmationAndKeepsTheWindowOpen)
    {
        target->failingType = ppType("1B0281");
        auto window = open(ChecklistId::TSpecial_pp_edit_f);
        tick(*window, 1, QStringLiteral("1B301"));
        tick(*window, 3, QStringLiteral("1B0281"));
        window->saveButton()->click();
        EXPECT_EQ(errors, QStringList { "refused type" });
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(target->pp.state(), ClientDataset::State::Browse);
        ASSERT_EQ(target->pp.recordCount(), 3);

        // Once the refusal is gone, a second confirmation appends the rest and nothing twice.
        target->failingType = {};
        // Only 1B0281 is added this time; 1B301, appended by the first confirmation, is not added
        // again.
        window->saveButton()->click();
        EXPECT_EQ(window->result(), QDialog::Accepted);
        QStringList codes;
        for (const QVariantMap &row : rowsAfter(target->pp, 2, { "pp_special_code" }))
            codes << row["pp_special_code"].toString();
        EXPECT_EQ(codes, (QStringList { "1B301", "1B0281" }));
    }

    // The formula window opens modally from the button; a zero timer inspects it inside that modal
    // run, records its visit and diagnosis count, and rejects it. If the modal widget is not the
    // formula window, the values stay empty and -1, and the checks fail.
    TEST_F(ChecklistWindowTest, ElderlyFormulaButtonOpensTheFormulaWindowOnTheVisit)
    {
        // One stored diagnosis for the visit, the single row the formula grid should show.
        db().runScript(QStringLiteral(
            "insert into ovstdiag (ovst_diag_id, vn, hn, icd10) values (5, '%1', '%2', 'I10');")
                           .arg(kVn, kHn));
        auto window = open(ChecklistId::TSpecial_pp_edit_2_f);
        QPushButton *formulaButton = nullptr;
        // The formula button is taken as the last push button found that is not Save.
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button != window->saveButton())
                formulaButton = button;
        }
        ASSERT_NE(formulaButton, nullptr);

        QString shownVn, shownHn;
        int shownDiagnoses = -1;
        QTimer::singleShot(0, [&] {
            auto *formula = qobject_cast<Ticd10_for_Special_pp_f *>(QApplication::activeModalWidget());
            if (!formula)
                return;
            shownVn = formula->fvn;
            shownHn = formula->fhn;
            shownDiagnoses = formula->grid()->model()->rowCount();
            formula->reject();
        });
        formulaButton->click();
        EXPECT_EQ(shownVn, kVn);
        EXPECT_EQ(shownHn, kHn);
        EXPECT_EQ(shownDiagnoses, 1);
        EXPECT_TRUE(window->isVisible());
    }

    // With no current visit the elderly checklist still opens, but its formulas store no
    // diagnoses: the button says so and opens nothing.
    TEST_F(ChecklistWindowTest, ElderlyFormulaButtonWithoutAVisitSaysSoAndOpensNothing)
    {
        // Cleared before the window opens, so the checklist starts with no visit.
        session.vn.clear();
        session.hn.clear();
        auto window = open(ChecklistId::TSpecial_pp_edit_2_f);
        QPushButton *formulaButton = nullptr;
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button != window->saveButton())
                formulaButton = button;
        }
        ASSERT_NE(formulaButton, nullptr);
        bool formulaOpened = false;
        // Catches a formula window if one is opened modally; otherwise formulaOpened stays false.
        QTimer::singleShot(0, [&] {
            if (auto *formula = qobject_cast<Ticd10_for_Special_pp_f *>(QApplication::activeModalWidget())) {
                formulaOpened = true;
                formula->reject();
            }
        });
        formulaButton->click();
        // Runs the pending timer even when no modal loop was entered.
        QApplication::processEvents();
        EXPECT_FALSE(formulaOpened);
        EXPECT_EQ(errors, QStringList { QStringLiteral("ไม่พบ visit number  !") });
        EXPECT_TRUE(window->isVisible());
    }

} // namespace
} // namespace vintrak::test
