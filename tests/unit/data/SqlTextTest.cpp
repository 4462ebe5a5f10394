// The double-quote convention and the test that decides between executing and opening.
#include "data/SqlText.h"

#include <gtest/gtest.h>

namespace vintrak {
namespace {

    struct ConversionCase {
        const char *sql;
        const char *prepared; // PrepareSQL once (GetCDSData, report lines)
        const char *preparedTwice; // the delta routines
        const char *quotesOnly; // OpenImageServerData
    };

    TEST(SqlTextTest, ConversionsOfEachRoutine)
    {
        // PrepareSQL turns double quotes into single ones and ^^ into a double quote. The quotes
        // are converted before the pairs; otherwise a="^^x^^" would end with single quotes around
        // x on the first pass. A second pass turns those new double quotes into single ones. ^^^
        // becomes "^: the pair is replaced and the lone caret stays. DoubleToSingleQuotes changes
        // only quotes and leaves carets alone.
        const ConversionCase cases[] = {
            { R"(select * from t where a="x")", "select * from t where a='x'", "select * from t where a='x'",
                "select * from t where a='x'" },
            { R"(a="^^x^^")", R"(a='"x"')", "a=''x''", "a='^^x^^'" },
            { "^^^", "\"^", "'^", "^^^" },
            { "^^^^", "\"\"", "''", "^^^^" },
            { "it's", "it's", "it's", "it's" },
            { "", "", "", "" },
        };
        for (const ConversionCase &c : cases) {
            SCOPED_TRACE(c.sql);
            EXPECT_EQ(PrepareSQL(c.sql), QString(c.prepared));
            EXPECT_EQ(PrepareSQL(PrepareSQL(c.sql)), QString(c.preparedTwice));
            EXPECT_EQ(DoubleToSingleQuotes(c.sql), QString(c.quotesOnly));
        }
    }

    TEST(SqlTextTest, DataChangingStatementsByTheirLeadingCharacters)
    {
        // Leading blanks and control characters are skipped. The next characters are compared,
        // regardless of case, against insert, delete, update, drop, create and alter. Text too
        // short for a whole keyword, like upd, does not count, and replace, truncate and set are
        // not in the list.
        const struct {
            const char *sql;
            bool changesData;
        } cases[] = {
            { "insert into t values (1)", true }, { "  \r\n\tinsert into t values (1)", true },
            { "DeLeTe from t", true }, { "update t set a=1", true },
            { "UPDATEX", true }, // only leading characters are compared
            { "drop table t", true }, { "create table t (a int)", true }, { "alter table t add b int", true },
            { "select * from t", false }, { "replace into t values (1)", false }, { "truncate t", false },
            { "set @a = 1", false }, { "(select 1)", false }, { "", false }, { "upd", false },
            { "\x01insert", true }, // control characters count as blanks
        };
        for (const auto &c : cases)
            EXPECT_EQ(IsDataChangingStatement(c.sql), c.changesData) << c.sql;
    }

    TEST(SqlTextTest, RowReadingStatementsByTheirFirstWord)
    {
        // The first word must be select or show standing alone, so selectx and select_all() fail
        // while select*from passes. An opening parenthesis before select is accepted.
        const struct {
            const char *sql;
            bool readsRows;
        } cases[] = {
            { "select * from t", true },
            { " \r\n\tSeLeCt 1", true },
            { "select*from t", true },
            { "SELECT", true },
            { "(select 1) union (select 2)", true },
            { "show tables", true },
            { "selectx from t", false },
            { "select_all()", false },
            { "replace into t values (1)", false },
            { "set @a = 1", false },
            { "call p()", false },
            { "truncate t", false },
            { "delete from t", false },
            { "do sleep(1)", false },
            { "", false },
            // Comments before the first word are skipped; what follows them decides.
            { "/* clinics */ select * from t", true },
            { "-- clinics\nselect * from t", true },
            { "# clinics\r\n  /* a */ /**/ show tables", true },
            { "/* clinics */ delete from t", false },
            { "-- clinics\nupdate t set a = 1", false },
            { "/* unclosed select 1", false },
            { "-- select 1", false },
            { "--select 1", false }, // no comment without a blank after the dashes
            { "/*! delete from t */ select 1", false }, // run by the server
            { "/*M!100000 delete from t */ select 1", false },
        };
        for (const auto &c : cases)
            EXPECT_EQ(IsRowReadingStatement(c.sql), c.readsRows) << c.sql;
    }

    TEST(SqlTextTest, EscapeSQLStringPrefixesEachSpecialCharacterOnce)
    {
        // Backslash, single quote and double quote each get one backslash put before them. A
        // backslash already present is doubled, not taken as an escape already made.
        EXPECT_EQ(EscapeSQLString(R"(a\b'c"d)"), R"(a\\b\'c\"d)");
        EXPECT_EQ(EscapeSQLString(R"(\')"), R"(\\\')");
        EXPECT_EQ(EscapeSQLString("plain"), "plain");
    }

} // namespace
} // namespace vintrak
