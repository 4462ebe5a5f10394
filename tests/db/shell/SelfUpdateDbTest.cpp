// The version passage and the update routine on a database of the test's own, downloading from
// a web server of the test's own and checking installers signed with test keys.
#include "platform/error/Error.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/InstallerVerifier.h"
#include "platform/net/NetError.h"
#include "platform/os/InternetProbe.h"
#include "platform/os/ShellOpener.h"
#include "shell/SelfUpdate.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/LocalWebServer.h"

#include <QFile>
#include <QTemporaryDir>

namespace vintrak::test {
namespace {

    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    class VersionTest : public DataModuleTest {
    protected:
        QVariant storedBuild()
        {
            // Reads the stored build row that VersionIsBehind reads and writes.
            return db().scalar("SELECT sys_value FROM sys_var WHERE sys_name='application_vintrak'");
        }
    };

    // VersionIsBehind answers true only when the stored build is newer than kProgramBuild, and
    // then leaves it alone. In every other case the program's own build is written, so a stored
    // build is never lowered.
    TEST_F(VersionTest, OnlyANewerStoredBuildAsksForTheUpdateAndNoBuildIsLowered)
    {
        struct Case {
            const char *stored; // SQL text of the row's value; nullptr: no row
            bool behind;
            const char *afterwards;
        };
        // Read in order: no row, empty and NULL all become the program's build. The same build and
        // one with a leading space are read as equal and rewritten. A newer build asks for the
        // update and is kept. An older one is raised.
        const Case cases[] = {
            { nullptr, false, "3690616" }, // the first start stores its own
            { "''", false, "3690616" }, { "NULL", false, "3690616" }, { "'3690616'", false, "3690616" },
            { "' 3690616'", false, "3690616" }, { "'3690617'", true, "3690617" },
            { "'3690615'", false, "3690616" }, // an older build ran last: ours is newer
        };
        for (const Case &c : cases) {
            // Each case starts from its own row only.
            db().runScript("DELETE FROM sys_var WHERE sys_name='application_vintrak';");
            if (c.stored)
                db().runScript(QStringLiteral(
                    "INSERT INTO sys_var (sys_name, sys_value) VALUES ('application_vintrak', %1);")
                                   .arg(c.stored));
            EXPECT_EQ(VersionIsBehind(dm(), kProgramBuild), c.behind) << (c.stored ? c.stored : "no row");
            EXPECT_EQ(storedBuild().toString(), c.afterwards) << (c.stored ? c.stored : "no row");
        }
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
    }

    // The row is left for whoever mends it, and the message names it and what it holds.
    TEST_F(VersionTest, AStoredBuildThatIsNoWholeNumberIsRefusedAndKept)
    {
        // A decimal, text, and an eleven-digit number are each refused. The error names the row
        // and quotes its value.
        for (const QString stored : { "3690616.1", "3.7 beta", "99999999999" }) {
            db().runScript("DELETE FROM sys_var WHERE sys_name='application_vintrak';");
            // Bound as a parameter, so the value is stored as the exact text.
            dm().execute(Connection::Main,
                "INSERT INTO sys_var (sys_name, sys_value) VALUES ('application_vintrak', ?)", { stored });
            QString message;
            try {
                VersionIsBehind(dm(), kProgramBuild);
            } catch (const platform::error::Error &error) {
                message = error.text();
            }
            EXPECT_TRUE(message.contains("application_vintrak") && message.contains('"' + stored + '"'))
                << message.toStdString();
            // The refused value is still stored, unchanged.
            EXPECT_EQ(storedBuild().toString(), stored);
        }
    }

    struct Internet final : platform::os::InternetProbe {
        bool available = true;
        bool isInternetAvailable() override { return available; }
    };

    // Records what was started instead of starting it.
    struct Opener final : platform::os::ShellOpener {
        bool starts = true;
        QStringList opened;
        QByteArray bytesWhenOpened;
        bool openFile(const QString &path) override
        {
            opened << path;
            // Taken at the moment of the open, so the test can compare what was on disk when the
            // installer was started.
            bytesWhenOpened = fileBytes(path);
            return starts;
        }
        // Any URL start counts as failed.
        bool openUrl(const QUrl &) override { return false; }
    };

    // The desktop's opener has one verb and takes no parameters or folder: a start that asks
    // for more is not made, rather than made otherwise than asked.
    TEST(RunProgram, OnlyAPlainOpenIsHandedToTheDesktop)
    {
        // Only the "open" verb or an empty one, with no parameters and no folder, reaches
        // openFile. The other three calls return false before the opener is asked, which is why
        // only two paths are recorded.
        Opener opener;
        EXPECT_TRUE(RunProgram(opener, "open", "/tmp/setup.exe"));
        EXPECT_TRUE(RunProgram(opener, "", "/tmp/setup.exe", {}, kShowNormal, {}));
        EXPECT_FALSE(RunProgram(opener, "runas", "/tmp/setup.exe"));
        EXPECT_FALSE(RunProgram(opener, "open", "/tmp/setup.exe", "/S"));
        EXPECT_FALSE(RunProgram(opener, "open", "/tmp/setup.exe", {}, kShowNormal, "/tmp"));
        EXPECT_EQ(opener.opened, QStringList({ "/tmp/setup.exe", "/tmp/setup.exe" }));
        opener.starts = false;
        // When the opener cannot start the file, RunProgram reports false.
        EXPECT_FALSE(RunProgram(opener, "open", "/tmp/setup.exe"));
    }

    // Records download progress as "begin N", then one "at N" entry that each further progress
    // call overwrites, then "close".
    struct Window final : UpdateWindow {
        QStringList log;
        bool busy = false;
        void IdHTTP1WorkBegin(qint64 expected) override
        {
            // The update must show the busy cursor before the download begins.
            EXPECT_TRUE(busy);
            log << QStringLiteral("begin %1").arg(expected);
        }
        void IdHTTP1Work(qint64 received) override
        {
            // Only one "at" entry is kept, holding the latest count.
            if (!log.last().startsWith("at "))
                log << QString();
            log.last() = QStringLiteral("at %1").arg(received);
        }
        void showBusy(bool on) override { busy = on; }
        bool askBeforeClosing() override
        {
            ++closeQuestions;
            // Answers yes to closing unless stays is set.
            return !stays;
        }
        void closeForUpdate() override { log << "close"; }
        int closeQuestions = 0;
        bool stays = false; // the user keeps unsaved work
    };

    // Points the patch table at the local server for each test and runs update_now with fakes for
    // the internet check, the question, the opener and the window.
    class UpdateTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            DataModuleTest::SetUp();
            setAddress(server.url("/vintrak/setup.exe").toString());
        }
        void setAddress(const QString &url)
        {
            // Every call leaves a single patch row.
            db().runScript("DELETE FROM patch;");
            // The row is matched by filename. A row for another program is not used, as the
            // address test shows.
            dm().execute(Connection::Main, "INSERT INTO patch (filename, url) VALUES (?, ?)",
                { files.executableName, url });
        }
        void serve(const QString &installer)
        {
            server.answer("/vintrak/setup.exe", { .body = fileBytes(installer) });
        }
        UpdateOutcome run() { return update_now(dm(), questions, tools, files, window); }
        // Returns the text of a raised Error, or empty when the update ran without raising.
        QString failure()
        {
            try {
                run();
            } catch (const platform::error::Error &error) {
                return error.text();
            }
            return {};
        }

        LocalWebServer server;
        QTemporaryDir workFolder;
        Internet internet;
        platform::net::HttpDownload download;
        platform::net::OsslsigncodeVerifier verifier;
        Opener opener;
        // Members are built in declaration order, so internet, download, verifier and opener must
        // be declared above tools, and workFolder above files.
        UpdateTools tools { internet, download, verifier, opener };
        // The installer is saved in the temporary folder, and the verifier checks it against the
        // test's trusted key.
        UpdateFiles files { "vintrak", workFolder.filePath("Vintrak_for_Zenvir_update.exe"),
            TestInstallers::get().trusted() };
        AnsweringQuestions questions;
        Window window;
    };

    TEST_F(UpdateTest, ASignedInstallerIsDownloadedCheckedStartedAndTheWindowCloses)
    {
        serve(TestInstallers::get().signedInstaller());
        const qint64 size = fileBytes(TestInstallers::get().signedInstaller()).size();

        EXPECT_EQ(run(), UpdateOutcome::Started);
        EXPECT_EQ(questions.asked, QStringList({ "Please confirm Download New Version and install  ?" }));
        EXPECT_EQ(opener.opened, QStringList({ files.installerFile }));
        EXPECT_EQ(opener.bytesWhenOpened, fileBytes(TestInstallers::get().signedInstaller()));
        // One begin and one progress entry, both at the full size, then the close once the
        // installer has started.
        EXPECT_EQ(window.log,
            QStringList(
                { QStringLiteral("begin %1").arg(size), QStringLiteral("at %1").arg(size), "close" }));
        // The busy cursor is off again after the update.
        EXPECT_FALSE(window.busy);
        EXPECT_TRUE(messages.messages.isEmpty() && messages.errors.isEmpty());
    }

    // Typed work kept at the question before closing: the verified installer is not started.
    TEST_F(UpdateTest, StayingWithUnsavedWorkStartsNoInstaller)
    {
        serve(TestInstallers::get().signedInstaller());
        window.stays = true;
        // Only one question is asked before closing, and a refusal returns Declined without
        // starting the installer.
        EXPECT_EQ(run(), UpdateOutcome::Declined);
        EXPECT_EQ(window.closeQuestions, 1);
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_FALSE(window.log.contains("close"));
    }

    // A download that does not verify stays where it is, unrun, and the program goes on.
    TEST_F(UpdateTest, AnInstallerThatDoesNotVerifyIsNeverStarted)
    {
        // Each pair gives text that the error must contain, and the installer served for that
        // case.
        const std::pair<const char *, QString> cases[] = {
            { "No signature found", TestInstallers::get().unsignedInstaller() },
            { "local issuer", TestInstallers::get().signedByOther() },
        };
        for (const auto &[problem, installer] : cases) {
            messages.errors.clear();
            serve(installer);
            EXPECT_EQ(run(), UpdateOutcome::Untrusted) << problem;
            EXPECT_TRUE(opener.opened.isEmpty()) << problem;
            EXPECT_FALSE(window.log.contains("close")) << problem;
            ASSERT_EQ(messages.errors.size(), 1) << problem;
            EXPECT_TRUE(messages.errors[0].startsWith("The new version was downloaded but not installed: "));
            EXPECT_TRUE(messages.errors[0].contains(problem)) << messages.errors[0].toStdString();
            // The downloaded bytes stay in the installer file, unrun.
            EXPECT_EQ(fileBytes(files.installerFile), fileBytes(installer));
        }
    }

    TEST_F(UpdateTest, WithoutInternetOrAnswerNoNothingIsFetched)
    {
        internet.available = false;
        // Without internet a message is shown and nothing is asked.
        EXPECT_EQ(run(), UpdateOutcome::NoInternet);
        EXPECT_EQ(messages.messages, QStringList({ QStringLiteral("โปรตตรวจสอบ Internet ! ") }));
        EXPECT_TRUE(questions.asked.isEmpty());

        internet.available = true;
        questions.answer = false;
        // After a "no", the server gets no request, no file is written and the window hears
        // nothing.
        EXPECT_EQ(run(), UpdateOutcome::Declined);
        EXPECT_EQ(questions.asked.size(), 1);
        EXPECT_TRUE(server.requested.isEmpty());
        EXPECT_FALSE(QFile::exists(files.installerFile));
        EXPECT_TRUE(window.log.isEmpty());
    }

    TEST_F(UpdateTest, TheAddressIsTrimmedAndAMissingOneIsInvalid)
    {
        serve(TestInstallers::get().signedInstaller());
        // Blanks around the stored address are trimmed before it is used.
        setAddress("  " + server.url("/vintrak/setup.exe").toString() + " \t");
        EXPECT_EQ(run(), UpdateOutcome::Started);
        EXPECT_EQ(server.requested, QStringList({ "/vintrak/setup.exe" }));

        // An address that is blank, empty, missing, or stored under another program's file name is
        // refused before any request.
        for (const QString &address : { QString("   "), QString() }) {
            setAddress(address);
            EXPECT_EQ(failure(), "Invalid Upgrade URL");
        }
        db().runScript("DELETE FROM patch;");
        EXPECT_EQ(failure(), "Invalid Upgrade URL");
        // Another program's row is not ours.
        dm().execute(Connection::Main, "INSERT INTO patch (filename, url) VALUES ('other.exe', ?)",
            { server.url("/vintrak/setup.exe").toString() });
        EXPECT_EQ(failure(), "Invalid Upgrade URL");
        // Only the trimmed address at the start reached the server.
        EXPECT_EQ(server.requested.size(), 1);
    }

    TEST_F(UpdateTest, AFailedDownloadRaisesAndKeepsTheEarlierInstallerUnrun)
    {
        {
            QFile earlier(files.installerFile);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            // Writes a previous installer that the failed download must leave unchanged.
            earlier.write("earlier download");
        }
        server.answer("/vintrak/setup.exe", { .status = "503 Service Unavailable" });
        // The HTTP status is named in the raised text.
        EXPECT_TRUE(failure().contains("HTTP 503")) << failure().toStdString();
        EXPECT_EQ(fileBytes(files.installerFile), "earlier download");
        EXPECT_TRUE(opener.opened.isEmpty());
        // The busy cursor is also turned off when the download raises.
        EXPECT_FALSE(window.busy);
    }

    TEST_F(UpdateTest, AnInstallerThatCannotBeStartedKeepsTheProgramRunning)
    {
        serve(TestInstallers::get().signedInstaller());
        opener.starts = false;
        // A failed start returns NotStarted, keeps the window open and shows one error.
        EXPECT_EQ(run(), UpdateOutcome::NotStarted);
        EXPECT_FALSE(window.log.contains("close"));
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors[0].contains("could not be started")) << messages.errors[0].toStdString();
    }

} // namespace
} // namespace vintrak::test
