/*
 * Runs the settings tool as a separate process and checks what it writes to and reads from an INI
 * file. The first line of standard input is the pass phrase; with password=- the password comes
 * from the second line. Written files are read back with IniFile in code page 874 and with
 * SettingsCipher. Read output lists the settings in the tool's own order and shows the password
 * only as set or empty. Each fixture owns a fresh temporary folder, so the file is absent until a
 * write succeeds.
 */
#include "platform/cipher/SettingsCipher.h"
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vintrak::platform::cipher::SettingsCipher;
using vintrak::platform::ini::CodePage;
using vintrak::platform::ini::IniFile;

namespace {

const QByteArray kPhrase = "tst.fixtures.2468";

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the tool with the given arguments, feeds the input to its standard input, and closes that
// channel so the tool sees end of input. A run longer than ten seconds fails the test. The exit
// code and both outputs come back decoded as UTF-8.
ToolRun runTool(const QStringList &arguments, const QByteArray &input)
{
    QProcess tool;
    tool.start(VINTRAK_SETTINGS_TOOL, arguments);
    tool.write(input);
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(10000));
    return { tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
        QString::fromUtf8(tool.readAllStandardError()) };
}

class SettingsTool : public testing::Test {
protected:
    QTemporaryDir m_folder;
    // Path inside the fixture's own temporary folder; nothing exists there until the tool writes
    // it.
    const QString m_path = m_folder.filePath("CF-WIN32.INI");
};

TEST_F(SettingsTool, WritesWhatTheProgramReadsAndNeverShowsThePassword)
{
    const ToolRun written
        = runTool({ "write", m_path, "host=192.168.56.10", "user=zenvir", "password=s3cret", "db=zenvir_pcu",
                      "port=3306", "use_UTF8=Y", "hn_length=7", QStringLiteral("mode_opdcard=1.พยาบาล") },
            kPhrase + "\n");
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();

    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Password and host must both be stored enciphered, so neither clear text may appear anywhere
    // in the raw file bytes.
    EXPECT_FALSE(bytes.contains("s3cret"));
    EXPECT_FALSE(bytes.contains("192.168"));
    const IniFile settings = IniFile::fromBytes(bytes, CodePage::cp874());
    const SettingsCipher cipher(kPhrase);
    // Enciphered values sit in the SECURITY section under a _zenvir suffix, while use_UTF8 keeps
    // its own name and its clear value. value_or makes a missing key fail the comparison instead
    // of reaching an empty optional.
    EXPECT_EQ(cipher.decipher(settings.value("SECURITY", "password_zenvir").value_or("?")), "s3cret");
    EXPECT_EQ(cipher.decipher(settings.value("SECURITY", "port_zenvir").value_or("?")), "3306");
    EXPECT_EQ(settings.value("SECURITY", "use_UTF8"), "Y");

    const ToolRun shown = runTool({ "read", m_path }, kPhrase + "\n");
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // The printed order is set by the tool, not by the order of the write arguments; the later
    // tests show the same.
    EXPECT_EQ(shown.out,
        QStringLiteral("host=192.168.56.10\nuser=zenvir\npassword=set\ndb=zenvir_pcu\nport=3306\n"
                       "use_UTF8=Y\nhn_length=7\nmode_opdcard=1.พยาบาล\n"));
}

TEST_F(SettingsTool, LaterWriteChangesOnlyWhatItNames)
{
    // Only the named settings change: host from the first run survives the second run. The empty
    // second input line makes the password read back as empty.
    ASSERT_EQ(runTool({ "write", m_path, "host=db1", "password=s3cret" }, kPhrase + "\n").exitCode, 0);
    // The password from the second input line, here an empty one.
    ASSERT_EQ(runTool({ "write", m_path, "password=-", "port=3307" }, kPhrase + "\n\n").exitCode, 0);
    EXPECT_EQ(runTool({ "read", m_path }, kPhrase + "\n").out, "host=db1\npassword=empty\nport=3307\n");
}

TEST_F(SettingsTool, AnotherPhraseShowsUnreadableValuesAndFails)
{
    ASSERT_EQ(runTool({ "write", m_path, "host=192.168.56.10", "use_UTF8=N" }, kPhrase + "\n").exitCode, 0);
    const ToolRun shown = runTool({ "read", m_path }, "tst.otherkey.1357\n");
    // Host cannot be deciphered with the other phrase, so it is shown as (unreadable) and the exit
    // code is 1. The clear use_UTF8 is still listed.
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_EQ(shown.out, "host=(unreadable)\nuse_UTF8=N\n");
}

// Any password, tabs and a leading tone mark included, and a phrase typed with a blank after
// it: the program's own phrase file drops such blanks too.
TEST_F(SettingsTool, WhatItAcceptsReadsBack)
{
    // Starts with a Thai tone mark and holds a tab and blanks; the password accepts all of these,
    // although the refused cases below reject such text in db and user.
    const QString password = QStringLiteral("\u0E48\tpass word ");
    ASSERT_EQ(runTool({ "write", m_path, "host=db1", "port=3306", "password=-" },
                  kPhrase + " \n" + password.toUtf8() + "\n")
                  .exitCode,
        0);
    const ToolRun shown = runTool({ "read", m_path }, kPhrase + "\n");
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // Only host, password and port are listed, password before port, although port was named first
    // in the write.
    EXPECT_EQ(shown.out, "host=db1\npassword=set\nport=3306\n");
    const IniFile settings = IniFile::fromFile(m_path, CodePage::cp874());
    EXPECT_EQ(SettingsCipher(kPhrase).decipher(settings.value("SECURITY", "password_zenvir").value_or("?")),
        password);
}

TEST_F(SettingsTool, RefusesAndWritesNothing)
{
    // Each case must end with a non-zero exit and a message on standard error. The file must not
    // exist after any of them.
    const std::pair<QStringList, QByteArray> refused[] = {
        // Values the program could not read back as written.
        { { "write", m_path, "host=db1\nx" }, kPhrase + "\n" },
        { { "write", m_path, "password=a\rb" }, kPhrase + "\n" },
        { { "write", m_path, "mode_opdcard=1\n2" }, kPhrase + "\n" },
        { { "write", m_path, "user=\tzenvir" }, kPhrase + "\n" },
        { { "write", m_path, "port=33o6" }, kPhrase + "\n" },
        { { "write", m_path, "port=" }, kPhrase + "\n" },
        { { "write", m_path, QStringLiteral("db=\u0E48hos") }, kPhrase + "\n" }, // a tone mark on nothing
        { { "write", m_path, "host=db1" }, " \n" }, // a phrase of blanks
        { { "write", m_path, "pasword=typo" }, kPhrase + "\n" }, // would land in the clear
        { { "write", m_path, "host" }, kPhrase + "\n" }, { { "write", m_path }, kPhrase + "\n" },
        { { "write", m_path, "host=db1" }, "" }, // no pass phrase
        { { "write", m_path, "password=-" }, kPhrase + "\n" }, // no second line
        { { "read", m_path }, kPhrase + "\n" }, // no file to read
    };
    for (const auto &[arguments, input] : refused) {
        const ToolRun run = runTool(arguments, input);
        EXPECT_NE(run.exitCode, 0) << arguments.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(QFile::exists(m_path)) << arguments.join(' ').toStdString();
    }
}

} // namespace
