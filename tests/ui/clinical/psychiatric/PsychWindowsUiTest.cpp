// The CGI-S, SMI-V and ST-5 windows offscreen over a real database: what the user clicks is
// what is stored, the shared SMI-V answer, the ST-5 total that follows the options, and the
// list that opens a new assessment by itself and exports what it shows.
#include "clinical/psychiatric/PsychRecords.h"
#include "clinical/psychiatric/StrainAssessment.h"
#include "clinical/psychiatric/cgi_s_f.h"
#include "clinical/psychiatric/psy_assessment_strain_f.h"
#include "clinical/psychiatric/psy_assessment_strain_list_f.h"
#include "clinical/psychiatric/smi_v_f.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/PageControl.h"
#include "platform/os/FakeScheduler.h"
#include "platform/os/ShellOpener.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/PsychFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbRadioGroup;

    struct RecordingOpener final : platform::os::ShellOpener {
        QStringList opened;
        bool openFile(const QString &path) override
        {
            opened << path;
            return true;
        }
        bool openUrl(const QUrl &) override { return false; }
    };

    void clickOption(DbRadioGroup *group, const QString &caption)
    {
        for (QRadioButton *button : group->findChildren<QRadioButton *>()) {
            if (button->text() == caption) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no option " << caption.toStdString();
    }

    void click(QWidget *window, const char *button)
    {
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }

    class PsychWindowsTest : public PsychTest {
    protected:
        QStringList errors;
        ErrorRecorder errorRecorder { errors };
        AnsweringQuestions questions;
    };

    // Opens the CGI-S window on the fixture visit, checks the header it fills from the fixture
    // patient, then clicks one option in each radio group and saves; the test expects each leading
    // caption number ("4." and "3.") to be what lands in the cgi row.
    TEST_F(PsychWindowsTest, CgiRatingClickedAndSavedIsStoredAndTheWindowCloses)
    {
        Tcgi_s_f window(dm(), questions);
        window.fvn = kPsychVn;
        window.fhn = kPsychHn;
        window.show();
        EXPECT_EQ(
            child<QLabel>(&window, "heading")->text(), QStringLiteral("ชื่อ - สกุล นายสมชาย ใจดี อายุ : 43"));
        EXPECT_EQ(child<QLineEdit>(&window, "pdx")->text(), "F200");
        EXPECT_EQ(child<QLineEdit>(&window, "dx1")->text(), "Z720");
        // No cgi row is inserted in this test, so the delete button is expected to be enabled even
        // before anything is stored.
        EXPECT_TRUE(child<QPushButton>(&window, "deleteButton")->isEnabled());

        clickOption(child<DbRadioGroup>(&window, "cgis_score"), "4. Moderately ill");
        clickOption(child<DbRadioGroup>(&window, "clinic"), QStringLiteral("3. จิตเวชเด็กและวัยรุ่น"));
        click(&window, "saveButton");
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // concat joins the two stored columns, so a single query checks both clicks: the rating
        // stored as 4 and the clinic as 3.
        EXPECT_EQ(scalar("select concat(cgis_score, '/', clinic) from cgi").toString(), "4/3");
    }

    TEST_F(PsychWindowsTest, CgiDeleteAsksFirstAndCancelKeepsEverything)
    {
        // A rating already stored for the visit gives delete something to remove.
        db().runScript(
            QStringLiteral("insert into cgi (id, hcode, vn, cgis_score) values (5, '10670', '%1', 2);")
                .arg(kPsychVn));
        Tcgi_s_f window(dm(), questions);
        window.fvn = kPsychVn;
        window.fhn = kPsychHn;
        window.show();
        // With the answer set to no, the confirmation refuses, so the window must stay open and
        // the stored row must remain.
        questions.answer = false;
        click(&window, "deleteButton");
        // Exactly one question must be asked, and with this text; the first refused delete leaves
        // nothing else queued.
        EXPECT_EQ(questions.asked, QStringList({ "Confirm delete !" }));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(count("select count(*) from cgi"), 1);

        // The same button answered yes this time hides the window and removes the row.
        questions.answer = true;
        click(&window, "deleteButton");
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(count("select count(*) from cgi"), 0);
    }

    // At its own size on a ward screen the window shows every question's tab whole: none hides
    // behind the strip's scroll arrows.
    TEST_F(PsychWindowsTest, SmiShowsEveryQuestionTabWhole)
    {
        Tsmi_v_f window(dm(), questions);
        window.fvn = kPsychVn;
        window.fhn = kPsychHn;
        window.show();
        // Processing pending events lets the shown window finish its layout before the strip's tab
        // geometry is measured.
        QCoreApplication::processEvents();
        auto *strip = child<platform::datawidgets::PageControl>(&window, "questions")->strip();
        for (int question = 0; question < 4; ++question)
            EXPECT_TRUE(strip->isTabWhollyShown(question))
                << "question " << question + 1 << " of a strip " << strip->height() << " long";
        // Each tab's full caption width must fit inside the strip; a narrower strip would clip or
        // elide a question's caption.
        for (int question = 0; question < 4; ++question)
            EXPECT_GE(strip->width(), strip->fontMetrics().horizontalAdvance(strip->tabText(question)));
        EXPECT_FALSE(strip->scrollDownButton()->isVisible());
    }

    TEST_F(PsychWindowsTest, SmiAnswerOnOneQuestionAnswersAllAndShowsEveryItemGrid)
    {
        // Answering one SMI-V question is expected to answer all four alike and to reveal every
        // item grid, and a tick in a grid is saved as a detail row.
        Tsmi_v_f window(dm(), questions);
        window.fvn = kPsychVn;
        window.fhn = kPsychHn;
        window.show();
        // Before any answer each item grid is hidden.
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(window.itemGrid(q)->isHidden());

        auto *questionTabs = child<QTabWidget>(&window, "questions");
        // The second question's tab is made current so the clicked answer belongs to a visible
        // page.
        questionTabs->setCurrentIndex(1);
        clickOption(window.answer(1), QStringLiteral("มี"));
        for (int q = 0; q < 4; ++q) {
            // Index 0 is the clicked caption's position, so every question must report that same
            // option, not only question 2.
            EXPECT_EQ(window.answer(q)->itemIndex(), 0) << q;
            EXPECT_FALSE(window.itemGrid(q)->isHidden()) << q; // shown when its tab is
        }

        // Ticks the second item of question 1 where the user clicks.
        auto *grid = window.itemGrid(0);
        // Question 1's tab is brought forward so its grid is on screen where the click lands.
        questionTabs->setCurrentIndex(0);
        clickCheckBox(grid->tableView(), grid->model()->index(1, 0));
        click(&window, "saveButton");
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // Row 1 of question 1's grid is stored as type id 12; the next test relies on the same
        // pairing.
        EXPECT_EQ(scalar("select psych_smi_type_id from psych_smi_detail").toInt(), 12);
        EXPECT_EQ(scalar("select psych_smi_active from psych_smi").toString(), "1");
        // After the save the window's fpsych_smi_id must hold the id of the one stored screening,
        // so a later save edits that row.
        EXPECT_EQ(window.fpsych_smi_id, scalar("select psych_smi_id from psych_smi").toString());
    }

    // The items of a stored screening: ticked as its details say, the others ("0") grey.
    TEST_F(PsychWindowsTest, SmiItemsNotTickedOnAStoredScreeningShowGrey)
    {
        // A stored screening, id 7, with a single detail of type 12; the other item of question 1
        // has no detail.
        db().runScript(
            QStringLiteral("insert into psych_smi (psych_smi_id, vn, psych_smi_active) values (7, '%1', '1');"
                           "insert into psych_smi_detail values (1, 7, 12, 'earlier');")
                .arg(kPsychVn));
        Tsmi_v_f window(dm(), questions);
        window.fvn = kPsychVn;
        window.fhn = kPsychHn;
        window.show();
        auto *model = window.itemGrid(0)->model();
        // Row 0 has no detail, so it is expected partly checked (the grey look), while row 1, type
        // 12, is fully checked.
        EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
        EXPECT_EQ(model->data(model->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    }

    // Adds what the ST-5 list window needs: a scheduler driven by the fixture's clock so timed
    // work runs only when the test advances it, an opener that records exports, and a temporary
    // export folder removed with the fixture.
    class StrainWindowsTest : public PsychWindowsTest {
    protected:
        platform::os::FakeScheduler scheduler { clock };
        RecordingOpener opener;
        QTemporaryDir exportFolder;

        // Bundles the database, question answerer, scheduler, opener and export folder path in the
        // order the list window's services take them.
        StrainListServices services() { return { dm(), questions, scheduler, opener, exportFolder.path() }; }
    };

    TEST_F(StrainWindowsTest, TotalAndResultFollowEachAnswerAndAllFiveAreNeeded)
    {
        // The assessment window is run through exec, so the checks are handed to whileModal first
        // and act on the window while its modal loop runs.
        Tpsy_assessment_strain_f window(dm(), questions);
        window.fvn = kPsychVn;
        window.fhn = kPsychHn;
        whileModal<Tpsy_assessment_strain_f>([&](Tpsy_assessment_strain_f &w) {
            EXPECT_EQ(child<QLineEdit>(&w, "ptname_full")->text(), QStringLiteral("นายสมชาย ใจดี"));
            // With no option chosen the save is refused with one message and nothing is stored.
            click(&w, "saveButton"); // nothing answered yet
            EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("กรุณาตอบคำถาม !") }));

            auto *total = child<QDoubleSpinBox>(&w, "psy_assessment_strain_note");
            clickOption(w.optionRow(0), QStringLiteral("3.เป็นประจำ"));
            // The total follows a click at once; no timer has to fire first.
            EXPECT_EQ(total->value(), 3); // at once, no timer between
            clickOption(w.optionRow(3), QStringLiteral("2.บ่อยๆ"));
            clickOption(w.optionRow(4), QStringLiteral("3.เป็นประจำ"));
            clickOption(w.optionRow(1), QStringLiteral("0.ไม่เคยเลย"));
            // Worked total: row 0 gives 3, row 3 gives 2, row 4 gives 3, row 1 gives 0, so 3 + 2 +
            // 3 + 0 = 8, each from the caption's leading number.
            EXPECT_EQ(total->value(), 8);
            // The result text is derived from the total of 8.
            EXPECT_EQ(child<QLineEdit>(&w, "resultEdit")->text(), QStringLiteral("ความเครียดมาก"));
            // Four of five rows answered is still refused: a second message is added and the
            // window stays open.
            click(&w, "saveButton"); // four of five
            EXPECT_EQ(messages.messages.size(), 2);
            EXPECT_TRUE(w.isVisible());
            clickOption(w.optionRow(2), QStringLiteral("0.ไม่เคยเลย"));
            // With row 2 answered too, all five rows are set and the save goes through, accepting
            // the dialog.
            click(&w, "saveButton");
        });
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        // The stored evaluate id is the total of 8 computed above.
        EXPECT_EQ(scalar("select psy_assessment_strain_evaluate_id from psy_assessment_strain").toInt(), 8);
        // Row 4 is stored as question 3.
        EXPECT_EQ(scalar("select psy_assessment_strain_choice_id from psy_assessment_strain_answer "
                         "where psy_assessment_strain_question_id=3")
                      .toInt(),
            3);
    }

    // The total spin box is read-only. Typing "12" into its line edit and tabbing away must change
    // neither the result text nor the refusal to save, and cancelling stores nothing.
    TEST_F(StrainWindowsTest, TheTotalCannotBeTyped)
    {
        Tpsy_assessment_strain_f window(dm(), questions);
        window.fhn = kPsychHn;
        whileModal<Tpsy_assessment_strain_f>([&](Tpsy_assessment_strain_f &w) {
            auto *total = child<QDoubleSpinBox>(&w, "psy_assessment_strain_note");
            EXPECT_TRUE(total->isReadOnly());
            QLineEdit *text = total->findChild<QLineEdit *>();
            QTest::mouseClick(text, Qt::LeftButton);
            QTest::keyClicks(text, "12");
            QTest::keyClick(text, Qt::Key_Tab);
            EXPECT_TRUE(child<QLineEdit>(&w, "resultEdit")->text().isEmpty());
            click(&w, "saveButton");
            EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("กรุณาตอบคำถาม !") }));
            click(&w, "cancelButton");
        });
        // Cancel ends the dialog as rejected, and no assessment row is written.
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        EXPECT_EQ(count("select count(*) from psy_assessment_strain"), 0);
    }

    // "แก้ไขประเมิน" on a stored assessment, saved without a change: its note stays.
    TEST_F(StrainWindowsTest, AStoredAssessmentOpenedForEditingKeepsItsNote)
    {
        // A register row 4 and a stored assessment 8 with an evaluate value of 5, a note, and five
        // answer rows for the patient.
        db().runScript(
            QStringLiteral("insert into psy_register (psy_register_id, hn) values (4, '%1');"
                           "insert into psy_assessment_strain (psy_assessment_strain_id, psy_register_id, "
                           "  psy_assessment_strain_date, psy_assessment_strain_evaluate_id, "
                           "  psy_assessment_strain_note) values (8, 4, '2024-01-05', 5, 'ญาติพามา');"
                           "insert into psy_assessment_strain_answer values "
                           "  (1, 8, 1, 2), (2, 8, 2, 2), (3, 8, 3, 2), (4, 8, 4, 3), (5, 8, 5, 1);")
                .arg(kPsychHn));
        // Nested whileModal: the assessment handler is registered before editButton is clicked, so
        // it runs on the window that edit opens. Cancel then closes the list.
        Tpsy_assessment_strain_list_f list(services());
        list.fhn = kPsychHn;
        whileModal<Tpsy_assessment_strain_list_f>([&](Tpsy_assessment_strain_list_f &l) {
            whileModal<Tpsy_assessment_strain_f>([&](Tpsy_assessment_strain_f &w) {
                // Advancing the fake clock lets any timed work the opened windows scheduled run
                // before the fields are read.
                scheduler.advance(std::chrono::milliseconds(500));
                EXPECT_EQ(child<QLineEdit>(&w, "resultEdit")->text(), QStringLiteral("ญาติพามา"));
                EXPECT_EQ(child<QDoubleSpinBox>(&w, "psy_assessment_strain_note")->value(), 5);
                click(&w, "saveButton");
            });
            click(&l, "editButton");
            click(&l, "cancelButton");
        });
        list.exec();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // Saving without a change must write back the note it loaded, not a value derived from the
        // answers.
        EXPECT_EQ(scalar("select psy_assessment_strain_note from psy_assessment_strain").toString(),
            QStringLiteral("ญาติพามา"));
    }

    // An hn with no patient row: exec is expected to return rejected without a usable list, record
    // exactly one error, and leave nothing scheduled to open later.
    TEST_F(StrainWindowsTest, UnknownPatientOpensNoWindow)
    {
        Tpsy_assessment_strain_list_f list(services());
        list.fhn = "999999999";
        EXPECT_EQ(list.exec(), QDialog::Rejected);
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }

    TEST_F(StrainWindowsTest, ListWithoutAnAssessmentOfTodayOpensANewOneAndShowsItAfterwards)
    {
        // With no assessment for today the list is expected to schedule opening a new one by
        // itself; the export checks cover both the empty list and the list after the save.
        Tpsy_assessment_strain_list_f list(services());
        list.fvn = kPsychVn;
        list.fhn = kPsychHn;
        bool assessmentOpened = false;
        whileModal<Tpsy_assessment_strain_list_f>([&](Tpsy_assessment_strain_list_f &l) {
            EXPECT_TRUE(l.list().isEmpty());
            // Exporting an empty list must hand no file to the opener.
            click(&l, "exportButton"); // an empty list exports nothing
            EXPECT_TRUE(opener.opened.isEmpty());

            // This handler is registered before the clock is advanced, so it is ready when the
            // scheduled opening shows the assessment window.
            whileModal<Tpsy_assessment_strain_f>([&](Tpsy_assessment_strain_f &w) {
                assessmentOpened = true;
                // Row 1 gets "2.", every other row "0.", so the total is 0 + 2 + 0 + 0 + 0 = 2.
                for (int row = 0; row < 5; ++row)
                    clickOption(w.optionRow(row),
                        row == 1 ? QStringLiteral("2.เป็นบ่อยๆ") : QStringLiteral("0.ไม่เคยเลย"));
                click(&w, "saveButton");
            });
            // Advancing 500 ms fires the scheduled opening. The handler above answers and saves,
            // and the list then reloads to show the new row.
            scheduler.advance(std::chrono::milliseconds(500));
            EXPECT_TRUE(assessmentOpened);
            // One row, carrying the total of 2 from the answers above.
            ASSERT_EQ(l.list().recordCount(), 1);
            EXPECT_EQ(l.list().value("psy_assessment_strain_evaluate_id").toInt(), 2);

            click(&l, "exportButton");
            // The export writes one file into the folder given by services() and passes its path
            // to the opener. The test checks its exact name, its folder and that it is not empty.
            ASSERT_EQ(opener.opened.size(), 1);
            const QFileInfo file(opener.opened.first());
            EXPECT_EQ(file.fileName(), QStringLiteral("2024_01_05_แบบประเมินความเครียด ST-5.xls"));
            EXPECT_EQ(file.absolutePath(), QFileInfo(exportFolder.path()).absoluteFilePath());
            EXPECT_GT(file.size(), 0);
        });
        list.exec();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    TEST_F(StrainWindowsTest, ListWithAnAssessmentOfTodayWaitsForTheUser)
    {
        // An assessment dated today already exists for the patient, so the list is expected not to
        // open a new one.
        db().runScript(
            QStringLiteral("insert into psy_register (psy_register_id, hn) values (4, '%1');"
                           "insert into psy_assessment_strain (psy_assessment_strain_id, psy_register_id, "
                           "  psy_assessment_strain_date) values (8, 4, '2024-01-05');")
                .arg(kPsychHn));
        Tpsy_assessment_strain_list_f list(services());
        list.fhn = kPsychHn;
        whileModal<Tpsy_assessment_strain_list_f>([&](Tpsy_assessment_strain_list_f &l) {
            // After the same 500 ms that opens a window in the previous test, the list must still
            // be the active modal widget.
            scheduler.advance(std::chrono::milliseconds(500)); // no window opens here
            EXPECT_EQ(QApplication::activeModalWidget(), &l);

            // Editing opens the row's assessment: the same ids, no new row.
            whileModal<Tpsy_assessment_strain_f>([&](Tpsy_assessment_strain_f &w) {
                // The window opened by edit carries the selected row's register and assessment
                // ids, so saving it would update row 8 instead of adding one.
                EXPECT_EQ(w.fpsy_register_id, "4");
                EXPECT_EQ(w.fpsy_assessment_strain_id, "8");
                click(&w, "cancelButton");
            });
            click(&l, "editButton");
            // Cancelling the edit leaves the list at one row.
            EXPECT_EQ(l.list().recordCount(), 1);
        });
        list.exec();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

} // namespace
} // namespace vintrak::test
