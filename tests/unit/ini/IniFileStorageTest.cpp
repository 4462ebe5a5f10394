/*
 * Tests a settings store that addresses a value by a backslash path. Everything before the last
 * backslash names the section and the rest names the key, and a path with no backslash goes into a
 * Globals section. Each write reaches the file at once, in cp874 with CRLF line endings. Reads see
 * the file as it is at the time of the call, so edits made by hand in between are read and kept.
 * The fixture gives each test a new temporary folder and a storage on one file inside it.
 */
#include "platform/ini/IniFileStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vintrak::platform::ini::CodePage;
using vintrak::platform::ini::IniFileStorage;

namespace {

class IniFileStorageTest : public ::testing::Test {
protected:
    // As a std::string, so that a failure shows every byte.
    std::string fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    // Replaces the whole file, as an edit made outside the program would.
    void writeFileBytes(const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir folder;
    // Members are initialised in declaration order, so folder has to come before path, and path
    // before storage.
    QString path = folder.filePath(QStringLiteral("Vintrak.ini"));
    IniFileStorage storage { path, CodePage::cp874() };
};

TEST_F(IniFileStorageTest, PathGivesSectionAndKeyAndEachWriteReachesTheFile)
{
    // A value that was never written reads as an empty optional.
    EXPECT_FALSE(storage.readString(QStringLiteral("rabies_36_f\\printReport")).has_value());
    storage.writeBoolean(QStringLiteral("rabies_36_f\\printReport"), true);
    EXPECT_EQ(fileBytes(), "[rabies_36_f]\r\nprintReport=TRUE\r\n");
    storage.writeString(QStringLiteral("forms\\a\\width"), QStringLiteral("640"));
    storage.writeString(QStringLiteral("loose"), QStringLiteral("ไทย"));
    // "forms\\a\\width" splits at its last backslash into section forms\a and key width. Each new
    // section is appended after a blank line, and the Thai value is stored as cp874 bytes.
    EXPECT_EQ(fileBytes(),
        "[rabies_36_f]\r\nprintReport=TRUE\r\n\r\n[forms\\a]\r\nwidth=640\r\n\r\n[Globals]\r\nloose="
        "\xe4\xb7\xc2\r\n");

    // A second storage on the same file, as the next run has it.
    const IniFileStorage nextRun(path, CodePage::cp874());
    // A second storage on the same path reads back what the first one wrote.
    EXPECT_TRUE(nextRun.readBoolean(QStringLiteral("rabies_36_f\\printReport"), false));
    EXPECT_EQ(nextRun.readString(QStringLiteral("forms\\a\\width")), QStringLiteral("640"));
    EXPECT_EQ(nextRun.readString(QStringLiteral("loose")), QStringLiteral("ไทย"));
}

TEST_F(IniFileStorageTest, ReadsSeeTheFileAsItIsNowAndWritesKeepOtherLines)
{
    storage.writeBoolean(QStringLiteral("rabies_36_f\\printReport"), true);
    // The hand edit uses a different letter case for the section and the key, and stores the text
    // no.
    writeFileBytes("; by hand\r\n[RABIES_36_F]\r\nPrintReport=no\r\nother=1\r\n");
    // The lookup ignores case, and no is a recognised false, so the default true is not used.
    EXPECT_FALSE(storage.readBoolean(QStringLiteral("rabies_36_f\\printReport"), true));
    storage.writeBoolean(QStringLiteral("rabies_36_f\\printReport"), true);
    // The write replaces only the value of the existing line, keeping the comment, the
    // hand-written letter case and the other key.
    EXPECT_EQ(fileBytes(), "; by hand\r\n[RABIES_36_F]\r\nPrintReport=TRUE\r\nother=1\r\n");
}

TEST_F(IniFileStorageTest, BooleanTexts)
{
    struct Case {
        const char *stored;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    };
    const Case cases[] = {
        { "TRUE", true, true },
        { "yes", true, true },
        { "Y", true, true },
        { "False", false, false },
        { "NO", false, false },
        { "n", false, false },
        { "1", false, true }, // not one of the texts: the default
        { "", false, true },
    };
    // Each text is written and then read with both defaults. A recognised text gives the same
    // answer either way; any other text, including an empty one, gives back the default.
    for (const Case &c : cases) {
        storage.writeString(QStringLiteral("s\\flag"), QString::fromLatin1(c.stored));
        EXPECT_EQ(storage.readBoolean(QStringLiteral("s\\flag"), false), c.whenDefaultFalse) << c.stored;
        EXPECT_EQ(storage.readBoolean(QStringLiteral("s\\flag"), true), c.whenDefaultTrue) << c.stored;
    }
    EXPECT_TRUE(storage.readBoolean(QStringLiteral("s\\missing"), true));
}

} // namespace
