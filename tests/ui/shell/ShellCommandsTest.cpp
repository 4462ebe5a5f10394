// The main window's update at start, its log-out and its debt-report command, on the demo
// hospital's database.
#include "StartupWindowFixture.h"
#include "reports/TVeskDebt_OPD_F.h"
#include "shell/TloginF.h"
#include "vintrak_test/LocalWebServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>

namespace vintrak::test {
namespace {

    void trigger(QWidget *window, const char *command)
    {
        child<QAction>(window, command)->trigger();
    }

    // A newer build ran against the database and left the address of its installer for this program.
    void offerUpdateFrom(const TestDatabase &db, const QUrl &address)
    {
        db.runScript(
            QStringLiteral(
                "INSERT INTO sys_var (sys_name, sys_value) VALUES ('application_vintrak', '3690617');"
                "INSERT INTO patch (filename, url) VALUES ('%1', '%2');")
                .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), address.toString()));
    }

    // A newer build ran against the database: the signed installer is fetched, checked and
    // started, and the program ends inside the visit step, writing its options.
    TEST_F(StartupWindowTest, AnOlderBuildInstallsTheNewOneAndEnds)
    {
        const TestInstallers &installers = TestInstallers::get();
        QFile installer(installers.signedInstaller());
        ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
        const QByteArray bytes = installer.readAll();
        LocalWebServer server;
        server.answer("/setup.exe", { .body = bytes });
        ASSERT_TRUE(QFile::copy(installers.trusted(), files.trustedCertificates));
        writeSettings(serverValues());
        offerUpdateFrom(db(), server.url("/setup.exe"));

        start();

        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(questions.asked, QStringList({ "Please confirm Download New Version and install  ?" }));
        EXPECT_EQ(opener.opened, QStringList({ files.installerFile }));
        EXPECT_EQ(readTextFile(files.installerFile), bytes);
        const auto *progress = child<QProgressBar>(window.get(), "ProgressBar1");
        EXPECT_EQ(progress->maximum(), bytes.size());
        EXPECT_EQ(progress->value(), bytes.size());
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(QFile::exists(files.optionsFile)); // the close handler ran
        EXPECT_EQ(window->statusText(7), ""); // the visit was never read
        EXPECT_FALSE(tabVisible("cxTabSheet7")); // nor the switches applied
    }

    TEST_F(StartupWindowTest, AnInstallerThatDoesNotVerifyIsNotStartedAndTheStartGoesOn)
    {
        LocalWebServer server;
        QFile installer(TestInstallers::get().unsignedInstaller());
        ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
        server.answer("/setup.exe", { .body = installer.readAll() });
        ASSERT_TRUE(QFile::copy(TestInstallers::get().trusted(), files.trustedCertificates));
        writeSettings(serverValues());
        offerUpdateFrom(db(), server.url("/setup.exe"));

        start();

        EXPECT_TRUE(opener.opened.isEmpty());
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors[0].contains("No signature found")) << messages.errors[0].toStdString();
        EXPECT_EQ(endRequests, 0);
        EXPECT_EQ(window->statusText(7), QStringLiteral("0000123 : นางมาลี ศรีสุข"));
        EXPECT_TRUE(tabVisible("cxTabSheet7"));
    }

    TEST_F(StartupWindowTest, LogOutWithALoginRunsTheVisitStepForTheNewUser)
    {
        writeSettings(serverValues());
        start();
        db().runScript("INSERT INTO opduser (loginname, name, groupname, doctorcode, passweb) "
                       "VALUES ('malee', 'มาลี ดีงาม', 'แพทย์', '0102', md5('pw'));"
                       "UPDATE sys_var SET sys_value='' WHERE sys_name='vn_online_for_yarvhos';");
        modals.then([this](QWidget *modal) {
            ASSERT_TRUE(qobject_cast<TloginF *>(modal));
            EXPECT_EQ(window->windowTitle(), "KeltoLog V.1 ");
            child<QLineEdit>(modal, "UserNameEdit")->setText("malee");
            child<QLineEdit>(modal, "PasswordEdit")->setText("pw");
            click(modal, "OKButton");
        });
        trigger(window.get(), "Logout1");
        ASSERT_EQ(modals.stepsRun(), 1);
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->statusText(3), QStringLiteral("มาลี ดีงาม"));

        scheduler.advance(5s);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(session.loginName, "malee");
        EXPECT_EQ(session.doctorCode, "0102");
        EXPECT_EQ(window->statusText(7), " : "); // the visit step ran again and read the new visit
        EXPECT_EQ(endRequests, 0);
        EXPECT_TRUE(window->isVisible());
    }

    TEST_F(StartupWindowTest, LogOutWithoutALoginClosesTheWindowAndEnds)
    {
        writeSettings(serverValues());
        start();
        modals.then([](QWidget *modal) { click(modal, "CancelButton"); });
        trigger(window.get(), "Logout1");
        ASSERT_EQ(modals.stepsRun(), 1);
        EXPECT_EQ(endRequests, 0); // the end waits for CloseTimer's close, which may be refused
        EXPECT_TRUE(window->isVisible());
        scheduler.advance(50ms);
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(QFile::exists(files.optionsFile));
    }

    TEST_F(StartupWindowTest, TheDebtReportOpensForAdministratorsOnly)
    {
        writeSettings(serverValues());
        start();
        modals.then([](QWidget *modal) {
            EXPECT_TRUE(qobject_cast<TVeskDebt_OPD_F *>(modal));
            click(modal, "cxButton1");
        });
        trigger(window.get(), "dxBarLargeButton23");
        EXPECT_EQ(modals.stepsRun(), 1);

        db().runScript("UPDATE opduser SET accessright='[REPORT]' WHERE loginname='somsri';");
        messages.errors.clear();
        trigger(window.get(), "dxBarLargeButton23");
        EXPECT_EQ(modals.stepsRun(), 1);
        EXPECT_EQ(messages.errors, QStringList({ "Access denied\rADMIN" }));
    }

} // namespace
} // namespace vintrak::test
