// The items of the pick and multiple-list dialogs, read from the server; statements that
// would change data never reach it.
#include "data/DataError.h"
#include "lookup/PickList.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

using namespace vintrak;
using namespace vintrak::test;

namespace {

// Adds the pick_list.sql fixture through the extraFixtures override.
class PickListTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("pick_list.sql") }; }
};

// SQLToStringList returns the first column of every row as text. A null shows as "", a date is
// shown as dd/mm/yyyy, and a count appears as its digits. A query with no rows gives an empty
// list.
TEST_F(PickListTest, FirstColumnOfEveryRowAsTheGridShowsIt)
{
    const struct {
        const char *sql;
        QStringList items;
    } cases[] = {
        { "select name, spclty from spclty order by spclty", { "อายุรกรรม", "", "ศัลยกรรม", "สูติกรรม" } },
        { "select vstdate from ovst order by vstdate", { "31/12/2023", "05/01/2024" } },
        { "select count(*) from spclty where name like \"%กรรม\"", { "3" } },
        { "select name from spclty where spclty = \"99\"", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(SQLToStringList(dm(), QString::fromUtf8(c.sql)), c.items) << c.sql;
}

// Each statement must throw DataError, whatever its letter case or leading whitespace.
TEST_F(PickListTest, StatementsThatAreNoSelectAreRefusedBeforeTheyRun)
{
    const char *refused[] = {
        "delete from spclty",
        "  \n Update spclty set name = \"x\"",
        "INSERT INTO spclty (spclty) VALUES (\"05\")",
        "drop table spclty",
        "replace into spclty (spclty, name) values (\"01\", null)",
    };
    for (const char *sql : refused) {
        EXPECT_THROW(SQLToStringList(dm(), QString::fromUtf8(sql)), DataError) << sql;
        // After each refusal, the three named spclty rows are still there, which shows that the
        // statement never ran.
        EXPECT_EQ(
            db().scalar(QStringLiteral("select count(*) from spclty where name is not null")).toInt(), 3)
            << sql;
    }
    // A select that fails on the server also reaches the caller as DataError, rather than as an
    // empty list.
    EXPECT_THROW(SQLToStringList(dm(), QStringLiteral("select name from no_such_table")), DataError);
}

} // namespace
