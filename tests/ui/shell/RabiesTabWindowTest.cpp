// The rabies tab of the main window on the demo hospital: its button and its showing open
// the report of the current visit; without a visit the button says so and the tab is quiet.
#include "StartupWindowFixture.h"
#include "clinical/rabies/rabies_36_f.h"

#include <QFileInfo>

namespace vintrak::test {
namespace {

    class RabiesTabWindowTest : public StartupWindowTest {
    protected:
        QStringList extraFixtures() const override { return { "demo.sql" }; }

        // Every test here writes the server settings before it calls start().
        void SetUp() override
        {
            StartupWindowTest::SetUp();
            writeSettings(serverValues());
        }
        void showRabiesTab()
        {
            // Showing cxTabSheet7 is what can open the report, so switching to it is a step of its
            // own; the 50 ms wait lets that happen before the test checks anything.
            auto *pages = child<QTabWidget>(window.get(), "cxPageControl1");
            pages->setCurrentWidget(child<QWidget>(window.get(), "cxTabSheet7"));
            QTest::qWait(50);
        }
        // Counts the rabies reports stored for the demo visit 670301083000 and patient 0000123,
        // the visit the report opens on.
        int storedReports()
        {
            return db()
                .scalar("select count(*) from yarv_opdscreen_rabies_36 where vn='670301083000' "
                        "and hn='0000123'")
                .toInt();
        }
    };

    TEST_F(RabiesTabWindowTest, ButtonAndTabOpenTheReportOfTheCurrentVisit)
    {
        start();
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        ASSERT_TRUE(tabVisible("cxTabSheet7"));

        // First opening: the report carries the current visit, patient and name; it ticks the
        // print box and closes without saving.
        modals.then([](QWidget *modal) {
            auto *report = qobject_cast<Trabies_36_f *>(modal);
            ASSERT_TRUE(report);
            EXPECT_EQ(report->fvn, "670301083000");
            EXPECT_EQ(report->fhn, "0000123");
            EXPECT_EQ(child<QLineEdit>(modal, "ptname")->text(), QStringLiteral("นางมาลี ศรีสุข"));
            child<QCheckBox>(modal, "printCheckBox")->click();
            click(modal, "closeButton");
        });
        click(window.get(), "rabies_36Button");
        EXPECT_EQ(modals.stepsRun(), 1);
        // Closing the report rather than saving it stores no row.
        EXPECT_EQ(storedReports(), 0);
        // The print box went to Vintrak.ini in the program folder.
        const QString storage = QFileInfo(files.settingsFile).absolutePath() + QStringLiteral("/Vintrak.ini");
        // The settings file sits beside Vintrak.ini, so the program folder is taken from the
        // settings file's path.
        EXPECT_TRUE(readTextFile(storage).contains("[rabies_36_f]")) << readTextFile(storage).toStdString();

        // Second opening: the print box comes back ticked from the stored setting, and this time
        // the report is saved.
        modals.then([](QWidget *modal) {
            ASSERT_TRUE(qobject_cast<Trabies_36_f *>(modal));
            EXPECT_TRUE(child<QCheckBox>(modal, "printCheckBox")->isChecked());
            click(modal, "saveButton");
        });
        // Showing the tab opens the report again, which is why two modal steps have run by now.
        showRabiesTab();
        EXPECT_EQ(modals.stepsRun(), 2);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The save in the second step stored exactly one report.
        EXPECT_EQ(storedReports(), 1);
    }

    TEST_F(RabiesTabWindowTest, WithoutACurrentVisitTheButtonSaysSoAndTheTabOpensNothing)
    {
        // Removing the vn_online_for_yarvhos switch starts the program with no current visit.
        db().runScript("DELETE FROM sys_var WHERE sys_name='vn_online_for_yarvhos';");
        start();
        ASSERT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();

        // With no visit, showing the tab opens no report and raises no guard error.
        showRabiesTab();
        EXPECT_EQ(modals.stepsRun(), 0);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();

        // A plain message, as the psychiatric buttons give it.
        messages.messages.clear();
        click(window.get(), "rabies_36Button");
        EXPECT_EQ(modals.stepsRun(), 0);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("ไม่พบ visit number  !") }));
    }

} // namespace
} // namespace vintrak::test
