/*
 * Tests the start of the main window: the connection dialog shown when settings are missing or
 * cannot be used, how the values it stores are read by the next start, the options file written on
 * close, the key and picture shortcuts, and the switch dialog. Each test writes the settings,
 * queues modal steps and calls start(), or builds a fresh module to stand for a later start. A
 * start that only stores new settings ends with the restart message and one end request, while a
 * corrected lock-out goes straight on to the visit.
 */
#include "StartupWindowFixture.h"

namespace vintrak::test {
namespace {

    TEST_F(StartupWindowTest, WithoutSettingsFileTheProgramEndsAfterTheDialogWithoutWritingOptions)
    {
        // Options from an earlier run, to show that an end without a window close leaves them as
        // they are.
        writeTextFile(files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=Y\r\n");
        modals.then([](QWidget *modal) {
            ASSERT_TRUE(qobject_cast<TConnecting_F *>(modal));
            // Design values when there is no file, and no built-in password.
            EXPECT_EQ(child<QLineEdit>(modal, "host_zenvir")->text(), "127.0.0.1");
            EXPECT_EQ(child<QLineEdit>(modal, "db_zenvir")->text(), "zenvir_pcu");
            EXPECT_EQ(child<QLineEdit>(modal, "password_zenvir")->text(), "");
            // cxButton2 is the dialog's Close.
            click(modal, "cxButton2");
        });
        start();

        EXPECT_EQ(modals.stepsRun(), 1);
        EXPECT_FALSE(QFile::exists(files.settingsFile)); // "Close" writes nothing
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!") }));
        EXPECT_EQ(endRequests, 1);
        window.reset(); // the program ends without closing the window
        EXPECT_EQ(readTextFile(files.optionsFile), "[BEGIN]\r\nCVD_Risk_show=Y\r\n");
    }

    TEST_F(StartupWindowTest, TheConnectionDialogWritesTheFileThatTheNextStartReads)
    {
        const ConnectionValues server = serverValues();
        // server is captured by reference. The step runs inside start() while server is still
        // alive.
        modals.then([&server](QWidget *modal) {
            child<QLineEdit>(modal, "host_zenvir")->setText(server.server);
            child<QLineEdit>(modal, "db_zenvir")->setText(server.database);
            child<QLineEdit>(modal, "user_zenvir")->setText(server.user);
            child<QLineEdit>(modal, "password_zenvir")->setText(server.password);
            child<QSpinBox>(modal, "port_zenvir")->setValue(server.port.toInt());
            // The ticked box comes back as useUtf8 "Y" in the next session.
            child<QCheckBox>(modal, "use_UTF8")->setChecked(true);
            click(modal, "cxButton1");
        });
        start();
        ASSERT_EQ(modals.stepsRun(), 1);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The values connected: only the restart message follows.
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!") }));
        window.reset();

        // A fresh session and module stand for the next run of the program, which reads only the
        // file the dialog wrote.
        SessionState nextSession;
        TYarvDM nextDm(nextSession, pump, messages, log, clock);
        window = newWindow(nextDm);
        window->show();
        scheduler.advance(5s);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(window->statusText(1), QStringLiteral("127.0.0.1/") + server.database);
        EXPECT_EQ(window->statusText(3), QStringLiteral("สมศรี ใจดี"));
        EXPECT_EQ(window->statusText(7), QStringLiteral("0000123 : นางมาลี ศรีสุข"));
        EXPECT_EQ(nextSession.useUtf8, "Y");

        // A dialog built straight on the stored file hides its reason, because the file can be
        // used, and shows every value back, password included.
        TConnecting_F reopened(nextDm, settingsFile());
        EXPECT_TRUE(child<QLabel>(&reopened, "reason")->isHidden());
        EXPECT_TRUE(child<QCheckBox>(&reopened, "use_UTF8")->isChecked());
        EXPECT_EQ(child<QLineEdit>(&reopened, "password_zenvir")->text(), server.password);
        EXPECT_EQ(child<QSpinBox>(&reopened, "port_zenvir")->value(), server.port.toInt());
    }

    // Settings that cannot be used: the dialog opens with the reason above the values that
    // could be read, the user corrects what is wrong, and the start goes on to the main window
    // with the values stored, without a restart.
    class LockOutTest : public StartupWindowTest {
    protected:
        void correctInTheDialog(const QString &reasonPart,
            const std::function<void(QWidget *, const ConnectionValues &)> &correct)
        {
            // The step demands a connection dialog whose reason is visible and contains
            // reasonPart. It lets correct check or fill the boxes, then presses cxButton1 to store
            // and connect.
            modals.then([this, reasonPart, correct](QWidget *modal) {
                ASSERT_TRUE(qobject_cast<TConnecting_F *>(modal));
                const QLabel *reason = child<QLabel>(modal, "reason");
                EXPECT_FALSE(reason->isHidden());
                EXPECT_TRUE(reason->text().contains(reasonPart)) << reason->text().toStdString();
                correct(modal, serverValues());
                click(modal, "cxButton1");
            });
        }
        static QLineEdit *box(QWidget *modal, const char *name) { return child<QLineEdit>(modal, name); }

        void expectStarted()
        {
            EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
            // One dialog only: a second one would mean the corrected values did not connect.
            EXPECT_EQ(modals.stepsRun(), 1);
            EXPECT_EQ(window->statusText(1), QStringLiteral("127.0.0.1/") + db().name());
            EXPECT_EQ(window->statusText(3), QStringLiteral("สมศรี ใจดี"));
            EXPECT_EQ(window->statusText(7), QStringLiteral("0000123 : นางมาลี ศรีสุข"));
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
            EXPECT_EQ(endRequests, 0);
            // The values stored by the dialog are exactly the server's, so later starts need no
            // dialog.
            EXPECT_EQ(settingsFile().readConnectionValues(), serverValues());
        }
    };

    TEST_F(LockOutTest, SettingsOfAnotherPassPhrase)
    {
        writeSettings(serverValues());
        // A different pass phrase is written after the settings, so none of the enciphered values
        // can be read and every box starts empty.
        writeTextFile(files.passPhraseFile, "oth.passphra.2468\n");
        correctInTheDialog("cannot be read", [](QWidget *modal, const ConnectionValues &server) {
            for (const char *name : { "host_zenvir", "db_zenvir", "user_zenvir", "password_zenvir" })
                EXPECT_EQ(box(modal, name)->text(), "") << name; // nothing deciphered is shown
            box(modal, "host_zenvir")->setText(server.server);
            box(modal, "db_zenvir")->setText(server.database);
            box(modal, "user_zenvir")->setText(server.user);
            box(modal, "password_zenvir")->setText(server.password);
            child<QSpinBox>(modal, "port_zenvir")->setValue(server.port.toInt());
        });
        start();
        expectStarted();
    }

    TEST_F(LockOutTest, BadByteInTheSettingsAndTheOptions)
    {
        writeSettings(serverValues());
        QByteArray bytes = readTextFile(files.settingsFile);
        // A stray byte after host_zenvir= spoils only that value. The reason names host_zenvir,
        // its box is empty, and the other values are shown.
        bytes.replace("host_zenvir=", "host_zenvir=\xdb");
        writeTextFile(files.settingsFile, bytes);
        // The same byte in the options file does not stop the start; the options still load, as
        // the check at the end shows.
        writeTextFile(files.optionsFile, "[BEGIN]\r\nCVD_Risk_show=\xdb\r\n");
        correctInTheDialog(files.settingsFile + " holds values that cannot be read (host_zenvir)",
            [](QWidget *modal, const ConnectionValues &server) {
                EXPECT_EQ(box(modal, "host_zenvir")->text(), "");
                EXPECT_EQ(box(modal, "db_zenvir")->text(), server.database);
                EXPECT_EQ(box(modal, "password_zenvir")->text(), server.password);
                box(modal, "host_zenvir")->setText(server.server);
            });
        start();
        expectStarted();
        EXPECT_EQ(window->options(), StartOptions({ true, false, false, false }));
    }

    TEST_F(LockOutTest, FailedConnectionAndAPasswordWithALineBreak)
    {
        ConnectionValues stored = serverValues();
        stored.password = "wrong password";
        writeSettings(stored);
        correctInTheDialog("cannot be opened", [this](QWidget *modal, const ConnectionValues &server) {
            EXPECT_EQ(box(modal, "db_zenvir")->text(), server.database);
            EXPECT_EQ(box(modal, "password_zenvir")->text(), "wrong password");
            // The reason text never repeats the password.
            EXPECT_FALSE(child<QLabel>(modal, "reason")->text().contains("wrong password"));

            // A password ending in a line break is refused on the spot. One guard error names the
            // field, the dialog stays open, and the file keeps the old password.
            box(modal, "password_zenvir")->setText(server.password + "\n");
            click(modal, "cxButton1");
            ASSERT_EQ(guardErrors.size(), 1);
            EXPECT_TRUE(guardErrors[0].contains("\"Pass\"")) << guardErrors[0].toStdString();
            EXPECT_TRUE(modal->isVisible()); // refused: nothing stored, the dialog stays
            EXPECT_EQ(settingsFile().readConnectionValues().password, "wrong password");
            guardErrors.clear();
            // With the plain password back in the box, the final press queued by
            // correctInTheDialog stores it and connects.
            box(modal, "password_zenvir")->setText(server.password);
        });
        start();
        expectStarted();
    }

    // A paste brings blanks around a value: what is stored and tried is the value itself, so
    // this start and every later one connect.
    TEST_F(LockOutTest, BlanksAroundTheServerDatabaseAndUserAreNoPartOfThem)
    {
        ConnectionValues stored = serverValues();
        stored.password = "wrong password";
        writeSettings(stored);
        correctInTheDialog("cannot be opened", [](QWidget *modal, const ConnectionValues &server) {
            // Blanks and a tab go around the server, database and user, while the password is
            // typed exactly.
            box(modal, "host_zenvir")->setText(server.server + "  ");
            box(modal, "db_zenvir")->setText(" " + server.database + " ");
            box(modal, "user_zenvir")->setText(server.user + "\t");
            box(modal, "password_zenvir")->setText(server.password);
        });
        bool shownAgain = false;
        // This step runs only if a second connection dialog appears, which would mean the trimmed
        // values failed.
        modals.then([&shownAgain](QWidget *modal) {
            shownAgain = true;
            click(modal, "cxButton2");
        });
        start();
        EXPECT_FALSE(shownAgain) << "the values entered did not connect";
        expectStarted();

        // A later start with a fresh session connects without a dialog, so the stored values were
        // trimmed too. The queued second step is never used, so stepsRun stays 1.
        window.reset();
        SessionState nextSession;
        TYarvDM nextDm(nextSession, pump, messages, log, clock);
        window = newWindow(nextDm);
        window->show();
        scheduler.advance(5s);
        EXPECT_EQ(modals.stepsRun(), 1); // no dialog at the next start
        EXPECT_EQ(window->statusText(1), QStringLiteral("127.0.0.1/") + db().name());
        EXPECT_EQ(window->statusText(3), QStringLiteral("สมศรี ใจดี"));
        window.reset();
    }

    // An administrator changed hn_length in an editor that saves a byte-order mark in front.
    TEST_F(StartupWindowTest, SettingsFileWithAByteOrderMarkStillConnects)
    {
        writeSettings(serverValues());
        // A UTF-8 byte-order mark goes in front and an hn_length line goes at the end; the start
        // must still connect without the dialog.
        writeTextFile(
            files.settingsFile, "\xEF\xBB\xBF" + readTextFile(files.settingsFile) + "hn_length=9\r\n");
        bool dialogShown = false;
        modals.then([&dialogShown](QWidget *modal) {
            dialogShown = true;
            click(modal, "cxButton2");
        });
        start();
        EXPECT_FALSE(dialogShown);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(window->statusText(1), QStringLiteral("127.0.0.1/") + db().name());

        // A dialog built on the same file finds nothing wrong, and hnLength reads the line added
        // after the mark.
        TConnecting_F dialog(*dm, settingsFile());
        EXPECT_TRUE(child<QLabel>(&dialog, "reason")->isHidden());
        EXPECT_EQ(child<QLineEdit>(&dialog, "db_zenvir")->text(), db().name());
        EXPECT_EQ(settingsFile().hnLength(), "9");
    }

    TEST_F(StartupWindowTest, StartShowsTheVisitAndTheSwitchedTabsAndCloseWritesTheOptions)
    {
        writeSettings(serverValues());
        // A leftover file that closing must remove.
        writeTextFile(files.yarvHdllFile, "left by someone else");
        start();

        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The title carries the running build 3690616, the value the update cases compare against.
        EXPECT_EQ(window->windowTitle(), "VINTRAK  For Zenvir : Version XE11.2 : 3690616");
        EXPECT_EQ(window->statusText(0), "Host/DB");
        EXPECT_EQ(window->statusText(7), QStringLiteral("0000123 : นางมาลี ศรีสุข"));
        EXPECT_EQ(child<QTabWidget>(window.get(), "cxPageControl1")->currentWidget(),
            child<QWidget>(window.get(), "cxTabSheet2"));
        EXPECT_TRUE(tabVisible("cxTabSheet1"));
        EXPECT_TRUE(tabVisible("cxTabSheet7"));
        EXPECT_FALSE(tabVisible("cxTabSheet6"));
        EXPECT_FALSE(tabVisible("cxTabSheet9"));
        EXPECT_EQ(
            child<platform::datawidgets::DbDateTimeEdit>(window.get(), "cxDateEdit1")->value().toDateTime(),
            QDateTime(QDate(2024, 3, 1), QTime(8, 30)).addMSecs(400));
        EXPECT_FALSE(
            child<QCheckBox>(window.get(), "Auto_close")->isChecked()); // first start: no options file

        child<QCheckBox>(window.get(), "CVD_Risk_show2")->setChecked(true);
        // cxButton3 closes the program with one end request. The options file is written whole,
        // under [BEGIN] with CRLF line ends, and includes the ticked CVD_Risk_show2.
        click(window.get(), "cxButton3");
        EXPECT_EQ(endRequests, 1);
        EXPECT_EQ(readTextFile(files.optionsFile),
            "[BEGIN]\r\nAuto_close=Y\r\nCVD_Risk_show=N\r\nCVD_Risk_show2=Y\r\nipt_oper_show=N\r\n");
        EXPECT_FALSE(QFile::exists(files.yarvHdllFile));
    }

    TEST_F(StartupWindowTest, ClosedBeforeTheFirstStepWritesNoOptions)
    {
        writeSettings(serverValues());
        writeTextFile(files.yarvHdllFile, "x");
        window = newWindow(*dm);
        window->show();
        // 100 ms falls before the first step of the startup chain, and the five seconds that
        // follow show that no step runs after the close.
        scheduler.advance(100ms);
        window->close();
        scheduler.advance(5s);

        // No options are written, yet the leftover file is removed and the main connection is
        // closed.
        EXPECT_FALSE(QFile::exists(files.optionsFile));
        EXPECT_FALSE(QFile::exists(files.yarvHdllFile));
        EXPECT_FALSE(dm->isOpen(Connection::Main));
    }

    TEST_F(StartupWindowTest, F9ReleasedOnAnyControlOpensTheToolMenu)
    {
        writeSettings(serverValues());
        start();
        modals.then([](QWidget *modal) {
            EXPECT_TRUE(qobject_cast<TCustom_Tool_f *>(modal));
            EXPECT_EQ(modal->windowTitle(), "Custom_Tool_f");
            click(modal, "cxButton1");
        });
        // Releasing F8 or Escape opens nothing. Only F9 does, on any control: here the date box,
        // and in the template test a button.
        QTest::keyRelease(child<QWidget>(window.get(), "cxDateEdit1"), Qt::Key_F8);
        QTest::keyRelease(child<QWidget>(window.get(), "cxButton16"), Qt::Key_Escape);
        EXPECT_EQ(modals.stepsRun(), 0);
        QTest::keyRelease(child<QWidget>(window.get(), "cxDateEdit1"), Qt::Key_F9);
        EXPECT_EQ(modals.stepsRun(), 1);
        EXPECT_TRUE(window->isVisible()); // Esc binds nothing
    }

    // The small picture opens the administrator's tools; their connection button ends the program.
    TEST_F(StartupWindowTest, Image1OpensTheScriptImportWithItsTools)
    {
        writeSettings(serverValues());
        start();
        // Cleared so that only the restart message from this action is counted.
        messages.messages.clear();
        // The steps nest: cxButton6 in the script import opens the special code window, taken by
        // the second step, and cxButton_connect opens the connection dialog, taken by the third,
        // whose Close ends the program.
        modals.then([](QWidget *modal) {
            ASSERT_TRUE(qobject_cast<Tsys_app_f *>(modal));
            click(modal, "cxButton6");
            click(modal, "cxButton_connect");
        });
        modals.then([](QWidget *modal) {
            EXPECT_TRUE(qobject_cast<Tpp_special_code_f *>(modal));
            click(modal, "cxButton1");
        });
        modals.then([](QWidget *modal) {
            EXPECT_TRUE(qobject_cast<TConnecting_F *>(modal));
            click(modal, "cxButton2");
        });
        QTest::mouseClick(child<QLabel>(window.get(), "Image1"), Qt::LeftButton);

        EXPECT_EQ(modals.stepsRun(), 3);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!") }));
        EXPECT_EQ(endRequests, 1);
    }

    // A box shows the stored switch ("Y" only is on); saving stores "Y" or the switch's off value.
    TEST_F(StartupWindowTest, SwitchDialogShowsAndStoresTheSwitches)
    {
        writeSettings(serverValues());
        start();
        // Only a stored "Y" ticks a box: "y", "Yes", an empty value, "B" and a missing row all
        // show unticked.
        setSwitch("qiv_clinic_anonimus", "y");
        setSwitch("qiv_icf_status", "Yes");
        setSwitch("qiv_functional", "");
        setSwitch("qiv_psychiatry", "B");
        db().runScript("DELETE FROM sys_var WHERE sys_name='qiv_opdscreen';");

        modals.then([](QWidget *modal) {
            const std::pair<const char *, bool> shown[] = {
                { "qiv_special_pp", true },
                { "qiv_clinic_anonimus", false },
                { "qiv_icf_status", false },
                { "qiv_functional", false },
                { "qiv_vaccine", false },
                { "qiv_emergency", true },
                { "qiv_psychiatry", false },
                { "qiv_opdscreen", false },
            };
            for (const auto &[name, ticked] : shown) {
                auto *box = child<QCheckBox>(modal, name);
                EXPECT_EQ(box->checkState(), ticked ? Qt::Checked : Qt::Unchecked) << name;
                EXPECT_EQ(box->text(), ticked ? QStringLiteral("เปิดใช่งาน") : QStringLiteral("ปิดใช่งาน"))
                    << name;
            }
            // qiv_emergency goes off and qiv_vaccine goes on, and cxButton2 saves.
            child<QCheckBox>(modal, "qiv_emergency")->click();
            child<QCheckBox>(modal, "qiv_vaccine")->click();
            click(modal, "cxButton2");
        });
        child<QAction>(window.get(), "N1")->trigger();
        ASSERT_EQ(modals.stepsRun(), 1);

        // Every box is written. On stores "Y", and off stores the switch's own off value: "N" for
        // some, and "B" for qiv_emergency, qiv_psychiatry and qiv_opdscreen, whose missing row now
        // holds "B".
        const std::pair<const char *, const char *> stored[] = {
            { "qiv_special_pp", "Y" },
            { "qiv_clinic_anonimus", "N" },
            { "qiv_icf_status", "N" },
            { "qiv_functional", "N" },
            { "qiv_vaccine", "Y" },
            { "qiv_emergency", "B" },
            { "qiv_psychiatry", "B" },
            { "qiv_opdscreen", "B" },
        };
        for (const auto &[row, value] : stored)
            EXPECT_EQ(storedSwitch(row), value) << row;

        // The save enabled the Timer_setting step, and one second later the tabs follow the new
        // switches.
        ASSERT_TRUE(window->chain()->isEnabled(StartupTimer::Timer_setting));
        scheduler.advance(1s);
        EXPECT_FALSE(tabVisible("cxTabSheet7"));
        EXPECT_TRUE(tabVisible("cxTabSheet6"));
    }

    TEST_F(StartupWindowTest, SwitchDialogClosedWritesNothingAndTheTabsFollowTheStoredSwitches)
    {
        writeSettings(serverValues());
        start();
        setSwitch("qiv_emergency", "N"); // changed by another workstation meanwhile
        modals.then([](QWidget *modal) {
            child<QCheckBox>(modal, "qiv_special_pp")->click();
            // cxButton1 leaves without saving, so the click on qiv_special_pp is lost and it stays
            // "Y", while the tabs follow the stored qiv_emergency "N".
            click(modal, "cxButton1");
        });
        child<QAction>(window.get(), "N1")->trigger();
        scheduler.advance(1s);

        EXPECT_EQ(storedSwitch("qiv_special_pp"), "Y");
        EXPECT_TRUE(tabVisible("cxTabSheet2"));
        EXPECT_FALSE(tabVisible("cxTabSheet7"));
    }

    // Two administrators with the dialog open at once: each save stores only its own changes.
    TEST_F(StartupWindowTest, TwoSwitchDialogsKeepEachOthersChanges)
    {
        writeSettings(serverValues());
        start();
        setSwitch("qiv_vaccine", "N");
        setSwitch("qiv_emergency", "Y");
        // Both dialogs read the switches before either one saves.
        Tsystem_setting_f first(*dm);
        Tsystem_setting_f second(*dm);
        first.show();
        second.show();

        // The second dialog saves first, turning qiv_vaccine on.
        child<QCheckBox>(&second, "qiv_vaccine")->click();
        click(&second, "cxButton2");
        EXPECT_EQ(storedSwitch("qiv_vaccine"), "Y");
        // The first dialog still shows qiv_vaccine as "N", yet its save leaves the second dialog's
        // "Y". Only its own qiv_emergency change goes in, as "B".
        child<QCheckBox>(&first, "qiv_emergency")->click();
        click(&first, "cxButton2");

        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(storedSwitch("qiv_vaccine"), "Y");
        EXPECT_EQ(storedSwitch("qiv_emergency"), "B");
    }

    TEST_F(StartupWindowTest, SwitchesThatCannotBeReadStayGreyAndAreNotWritten)
    {
        writeSettings(serverValues());
        start();
        // With the table renamed no switch can be read, so the boxes show partly checked and
        // disabled.
        db().runScript("RENAME TABLE sys_var TO sys_var_away;");
        modals.then([](QWidget *modal) {
            for (const char *name : { "qiv_special_pp", "qiv_opdscreen" }) {
                auto *box = child<QCheckBox>(modal, name);
                EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << name;
                EXPECT_FALSE(box->isEnabled()) << name;
            }
            click(modal, "cxButton2");
        });
        child<QAction>(window.get(), "N1")->trigger();
        ASSERT_EQ(modals.stepsRun(), 1);
        // The table is put back before checking that nothing was written.
        db().runScript("RENAME TABLE sys_var_away TO sys_var;");

        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The read failures reach the user as eight plain messages, not as guard errors.
        EXPECT_EQ(messages.messages.size(), 8);
        EXPECT_EQ(storedSwitch("qiv_special_pp"), "Y");
        EXPECT_EQ(storedSwitch("qiv_vaccine"), "N");
    }

    TEST_F(StartupWindowTest, TemplateListFromTheToolMenu)
    {
        writeSettings(serverValues());
        start();
        // With pe_code empty, the list starts without rows and with its edit button disabled.
        db().runScript("DELETE FROM pe_code;");

        // cxButton2 opens the template list, a nested modal window taken by the next step.
        modals.then([](QWidget *menu) {
            click(menu, "cxButton2");
            click(menu, "cxButton1");
        });
        modals.then([](QWidget *list) {
            EXPECT_FALSE(child<QPushButton>(list, "editButton")->isEnabled()); // nothing to edit
            click(list, "addButton");
            // addButton adds a row, after which editing is possible. The editor window that
            // follows is taken by the third step.
            EXPECT_TRUE(child<QPushButton>(list, "editButton")->isEnabled());
            EXPECT_EQ(list->findChild<QTableView *>()->model()->rowCount(), 1);
            click(list, "closeButton");
        });
        modals.then([](QWidget *editor) {
            // Typed as a keyboard sends Thai: key events that carry the text.
            QKeyEvent typing(
                QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ชีพจรสม่ำเสมอ"));
            // A key event with Key_unknown still carries its text, which QLineEdit inserts, so no
            // key code is needed.
            QApplication::sendEvent(child<QLineEdit>(editor, "name"), &typing);
            click(editor, "saveButton");
        });
        // An F9 release on a button opens the tool menu, which the first step takes.
        QTest::keyRelease(child<QWidget>(window.get(), "cxButton16"), Qt::Key_F9);

        EXPECT_EQ(modals.stepsRun(), 3);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(
            db().scalar("SELECT name FROM pe_code WHERE code='3'").toString(), QStringLiteral("ชีพจรสม่ำเสมอ"));
    }

} // namespace
} // namespace vintrak::test
