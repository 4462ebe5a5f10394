// The rabies exposure window over a real database: what the nurse ticks and types is stored
// by "บันทึก" and shown again at the next opening, the print box is kept between windows,
// and a refused save keeps the window open with the report pending.
#include "clinical/rabies/RabiesReport.h"
#include "clinical/rabies/rabies_36_f.h"
#include "data/OwnTables.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/ini/IniFileStorage.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbCheckBox;
    using platform::datawidgets::DbLineEdit;
    using platform::datawidgets::DbRadioGroup;

    // Visit and patient numbers shared by the patient inserted in SetUp, each window opened, and
    // every query that reads the stored rows.
    const QString kVn = QStringLiteral("670105080000");
    const QString kHn = QStringLiteral("000012345");

    class RabiesWindowTest : public DataModuleTest {
    protected:
        // Creates the local tables the window uses, then adds the patient with a birthday 52 years
        // before today, so the age field reads 52 on any run date.
        void SetUp() override
        {
            DataModuleTest::SetUp();
            createOwnTables(dm());
            db().runScript(
                QStringLiteral("insert into patient (hn, pname, fname, lname, birthday) values "
                               "('%1', 'นาง', 'มาลี', 'ศรีสุข', date_sub(curdate(), interval 52 year));")
                    .arg(kHn));
        }

        // Each call builds a fresh window over the same database and settings file. It is owned by
        // the returned pointer, so leaving a block destroys it. vn and hn are set before show
        // because the tests read loaded data right after opening.
        std::unique_ptr<Trabies_36_f> openWindow()
        {
            auto window = std::make_unique<Trabies_36_f>(dm(), questions, settings);
            window->fvn = kVn;
            window->fhn = kHn;
            window->show();
            return window;
        }
        // Clicks the radio button whose caption matches exactly, so the group's own click handling
        // runs. A missing caption is a non-fatal failure that names the group.
        static void choose(Trabies_36_f &window, const char *radio, const QString &caption)
        {
            for (QRadioButton *button : child<DbRadioGroup>(&window, radio)->findChildren<QRadioButton *>()) {
                if (button->text() == caption) {
                    button->click();
                    return;
                }
            }
            ADD_FAILURE() << "no choice " << caption.toStdString() << " in " << radio;
        }
        // Returns the caption of the checked button in the group, or an empty string when no
        // button is checked.
        static QString chosen(Trabies_36_f &window, const char *radio)
        {
            for (QRadioButton *button : child<DbRadioGroup>(&window, radio)->findChildren<QRadioButton *>()) {
                if (button->isChecked())
                    return button->text();
            }
            return {};
        }
        // The grid cell of a position (1 to 8) under the column of that caption.
        static QModelIndex cell(Trabies_36_f &window, int position, const QString &caption)
        {
            // Positions run 1 to 8 and map to model rows 0 to 7; the column is found by its header
            // caption, so the tests do not depend on column order.
            const QAbstractItemModel *model = window.positionGrid()->tableView()->model();
            for (int column = 0; column < model->columnCount(); ++column) {
                if (model->headerData(column, Qt::Horizontal).toString() == caption)
                    return model->index(position - 1, column);
            }
            // A caption with no column is reported, and an invalid index is returned.
            ADD_FAILURE() << "no column " << caption.toStdString();
            return {};
        }
        static void save(Trabies_36_f &window) { child<QPushButton>(&window, "saveButton")->click(); }
        // concat_ws joins the given columns of the visit's header row with '|'. It skips nulls, so
        // a test that needs to see a null wraps the column in coalesce.
        QString header(const char *columns)
        {
            return db()
                .scalar(
                    QStringLiteral("select concat_ws('|', %1) from yarv_opdscreen_rabies_36 where vn='%2'")
                        .arg(columns, kVn))
                .toString();
        }
        int rows(const char *table)
        {
            return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        }

        // Declaration order matters: the temporary folder must exist before settingsPath is built
        // from it, and settingsPath before the ini storage that opens it.
        QTemporaryDir programFolder;
        QString settingsPath = programFolder.filePath(QStringLiteral("Vintrak.ini"));
        platform::ini::IniFileStorage settings { settingsPath, platform::ini::CodePage::cp874() };
        QStringList errors;
        ErrorRecorder errorRecorder { errors };
        AnsweringQuestions questions;
    };

    TEST_F(RabiesWindowTest, WhatTheNurseEntersIsStoredAndShownAgain)
    {
        {
            // The window lives only inside this block, so the second half of the test reads what
            // was stored through a newly opened window.
            auto window = openWindow();
            ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_EQ(
                child<QTabWidget>(window.get(), "pageControl")->currentWidget()->objectName(), "animalTab");
            EXPECT_EQ(
                child<QTabWidget>(window.get(), "animalSubTabs")->currentWidget()->objectName(), "tab3_1");
            EXPECT_EQ(child<QLineEdit>(window.get(), "ptname")->text(), QStringLiteral("นางมาลี ศรีสุข"));
            EXPECT_EQ(child<QLineEdit>(window.get(), "age_year")->text(), "52");
            // With no stored row for the visit, delete is expected to be disabled.
            EXPECT_FALSE(child<QPushButton>(window.get(), "deleteButton")->isEnabled());
            EXPECT_EQ(chosen(*window, "choice3_1"), ""); // no stored value: no choice
            EXPECT_FALSE(window->grab().isNull()); // the outline and the bands paint

            choose(*window, "choice3_1", QStringLiteral("อื่นๆ (โปรดระบุ)"));
            child<DbLineEdit>(window.get(), "choice3_1_specify")->enterText(QStringLiteral("กระรอก"));
            choose(*window, "choice3_3", QStringLiteral("ถูกฆ่าตาย"));
            choose(*window, "choice4_2_1", QStringLiteral("ทิงเจอร์ไอโอดีน / แอลกอฮอล์"));
            child<DbCheckBox>(window.get(), "choice2_2")->click();
            QTableView *grid = window->positionGrid()->tableView();
            // Ticks two cells of the position grid: position 4 under one column and position 8
            // under another.
            clickCheckBox(grid, cell(*window, 4, QStringLiteral("ถูกข่วน มีเลือดออก")));
            clickCheckBox(grid, cell(*window, 8, QStringLiteral("ถูกเลีย ไม่มีเลือด")));
            save(*window);
            ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(window->result(), QDialog::Accepted);
        }
        // Each radio choice is stored as a number and the check box as Y. choice2_1 was never
        // touched and must stay null, which coalesce shows as the word null.
        EXPECT_EQ(header("choice3_1, choice3_1_specify, choice3_3, choice4_2_1, choice2_2, "
                         "coalesce(choice2_1, 'null')"),
            QStringLiteral("6|กระรอก|5|2|Y|null"));
        // Per position, the three flag columns are printed with '-' for null. "4:Y--" means only
        // the first listed column is set for position 4, and "8:-Y-" only the second for position
        // 8.
        EXPECT_EQ(
            db().scalar("select group_concat(number, ':', coalesce(scratched_bleeding, '-'), "
                        "coalesce(licked_no_bleeding, '-'), coalesce(bitten_bleeding, '-') order by number) "
                        "from yarv_opdscreen_rabies_36_detail where number in ('4', '8')")
                .toString(),
            "4:Y--,8:-Y-");

        auto window = openWindow();
        EXPECT_EQ(chosen(*window, "choice3_1"), QStringLiteral("อื่นๆ (โปรดระบุ)"));
        EXPECT_EQ(child<DbLineEdit>(window.get(), "choice3_1_specify")->text(), QStringLiteral("กระรอก"));
        EXPECT_EQ(chosen(*window, "choice3_3"), QStringLiteral("ถูกฆ่าตาย"));
        EXPECT_EQ(child<DbCheckBox>(window.get(), "choice2_2")->checkState(), Qt::Checked);
        EXPECT_EQ(
            cell(*window, 4, QStringLiteral("ถูกข่วน มีเลือดออก")).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(cell(*window, 4, QStringLiteral("ถูกข่วน ไม่มีเลือดออก")).data(Qt::CheckStateRole).toInt(),
            Qt::Unchecked);
        // Changing one choice on the stored record and saving again must update it: still one
        // header row, and still eight detail rows, one per position from 1 to 8, though only two
        // positions were ticked.
        choose(*window, "choice3_1", QStringLiteral("หนู"));
        save(*window);
        EXPECT_EQ(header("choice3_1"), "5");
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36"), 1);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 8);
    }

    // "ปิด" over a choice asks first; letting the choice go stores nothing.
    TEST_F(RabiesWindowTest, CloseStoresNothing)
    {
        // A choice is made and then the close button is clicked while the unsaved-work question
        // answers Discard. One question must be asked, the window must close, and neither table
        // may get a row.
        auto window = openWindow();
        choose(*window, "choice3_2", QStringLiteral("ไม่มีเจ้าของ"));
        questions.unsavedWork = UserQuestions::UnsavedWork::Discard;
        child<QPushButton>(window.get(), "closeButton")->click();
        EXPECT_EQ(questions.asked.size(), 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36"), 0);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 0);
    }

    TEST_F(RabiesWindowTest, ThePrintBoxIsKeptBetweenWindowsAndLoadsTheVisitsRowsAfterTheSave)
    {
        {
            auto window = openWindow();
            EXPECT_FALSE(child<QCheckBox>(window.get(), "printCheckBox")->isChecked());
            // The print box is ticked in a window that is then destroyed at the end of the block.
            child<QCheckBox>(window.get(), "printCheckBox")->click();
        }
        // Once that window is gone the setting must read true, and the next window starts with the
        // box ticked.
        EXPECT_TRUE(settings.readBoolean(kRabiesPrintSetting, false));
        auto window = openWindow();
        EXPECT_TRUE(child<QCheckBox>(window.get(), "printCheckBox")->isChecked());
        save(*window);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // After the save the report has loaded all eight detail rows of this visit for printing.
        EXPECT_EQ(window->report()->printRows().recordCount(), 8);
        EXPECT_EQ(window->report()->printRows().value("vn").toString(), kVn);
    }

    TEST_F(RabiesWindowTest, ARefusedSaveKeepsTheWindowOpenWithTheReportPending)
    {
        // Narrowing the column to five characters makes the longer specify text below fail the
        // header write.
        db().runScript("alter table yarv_opdscreen_rabies_36 modify choice3_6_specify varchar(5);");
        auto window = openWindow();
        choose(*window, "choice3_6", QStringLiteral("ส่งที่ (โปรดระบุ)"));
        child<DbLineEdit>(window.get(), "choice3_6_specify")->enterText(QStringLiteral("สถานเสาวภา"));
        clickCheckBox(window->positionGrid()->tableView(), cell(*window, 1, QStringLiteral("ถูกกัด มีเลือดออก")));
        save(*window);

        // The failed save must report one error naming the header table, keep the window open, and
        // leave no detail row either, so header and details are not stored apart.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains("yarv_opdscreen_rabies_36")) << errors.first().toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36"), 0);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 0);

        // The nurse shortens the text; the same window stores all of it.
        child<DbLineEdit>(window.get(), "choice3_6_specify")->enterText(QStringLiteral("สถาน"));
        save(*window);
        // The error count stays at one, so the second save adds no error. The detail tick made
        // before the refused save is still stored as Y for position 1.
        EXPECT_EQ(errors.size(), 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(header("choice3_6, choice3_6_specify"), QStringLiteral("2|สถาน"));
        EXPECT_EQ(db().scalar("select bitten_bleeding from yarv_opdscreen_rabies_36_detail where number='1'")
                      .toString(),
            "Y");
    }

    TEST_F(RabiesWindowTest, WithoutItsTablesTheWindowShowsTheErrorAndCannotSave)
    {
        // With the detail table dropped, opening must report one error naming it and leave save
        // disabled.
        db().runScript("drop table yarv_opdscreen_rabies_36_detail;");
        auto window = openWindow();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains("yarv_opdscreen_rabies_36_detail"))
            << errors.first().toStdString();
        EXPECT_FALSE(child<QPushButton>(window.get(), "saveButton")->isEnabled());
    }

} // namespace
} // namespace vintrak::test
