// The sandbox server and the fixture schema behave as the program expects of a
// Zenvir server: Thai text survives both character sets, and the SQL mode is
// the one the tests state.
#include "vintrak_test/TestDatabase.h"

#include <QSqlQuery>

using vintrak::test::DbTest;

class HarnessDbTest : public DbTest { };

TEST_F(HarnessDbTest, ThaiTextSurvivesUtf8AndTis620Columns)
{
    const QString thai = QString::fromUtf8("นางสาว ทดสอบ ระบบ");
    QSqlQuery insert(connection());
    ASSERT_TRUE(insert.prepare("insert into test_kinds (id, text_value, thai_name) values (1, ?, ?)"));
    insert.addBindValue(thai);
    insert.addBindValue(thai);
    ASSERT_TRUE(insert.exec());

    QSqlQuery select(connection());
    ASSERT_TRUE(select.exec("select text_value, thai_name, length(thai_name) from test_kinds"));
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.value(0).toString(), thai);
    EXPECT_EQ(select.value(1).toString(), thai);
    EXPECT_EQ(select.value(2).toInt(), thai.size()); // one byte per Thai letter in tis620
}

TEST_F(HarnessDbTest, ServerModeAllowsLooseGroupingAndIsStrict)
{
    const QString mode = db().scalar("select @@sql_mode").toString();
    EXPECT_FALSE(mode.contains("ONLY_FULL_GROUP_BY"));
    EXPECT_TRUE(mode.contains("STRICT_TRANS_TABLES"));
    EXPECT_EQ(
        db().scalar("select count(*) from information_schema.tables where table_schema = database()").toInt(),
        106); // the nursing tally's three tables are in the image server's database
}
