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

    // Fires the named QAction as a menu click would. A modal window it opens runs its own loop
    // inside this call, so the ModalScript steps for that window must be queued with modals.then
    // beforehand; the tests check stepsRun right after this returns.
    void trigger(QWidget *window, const char *command)
    {
        child<QAction>(window, command)->trigger();
    }

    // A build ran against the database, by default a newer one, and left the address of its
    // installer for this program.
    void offerUpdateFrom(
        const TestDatabase &db, const QUrl &address, const QString &storedBuild = "'3690617'")
    {
        // storedBuild is pasted into the SQL as it stands, so callers pass it quoted, as in
        // '3690617', or '' for an empty value. The default is one above the running build 3690616
        // that the window title shows, so an update is offered.
        db.runScript(
            QStringLiteral("INSERT INTO sys_var (sys_name, sys_value) VALUES ('application_vintrak', %1);")
                .arg(storedBuild));
        // An empty address leaves out the patch row, which is the NoPatchRow case. The row is
        // keyed by the file name of the running executable.
        if (!address.isEmpty())
            db.runScript(
                QStringLiteral("INSERT INTO patch (filename, url) VALUES ('%1', '%2');")
                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), address.toString()));
    }

    // Gives an empty array when the file cannot be opened, so a missing installer shows up as a
    // wrong body in the update cases rather than as a failure here.
    QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        // The trusted certificates are copied to where the window's files point, so the signed
        // installer passes the check.
        ASSERT_TRUE(QFile::copy(installers.trusted(), files.trustedCertificates));
        writeSettings(serverValues());
        offerUpdateFrom(db(), server.url("/setup.exe"));

        start();

        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        EXPECT_EQ(questions.asked, QStringList({ "Please confirm Download New Version and install  ?" }));
        EXPECT_EQ(opener.opened, QStringList({ files.installerFile }));
        // The installer written to disk must equal the served body byte for byte before it is
        // opened.
        EXPECT_EQ(readTextFile(files.installerFile), bytes);
        const auto *progress = child<QProgressBar>(window.get(), "ProgressBar1");
        // The bar's maximum is the body size, and a value at that size shows that every byte was
        // counted.
        EXPECT_EQ(progress->maximum(), bytes.size());
        EXPECT_EQ(progress->value(), bytes.size());
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(QFile::exists(files.optionsFile)); // the close handler ran
        EXPECT_EQ(window->statusText(7), ""); // the visit was never read
        EXPECT_FALSE(tabVisible("cxTabSheet7")); // nor the switches applied
    }

    // Every way an update check can end short of an installed update: what the user is shown,
    // and then the visit is read and the tabs are switched as at any start.
    struct UpdateCase {
        const char *name;
        const char *storedBuild; // SQL value of "application_vintrak"
        // How the local server answers: Unsigned, Tampered and OtherCa change the body, Missing
        // registers no path so the server answers 404, CutShort breaks the body off, Refused
        // points at a closed port, and NoPatchRow leaves out the patch row.
        enum class Serve { Unsigned, Tampered, OtherCa, Missing, CutShort, Refused, NoPatchRow };
        Serve serve = Serve::Unsigned;
        bool internet = true;
        bool answer = true; // to the confirmation
        const char *shown = ""; // part of the one text shown; empty: nothing is shown
        // Confirmation questions expected; 0 where no update is offered or the internet probe
        // reports none.
        int questions = 1;
        // Value expected in the row after start, unquoted, unlike storedBuild.
        const char *storedAfter = "3690617";
    };
    using Serve = UpdateCase::Serve;
    // GoogleTest prints a failing parameter with this, so only the case name appears.
    void PrintTo(const UpdateCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    class UpdateOutcomeTest : public StartupWindowTest, public ::testing::WithParamInterface<UpdateCase> { };

    TEST_P(UpdateOutcomeTest, TheVisitIsReadWhateverTheUpdateCheckMet)
    {
        const UpdateCase &c = GetParam();
        const TestInstallers &installers = TestInstallers::get();
        LocalWebServer server;
        // Every case starts from the signed installer. Tampered flips the lowest bit of one byte,
        // and Unsigned and OtherCa swap in other files.
        QByteArray body = fileBytes(installers.signedInstaller());
        if (c.serve == Serve::Tampered)
            body[0x200] = char(body[0x200] ^ 1); // one byte of the signed code
        if (c.serve == Serve::Unsigned)
            body = fileBytes(installers.unsignedInstaller());
        if (c.serve == Serve::OtherCa)
            body = fileBytes(installers.signedByOther());
        if (c.serve != Serve::Missing)
            server.answer("/setup.exe", { .body = body, .cutShort = c.serve == Serve::CutShort });
        ASSERT_TRUE(QFile::copy(installers.trusted(), files.trustedCertificates));
        writeSettings(serverValues());
        // Refused needs an address where nothing listens, and NoPatchRow needs an empty address so
        // that offerUpdateFrom writes no patch row.
        const QUrl address = c.serve == Serve::Refused ? LocalWebServer::closedPortUrl("/setup.exe")
            : c.serve == Serve::NoPatchRow             ? QUrl()
                                                       : server.url("/setup.exe");
        offerUpdateFrom(db(), address, QString::fromUtf8(c.storedBuild));
        internet.available = c.internet;
        questions.answer = c.answer;

        start();

        // Messages, errors and guard errors are pooled, so a case passes only when exactly one
        // text reaches the user through any of them.
        const QStringList shown = messages.messages + messages.errors + guardErrors;
        if (*c.shown) {
            ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
            EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.shown))) << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        }
        EXPECT_EQ(questions.asked.size(), c.questions);
        // No case reaches the step that opens the installer.
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_EQ(endRequests, 0);
        EXPECT_TRUE(window->isVisible());
        // In every case here the visit is read after the update check, unlike the install case,
        // where it stays empty.
        EXPECT_EQ(window->statusText(7), QStringLiteral("0000123 : นางมาลี ศรีสุข"));
        EXPECT_TRUE(tabVisible("cxTabSheet7"));
        EXPECT_EQ(storedSwitch("application_vintrak"), c.storedAfter);
    }

    // Fields follow the struct order: name, storedBuild, serve, internet, answer, shown,
    // questions, storedAfter. For example, equal_build stores '3690616', the running build, so no
    // question is asked and the value stays. empty_build stores '' and afterwards holds 3690616.
    // build_not_a_whole_number asks nothing, shows one text naming the row and keeps '3.7 beta'.
    INSTANTIATE_TEST_SUITE_P(Update, UpdateOutcomeTest,
        ::testing::Values(
            UpdateCase { "unsigned_copy", "'3690617'", Serve::Unsigned, true, true, "No signature found" },
            UpdateCase { "one_byte_changed", "'3690617'", Serve::Tampered, true, true, "MISMATCH" },
            UpdateCase { "signed_under_another_ca", "'3690617'", Serve::OtherCa, true, true, "local issuer" },
            UpdateCase { "not_found", "'3690617'", Serve::Missing, true, true, "HTTP 404 Not Found" },
            UpdateCase { "cut_short", "'3690617'", Serve::CutShort, true, true, "connection broke off" },
            UpdateCase { "refused", "'3690617'", Serve::Refused, true, true, "refused" },
            UpdateCase {
                "no_internet", "'3690617'", Serve::Unsigned, false, true, "โปรตตรวจสอบ Internet ! ", 0 },
            UpdateCase { "no_patch_row", "'3690617'", Serve::NoPatchRow, true, true, "Invalid Upgrade URL" },
            UpdateCase { "answered_no", "'3690617'", Serve::Unsigned, true, false, "" },
            UpdateCase { "equal_build", "'3690616'", Serve::Unsigned, true, true, "", 0, "3690616" },
            UpdateCase { "empty_build", "''", Serve::Unsigned, true, true, "", 0, "3690616" },
            UpdateCase { "build_not_a_whole_number", "'3.7 beta'", Serve::Unsigned, true, true,
                "application_vintrak", 0, "3.7 beta" }),
        [](const ::testing::TestParamInfo<UpdateCase> &info) { return std::string(info.param.name); });

    TEST_F(StartupWindowTest, LogOutWithALoginRunsTheVisitStepForTheNewUser)
    {
        writeSettings(serverValues());
        start();
        // Clearing vn_online_for_yarvhos makes the repeated visit step read an empty visit, so
        // status 7 turns into " : " after the new login.
        db().runScript("INSERT INTO opduser (loginname, name, groupname, doctorcode, passweb) "
                       "VALUES ('malee', 'มาลี ดีงาม', 'แพทย์', '0102', md5('pw'));"
                       "UPDATE sys_var SET sys_value='' WHERE sys_name='vn_online_for_yarvhos';");
        modals.then([this](QWidget *modal) {
            ASSERT_TRUE(qobject_cast<TloginF *>(modal));
            // While the login dialog is up, the main window shows the login title.
            EXPECT_EQ(window->windowTitle(), "KeltoLog V.1 ");
            child<QLineEdit>(modal, "UserNameEdit")->setText("malee");
            child<QLineEdit>(modal, "PasswordEdit")->setText("pw");
            click(modal, "OKButton");
        });
        trigger(window.get(), "Logout1");
        // The login dialog ran and closed inside trigger, so its step has already run when trigger
        // returns.
        ASSERT_EQ(modals.stepsRun(), 1);
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->statusText(3), QStringLiteral("มาลี ดีงาม"));

        // Advancing the scheduler lets the startup chain run the visit step again for the new
        // user.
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
        // 50 ms lets CloseTimer fire. Its close goes through, and only then is the end requested
        // and the options file written.
        scheduler.advance(50ms);
        EXPECT_EQ(endRequests, 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(QFile::exists(files.optionsFile));
    }

    TEST_F(StartupWindowTest, TheDebtReportOpensForAdministratorsOnly)
    {
        writeSettings(serverValues());
        start();
        // The default user somsri is an administrator here, so the report opens and its step
        // closes it.
        modals.then([](QWidget *modal) {
            EXPECT_TRUE(qobject_cast<TVeskDebt_OPD_F *>(modal));
            click(modal, "cxButton1");
        });
        trigger(window.get(), "dxBarLargeButton23");
        EXPECT_EQ(modals.stepsRun(), 1);

        // With only [REPORT] in accessright the user is no longer an administrator. The second
        // trigger opens no window, stepsRun stays 1, and one error names ADMIN.
        db().runScript("UPDATE opduser SET accessright='[REPORT]' WHERE loginname='somsri';");
        // Cleared so that the error list holds only what the second trigger adds.
        messages.errors.clear();
        trigger(window.get(), "dxBarLargeButton23");
        EXPECT_EQ(modals.stepsRun(), 1);
        EXPECT_EQ(messages.errors, QStringList({ "Access denied\rADMIN" }));
    }

} // namespace
} // namespace vintrak::test
