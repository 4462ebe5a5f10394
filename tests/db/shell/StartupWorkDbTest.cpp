/*
 * Runs the startup chain against a test database and checks what it shows and loads. StartupWork
 * does each step's work on the data module, the view and the record datasets, and StartupChain
 * schedules those steps on a fake scheduler through a guard. The guard collects what a step
 * throws, so a failing step is recorded and the chain still goes on to the later steps.
 * RecordedView keeps each view call for the checks. A second fixture opens the connection first
 * and tests the tab switches, the current visit and the connection check on their own.
 */
#include "clinical/recordtabs/RecordTabDatasets.h"
#include "platform/format/ConvertError.h"
#include "shell/ConnectionCheck.h"
#include "shell/CurrentVisit.h"
#include "shell/FeatureSwitches.h"
#include "shell/StartupChain.h"
#include "vintrak_test/StartupFixture.h"

#include <map>

namespace vintrak::test {
namespace {

    using namespace std::chrono_literals;
    using Panel = StartupView::Panel;

    // Stands in for the window and keeps the last value each call passed, or counts the calls that
    // pass none.
    class RecordedView final : public StartupView {
    public:
        std::map<Panel, QString> panels;
        std::optional<StartOptions> options;
        QDateTime serviceDate;
        std::map<QString, bool> tabs;
        std::optional<std::pair<QString, bool>> staffDefaults;
        QStringList dialogReasons;
        QStringList alertWindows; // "<window> <vn> <hn>", in the order they opened
        int ends = 0;

        void showStatus(Panel panel, const QString &text) override { panels[panel] = text; }
        void showOptions(const StartOptions &shown) override { options = shown; }
        void setServiceDate(const QDateTime &moment) override { serviceDate = moment; }
        void setTabVisible(const QString &tab, bool visible) override { tabs[tab] = visible; }
        void showStaffDefaults(const QString &doctorCode, bool visitLoaded) override
        {
            staffDefaults = { doctorCode, visitLoaded };
        }
        // Gives default options when none have been shown yet.
        StartOptions shownOptions() const override { return options.value_or(StartOptions {}); }
        void openAlertWindow(AlertWindow window, const QString &vn, const QString &hn) override
        {
            // Indexed by the enumerator's number, so this array must follow AlertWindow's order.
            const char *names[] = { "TFcolorchart", "TFcolorchart_2", "Tipt_oper_order_edit_f" };
            alertWindows << QStringLiteral("%1 %2 %3").arg(names[int(window)], vn, hn);
        }
        void showConnectionDialog(const QString &reason) override { dialogReasons << reason; }
        void endApplication() override { ++ends; }
        void update_now() override { ++updates; }
        int updates = 0;
    };

    class StartupWorkTest : public StartupTest {
    protected:
        // Runs the whole chain; the guard keeps what the steps threw.
        void start()
        {
            // A new StartupWork for each start, so a second start in the same test does not see
            // the first one's fields.
            work = std::make_unique<StartupWork>(*dm, view, datasets, files);
            // Each step runs inside this guard. A std::exception is turned into a line in errors
            // and the chain goes on, so later steps still run.
            chain
                = std::make_unique<StartupChain>(scheduler, *work, [this](const std::function<void()> &step) {
                      try {
                          step();
                      } catch (const std::exception &error) {
                          errors << QString::fromUtf8(error.what());
                      }
                  });
            chain->start();
            // Moves the fake time on by five seconds so that the chain's scheduled steps run
            // before the checks.
            scheduler.advance(5s);
        }

        RecordedView view;
        RecordTabDatasets datasets;
        std::unique_ptr<StartupWork> work;
        std::unique_ptr<StartupChain> chain;
        QStringList errors;
    };

    TEST_F(StartupWorkTest, StartConnectsFindsTheUserAndLoadsTheVisit)
    {
        writeSettings(serverValues());
        writeTextFile(files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=Y\r\nCVD_Risk_show2=y\r\n");
        start();

        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        // Both CVD options come out true, even though the second is written as a lower-case 'y'.
        // The options not in the file stay false.
        EXPECT_EQ(view.options, StartOptions({ true, true, false, false }));
        EXPECT_EQ(view.panels[Panel::Connection], QStringLiteral("127.0.0.1/") + db().name());
        EXPECT_EQ(view.panels[Panel::User], QStringLiteral("สมศรี ใจดี"));
        EXPECT_EQ(view.panels[Panel::Workstation], session.computerName + " | " + session.ipv4Address);
        EXPECT_EQ(view.panels[Panel::Patient], QStringLiteral("0000123 : นางมาลี ศรีสุข"));
        EXPECT_EQ(view.serviceDate, QDateTime(QDate(2024, 3, 1), QTime(8, 30)).addMSecs(400));

        EXPECT_EQ(session.loginName, "somsri");
        EXPECT_EQ(work->flogin, "somsri");
        EXPECT_EQ(session.vn, "670301083000");
        EXPECT_EQ(session.hn, "0000123");
        EXPECT_EQ(session.an, "");
        EXPECT_EQ(work->fvn_public, "670301083000");
        EXPECT_EQ(work->fhn_public, "0000123");
        EXPECT_EQ(session.hospitalCode, "10999");
        EXPECT_EQ(session.departmentCode, "000");

        // Tabs 6 and 9 are hidden because their stored switches hold 'N' and 'B', not 'Y'.
        const std::map<QString, bool> expectedTabs = {
            { "cxTabSheet1", true }, { "cxTabSheet2", true }, { "cxTabSheet3", true },
            { "cxTabSheet4", true }, { "cxTabSheet5", true }, { "cxTabSheet6", false }, // "N"
            { "cxTabSheet7", true }, { "cxTabSheet8", true }, { "cxTabSheet9", false }, // "B"
        };
        EXPECT_EQ(view.tabs, expectedTabs);

        // Two doctors are loaded. An inactive doctor in the database is left out.
        EXPECT_EQ(datasets.doctor_cds.recordCount(), 2); // the active ones
        EXPECT_EQ(datasets.ovst_community_service_type_cds.recordCount(), 2);
        EXPECT_EQ(datasets.pp_special_type_cds.recordCount(), 2);
        EXPECT_EQ(datasets.pp_special_cds.recordCount(), 1);
        // The visit's records are left ready for editing: one in Edit and one in Insert.
        EXPECT_EQ(datasets.pp_special_cds.state(), platform::dataset::ClientDataset::State::Edit);
        EXPECT_EQ(
            datasets.ovst_community_service_cds.state(), platform::dataset::ClientDataset::State::Insert);
    }

    // Without the current visit row, vn and hn stay empty, so the patient panel shows just " : "
    // and the visit datasets stay closed.
    TEST_F(StartupWorkTest, WithoutCurrentVisitTheVisitIsEmptyAndNoRecordsLoad)
    {
        writeSettings(serverValues());
        db().runScript("DELETE FROM sys_var WHERE sys_name='vn_online_for_yarvhos';");
        start();

        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(session.vn, "");
        EXPECT_EQ(session.hn, "");
        EXPECT_EQ(view.panels[Panel::Patient], " : ");
        EXPECT_FALSE(datasets.pp_special_cds.isActive());
        EXPECT_FALSE(datasets.ovst_community_service_cds.isActive());
        EXPECT_TRUE(messages.messages.isEmpty());
    }

    // Only ticked windows open, in their fixed order. The second chart is skipped because its
    // option is 'N'.
    TEST_F(StartupWorkTest, TheTickedAlertWindowsOpenInTheirOrderForTheVisit)
    {
        writeSettings(serverValues());
        writeTextFile(
            files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=Y\r\nCVD_Risk_show2=N\r\nipt_oper_show=Y\r\n");
        start();

        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(view.alertWindows,
            QStringList(
                { "TFcolorchart 670301083000 0000123", "Tipt_oper_order_edit_f 670301083000 0000123" }));
    }

    // With no online user, the visit step shows its message and opens no alert window. The visit,
    // the tabs and the datasets are still read.
    TEST_F(StartupWorkTest, WithoutUserTheVisitStepSaysSoAndTheLaterStepsStillRun)
    {
        writeSettings(serverValues());
        writeTextFile(
            files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=Y\r\nCVD_Risk_show2=Y\r\nipt_oper_show=Y\r\n");
        db().runScript("DELETE FROM onlineuser;");
        start();

        EXPECT_EQ(session.loginName, "");
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("ไม่พบ user ที่ใช้งาน Zenvir !") }));
        EXPECT_TRUE(view.alertWindows.isEmpty()); // no alert window without a user
        EXPECT_EQ(session.vn, "670301083000");
        EXPECT_EQ(view.tabs.size(), 9u);
        EXPECT_TRUE(datasets.pp_special_cds.isActive());
    }

    // The stored build decides whether the update is offered; whatever the update did short of
    // ending the program, the visit step goes on. A stored number that is no whole number is
    // shown, kept, and the visit is read all the same.
    TEST_F(StartupWorkTest, TheStoredBuildDecidesTheUpdateAndABadOneIsShownAndKept)
    {
        writeSettings(serverValues());
        db().runScript(
            "INSERT INTO sys_var (sys_name, sys_value) VALUES ('application_vintrak', '3690617');");
        start();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // The stored build is newer, so update_now is asked for once and the stored value is kept.
        EXPECT_EQ(view.updates, 1);
        EXPECT_EQ(session.vn, "670301083000");
        EXPECT_EQ(view.tabs.size(), 9u);
        EXPECT_EQ(
            db().scalar("SELECT sys_value FROM sys_var WHERE sys_name='application_vintrak'").toString(),
            "3690617");

        // The chain is destroyed before the work it was given, and the view is then replaced, so
        // the second start begins fresh.
        chain.reset();
        work.reset();
        view = RecordedView();
        // Cleared so that the check below proves the visit is read again.
        session.vn.clear();
        db().runScript("UPDATE sys_var SET sys_value='3.7 beta' WHERE sys_name='application_vintrak';");
        start();
        // The bad build is raised inside the guard as the single error, with the row's name and
        // its quoted value. No update is offered, and the visit is still read.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("application_vintrak") && errors[0].contains("\"3.7 beta\""))
            << errors[0].toStdString();
        EXPECT_EQ(view.updates, 0);
        EXPECT_EQ(session.vn, "670301083000");
        EXPECT_EQ(view.tabs.size(), 9u);
        EXPECT_EQ(
            db().scalar("SELECT sys_value FROM sys_var WHERE sys_name='application_vintrak'").toString(),
            "3.7 beta");
    }

    TEST_F(StartupWorkTest, UnreadableSettingsAreReportedAndNotUsedToConnect)
    {
        writeSettings(serverValues());
        // A pass phrase file that does not match the settings makes them unreadable, so no
        // connection is tried.
        writeTextFile(files.passPhraseFile, "oth.passphra.2468\n");
        start();

        // The dialog with the reason; closed without storing, the step ends with it.
        ASSERT_EQ(view.dialogReasons.size(), 1);
        EXPECT_TRUE(view.dialogReasons[0].contains("cannot be read")) << view.dialogReasons[0].toStdString();
        EXPECT_TRUE(view.dialogReasons[0].contains(files.settingsFile));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("cannot be read")) << errors[0].toStdString();
        EXPECT_FALSE(dm->isOpen(Connection::Main));
        EXPECT_FALSE(dm->isOpen(Connection::Mirror));
        EXPECT_EQ(view.panels.count(Panel::Connection), 0u);
    }

    TEST_F(StartupWorkTest, UnreachableServerShowsTheDialogOnceThenUserDetectionFails)
    {
        ConnectionValues values = serverValues();
        values.password = "wrong password";
        writeSettings(values);
        start();

        ASSERT_EQ(view.dialogReasons.size(), 1);
        EXPECT_TRUE(view.dialogReasons[0].contains("cannot be opened"))
            << view.dialogReasons[0].toStdString();
        // The reason never carries the password.
        EXPECT_FALSE(view.dialogReasons[0].contains("wrong password"));
        EXPECT_EQ(errors.size(), 1);
        // The dialog is shown once and its single error ends that step. The connection panel is
        // never set.
        EXPECT_EQ(view.panels.count(Panel::Connection), 0u); // the visit step never ran
    }

    TEST_F(StartupWorkTest, WithoutSettingsFileTheDialogThenTheRestartMessageAndTheEnd)
    {
        writeTextFile(files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=Y\r\n");
        start();

        // Without a settings file the dialog gets an empty reason. The restart message follows and
        // the application is ended once.
        EXPECT_EQ(view.dialogReasons, QStringList({ QString() }));
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!") }));
        EXPECT_EQ(view.ends, 1);
        EXPECT_FALSE(view.options.has_value());
        // Options were never read, so the close has nothing to write and the file stays as it was.
        EXPECT_FALSE(work->optionsFile().has_value()); // nothing for the close to write
        EXPECT_EQ(readTextFile(files.optionsFile), "[BEGIN]\r\nCVD_Risk_show=Y\r\n");
        EXPECT_EQ(view.panels.count(Panel::Connection), 0u);
    }

    class ConnectedTest : public StartupTest {
    protected:
        void SetUp() override
        {
            StartupTest::SetUp();
            // Each test here starts with the main connection open, and stops at once if it is not.
            dm->CheckConnection(serverValues());
            ASSERT_TRUE(dm->isOpen(Connection::Main));
        }
    };

    TEST_F(ConnectedTest, OnlyTheExactTextYShowsATab)
    {
        // Only the exact text 'Y' shows the tab. Lower case, longer text, 'N', empty and NULL all
        // hide it.
        const std::pair<const char *, bool> cases[] = { { "'Y'", true }, { "'y'", false }, { "'Yes'", false },
            { "'N'", false }, { "''", false }, { "NULL", false } };
        for (const auto &[stored, visible] : cases) {
            db().runScript(QStringLiteral("UPDATE sys_var SET sys_value=%1 WHERE sys_name='qiv_special_pp';")
                               .arg(stored));
            const QList<TabVisibility> tabs = readTabSwitches(*dm);
            ASSERT_EQ(tabs.size(), 9);
            // The qiv_special_pp switch drives both of the first two tabs.
            EXPECT_EQ(tabs[0], TabVisibility({ "cxTabSheet1", visible })) << stored;
            EXPECT_EQ(tabs[1], TabVisibility({ "cxTabSheet2", visible })) << stored;
        }
    }

    TEST_F(ConnectedTest, MissingSwitchRowHidesItsTabAndIsCreated)
    {
        db().runScript("DELETE FROM sys_var WHERE sys_name='qiv_psychiatry';");
        // Position 7 is cxTabSheet8. A missing switch hides the tab and a row with a NULL value is
        // added.
        EXPECT_EQ(readTabSwitches(*dm)[7], TabVisibility({ "cxTabSheet8", false }));
        EXPECT_EQ(
            db().scalar("SELECT count(*) FROM sys_var WHERE sys_name='qiv_psychiatry' AND sys_value IS NULL")
                .toInt(),
            1);
    }

    TEST_F(ConnectedTest, CurrentVisitWithAnAdmission)
    {
        // Giving the visit an admission number and a matching ipt row makes readCurrentVisit fill
        // session.an.
        db().runScript("UPDATE ovst SET an='670000001' WHERE vn='670301083000';"
                       "INSERT INTO ipt (an, vn, hn) VALUES ('670000001', '670301083000', '0000123');");
        readCurrentVisit(*dm);
        EXPECT_EQ(session.vn, "670301083000");
        EXPECT_EQ(session.an, "670000001");
        EXPECT_EQ(session.hn, "0000123");
        EXPECT_EQ(visitPatientName(*dm, session.hn), QStringLiteral("นางมาลี ศรีสุข"));
        // An unknown hn yields an empty name rather than an error.
        EXPECT_EQ(visitPatientName(*dm, "no such hn"), "");
    }

    TEST_F(ConnectedTest, ConnectionCheckTriesTheEnteredValuesAndHidesThePassword)
    {
        // The check reads use_UTF8 and hn_length from the settings file into the session and the
        // data module.
        writeTextFile(files.settingsFile, "[SECURITY]\r\nuse_UTF8=Y\r\nhn_length=9\r\n");
        ConnectionValues entered = serverValues();
        CheckConnection_qiv(*dm, settingsFile(), entered);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        EXPECT_EQ(session.useUtf8, "Y");
        EXPECT_EQ(dm->hn_length, "9");
        // hn_length is kept as the text "9" on the data module and as the number 9 in the session.
        EXPECT_EQ(session.hnLength, 9);

        entered.password = "entered-secret";
        // With a wrong password, one message shows the prefix, the database and the server's
        // refusal, but not the password. The program's own connection stays open.
        CheckConnection_qiv(*dm, settingsFile(), entered);
        ASSERT_EQ(messages.messages.size(), 1);
        const QString shown = messages.messages[0];
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Connect zenvir Error  :") + entered.database + " !!!\r"))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains("Access denied")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("entered-secret"));
        EXPECT_TRUE(dm->isOpen(Connection::Main)); // the program's own connection is left alone
    }

    TEST_F(ConnectedTest, ConnectionCheckRefusesAnHnLengthThatIsNoNumber)
    {
        writeTextFile(files.settingsFile, "[SECURITY]\r\nhn_length=nine\r\n");
        // An hn_length that is not a number raises ConvertError and shows no message.
        EXPECT_THROW(
            CheckConnection_qiv(*dm, settingsFile(), serverValues()), platform::format::ConvertError);
        EXPECT_TRUE(messages.messages.isEmpty());
    }

} // namespace
} // namespace vintrak::test
