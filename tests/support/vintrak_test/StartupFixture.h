/*
 * Sets up start-up tests on a fresh database. StartupTest extends DbTest with the demo fixture,
 * adds an online-user row for this computer's name and writes the pass-phrase file, and only then
 * creates the data module over the recording fakes, leaving it unconnected. The helpers read and
 * write whole files and write a settings file that is locked with the test's pass phrase.
 */
#pragma once

#include "data/SmallRoutines.h"
#include "platform/os/FakeScheduler.h"
#include "shell/ConnectionSettingsFile.h"
#include "shell/StartupWork.h"
#include "vintrak_test/DataModuleFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace vintrak::test {

// SetUp writes this phrase, followed by a newline, into the pass-phrase file that settingsFile()
// hands to ConnectionSettingsFile.
inline const QString kTestPassPhrase = QStringLiteral("tst.startups.8642");

inline void writeTextFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Throws, so a fixture that cannot write its file stops the test instead of leaving a missing
    // or stale file.
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + path).toStdString());
    file.write(bytes);
}

inline QByteArray readTextFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which looks the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The demo hospital with its nurse online on this computer and a current visit, the start-up
// files in folders of the test's own, and a data module that is not connected yet.
class StartupTest : public DbTest {
protected:
    QStringList extraFixtures() const override { return { "demo.sql" }; }

    void SetUp() override
    {
        DbTest::SetUp();
        db().runScript(QStringLiteral("INSERT INTO onlineuser (onlineid, zqvloginname, servername) "
                                      "VALUES (1, 'somsri', '%1');")
                           .arg(GetComputerNameStr()));
        writeTextFile(files.passPhraseFile, kTestPassPhrase.toUtf8() + '\n');
        // Created last, after the online-user row and the pass-phrase file exist. TearDown
        // destroys it before DbTest drops the database.
        dm = std::make_unique<TYarvDM>(session, pump, messages, log, clock);
    }
    void TearDown() override
    {
        dm.reset();
        DbTest::TearDown();
    }

    ConnectionSettingsFile settingsFile() const
    {
        return ConnectionSettingsFile(files.settingsFile, files.passPhraseFile);
    }
    void writeSettings(const ConnectionValues &values) const
    {
        settingsFile().write({ values, false, QStringLiteral("1.4"), QStringLiteral("1.พยาบาล") });
    }
    ConnectionValues serverValues() { return connectionValues(db()); }

    QTemporaryDir programFolder;
    QTemporaryDir workFolder;
    // Declared after both temporary folders so their paths exist when it is initialized. The work
    // folder is passed with a trailing slash.
    StartupFiles files = StartupFiles::in(programFolder.path(), workFolder.path() + u'/');

    SessionState session;
    CountingPump pump;
    RecordedMessages messages;
    RecordedLog log;
    platform::format::FakeClock clock { QDateTime(QDate(2024, 3, 1), QTime(8, 30)) };
    platform::os::FakeScheduler scheduler { clock };
    std::unique_ptr<TYarvDM> dm;
};

} // namespace vintrak::test
