// The health-status, functional-status and anonymous-clinic tabs of the main window on the
// demo hospital: their rows through "บันทึก ทั้งหมด", the delete and close buttons, and the
// counselling record's own save with its printed consent form.
#include "StartupWindowFixture.h"
#include "clinical/recordtabs/AnonymousClinicPage.h"
#include "clinical/recordtabs/AssessmentPage.h"
#include "reports/ReportRunner.h"

#include <QComboBox>
#include <QRadioButton>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;
    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLookupComboBox;
    using platform::datawidgets::DbRadioGroup;

    // Drives the main window, opened on the demo hospital's visit kVisit, through its record tabs
    // and checks what reaches the database. Each test starts the window, switches pages with
    // showTab, sets lookup boxes by key, presses buttons by object name and reads the tables back
    // with stored(). Errors the window raises collect in guardErrors, questions asked in
    // questions, and requests to end the program in endRequests. A test can therefore see a
    // refused save or a closing window without any dialog showing. kVisit is the visit number the
    // demo data puts in the session.
    const QString kVisit = QStringLiteral("670301083000");

    class VisitTabsWindowTest : public StartupWindowTest {
    protected:
        // Loads demo.sql on top of the base fixtures, so the session has a patient, a visit and a
        // staff member for the tabs to show.
        QStringList extraFixtures() const override { return { "demo.sql" }; }

        void SetUp() override
        {
            StartupWindowTest::SetUp();
            // The base SetUp runs first; the settings pointing at the test server are written
            // after it and before any test calls start().
            writeSettings(serverValues());
        }
        void startWithAutoClose()
        {
            // The options file is written before start() so the window reads Auto_close=Y while it
            // opens; with it set, a finished save or delete asks to end the program, which the
            // tests count in endRequests.
            writeTextFile(files.optionsFile, "[BEGIN]\r\nAuto_close=Y\r\n");
            start();
            // The ticked checkbox shows the option was read; without it the endRequests checks in
            // the tests would prove nothing.
            ASSERT_TRUE(child<QCheckBox>(window.get(), "Auto_close")->isChecked());
        }
        void showTab(const char *sheet)
        {
            // Changing the current page is what loads a tab, and any error raised while loading is
            // in guardErrors straight after, so it is caught here and does not upset a later
            // count.
            auto *pages = child<QTabWidget>(window.get(), "cxPageControl1");
            pages->setCurrentWidget(child<QWidget>(window.get(), sheet));
            ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        }
        // Lookup boxes are found on the whole window by object name, whichever tab page holds
        // them.
        DbLookupComboBox *box(const char *name) { return child<DbLookupComboBox>(window.get(), name); }
        // First column of the first row, as text; counts come back as "0", "1" and so on, which is
        // why the tests compare strings.
        QString stored(const QString &sql) { return db().scalar(sql).toString(); }
        void addConsentForm()
        {
            // A minimal report under the counselling page's form name: a body holding only the
            // report object and a query returning one row, enough for the runner to open and print
            // it.
            db().runScript("INSERT INTO reporttemplate (name, template, sqltext, script, sqlparam) VALUES "
                           "('FORM-clinic_anonymous', concat('object ppReport1: TppReport', char(10), 'end', "
                           "char(10)), 'select 1 as a', '', '');");
        }
        // The first user parameter the report runner was given; the consent form receives the
        // visit number there, and it stays empty when nothing was printed.
        QString printedVisit() { return window->reports().runner().userParameter(0); }
    };

    TEST_F(VisitTabsWindowTest, SaveAllStoresTheAssessmentsWhoseChoiceIsMade)
    {
        start();
        const QDateTime serviceDate(QDate(2024, 3, 1), QTime(10, 15));
        // The service date typed here becomes the ICF row's entry_datetime, 2024-03-01 10:15:00 in
        // the check below.
        child<DbDateTimeEdit>(window.get(), "cxDateEdit1")->setValue(serviceDate);
        showTab("cxTabSheet4");
        // ICF type 2 and level 1 are both chosen, so this row is complete and save-all can store
        // it.
        box("ovst_icf_type_idBox")->setKeyValue(2);
        box("ovst_icf_level_type_idBox")->setKeyValue(1);
        showTab("cxTabSheet5");
        box("ovst_functional_dependent_type_idBox")->setKeyValue(2); // no "วิธีประเมิน"
        EXPECT_FALSE(child<QPushButton>(window.get(), "cxButton8")->isVisible());
        EXPECT_FALSE(child<QPushButton>(window.get(), "cxButton14")->isVisible());

        // cxButton16 is the save-all button: it stores each tab's pending row that it can and
        // reports the ones it cannot.
        click(window.get(), "cxButton16");
        // concat_ws leaves NULL columns out, so an unset column would shift the fields rather than
        // leave a gap; doctor 0101 comes from the demo session.
        EXPECT_EQ(stored("select concat_ws('|', ovst_icf_id, vn, doctor, entry_datetime, ovst_icf_type_id,"
                         " ovst_icf_level_type_id) from ovst_icf"),
            "1|670301083000|0101|2024-03-01 10:15:00|2|1");
        // The functional row is held back with the reason, and stays pending.
        ASSERT_EQ(guardErrors.size(), 1);
        // The reason given must name the missing choice by that text.
        EXPECT_TRUE(guardErrors[0].contains(QStringLiteral("วิธีประเมิน"))) << guardErrors[0].toStdString();
        EXPECT_EQ(stored("select count(*) from ovst_functional"), "0");
        // The refusal keeps the functional-status record pending instead of dropping what was
        // typed.
        EXPECT_TRUE(window->visitTabs().functionalStatus.hasUnsavedChanges());

        // Back on the tab, what was typed is still there; with the choice made it is stored.
        guardErrors.clear();
        // Leaving the tab and coming back must not overwrite the pending row; the key 2 set
        // earlier is read back.
        showTab("cxTabSheet4");
        showTab("cxTabSheet5");
        EXPECT_EQ(box("ovst_functional_dependent_type_idBox")->keyValue().toInt(), 2);
        // Supplies the missing choice, so the second save-all can store the functional row.
        box("ovst_functional_type_idBox")->setKeyValue(1);
        click(window.get(), "cxButton16");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(stored("select concat_ws('|', ovst_functional_id, vn, ovst_functional_type_id,"
                         " ovst_functional_dependent_type_id) from ovst_functional"),
            "1|670301083000|1|2");
        // Still one ICF row: the second save-all does not store a second copy of the row saved the
        // first time.
        EXPECT_EQ(stored("select count(*) from ovst_icf"), "1");
    }

    TEST_F(VisitTabsWindowTest, DeleteAsksFirstAndWithAutoCloseEndsTheProgram)
    {
        // A stored ICF row of type 1 for the session visit, so the tab opens on it and the delete
        // has a row to remove.
        db().runScript(
            QStringLiteral("INSERT INTO ovst_icf (ovst_icf_id, vn, ovst_icf_type_id) VALUES (5, '%1', 1);")
                .arg(kVisit));
        startWithAutoClose();
        showTab("cxTabSheet4");
        EXPECT_EQ(box("ovst_icf_type_idBox")->keyValue().toInt(), 1);
        // cxButton9 is the ICF tab's delete; the confirmation is the only question asked, then the
        // row goes and, with Auto_close set, one request to end the program follows and the window
        // hides.
        click(window.get(), "cxButton9");
        EXPECT_EQ(questions.asked, QStringList { "Please confirm delete data ?" });
        EXPECT_EQ(stored("select count(*) from ovst_icf"), "0");
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
    }

    TEST_F(VisitTabsWindowTest, DeleteWithoutAStoredRowStillEndsTheProgramButNotOverUnsavedWork)
    {
        startWithAutoClose();
        // Both tabs are opened once, so each has loaded its data before the ICF box is typed into.
        showTab("cxTabSheet5");
        showTab("cxTabSheet4");
        box("ovst_icf_type_idBox")->setKeyValue(1); // typed into the new row, not saved
        click(window.get(), "cxButton15"); // the functional tab's delete: nothing to delete
        // A delete that finds nothing still ends the program under Auto_close, but not while a tab
        // holds unsaved changes; the typed ICF key is such a change.
        EXPECT_EQ(endRequests, 0);
        EXPECT_TRUE(window->isVisible());

        window->visitTabs().healthStatus.dataset().cancel(); // the typing taken back
        // With nothing pending, the same button now ends the program.
        click(window.get(), "cxButton15");
        EXPECT_EQ(endRequests, 1);
        // Two counts joined as text: "00" means both tables are empty, so neither the typed row
        // nor anything else was stored.
        EXPECT_EQ(
            stored("select count(*) from ovst_icf") + stored("select count(*) from ovst_functional"), "00");
    }

    TEST_F(VisitTabsWindowTest, CounsellingRecordIsSavedAndItsConsentFormPrinted)
    {
        // Without the consent-form template the print step after saving would have no report to
        // run.
        addConsentForm();
        startWithAutoClose();
        showTab("cxTabSheet3");
        auto *page = child<AnonymousClinicPage>(window.get(), "AnonymousClinicPage");
        // The page is filled from the session: patient name, HN, the visit and the staff member,
        // all from demo.sql.
        EXPECT_EQ(child<QLineEdit>(page, "ptname_text")->text(), QStringLiteral("นางมาลี  ศรีสุข"));
        EXPECT_EQ(child<QLineEdit>(page, "hnBox")->text(), "0000123");
        EXPECT_EQ(child<QLineEdit>(page, "vnBox")->text(), kVisit);
        EXPECT_EQ(child<DbLookupComboBox>(page, "staffBox")->keyValue().toString(), "somsri");
        const QDate today = dm->clock().now().date();
        // The counselling code's year moves on after September: on 2024-10-05 it is 2025, on
        // 2024-09-30 it stays 2024; the data module's clock is used so the test agrees with the
        // page.
        const QString year = QString::number(today.year() + (today.month() > 9 ? 1 : 0));
        // No counselling record exists yet, so the code is that year's first, "<year>/1".
        EXPECT_EQ(child<QLineEdit>(page, "codeCnBox")->text(), year + "/1");

        // The third radio button of riskTestGroup, index 2, is stored as risk_test 2 in the check
        // below.
        child<DbRadioGroup>(page, "riskTestGroup")->findChildren<QRadioButton *>().at(2)->click();
        child<QCheckBox>(page, "check_print")->setChecked(true);
        child<QComboBox>(page, "printerComboBox")->setEditText("QUEUE");
        // cxButton6 saves the counselling record; with check_print set it then prints to the typed
        // printer, and with Auto_close the program is asked to end once.
        click(page, "cxButton6");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(stored("select concat_ws('|', code_cn, vn, hn, staff, risk_test) from "
                         "yarv_opdscreen_clinic_anonymous"),
            year + "/1|670301083000|0000123|somsri|2");
        // The consent form was run with the visit number as its first parameter.
        EXPECT_EQ(printedVisit(), kVisit);
        EXPECT_EQ(endRequests, 1);
    }

    TEST_F(VisitTabsWindowTest, RefusedCounsellingRecordIsReportedNotPrintedAndKeepsTheWindow)
    {
        addConsentForm();
        // A row already using id 1, for another visit; with it present this page's save is refused
        // and the error names the table.
        db().runScript("INSERT INTO yarv_opdscreen_clinic_anonymous (yarv_opdscreen_clinic_anonymous_id, vn) "
                       "VALUES (1, 'other-visit');");
        startWithAutoClose();
        showTab("cxTabSheet3");
        auto *page = child<AnonymousClinicPage>(window.get(), "AnonymousClinicPage");
        // Choosing the first decision button gives the record a change to save.
        child<DbRadioGroup>(page, "decisionTestGroup")->findChildren<QRadioButton *>().at(0)->click();
        child<QCheckBox>(page, "check_print")->setChecked(true);
        child<QComboBox>(page, "printerComboBox")->setEditText("QUEUE");
        click(page, "cxButton6");
        // Exactly one error, from the refused save; printing and the end request must both be
        // skipped after it.
        ASSERT_EQ(guardErrors.size(), 1);
        EXPECT_TRUE(guardErrors[0].contains("yarv_opdscreen_clinic_anonymous"))
            << guardErrors[0].toStdString();
        EXPECT_TRUE(printedVisit().isEmpty());
        EXPECT_EQ(endRequests, 0);
        EXPECT_TRUE(window->visitTabs().anonymousClinic.hasUnsavedChanges());

        // "ลบข้อมูล" is the close command: over the unsaved record it asks, and discarding ends
        // the program and deletes nothing.
        questions.unsavedWork = UserQuestions::UnsavedWork::Discard;
        // cxButton1 asks once over the unsaved record, and the Discard answer set above lets the
        // program end.
        click(page, "cxButton1");
        EXPECT_EQ(questions.asked.size(), 1);
        EXPECT_EQ(endRequests, 1);
        // Still only the pre-existing row: discarding neither deletes it nor stores the new
        // record.
        EXPECT_EQ(stored("select count(*) from yarv_opdscreen_clinic_anonymous"), "1");
    }

    TEST_F(VisitTabsWindowTest, HistoryTabShowsButCannotBeChosen)
    {
        start();
        auto *pages = child<QTabWidget>(window.get(), "cxPageControl1");
        // The history sheet keeps its tab in the bar but disabled, and the page control inside it
        // is disabled too, so none of its content can be reached.
        const int history = pages->indexOf(child<QWidget>(window.get(), "cxTabSheet9"));
        EXPECT_FALSE(pages->isTabEnabled(history));
        EXPECT_FALSE(child<QTabWidget>(window.get(), "cxPageControl2")->isEnabled());
    }

} // namespace
} // namespace vintrak::test
