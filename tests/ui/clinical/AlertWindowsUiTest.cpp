// The kidney and cardiovascular alert windows and the nursing tally over a real database.
#include "clinical/colorchart/Fcolorchart.h"
#include "clinical/colorchart/Fcolorchart_2.h"
#include "clinical/nursingtally/ipt_oper_order_edit_f.h"
#include "clinical/nursingtally/ipt_oper_setting_f.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/ImageServerFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace vintrak::test {
namespace {

    // Set on each window's fvn and fhn before it opens; the SQL check in the first kidney test
    // repeats kVn as a literal.
    const QString kVn = QStringLiteral("670301090000");
    const QString kHn = QStringLiteral("0000456");

    // Text of the QLabel called `name`. child throws if there is none, so a renamed label fails
    // with its name.
    QString label(QWidget *window, const char *name)
    {
        return child<QLabel>(window, name)->text();
    }

    // Each test gets patient_alerts.sql on top of the base fixture. recorder lives as long as the
    // test, so the guard's errors land in guardErrors instead of a blocking box.
    class AlertWindowTest : public DataModuleTest {
    protected:
        QStringList extraFixtures() const override { return { "patient_alerts.sql" }; }

        QStringList guardErrors;
        ErrorRecorder recorder { guardErrors };
    };

    // exec() blocks, so the window is checked from inside its own modal run. Clicking closeButton
    // ends that run, and only then is the stored row read from the database.
    TEST_F(AlertWindowTest, KidneyWindowFillsThePanelAndTheChartAndStoresTheVisitsRow)
    {
        TFcolorchart window(dm());
        window.fvn = kVn;
        window.fhn = kHn;
        whileModal<TFcolorchart>([](TFcolorchart &shown) {
            EXPECT_EQ(label(&shown, "patientName"), QStringLiteral("นายสมชาย ใจกล้า"));
            EXPECT_EQ(label(&shown, "gfrTitle"), QStringLiteral("รายงานผลค่า GFR วันที่ 1/03/2567"));
            EXPECT_EQ(label(&shown, "creatinineValue"), "1");
            EXPECT_EQ(label(&shown, "thaiEgfrValue"),
                QStringLiteral("84.6 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
            EXPECT_EQ(label(&shown, "mdrdValue"), QStringLiteral("81.01 (ml/min/1.73 m2) (Stage 2)"));
            auto *model = shown.grid()->model();
            ASSERT_EQ(model->rowCount(), 2);
            EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("ผลการประเมิน"));
            EXPECT_EQ(model->displayText(0, 5), QStringLiteral("เสี่ยงสูง"));
            EXPECT_EQ(model->displayText(0, 3), "150/90");
            EXPECT_EQ(shown.focusWidget(), child<QPushButton>(&shown, "closeButton"));
            child<QPushButton>(&shown, "closeButton")->click();
        });
        window.exec();
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The stored mdrd is the same 81.01 the panel showed.
        EXPECT_EQ(db().scalar("SELECT mdrd FROM ovst_gfr WHERE vn='670301090000'").toString(), "81.01");
    }

    TEST_F(AlertWindowTest, KidneyWindowStoppedByAnErrorKeepsItsDesignTextsAndStaysOpen)
    {
        // A result that is not a number stops the window's loading with one guard error. The panel
        // keeps its design texts, such as the bare title and ***, and no ovst_gfr row is written.
        db().runScript("UPDATE lab_order SET lab_order_result='n/a' WHERE lab_order_number=1;");
        TFcolorchart window(dm());
        window.fvn = kVn;
        window.fhn = kHn;
        // Nothing here closes the window, so after these checks whileModal rejects it to end the
        // run.
        whileModal<TFcolorchart>([this](TFcolorchart &shown) {
            EXPECT_EQ(guardErrors.size(), 1);
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(label(&shown, "patientName"), QStringLiteral("นายสมชาย ใจกล้า"));
            EXPECT_EQ(shown.grid()->model()->rowCount(), 2);
            EXPECT_EQ(label(&shown, "gfrTitle"), QStringLiteral("รายงานผลค่า GFR วันที่ "));
            EXPECT_EQ(label(&shown, "creatinineValue"), "***");
            EXPECT_EQ(label(&shown, "crclValue"), QStringLiteral("(ค่าปกติ 90-140)"));
        });
        window.exec();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM ovst_gfr").toInt(), 0);
    }

    TEST_F(AlertWindowTest, RiskWindowShowsEachVisitsLevelAsASwatchUnderTheLegend)
    {
        TFcolorchart_2 window(dm());
        window.fvn = kVn;
        window.fhn = kHn;
        whileModal<TFcolorchart_2>([](TFcolorchart_2 &shown) {
            EXPECT_EQ(label(&shown, "patientName"), QStringLiteral("นายสมชาย ใจกล้า"));
            EXPECT_EQ(label(&shown, "riskLevel1"), QStringLiteral("<10%\nต่ำ"));
            EXPECT_EQ(label(&shown, "riskLevel5"), QStringLiteral(">=40%\nสูงอันตราย"));
            auto *model = shown.grid()->model();
            ASSERT_EQ(model->rowCount(), 3);
            // Looked up by field name, so the checks follow the color column wherever the grid
            // puts it.
            const int swatch = model->columnOfField("color");
            EXPECT_EQ(model->headerData(swatch, Qt::Horizontal).toString(), QStringLiteral("สี"));
            // Rows 0 and 1 have a computed risk and show only a coloured background, with no text;
            // row 2 has no risk.
            EXPECT_EQ(model->displayText(0, swatch), "");
            EXPECT_EQ(
                model->data(model->index(0, swatch), Qt::BackgroundRole).value<QColor>(), QColor(129, 7, 1));
            EXPECT_EQ(model->data(model->index(1, swatch), Qt::BackgroundRole).value<QColor>(),
                QColor(255, 128, 64));
            // No risk computed: no swatch.
            EXPECT_FALSE(model->data(model->index(2, swatch), Qt::BackgroundRole).isValid());
            EXPECT_EQ(
                model->displayText(0, model->columnOfField("lab")), "Chol: 250.00, LDL: 130.46, HDL: -");
            EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
        });
        window.exec();
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
    }

    TEST_F(AlertWindowTest, RiskWindowWithoutTheHostsFunctionShowsTheErrorAndAnEmptyGrid)
    {
        // Dropping the function the risk query calls makes the load fail. The single guard error
        // names the function, the grid stays empty and the patient name is still filled.
        db().runScript("DROP FUNCTION ThaiCVRiskCal;");
        TFcolorchart_2 window(dm());
        window.fvn = kVn;
        window.fhn = kHn;
        whileModal<TFcolorchart_2>([this](TFcolorchart_2 &shown) {
            ASSERT_EQ(guardErrors.size(), 1);
            EXPECT_TRUE(guardErrors.first().contains("ThaiCVRiskCal")) << guardErrors.first().toStdString();
            EXPECT_EQ(shown.grid()->model()->rowCount(), 0);
            EXPECT_EQ(label(&shown, "patientName"), QStringLiteral("นายสมชาย ใจกล้า"));
        });
        window.exec();
    }

    // Uses two databases: the wards go into db(), and the two operation codes for ward 01 go into
    // imageDb(), where the tally is also stored.
    class TallyWindowTest : public ImageServerTest {
    protected:
        void SetUp() override
        {
            ImageServerTest::SetUp();
            db().runScript("INSERT INTO ward (ward, name) VALUES ('01', 'อายุรกรรมชาย'), ('02', 'ศัลยกรรม');");
            imageDb().runScript("INSERT INTO ipt_oper_code_yarv (ipt_oper_code, name, price, ward) VALUES "
                                "('A1', 'เช็ดตัวลดไข้', 20, '01'), ('A2', 'ให้อาหารทางสายยาง', 30, '01');");
        }
        // Picks ward 01 and the fixed day, then presses load. Every tally test that edits counts
        // goes through this first.
        void load(Tipt_oper_order_edit_f &shown)
        {
            child<platform::datawidgets::DbLookupComboBox>(&shown, "wardBox")->setKeyValue("01");
            child<platform::datawidgets::DbDateTimeEdit>(&shown, "dateEdit")
                ->setValue(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
            child<QPushButton>(&shown, "loadButton")->click();
        }

        QStringList guardErrors;
        ErrorRecorder recorder { guardErrors };
        // The tests set its unsavedWork answer and count its asked list.
        AnsweringQuestions questions;
    };

    // Delete is disabled before any load. After the load both codes of ward 01 are rows, and
    // columns 2 to 4 of A1 get 2, 3 and 4 (each its own column number). Column 5 is coloured and
    // read-only, and A1 is stored with total 2+3+4 = 9.
    TEST_F(TallyWindowTest, LoadTypeTheCountsAndSave)
    {
        Tipt_oper_order_edit_f window(dm(), questions);
        whileModal<Tipt_oper_order_edit_f>([this](Tipt_oper_order_edit_f &shown) {
            EXPECT_FALSE(child<QPushButton>(&shown, "deleteButton")->isEnabled());
            EXPECT_EQ(child<platform::datawidgets::DbLookupComboBox>(&shown, "wardBox")->count(), 2);
            load(shown);
            auto *model = shown.grid()->model();
            ASSERT_EQ(model->rowCount(), 2);
            EXPECT_EQ(model->displayText(0, 1), QStringLiteral("เช็ดตัวลดไข้"));
            EXPECT_EQ(
                model->data(model->index(0, 5), Qt::BackgroundRole).value<QColor>(), QColor(166, 202, 240));
            EXPECT_FALSE(model->flags(model->index(0, 5)) & Qt::ItemIsEditable);
            for (int column = 2; column <= 4; ++column)
                EXPECT_TRUE(model->setData(model->index(0, column), column));
            child<QPushButton>(&shown, "saveButton")->click();
        });
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("บันทึกเสร็จแล้ว ! ") }));
        EXPECT_EQ(
            imageDb().scalar("SELECT total FROM ipt_oper_order_yarv WHERE ipt_oper_code='A1'").toInt(), 9);
        EXPECT_EQ(imageDb().scalar("SELECT count(*) FROM ipt_oper_order_yarv").toInt(), 2);
    }

    // A count emptied in its cell is none done: 0 is stored, not the count it had.
    TEST_F(TallyWindowTest, AnEmptiedCountCellIsStoredAsZero)
    {
        // A stored row with counts 2, 3 and 4 and total 9. Emptying the count in column 3 must
        // store 0 there and recompute the total to 2+0+4 = 6.
        imageDb().runScript(
            "INSERT INTO ipt_oper_head_yarv (ipt_oper_head_id, ward, ipt_oper_head_date) "
            "VALUES (7, '01', '2024-01-05');"
            "INSERT INTO ipt_oper_order_yarv (ipt_oper_order_id, ipt_oper_head_id, "
            "ipt_oper_code, count_1, count_2, count_3, total) VALUES (1, 7, 'A1', 2, 3, 4, 9);");
        Tipt_oper_order_edit_f window(dm(), questions);
        whileModal<Tipt_oper_order_edit_f>([this](Tipt_oper_order_edit_f &shown) {
            load(shown);
            QTableView *view = shown.grid()->tableView();
            const QModelIndex morning = view->model()->index(0, 3);
            view->setCurrentIndex(morning);
            // The cell is changed through its spin box editor, as a user would change it, rather
            // than through setData.
            view->edit(morning);
            auto *editor = view->findChild<QAbstractSpinBox *>();
            ASSERT_TRUE(editor);
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace); // as the nurse empties it
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the grid takes what was typed after the key
            EXPECT_EQ(shown.tally().orders().value("count_2").toInt(), 0);
            child<QPushButton>(&shown, "saveButton")->click();
        });
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(
            imageDb()
                .scalar("SELECT concat_ws('/', count_1, count_2, count_3, total) FROM ipt_oper_order_yarv")
                .toString(),
            "2/0/4/6");
    }

    // A load over counts not yet stored asks first, as every way out does.
    TEST_F(TallyWindowTest, ALoadOverTypedCountsAsksFirst)
    {
        // Load is pressed again over a typed 5. Stay keeps the 5 on screen and stores nothing,
        // Discard reloads the stored 0, and Save stores 5 and shows it.
        const struct {
            UserQuestions::UnsavedWork answer;
            int stored; // the morning count of A1 in the database afterwards
            int shown; // the morning count the grid shows afterwards
        } cases[] = { { UserQuestions::UnsavedWork::Stay, 0, 5 },
            { UserQuestions::UnsavedWork::Discard, 0, 0 }, { UserQuestions::UnsavedWork::Save, 5, 5 } };
        for (const auto &c : cases) {
            SCOPED_TRACE(int(c.answer));
            // Each case starts from empty tally tables and a cleared question record, so counts
            // and questions from the previous case do not carry over.
            imageDb().runScript("DELETE FROM ipt_oper_order_yarv; DELETE FROM ipt_oper_head_yarv;");
            questions.asked.clear();
            questions.unsavedWork = c.answer;
            Tipt_oper_order_edit_f window(dm(), questions);
            whileModal<Tipt_oper_order_edit_f>([&](Tipt_oper_order_edit_f &shown) {
                load(shown);
                ASSERT_TRUE(shown.grid()->model()->setData(shown.grid()->model()->index(0, 3), 5));
                child<QPushButton>(&shown, "loadButton")->click();
                EXPECT_EQ(questions.asked.size(), 1);
                EXPECT_EQ(
                    shown.tally().orders().valueAt(0, shown.tally().orders().fieldIndex("count_2")).toInt(),
                    c.shown);
                // Answers Discard to the question that reject asks, so the database check
                // afterwards sees only what the load's answer did.
                questions.unsavedWork = UserQuestions::UnsavedWork::Discard;
                shown.reject();
            });
            window.exec();
            EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
            EXPECT_EQ(
                imageDb().scalar("SELECT count_2 FROM ipt_oper_order_yarv WHERE ipt_oper_code='A1'").toInt(),
                c.stored);
        }
    }

    // Save with nothing loaded still shows the saved message and accepts the window, but writes no
    // head row.
    TEST_F(TallyWindowTest, SaveBeforeLoadingSaysSavedAndStoresNothing)
    {
        Tipt_oper_order_edit_f window(dm(), questions);
        whileModal<Tipt_oper_order_edit_f>(
            [](Tipt_oper_order_edit_f &shown) { child<QPushButton>(&shown, "saveButton")->click(); });
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("บันทึกเสร็จแล้ว ! ") }));
        EXPECT_EQ(imageDb().scalar("SELECT count(*) FROM ipt_oper_head_yarv").toInt(), 0);
    }

    TEST_F(TallyWindowTest, ARefusedSaveIsShownAndKeepsTheWindowOpen)
    {
        Tipt_oper_order_edit_f window(dm(), questions);
        whileModal<Tipt_oper_order_edit_f>([this](Tipt_oper_order_edit_f &shown) {
            load(shown);
            auto *model = shown.grid()->model();
            ASSERT_TRUE(model->setData(model->index(0, 2), 4));
            // The rows vanish behind the window, so its save is refused. The guard shows one
            // error, no saved message appears, and the window stays open until whileModal rejects
            // it.
            imageDb().runScript("DELETE FROM ipt_oper_order_yarv;");
            child<QPushButton>(&shown, "saveButton")->click();
            EXPECT_EQ(guardErrors.size(), 1);
            EXPECT_TRUE(shown.isVisible());
            EXPECT_TRUE(messages.messages.isEmpty());
        });
        EXPECT_EQ(window.exec(), QDialog::Rejected);
    }

    TEST_F(TallyWindowTest, TheCatalogueOpensFromTheTallyAndSaysSaved)
    {
        Tipt_oper_order_edit_f window(dm(), questions);
        whileModal<Tipt_oper_order_edit_f>([this](Tipt_oper_order_edit_f &shown) {
            // This timer is queued before settingButton is clicked, so it fires inside the
            // catalogue's own modal run and edits the catalogue there.
            whileModal<Tipt_oper_setting_f>([](Tipt_oper_setting_f &catalogue) {
                auto *model = catalogue.grid()->model();
                ASSERT_EQ(model->rowCount(), 2);
                EXPECT_EQ(model->displayText(0, 3), QStringLiteral("อายุรกรรมชาย")); // the ward's name
                ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("ให้อาหาร")));
                child<QPushButton>(&catalogue, "saveButton")->click();
            });
            child<QPushButton>(&shown, "settingButton")->click();
            // Checked after the catalogue's run has ended, back inside the tally's run.
            EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("Save Success ..") }));
        });
        window.exec();
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(imageDb().scalar("SELECT name FROM ipt_oper_code_yarv WHERE ipt_oper_code='A2'").toString(),
            QStringLiteral("ให้อาหาร"));
    }

} // namespace
} // namespace vintrak::test
