// The private work folder and the program folder.
#include "platform/os/OsError.h"
#include "platform/os/PrivateFolder.h"
#include "platform/os/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using vintrak::platform::os::OsError;
using vintrak::platform::os::PrivateFolder;
using vintrak::platform::os::ProgramFolder;

namespace {

// Keeps the permission, setuid, setgid and sticky bits. lstat reports a link's own mode, not its
// target's. If the call fails, EXPECT_EQ flags it and the zeroed struct gives 0.
mode_t modeOf(const QString &path)
{
    struct stat status { };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

// Passes only if ensure throws an OsError whose message contains reason. A normal return is
// recorded as a failure, and any other exception type escapes to the test.
void expectRefused(const QString &folder, const QString &reason)
{
    try {
        PrivateFolder::ensure(folder);
        ADD_FAILURE() << "accepted " << folder.toStdString();
    } catch (const OsError &error) {
        EXPECT_TRUE(error.message().contains(reason)) << error.what();
    }
}

// Each test gets a fresh temporary root that is removed afterwards, so folders made by one test
// never reach another.
class PrivateFolderTest : public ::testing::Test {
protected:
    QString place(const char *name) const { return m_root.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(PrivateFolderTest, IsCreatedForTheOwnerOnly)
{
    const QString folder = place("work");
    // With umask 0 the process mask clears no bits, so a 0700 result shows that ensure chose 0700
    // itself. The mask is restored at once because it is process-wide.
    const mode_t previousMask = ::umask(0);
    EXPECT_EQ(PrivateFolder::ensure(folder), folder);
    ::umask(previousMask);
    EXPECT_EQ(modeOf(folder), 0700u);
    // Calling ensure on the folder it already made returns the same path instead of failing.
    EXPECT_EQ(PrivateFolder::ensure(folder), folder); // a second use keeps it
}

TEST_F(PrivateFolderTest, WiderPermissionsAreNarrowed)
{
    const QString folder = place("work");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0777), 0);
    // mkdir's mode is narrowed by the umask, so chmod is what sets exactly 0777.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    PrivateFolder::ensure(folder);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(PrivateFolderTest, FolderOfAnotherUserIsRefusedAndLeftAlone)
{
    const QString folder = place("work");
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    // Any uid other than our own will do, and the offset makes one ours only by chance. Handing a
    // folder to another user works only with privilege, hence the skip.
    const uid_t stranger = ::geteuid() + 4321;
    if (::chown(QFile::encodeName(folder).constData(), stranger, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "giving a folder away needs root";
    expectRefused(folder, QStringLiteral("belongs to another user"));
    // The refused folder keeps 0755, so ensure checks the owner before it changes any mode.
    EXPECT_EQ(modeOf(folder), 0755u);
}

TEST_F(PrivateFolderTest, LinkFileAndMissingParentAreRefused)
{
    const QString target = place("elsewhere");
    ASSERT_TRUE(QDir().mkdir(target));
    // The link points to a real folder and is still refused, because it is checked as a link and
    // not as its target.
    ASSERT_TRUE(QFile::link(target, place("link")));
    expectRefused(place("link"), QStringLiteral("not a plain folder"));

    QFile file(place("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    expectRefused(place("file"), QStringLiteral("not a plain folder"));

    // The parent "missing" does not exist, and ensure refuses instead of creating parents.
    expectRefused(place("missing/work"), QStringLiteral("cannot be created"));
}

TEST(PrivateFolderLocation, CacheFolderWhenThereIsOneElseTempFolderByUserId)
{
    // With a cache folder it appends "vintrak". Without one it uses the temp folder plus
    // "vintrak-" plus the uid. "/tmp/" gives no double slash, and uid 0 is still appended.
    EXPECT_EQ(PrivateFolder::locationFor("/home/nurse/.cache", "/tmp", 1000), "/home/nurse/.cache/vintrak");
    EXPECT_EQ(PrivateFolder::locationFor("", "/tmp", 1000), "/tmp/vintrak-1000");
    EXPECT_EQ(PrivateFolder::locationFor("", "/tmp/", 0), "/tmp/vintrak-0");
}

TEST(PrivateFolderPath, LiesInTheUsersCacheFolderWithMode0700EvenOnAFreshAccount)
{
    QTemporaryDir home;
    // Unlike ensure, which refuses a missing parent, path() must create this cache folder too.
    const QString cache = home.filePath(".cache"); // not there yet
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString folder = PrivateFolder::path();
    // Restored before the checks, so a failing expectation cannot leave the variable changed for
    // later tests.
    qputenv("XDG_CACHE_HOME", previous);
    EXPECT_EQ(folder, cache + "/vintrak");
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST(ProgramFolderChoice, ExecutableFolderWhenWritableElseConfigurationFolder)
{
    const QString config = QStringLiteral("/home/nurse/.config/vintrak");
    EXPECT_EQ(ProgramFolder::choose("/opt/vintrak/bin", true, config), "/opt/vintrak/bin");
    // choose returns the executable folder when it is writable, else the configuration folder it
    // was given.
    EXPECT_EQ(ProgramFolder::choose("/opt/vintrak/bin", false, config), config);
}

TEST(ProgramFolderPath, IsTheWritableFolderOfThisTest)
{
    // Holds only while the test binary's folder is writable.
    EXPECT_EQ(ProgramFolder::path(), QCoreApplication::applicationDirPath());
}
