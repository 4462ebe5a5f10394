// The deployment's settings in Vintrak.ini of the program folder, where they are used: the
// maker's page behind the logo, the name of the program's patch row and the internet probe.
#include "StartupWindowFixture.h"
#include "shell/ApplicationServices.h"
#include "vintrak_test/LocalWebServer.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vintrak::test {
namespace {

    TEST_F(StartupWindowTest, TheLogoOpensTheMakersPageThatTheSettingsName)
    {
        writeSettings(serverValues());
        start();
        auto *logo = child<QLabel>(window.get(), "Image2");
        EXPECT_FALSE(logo->pixmap().isNull());
        EXPECT_EQ(logo->cursor().shape(), Qt::PointingHandCursor);

        QTest::mouseClick(logo, Qt::LeftButton); // none set: nothing happens
        writeTextFile(files.programSettingsFile, "[Vintrak]\r\nmaker_page=\r\n");
        QTest::mouseClick(logo, Qt::LeftButton);
        EXPECT_TRUE(opener.opened.isEmpty());

        writeTextFile(files.programSettingsFile, "[Vintrak]\r\nmaker_page= https://maker.test/vintrak \r\n");
        QTest::mouseClick(logo, Qt::LeftButton);
        EXPECT_EQ(opener.opened, QStringList { "https://maker.test/vintrak" });
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();

        // Only a web address: a setting never makes the logo open a file.
        writeTextFile(files.programSettingsFile, "[Vintrak]\r\nmaker_page=file:///etc/passwd\r\n");
        QTest::mouseClick(logo, Qt::LeftButton);
        EXPECT_EQ(opener.opened.size(), 1);
        ASSERT_EQ(guardErrors.size(), 1);
        EXPECT_TRUE(guardErrors[0].contains(files.programSettingsFile + ": the value of maker_page"))
            << guardErrors[0].toStdString();
    }

    // The row of patch under the name that the settings give, not the running file's.
    TEST_F(StartupWindowTest, TheUpdateLooksUpPatchUnderTheSettingsFileName)
    {
        LocalWebServer server;
        QFile installer(TestInstallers::get().unsignedInstaller());
        ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
        server.answer("/setup.exe", { .body = installer.readAll() });
        ASSERT_TRUE(QFile::copy(TestInstallers::get().trusted(), files.trustedCertificates));
        writeSettings(serverValues());
        writeTextFile(files.programSettingsFile, "[Vintrak]\r\npatch_filename=Vintrak_for_Zenvir.exe\r\n");
        db().runScript(QStringLiteral(
            "INSERT INTO sys_var (sys_name, sys_value) VALUES ('application_vintrak', '3690617');"
            "INSERT INTO patch (filename, url) VALUES ('Vintrak_for_Zenvir.exe', '%1'),"
            " ('%2', 'http://127.0.0.1:9/wrong.exe');")
                           .arg(server.url("/setup.exe").toString(),
                               QFileInfo(QCoreApplication::applicationFilePath()).fileName()));

        start();

        EXPECT_EQ(server.requested, QStringList { "/setup.exe" });
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors[0].contains("No signature found")) << messages.errors[0].toStdString();
    }

    // The program's probe asks the address of the settings at each check, and none when none is set.
    TEST(ApplicationServicesTest, TheInternetProbeAsksTheAddressThatTheSettingsName)
    {
        if (platform::os::systemConnection() == platform::os::SystemConnection::Offline)
            GTEST_SKIP() << "the system says it is offline: no probe is asked";
        QTemporaryDir folder;
        const StartupFiles files = StartupFiles::in(folder.path(), folder.path() + u'/');
        ApplicationServices services([files] { return files; });
        LocalWebServer server;

        EXPECT_TRUE(services.internetProbe.isInternetAvailable());
        EXPECT_TRUE(server.requested.isEmpty());

        writeTextFile(files.programSettingsFile,
            "[Vintrak]\r\ninternet_probe=" + server.url("/probe").toString().toUtf8() + "\r\n");
        EXPECT_TRUE(services.internetProbe.isInternetAvailable()); // a 404 is an answer too
        EXPECT_EQ(server.requested, QStringList { "/probe" });

        writeTextFile(files.programSettingsFile,
            "[Vintrak]\r\ninternet_probe=" + LocalWebServer::closedPortUrl("/probe").toString().toUtf8()
                + "\r\n");
        EXPECT_FALSE(services.internetProbe.isInternetAvailable());
    }

} // namespace
} // namespace vintrak::test
