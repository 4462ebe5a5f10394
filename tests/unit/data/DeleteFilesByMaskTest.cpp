// Deleting files by a wildcard mask: only files of the mask's own folder.
#include "data/SmallRoutines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vintrak::DeleteFilesByMask;

namespace {

// Each test gets a fresh temporary tree. It holds files in qiv, a nested qiv/sub, a file outside
// qiv, and a folder named like a .SQL file.
class DeleteFilesByMaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : { "qiv/ZQV-Script.SQL", "qiv/ZQV-Report.RTM", "qiv/ZQV-param.txt",
                 "qiv/.hidden.SQL", "qiv/report[1].SQL", "qiv/sub/inner.SQL", "outside.SQL" })
            touch(name);
        // folder.SQL is a folder, so a *.SQL mask matches a name that must survive.
        QDir(m_root.path()).mkpath("qiv/folder.SQL");
    }

    // Creates an empty file, making its parent folders first. A failed ASSERT here ends only this
    // helper, and SetUp carries on.
    void touch(const char *name)
    {
        const QString path = m_root.filePath(QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Builds an absolute mask under the temporary root, so results do not depend on the current
    // folder except where a test sets it.
    QString mask(const char *pattern) const { return m_root.filePath(QString::fromLatin1(pattern)); }
    bool exists(const char *name) const
    {
        return QFileInfo::exists(m_root.filePath(QString::fromLatin1(name)));
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(DeleteFilesByMaskTest, ExactNameDeletesThatFile)
{
    EXPECT_TRUE(DeleteFilesByMask(mask("qiv/ZQV-Script.SQL")));
    EXPECT_FALSE(exists("qiv/ZQV-Script.SQL"));
    EXPECT_TRUE(exists("qiv/ZQV-Report.RTM"));
}

TEST_F(DeleteFilesByMaskTest, WildcardDeletesMatchingFilesOfTheFolderOnly)
{
    EXPECT_TRUE(DeleteFilesByMask(mask("qiv/*.SQL")));
    EXPECT_FALSE(exists("qiv/ZQV-Script.SQL"));
    EXPECT_FALSE(exists("qiv/.hidden.SQL")); // all attributes
    EXPECT_FALSE(exists("qiv/report[1].SQL")); // brackets are plain characters
    EXPECT_TRUE(exists("qiv/folder.SQL")); // folders are skipped ...
    EXPECT_TRUE(exists("qiv/sub/inner.SQL")); // ... and never entered
    EXPECT_TRUE(exists("outside.SQL"));
    EXPECT_TRUE(exists("qiv/ZQV-param.txt"));
}

TEST_F(DeleteFilesByMaskTest, QuestionMarkIsOneCharacterAndCaseMatters)
{
    // Each ? takes exactly one character: six of them match Report. Four do not match param, and
    // the lower-case name does not match ZQV.
    EXPECT_TRUE(DeleteFilesByMask(mask("qiv/ZQV-??????.RTM")));
    EXPECT_FALSE(exists("qiv/ZQV-Report.RTM"));
    EXPECT_FALSE(DeleteFilesByMask(mask("qiv/ZQV-????.txt")));
    EXPECT_FALSE(DeleteFilesByMask(mask("qiv/zqv-param.txt")));
    EXPECT_TRUE(exists("qiv/ZQV-param.txt"));
}

TEST_F(DeleteFilesByMaskTest, NothingMatchingIsFalse)
{
    EXPECT_FALSE(DeleteFilesByMask(mask("YarvHDLL.ini")));
    // A folder that does not exist gives false, the same as a mask that matches nothing.
    EXPECT_FALSE(DeleteFilesByMask(mask("no-such-folder/*")));
    EXPECT_FALSE(DeleteFilesByMask(mask("q*/ZQV-Script.SQL"))); // wildcards only in the last part
    EXPECT_TRUE(exists("qiv/ZQV-Script.SQL"));
}

TEST_F(DeleteFilesByMaskTest, OnlyFoldersMatchingIsTrueAndDeletesNothing)
{
    EXPECT_TRUE(DeleteFilesByMask(mask("qiv/folder.*")));
    // q* matches only the folder qiv at the root; a match made only of folders still returns true.
    EXPECT_TRUE(DeleteFilesByMask(mask("q*")));
    EXPECT_TRUE(exists("qiv/folder.SQL"));
    EXPECT_TRUE(exists("qiv/ZQV-Script.SQL"));
}

TEST_F(DeleteFilesByMaskTest, LinkedFolderIsNotEnteredLinkedFileLosesOnlyTheLink)
{
    // linked-folder at the root links to qiv/sub, and qiv/linked.SQL links to outside.SQL.
    ASSERT_TRUE(QFile::link(m_root.filePath("qiv/sub"), m_root.filePath("linked-folder")));
    ASSERT_TRUE(QFile::link(m_root.filePath("outside.SQL"), m_root.filePath("qiv/linked.SQL")));
    // The folder link matches but its contents survive, so the link is not followed.
    EXPECT_TRUE(DeleteFilesByMask(mask("linked-*")));
    EXPECT_TRUE(exists("linked-folder/inner.SQL"));
    EXPECT_TRUE(DeleteFilesByMask(mask("qiv/linked.SQL")));
    // Deleting a file link removes the link itself, and its target outside.SQL stays.
    EXPECT_FALSE(QFileInfo(m_root.filePath("qiv/linked.SQL")).isSymLink());
    EXPECT_TRUE(exists("outside.SQL"));
}

TEST_F(DeleteFilesByMaskTest, RelativeMaskIsTakenFromTheCurrentFolder)
{
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_root.filePath("qiv")));
    const bool deleted = DeleteFilesByMask(QStringLiteral("ZQV-param.txt"));
    // The current folder is restored before the expectations run, so a failure cannot leave later
    // tests working in qiv.
    QDir::setCurrent(current);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(exists("qiv/ZQV-param.txt"));
}

TEST(DeleteFilesByMaskFailure, FileThatCannotBeDeletedIsFalse)
{
    // Nobody, root included, may delete the files of /proc.
    EXPECT_FALSE(DeleteFilesByMask(QStringLiteral("/proc/self/stat*")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/self/status")));
}
