// Every fixture in tests/fixtures/dfm read into a tree whose dump equals the
// .expected file beside it. VINTRAK_UPDATE_GOLDEN=1 rewrites the .expected files
// (read the difference before committing it).
#include "DfmFixtureFile.h"
#include "platform/dfm/DfmReader.h"
#include "platform/dfm/DfmTreeDump.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vintrak::platform::dfm;

namespace {

TEST(DfmGoldenTest, EachFixtureGivesItsExpectedTree)
{
    const QDir dir(QStringLiteral(VINTRAK_FIXTURES "/dfm"));
    const QStringList fixtures = dir.entryList({ "*.dfm", "*.rtm", "*.hex" }, QDir::Files, QDir::Name);
    ASSERT_FALSE(fixtures.isEmpty());
    const bool update = qEnvironmentVariableIntValue("VINTRAK_UPDATE_GOLDEN") == 1;
    for (const QString &fixture : fixtures) {
        SCOPED_TRACE(fixture.toStdString());
        const QString dump = dumpTree(readDfm(readFixtureFile(dir.filePath(fixture))));
        QFile expected(dir.filePath(fixture.section(QChar('.'), 0, 0) + QStringLiteral(".expected")));
        if (update) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
            expected.write(dump.toUtf8());
            continue;
        }
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
        EXPECT_EQ(dump.toStdString(), expected.readAll().toStdString());
    }
}

} // namespace
