/*
 * Tests the three settings files the shell reads and writes, each in a fresh temporary folder.
 * ConnectionSettingsFile is built from a settings path and a pass-phrase path, and the fixture
 * writes kPhrase to the phrase file before each test, so the tests can check stored texts with a
 * SettingsCipher of the same phrase. Refused writes must leave the file byte for byte as it was.
 * Values that cannot be read are reported by key, either thrown as UnreadableSettingsError or
 * listed by readForDialog next to the values it could read. OptionsFile reads the BEGIN section
 * into StartOptions, and ProgramSettings reads web addresses and a file name from the vintrak
 * section.
 */
#include "platform/cipher/PassPhrase.h"
#include "platform/cipher/SettingsCipher.h"
#include "platform/error/Error.h"
#include "platform/ini/IniFile.h"
#include "shell/ConnectionSettingsFile.h"
#include "shell/ConnectionValueRules.h"
#include "shell/OptionsFile.h"
#include "shell/ProgramSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrak {
namespace {

    using platform::ini::CodePage;
    using platform::ini::IniFile;

    // Written to the phrase file by the fixture. Tests build a SettingsCipher from it to encipher
    // or decipher stored values themselves.
    const QString kPhrase = QStringLiteral("tst.settings.1357");

    // A failed ASSERT_TRUE here returns from this helper only: the test goes on, with the failure
    // recorded.
    void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file reads as an empty array, so byte comparisons fail instead of throwing.
    QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    class ConnectionSettingsFileTest : public ::testing::Test {
    protected:
        // The phrase is stored with a trailing line end, which the reader must accept.
        void SetUp() override { writeBytes(phrasePath(), kPhrase.toUtf8() + "\n"); }

        QString phrasePath() const { return folder.filePath("vintrak.passphrase"); }
        QString settingsPath() const { return folder.filePath("CF-WIN32.INI"); }
        // Each call builds a new object, so a read that follows a write sees only what reached the
        // file.
        ConnectionSettingsFile file() const { return ConnectionSettingsFile(settingsPath(), phrasePath()); }
        // Reads the stored texts directly in code page 874, without deciphering them.
        IniFile stored() const { return IniFile::fromFile(settingsPath(), CodePage::cp874()); }

        // Removed with the fixture, so every test starts without a settings file.
        QTemporaryDir folder;
    };

    TEST_F(ConnectionSettingsFileTest, WhatTheDialogWritesTheFirstStepReadsBack)
    {
        // Each case holds the five connection values (server, database, user, password, port),
        // then the UTF-8 flag and the two opdcard texts. The second case uses non-ASCII text
        // everywhere and a password with ; = and both quotes.
        const ConnectionDialogValues cases[] = {
            { { "db.example", "hos", "nurse", "", "3306" }, false, "1.4", "1.พยาบาล" },
            { { "เครื่องแม่ข่าย", "ฐานข้อมูล", "ผู้ใช้", "รหัส;ผ่าน=\"'", "33307" }, true, "1.2", "2.แพทย์" },
        };
        for (const ConnectionDialogValues &values : cases) {
            file().write(values);
            // readConnectionValues gives only the five connection values; the dialog-only fields
            // are checked through readForDialog.
            const ConnectionValues read = file().readConnectionValues();
            EXPECT_EQ(read.server, values.connection.server);
            EXPECT_EQ(read.database, values.connection.database);
            EXPECT_EQ(read.user, values.connection.user);
            EXPECT_EQ(read.password, values.connection.password);
            EXPECT_EQ(read.port, values.connection.port);

            QStringList unreadable;
            // The list receives the keys that could not be read; after a clean write it stays
            // empty.
            const ConnectionDialogValues shown = file().readForDialog(&unreadable);
            EXPECT_TRUE(unreadable.isEmpty());
            EXPECT_EQ(shown.useUtf8, values.useUtf8);
            EXPECT_EQ(shown.scaleOpdcard, values.scaleOpdcard);
            EXPECT_EQ(shown.modeOpdcard, values.modeOpdcard);
        }
    }

    // What the dialog accepts, it reads back: the password is any text of the code page.
    TEST_F(ConnectionSettingsFileTest, AcceptedValuesReadBack)
    {
        // Tab, a leading combining mark, outer blanks, control characters and an empty text must
        // all read back exactly. The same leading mark is refused in the user box below.
        const QString passwords[] = { QStringLiteral("a\tb"), QStringLiteral("\u0E48ไม้เอก"),
            QStringLiteral(" outer blanks "), QStringLiteral("\x01\x7f"), QString() };
        for (const QString &password : passwords) {
            file().write({ { "db.example", "hos", "nurse", password, "3306" }, false, "1.4", "1.พยาบาล" });
            EXPECT_EQ(file().readConnectionValues().password, password) << password.toStdString();
        }
    }

    // Every refused write throws RefusedSettingError naming the dialog box in double quotes, and
    // the seeded file is left untouched.
    TEST_F(ConnectionSettingsFileTest, ValuesThatWouldNotReadBackAreRefusedNamingTheirBox)
    {
        struct Refused {
            ConnectionDialogValues values;
            const char *box;
        };
        const ConnectionValues good { "db.example", "hos", "nurse", "secret", "3306" };
        // Copies the accepted values and replaces one field through the member pointer, so each
        // case differs from an accepted write in that field alone.
        const auto with = [&good](QString ConnectionValues::*field, const QString &value) {
            ConnectionValues values = good;
            values.*field = value;
            return ConnectionDialogValues { values, false, "1.4", "1.พยาบาล" };
        };
        // Refused: line ends in the password and the server, a tab in the server, a leading
        // combining mark in the user, a character beyond the BMP in the database and the password,
        // a letter in the port, and a line break in the mode.
        const Refused cases[] = {
            { with(&ConnectionValues::password, "pass\nword"), "Pass" },
            { with(&ConnectionValues::server, "db\r\n"), "HOST" },
            { with(&ConnectionValues::server, "db\texample"), "HOST" },
            { with(&ConnectionValues::user, QStringLiteral("\u0E49nurse")), "User" },
            { with(&ConnectionValues::database, QStringLiteral("hos\U0001F600")), "DB" },
            { with(&ConnectionValues::password, QStringLiteral("\U0001F600")), "Pass" },
            { with(&ConnectionValues::port, "33o6"), "PORT" },
            { { good, false, "1.4", "1.\n2" }, "Mode" },
        };
        // Seeded so that the file can be compared after each refused write.
        writeBytes(settingsPath(), "[SECURITY]\r\n");
        for (const Refused &c : cases) {
            try {
                file().write(c.values);
                // ADD_FAILURE, unlike FAIL, does not end the test, so the unchanged-file check
                // still runs for this case.
                ADD_FAILURE() << "stored for " << c.box;
            } catch (const RefusedSettingError &error) {
                EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("\"%1\"").arg(c.box)))
                    << error.what();
            }
            EXPECT_EQ(readBytes(settingsPath()), "[SECURITY]\r\n");
        }
    }

    TEST_F(ConnectionSettingsFileTest, StoresEnciphered5ValuesAndPlainOptions)
    {
        // Three equal values let the stored texts of host, user and database be compared with each
        // other.
        file().write({ { "same", "same", "same", "secret", "3306" }, true, "1.4", "1.พยาบาล" });
        const IniFile ini = stored();
        const platform::cipher::SettingsCipher cipher(kPhrase);
        // Every value starts at the first keystream byte: equal values store equal texts.
        EXPECT_EQ(ini.value("SECURITY", "host_zenvir"), ini.value("SECURITY", "user_zenvir"));
        EXPECT_EQ(ini.value("SECURITY", "host_zenvir"), ini.value("SECURITY", "db_zenvir"));
        // Deciphering with the fixture's phrase gives back the plain value.
        EXPECT_EQ(cipher.decipher(*ini.value("SECURITY", "port_zenvir")), "3306");
        // The plain password appears nowhere in the raw bytes.
        EXPECT_FALSE(readBytes(settingsPath()).contains("secret"));
        // The options are stored unenciphered, useUtf8 true as "Y". open_printserver is written as
        // "N", though no value given to write names it.
        EXPECT_EQ(ini.value("SECURITY", "use_UTF8"), "Y");
        EXPECT_EQ(ini.value("SECURITY", "open_printserver"), "N");
        EXPECT_EQ(ini.value("SECURITY", "mode_opdcard"), QStringLiteral("1.พยาบาล"));
    }

    TEST_F(ConnectionSettingsFileTest, WritingKeepsTheRestOfTheFile)
    {
        // A hand-written comment, a key the dialog does not write and a second section.
        writeBytes(
            settingsPath(), "; deployed by hand\r\n[SECURITY]\r\nhn_length=9\r\n[OTHER]\r\nkey=value\r\n");
        file().write({ { "h", "d", "u", "p", "3306" }, false, "1.4", "1.พยาบาล" });
        const QByteArray bytes = readBytes(settingsPath());
        // The comment and hn_length stay where they were, ahead of anything the write adds, and
        // the OTHER section stays at the end.
        EXPECT_TRUE(bytes.startsWith("; deployed by hand\r\n[SECURITY]\r\nhn_length=9\r\n"));
        EXPECT_TRUE(bytes.endsWith("[OTHER]\r\nkey=value\r\n"));
        EXPECT_EQ(file().hnLength(), "9");
    }

    TEST_F(ConnectionSettingsFileTest, MissingKeysGiveTheirDefaults)
    {
        writeBytes(settingsPath(), "[SECURITY]\r\n");
        // Every key is missing, so each value is its default.
        const ConnectionValues firstStep = file().readConnectionValues();
        EXPECT_EQ(firstStep.server, "127.0.0.1");
        EXPECT_EQ(firstStep.user, "xx");
        EXPECT_EQ(firstStep.password, "");
        EXPECT_EQ(firstStep.database, "hos");
        EXPECT_EQ(firstStep.port, "3306");

        // A null list is accepted when the caller does not want the unreadable keys.
        const ConnectionDialogValues dialog = file().readForDialog(nullptr);
        // The dialog's default user differs from the first step's ("sa" against "xx").
        EXPECT_EQ(dialog.connection.user, "sa");
        EXPECT_EQ(dialog.scaleOpdcard, "1.4");
        EXPECT_EQ(dialog.modeOpdcard, QStringLiteral("1.พยาบาล"));
        EXPECT_FALSE(dialog.useUtf8);
        // useUtf8 gives the stored text, here its default "N", while the dialog gets a bool.
        EXPECT_EQ(file().useUtf8(), "N");
        EXPECT_EQ(file().hnLength(), "7");
    }

    // Read under another phrase, values decipher to nonsense: none of them is believed, the
    // password included, which has no shape of its own to judge.
    TEST_F(ConnectionSettingsFileTest, ValuesOfAnotherPassPhraseAreReportedNotUsed)
    {
        const platform::cipher::SettingsCipher other(QStringLiteral("oth.passphra.2468"));
        // Built with IniFile directly, so the values are enciphered under the other phrase and
        // never pass through ConnectionSettingsFile.
        IniFile ini(CodePage::cp874());
        ini.setValue("SECURITY", "password_zenvir", other.encipher("secret"));
        ini.setValue("SECURITY", "host_zenvir", other.encipher("10.0.0.5"));
        ini.setValue("SECURITY", "port_zenvir", other.encipher("3306"));
        ini.writeFile(settingsPath());

        // All three keys are expected in this order, the order in which they were written.
        const QStringList all { "password_zenvir", "host_zenvir", "port_zenvir" };
        try {
            // The first step throws rather than return nonsense values.
            file().readConnectionValues();
            FAIL() << "unreadable values were used";
        } catch (const UnreadableSettingsError &error) {
            EXPECT_EQ(error.keys(), all);
            EXPECT_TRUE(
                QString::fromUtf8(error.what()).contains("password_zenvir, host_zenvir, port_zenvir"));
        }
        QStringList unreadable;
        const ConnectionDialogValues shown = file().readForDialog(&unreadable);
        EXPECT_EQ(unreadable, all);
        // Unreadable values are shown empty; the user key is missing, not unreadable, so it keeps
        // its default.
        EXPECT_EQ(shown.connection.password, "");
        EXPECT_EQ(shown.connection.server, "");
        EXPECT_EQ(shown.connection.port, "");
        EXPECT_EQ(shown.connection.user, "sa"); // missing: the dialog's default

        // The same when only one value is of another phrase and shows it by its shape.
        const platform::cipher::SettingsCipher cipher(kPhrase);
        // Host and password now decipher cleanly under the right phrase, but the port deciphers to
        // a value with a letter in it.
        ini.setValue("SECURITY", "password_zenvir", cipher.encipher("secret"));
        ini.setValue("SECURITY", "host_zenvir", cipher.encipher("10.0.0.5"));
        ini.setValue("SECURITY", "port_zenvir", cipher.encipher("33o6"));
        ini.writeFile(settingsPath());
        // That one bad shape makes every enciphered value in the file suspect: the well-formed
        // host is dropped as well, and all three keys are reported.
        EXPECT_EQ(file().readForDialog(&unreadable).connection.server, "");
        EXPECT_EQ(unreadable, all);
    }

    // A damaged stored text is lost alone: the other values are shown.
    TEST_F(ConnectionSettingsFileTest, DamagedValueIsLostAlone)
    {
        const platform::cipher::SettingsCipher cipher(kPhrase);
        IniFile ini(CodePage::cp874());
        ini.setValue("SECURITY", "password_zenvir", cipher.encipher("secret"));
        ini.setValue("SECURITY", "host_zenvir", cipher.encipher("10.0.0.5"));
        // Not base64, so it cannot be deciphered at all. Unlike the wrong-phrase case, only this
        // key is reported.
        ini.setValue("SECURITY", "user_zenvir", "not base64 at all!");
        ini.writeFile(settingsPath());
        QStringList unreadable;
        const ConnectionDialogValues shown = file().readForDialog(&unreadable);
        EXPECT_EQ(unreadable, QStringList({ "user_zenvir" }));
        EXPECT_EQ(shown.connection.user, "");
        EXPECT_EQ(shown.connection.password, "secret");
        EXPECT_EQ(shown.connection.server, "10.0.0.5");
    }

    TEST_F(ConnectionSettingsFileTest, BadByteNamesTheFileAndTheKey)
    {
        const platform::cipher::SettingsCipher cipher(kPhrase);
        // Bad bytes go before the user's stored text, after the Y of use_UTF8, and in place of the
        // mode value.
        writeBytes(settingsPath(),
            "[SECURITY]\r\nhost_zenvir=" + cipher.encipher("db.example").toLatin1() + "\r\nuser_zenvir=\xdb"
                + cipher.encipher("nurse").toLatin1() + "\r\nuse_UTF8=Y\xfc\r\nmode_opdcard=\xfc\r\n");
        try {
            file().readConnectionValues();
            ADD_FAILURE() << "read";
        } catch (const UnreadableSettingsError &error) {
            // Only user_zenvir is reported: the first step reads none of the bad option keys. The
            // message names the file.
            EXPECT_EQ(error.keys(), QStringList({ "user_zenvir" }));
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(settingsPath())) << error.what();
        }
        try {
            // useUtf8 reads only its own key and throws for it.
            file().useUtf8();
            ADD_FAILURE() << "read";
        } catch (const UnreadableSettingsError &error) {
            EXPECT_EQ(error.keys(), QStringList({ "use_UTF8" }));
        }
        QStringList unreadable;
        const ConnectionDialogValues shown = file().readForDialog(&unreadable);
        // The dialog lists the bad keys in the reader's own order, not the order of the file. Each
        // bad value falls back to its default, or to empty for the user.
        EXPECT_EQ(unreadable, QStringList({ "user_zenvir", "mode_opdcard", "use_UTF8" }));
        EXPECT_EQ(shown.connection.server, "db.example");
        EXPECT_EQ(shown.connection.user, "");
        EXPECT_EQ(shown.modeOpdcard, QStringLiteral("1.พยาบาล"));
        EXPECT_FALSE(shown.useUtf8);
    }

    TEST_F(ConnectionSettingsFileTest, WithoutThePassPhraseFileNothingIsReadOrWritten)
    {
        // With the phrase file gone, reading and writing both throw PassPhraseError before the
        // settings file is touched.
        QFile::remove(phrasePath());
        writeBytes(settingsPath(), "[SECURITY]\r\n");
        EXPECT_THROW(file().readConnectionValues(), platform::cipher::PassPhraseError);
        EXPECT_THROW(file().write({ { "h", "d", "u", "p", "3306" }, false, "1.4", "1.พยาบาล" }),
            platform::cipher::PassPhraseError);
        EXPECT_EQ(readBytes(settingsPath()), "[SECURITY]\r\n");
    }

    class OptionsFileTest : public ::testing::Test {
    protected:
        QString path() const { return folder.filePath("MORVIK.ini"); }
        QTemporaryDir folder;
    };

    TEST_F(OptionsFileTest, NoFileSetsNoBox)
    {
        // A missing file gives nullopt, which differs from a file with every box clear.
        EXPECT_EQ(OptionsFile(path()).read(), std::nullopt);
    }

    TEST_F(OptionsFileTest, OnlyTheExactTextYTicksABox)
    {
        // StartOptions holds four boxes, the first reading true in every case, even with
        // Auto_close=N. The section name matches in any case and blanks around "=" are ignored,
        // but y, Yes and an empty value do not tick a box.
        const std::pair<QByteArray, StartOptions> cases[] = {
            { "[BEGIN]\r\n", { true, false, false, false } },
            { "[BEGIN]\r\nAuto_close=N\r\nCVD_Risk_show=Y\r\n", { true, true, false, false } },
            { "[begin]\r\nCVD_Risk_show2 = Y\r\nipt_oper_show=Y\r\n", { true, false, true, true } },
            { "[BEGIN]\r\nCVD_Risk_show=y\r\nCVD_Risk_show2=Yes\r\nipt_oper_show=\r\n",
                { true, false, false, false } },
        };
        for (const auto &[contents, expected] : cases) {
            writeBytes(path(), contents);
            EXPECT_EQ(OptionsFile(path()).read(), expected) << contents.constData();
        }
    }

    TEST_F(OptionsFileTest, BadByteGivesThatOptionItsDefault)
    {
        // A bad byte in a value leaves that box at its default, clear, and the other boxes are
        // still read.
        writeBytes(path(), "[BEGIN]\r\nCVD_Risk_show=\xdb\r\nCVD_Risk_show2=Y\xfc\r\nipt_oper_show=Y\r\n");
        EXPECT_EQ(OptionsFile(path()).read(), StartOptions({ true, false, false, true }));
        // Writing replaces the bad values with readable ones.
        OptionsFile(path()).write({ true, true, false, true });
        EXPECT_EQ(OptionsFile(path()).read(), StartOptions({ true, true, false, true }));
    }

    TEST_F(OptionsFileTest, CloseStoresAutoCloseAlwaysOnAndTheOtherBoxes)
    {
        // The hand-written comment stays, and Auto_close is written as Y although the first value
        // given is false.
        writeBytes(path(), "; mine\r\n[BEGIN]\r\nAuto_close=N\r\n");
        OptionsFile(path()).write({ false, true, false, true });
        EXPECT_EQ(readBytes(path()),
            "; "
            "mine\r\n[BEGIN]\r\nAuto_close=Y\r\nCVD_Risk_show=Y\r\nCVD_Risk_show2=N\r\nipt_oper_show=Y\r\n");
        EXPECT_EQ(OptionsFile(path()).read(), StartOptions({ true, true, false, true }));
    }

    // Vintrak.ini: nothing set means no address at all and the running file's own name.
    TEST(ProgramSettingsTest, KeysOfTheVintrakSectionWithoutBuiltInValues)
    {
        QTemporaryDir folder;
        const ProgramSettings settings(folder.filePath("Vintrak.ini"));
        // With no file the addresses are empty and the patch file name falls back to the argument.
        EXPECT_TRUE(settings.internetProbe().isEmpty()); // no file
        EXPECT_TRUE(settings.makerPage().isEmpty());
        EXPECT_EQ(settings.patchFileName("vintrak"), "vintrak");

        // The section is found as "vintrak" here and as "Vintrak" in the next test. Values are
        // trimmed, an empty maker_page counts as unset, and the other section is ignored.
        writeBytes(settings.fileName(),
            "[rabies_36_f]\r\nprintReport=TRUE\r\n[vintrak]\r\nInternet_Probe = http://10.0.0.9/ping \r\n"
            "maker_page=\r\npatch_filename= Vintrak_for_Zenvir.exe \r\n");
        EXPECT_EQ(settings.internetProbe(), QUrl("http://10.0.0.9/ping"));
        EXPECT_TRUE(settings.makerPage().isEmpty()); // empty: not set
        EXPECT_EQ(settings.patchFileName("vintrak"), "Vintrak_for_Zenvir.exe");
    }

    TEST(ProgramSettingsTest, AnAddressThatIsNoWebAddressIsRefusedNamingTheKey)
    {
        QTemporaryDir folder;
        const ProgramSettings settings(folder.filePath("Vintrak.ini"));
        // Refused: a file address, a name with no scheme, an ftp address and an http address with
        // no host. Each error text names the key.
        for (const QByteArray &value :
            { QByteArray("file:///etc/passwd"), QByteArray("intranet.hospital.test"),
                QByteArray("ftp://10.0.0.9/"), QByteArray("http://") }) {
            writeBytes(settings.fileName(), "[Vintrak]\r\nmaker_page=" + value + "\r\n");
            try {
                settings.makerPage();
                ADD_FAILURE() << value.constData() << " was taken";
            } catch (const platform::error::Error &error) {
                EXPECT_TRUE(error.text().contains("the value of maker_page")) << error.text().toStdString();
            }
        }
    }

} // namespace
} // namespace vintrak
