// The ICD-10 formula window on the real server: the keyword list, the codes a formula adds
// to the visit's diagnoses, and the save with its failures.
#include "../ClinicalFixture.h"
#include "clinical/checklists/Icd10Formula.h"
#include "clinical/checklists/icd10_for_Special_pp_f.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "vintrak_test/QtPrinters.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <optional>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbLookupComboBox;

    // Bound, never spliced: the keyword's quotes reach the server as they are.
    const QString kElderly = QStringLiteral("Elder's \"check\"");

    // Fixture that seeds a small catalogue, keyword formulas and one stored diagnosis before each
    // test. The kElderly formula lists Z000 twice, Z131, and I10, which the visit already holds.
    // The 'hypertension' formula lists E119 and I10. Rows 7 and 8 have an empty or null keyword
    // and point at the inactive Z136. The serial starts at 100, so saved rows get ids 101 and 102.
    class Icd10FormulaTest : public ClinicalTest {
    protected:
        void SetUp() override
        {
            ClinicalTest::SetUp();
            // The keyword is written here with backslash-escaped quotes so the stored text equals
            // kElderly. The visit number and hn are spliced in with arg(), in the order %1 then
            // %2.
            db().runScript(QStringLiteral(
                "insert into icd101 (code, name, active_status) values ('E119', 'Type 2 diabetes mellitus', "
                "'Y'),"
                " ('I10', 'Essential hypertension', 'Y'), ('Z000', 'General medical examination', 'Y'),"
                " ('Z131', 'Screening for diabetes mellitus', 'Y'), ('Z136', 'Screening for cardiovascular "
                "disorders', 'N');"
                "insert into icd10doctor (icd10doctor_id, keyword, icdcode) values"
                " (1, 'Elder\\'s \"check\"', 'Z000'), (2, 'Elder\\'s \"check\"', 'Z131'), (3, 'Elder\\'s "
                "\"check\"', 'Z000'),"
                " (4, 'Elder\\'s \"check\"', 'I10'), (5, 'hypertension', 'E119'), (6, 'hypertension', 'I10'),"
                " (7, '', 'Z136'), (8, null, 'Z136');"
                "insert into ovstdiag (ovst_diag_id, vn, hn, icd10, diagtype) values (5, '%1', '%2', 'I10', "
                "'2');"
                "insert into serial (name, serial_no) values ('ovst_diag_id', 100);")
                               .arg(kVn, kHn));
        }

        // Returns a shown window that the caller owns, bound to the fixture's visit. The visit
        // fields are assigned before show(). The no-visit test builds its own window and skips
        // them.
        std::unique_ptr<Ticd10_for_Special_pp_f> open()
        {
            auto window = std::make_unique<Ticd10_for_Special_pp_f>(dm(), questions);
            window->fvn = kVn;
            window->fhn = kHn;
            window->show();
            return window;
        }

        // Selects a keyword by its text and presses the choose button. findText gives -1 for a
        // keyword that is not listed, which the assertion catches before the click. A failed
        // ASSERT here leaves only this helper, not the calling test.
        static void choose(Ticd10_for_Special_pp_f &window, const QString &keyword)
        {
            auto *formulas = child<DbLookupComboBox>(&window, "cxLookupComboBox1");
            formulas->setCurrentIndex(formulas->findText(keyword));
            ASSERT_EQ(formulas->displayText(), keyword);
            child<QPushButton>(&window, "chooseButton")->click();
        }

        static void clickSave(Ticd10_for_Special_pp_f &window)
        {
            child<QPushButton>(&window, "saveButton")->click();
        }

        // Collects one field of every record as text, in record order, so comparisons check both
        // the values and their order.
        static QStringList column(ClientDataset &rows, const QString &field)
        {
            QStringList values;
            for (int row = 0; row < rows.recordCount(); ++row)
                values << rows.valueAt(row, rows.fieldIndex(field)).toString();
            return values;
        }
    };

    TEST_F(Icd10FormulaTest, ListsEachKeywordOnceAndTheVisitsStoredDiagnoses)
    {
        // The list must show each keyword once, although kElderly has four rows. Keywords that are
        // empty or null are not listed at all.
        auto window = open();
        auto *formulas = child<DbLookupComboBox>(window.get(), "cxLookupComboBox1");
        QStringList keywords;
        for (int i = 0; i < formulas->count(); ++i)
            keywords << formulas->itemText(i);
        EXPECT_EQ(keywords, (QStringList { kElderly, "hypertension" }));

        // The grid holds the diagnosis already stored for the visit, with its name taken from the
        // icd101 catalogue.
        ASSERT_EQ(window->grid()->model()->rowCount(), 1);
        EXPECT_EQ(window->grid()->model()->displayText(0, 1), "I10");
        EXPECT_EQ(window->grid()->model()->displayText(0, 2), "Essential hypertension");
    }

    // Shown at its size, the grid gives each column room for its caption and its texts.
    TEST_F(Icd10FormulaTest, TheGridShowsTheDiagnosisNamesWhole)
    {
        // A long name forces the column to be measured against text wider than usual.
        db().runScript("update icd101 set name='Hypertensive heart and chronic kidney disease with both "
                       "heart failure and renal failure' where code='I10';");
        auto window = open();
        // Lets pending events run before the columns are measured.
        QCoreApplication::processEvents();
        ASSERT_EQ(window->grid()->model()->rowCount(), 1);
        // An empty result means no column cuts off its caption or its texts.
        EXPECT_EQ(cutColumns(window->grid()->tableView()), QStringList {});
    }

    TEST_F(Icd10FormulaTest, AFormulaAddsEachMissingCodeOnceAndTheSaveStoresThem)
    {
        auto window = open();
        choose(*window, kElderly);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        ClientDataset &diagnoses = window->formula().ovstdiag_cds();
        EXPECT_EQ(column(diagnoses, "icd10"), (QStringList { "I10", "Z000", "Z131" }));
        // No principal diagnosis yet: the first code added becomes it.
        EXPECT_EQ(column(diagnoses, "diagtype"), (QStringList { "2", "1", "4" }));

        // After the save, a change count of zero means every pending row was applied.
        clickSave(*window);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(diagnoses.changeCount(), 0);

        QSqlQuery stored(connection());
        // Selects only rows above the seeded id 5, so just the rows this save added come back.
        ASSERT_TRUE(stored.exec(
            "select ovst_diag_id, vn, hn, icd10, icd103, vstdate, vsttime, diagtype, hcode, doctor,"
            " hos_guid from ovstdiag where ovst_diag_id > 5 order by ovst_diag_id"));
        // Matches a braced, upper-case hexadecimal GUID in 8-4-4-4-12 groups.
        const QRegularExpression guid("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
        struct Expected {
            int id;
            const char *code;
            const char *icd103;
            const char *type;
        };
        for (const Expected &e :
            { Expected { 101, "Z000", "Z00", "1" }, Expected { 102, "Z131", "Z13", "4" } }) {
            ASSERT_TRUE(stored.next()) << e.code;
            EXPECT_EQ(stored.value(0).toInt(), e.id);
            EXPECT_EQ(stored.value(1).toString(), kVn);
            EXPECT_EQ(stored.value(2).toString(), kHn);
            EXPECT_EQ(stored.value(3).toString(), e.code);
            EXPECT_EQ(stored.value(4).toString(), e.icd103);
            // The date, time, hcode and doctor do not come from the formula rows; the test pins
            // the values each new row must carry.
            EXPECT_EQ(stored.value(5).toDate(), QDate(2024, 1, 5));
            EXPECT_EQ(stored.value(6).toTime(), QTime(8, 15));
            EXPECT_EQ(stored.value(7).toString(), e.type);
            EXPECT_EQ(stored.value(8).toString(), "10670");
            EXPECT_EQ(stored.value(9).toString(), "D09");
            EXPECT_TRUE(guid.match(stored.value(10).toString()).hasMatch())
                << stored.value(10).toString().toStdString();
        }
        // Exactly two rows were added.
        EXPECT_FALSE(stored.next());
    }

    // A keyword row without a code is no diagnosis: it neither is stored nor takes the place of
    // the principal diagnosis.
    TEST_F(Icd10FormulaTest, FormulaRowsWithoutACodeAreSkipped)
    {
        // The null and empty codes come before E119. E119 still becomes the principal diagnosis,
        // type 1, because the blank rows add nothing.
        db().runScript("insert into icd10doctor (icd10doctor_id, keyword, icdcode) values"
                       " (11, 'blank first', null), (12, 'blank first', ''), (13, 'blank first', 'E119');");
        auto window = open();
        choose(*window, "blank first");
        ClientDataset &diagnoses = window->formula().ovstdiag_cds();
        EXPECT_EQ(column(diagnoses, "icd10"), (QStringList { "I10", "E119" }));
        EXPECT_EQ(column(diagnoses, "diagtype"), (QStringList { "2", "1" }));
    }

    // Without a current visit no diagnosis is added, and nothing stored for an empty visit.
    TEST_F(Icd10FormulaTest, WithoutAVisitAFormulaIsRefusedAndNothingIsStored)
    {
        // The window is built without a visit number or hn.
        auto window = std::make_unique<Ticd10_for_Special_pp_f>(dm(), questions);
        window->show();
        choose(*window, kElderly);
        // The refusal is a single error message, and no row is added.
        EXPECT_EQ(errors, QStringList { QStringLiteral("ไม่พบ visit number  !") });
        EXPECT_EQ(window->formula().ovstdiag_cds().recordCount(), 0);
        clickSave(*window);
        // One row is the seeded diagnosis alone.
        EXPECT_EQ(db().scalar("select count(*) from ovstdiag").toInt(), 1);
    }

    TEST_F(Icd10FormulaTest, AVisitWithAPrincipalDiagnosisGetsOtherDiagnosesOnly)
    {
        // Once the stored I10 is the principal diagnosis, both added codes get type 4.
        db().runScript("update ovstdiag set diagtype = '1' where ovst_diag_id = 5;");
        auto window = open();
        choose(*window, kElderly);
        EXPECT_EQ(column(window->formula().ovstdiag_cds(), "diagtype"), (QStringList { "1", "4", "4" }));
    }

    TEST_F(Icd10FormulaTest, ASecondFormulaDropsTheRowsOfTheFirstAndCancelStoresNothing)
    {
        auto window = open();
        choose(*window, "hypertension");
        // The first formula adds E119 beside the stored I10.
        EXPECT_EQ(column(window->formula().ovstdiag_cds(), "icd10"), (QStringList { "I10", "E119" }));
        choose(*window, kElderly);
        // The second choice drops E119 and keeps only the stored row plus the new formula's codes.
        EXPECT_EQ(column(window->formula().ovstdiag_cds(), "icd10"), (QStringList { "I10", "Z000", "Z131" }));

        // Cancel rejects the dialog and leaves only the seeded row in the table.
        child<QPushButton>(window.get(), "cancelButton")->click();
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(db().scalar("select count(*) from ovstdiag").toInt(), 1);
    }

    TEST_F(Icd10FormulaTest, AFailedSaveIsReportedAndKeepsItsChangesPending)
    {
        auto window = open();
        choose(*window, kElderly);
        // Another workstation took the first id meanwhile.
        db().runScript("insert into ovstdiag (ovst_diag_id, vn, icd10) values (101, 'other', 'A09');");
        clickSave(*window);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains("ovstdiag")) << errors.first().toStdString();
        EXPECT_TRUE(window->isVisible());
        // The formula's codes are stored together or not at all.
        EXPECT_TRUE(errors.first().endsWith("Nothing was saved.")) << errors.first().toStdString();
        // Both added rows stay pending. The vn count of 1 shows that Z131 was not stored either,
        // although its id did not collide.
        EXPECT_EQ(window->formula().ovstdiag_cds().changeCount(), 2);
        EXPECT_EQ(db().scalar(QString("select count(*) from ovstdiag where vn = '%1'").arg(kVn)).toInt(), 1);

        // With the conflicting row gone, the same pending changes are saved again. The error count
        // stays at 1, so this second save reports nothing new.
        db().runScript("delete from ovstdiag where vn = 'other';");
        clickSave(*window);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(db().scalar(QString("select count(*) from ovstdiag where vn = '%1'").arg(kVn)).toInt(), 3);
    }

    // One formula chosen on two workstations for one visit: each code once, one principal
    // diagnosis, whenever the other workstation saves.
    TEST_F(Icd10FormulaTest, TwoWorkstationsSavingOneFormulaStoreEachCodeOnceAtEveryMoment)
    {
        // Held in optionals so each run of the setup lambda can rebuild both formulas with
        // emplace.
        std::optional<Icd10Formula> mine;
        std::optional<Icd10Formula> theirs;
        atEveryMomentOfSave(
            pump,
            [&] {
                // The table is emptied first, so 'hypertension' adds both E119 and I10. choose
                // therefore returns 2.
                db().runScript("delete from ovstdiag;");
                mine.emplace(dm());
                theirs.emplace(otherWorkstation());
                // One formula uses this workstation's data module, the other otherWorkstation(). A
                // failed ASSERT here leaves only the lambda.
                for (Icd10Formula *formula : { &*mine, &*theirs }) {
                    formula->open(kVn, kHn);
                    ASSERT_EQ(formula->choose("hypertension"), 2);
                }
            },
            [&] { EXPECT_TRUE(mine->save().ok()); }, [&] { EXPECT_TRUE(theirs->save().ok()); },
            [&] {
                // group_concat, ordered by code, must read "E119:1,I10:4": each code once, and
                // E119 as the single principal diagnosis.
                EXPECT_EQ(db().scalar("select group_concat(concat(icd10, ':', diagtype) order by icd10) "
                                      "from ovstdiag")
                              .toString(),
                    "E119:1,I10:4");
                // Both formulas must have no pending change left.
                EXPECT_EQ(mine->ovstdiag_cds().changeCount() + theirs->ovstdiag_cds().changeCount(), 0);
            });
    }

} // namespace
} // namespace vintrak::test
