// The query, delta and provider routines against the real server.
#include "data/DataError.h"
#include "data/DataSetProvider.h"
#include "data/SqlText.h"
#include "platform/dataset/ClientDataset.h"
#include "vintrak_test/DataModuleFixture.h"

#include <QSqlQuery>
#include <QThread>

#include <functional>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // The hexOf helper asks the server for the hex of an SQL expression. This lets the stored
    // bytes be compared with the bytes the client sent, whatever the decoding.
    class QueriesTest : public DataModuleTest {
    protected:
        // The argument is spliced into the statement as SQL, so it must be an expression such as a
        // parenthesised subquery.
        QString hexOf(const QString &sql) { return db().scalar("select hex(" + sql + ")").toString(); }
        static QString hexOfUtf8(const QString &text)
        {
            // Upper case matches the server's hex() output, so the two strings can be compared
            // directly.
            return QString::fromLatin1(text.toUtf8().toHex().toUpper());
        }
        // KILL only marks the session: it ends a moment later, and a ping in between would
        // still pass. Returns once the server no longer lists it.
        void killSession(const QString &id)
        {
            db().scalar("kill " + id);
            const QString listed = "select count(*) from information_schema.processlist where id = " + id;
            // The server's process list is polled up to 500 times at 10 ms, about five seconds in
            // all.
            for (int wait = 0; wait < 500 && db().scalar(listed).toInt() > 0; ++wait)
                QThread::msleep(10);
            // An ASSERT in a void helper ends only this helper. The calling test carries on after
            // the failure is recorded.
            ASSERT_EQ(db().scalar(listed).toInt(), 0) << "session " << id.toStdString() << " still listed";
        }
    };

    // Text that the convention would rewrite, were it not bound.
    const QString kAwkward = QStringLiteral("say \"hi\" ^^ it's C:\\temp\\ ;-- ? :name");

    // A bound value keeps every character the quote convention would otherwise touch. This is
    // checked by hex at the server, by reading the value back, by matching on it, by listing it,
    // and by storing an edit through a delta.
    TEST_F(QueriesTest, BoundValuesReachTheServerVerbatim)
    {
        // The double-quoted "k1" is program text under the convention, while the ? takes kAwkward
        // untouched.
        dm().GetCDSData("insert into sys_var (sys_name, sys_value) values (\"k1\", ?)", { kAwkward });
        EXPECT_EQ(hexOf("(select sys_value from sys_var where sys_name = 'k1')"), hexOfUtf8(kAwkward));
        EXPECT_EQ(dm().GetSQLValue("select sys_value from sys_var where sys_name = ?", { "k1" }).toString(),
            kAwkward);
        EXPECT_EQ(
            dm().GetSQLValue("select count(*) from sys_var where sys_value = ?", { kAwkward }).toInt(), 1);
        // GetSQLList wraps a text value in single quotes.
        EXPECT_EQ(dm().GetSQLList("select sys_name from sys_var where sys_value = ?", { kAwkward }), "'k1'");

        ClientDataset rows;
        // requireRows unwraps the packet that GetCDSData returns for a select.
        rows.open(requireRows(dm().GetCDSData("select * from sys_var where sys_name = ?", { "k1" })));
        rows.edit();
        rows.setValue("sys_value", kAwkward + "!");
        rows.post();
        ASSERT_TRUE(
            dm().ApplyCDSDelta(rows.delta(), "select * from sys_var where sys_name = ?", { "k1" }).ok());
        EXPECT_EQ(hexOf("(select sys_value from sys_var where sys_name = 'k1')"), hexOfUtf8(kAwkward + "!"));
    }

    TEST_F(QueriesTest, ProgramTextFollowsTheQuoteConvention)
    {
        // In program text a double-quoted literal is rewritten to the server's quoting, and ^^
        // inside it comes out as a double quote.
        EXPECT_EQ(dm().GetSQLValue(R"(select "x" as v)").toString(), "x");
        EXPECT_EQ(dm().GetSQLValue(R"(select "^^x^^" as v)").toString(), "\"x\"");
        dm().setUpImageServer(connectionValues(db()));
        // The image server route sends the text without the rewrite: the server itself reads the
        // double-quoted literal and returns ^^x^^ as written.
        const auto packet = dm().OpenImageServerData(R"(select "^^x^^" as v)");
        ASSERT_EQ(packet.rows.size(), 1);
        EXPECT_EQ(packet.rows[0][0].toString(), "^^x^^");
    }

    TEST_F(QueriesTest, ImageServerPairReadsAndStores)
    {
        // Before setUpImageServer, any image server read throws a DataError.
        EXPECT_THROW(dm().OpenImageServerData("select 1"), DataError); // not set up yet
        // The image server is pointed at the same test database, so the fixture's db() sees what
        // it stores.
        dm().setUpImageServer(connectionValues(db()));
        db().runScript("insert into sys_var values ('img', 'old');");
        ClientDataset rows;
        rows.open(dm().OpenImageServerData("select * from sys_var where sys_name = ?", { "img" }));
        ASSERT_EQ(rows.recordCount(), 1);
        rows.edit();
        rows.setValue("sys_value", "new");
        rows.post();
        // pump is the fixture's event pump. Its call count must rise while the image server delta
        // is applied.
        const int pumpsBefore = pump.calls;
        EXPECT_TRUE(
            dm().ApplyImageServerDelta(rows.delta(), "select * from sys_var where sys_name = ?", { "img" })
                .ok());
        EXPECT_GT(pump.calls, pumpsBefore);
        EXPECT_EQ(db().scalar("select sys_value from sys_var").toString(), "new");
    }

    // Inserts and deletes are recognised past leading whitespace and line breaks, and in any
    // letter case. They run and return no packet.
    TEST_F(QueriesTest, DataChangingStatementsRunAndGiveNoPacket)
    {
        EXPECT_FALSE(dm().GetCDSData(" \r\n insert into sys_var (sys_name) values (\"a\")").has_value());
        EXPECT_FALSE(dm().GetCDSData("DeLeTe from sys_var where sys_name = \"a\"").has_value());
        // Zero rows remain because the delete removed the row that the insert stored.
        EXPECT_EQ(db().scalar("select count(*) from sys_var").toInt(), 0);

        // A routine that wants rows refuses the empty value, after the statement has run.
        EXPECT_THROW(dm().GetSQLValue("insert into sys_var (sys_name) values (\"b\")"), DataError);
        // The throw came after the insert had already run, so row b is stored.
        EXPECT_EQ(db().scalar("select count(*) from sys_var where sys_name = 'b'").toInt(), 1);

        // Other verbs are opened as queries; what gives no rows gives an empty packet.
        const auto set = dm().GetCDSData("set @v = 5");
        ASSERT_TRUE(set.has_value());
        EXPECT_TRUE(set->fields.isEmpty());
        // The session variable set by the previous call is still visible, so both calls ran on the
        // same session. A parenthesised select is read as a query.
        EXPECT_EQ(dm().GetSQLValue("(select @v)").toInt(), 5);
    }

    TEST_F(QueriesTest, StatementsWithoutValuesRunUnprepared)
    {
        // Neither of these can be prepared by the server.
        EXPECT_NO_THROW(dm().GetCDSData("LOCK TABLES sys_var WRITE"));
        // UNLOCK follows so that the session holds no table lock for the statements after it.
        EXPECT_NO_THROW(dm().GetCDSData("UNLOCK TABLES"));
        EXPECT_NO_THROW(dm().GetCDSData("create function answer() returns int return 42"));
        // The function created unprepared persists and can be called by a later read.
        EXPECT_EQ(dm().GetSQLValue("select answer()").toInt(), 42);
    }

    TEST_F(QueriesTest, DatabaseErrorsRaiseReadableDataErrors)
    {
        try {
            dm().GetCDSData("select * from no_such_table");
            // Reaching this line means the bad select did not throw.
            FAIL() << "no error";
        } catch (const DataError &error) {
            // The message has to name the missing table. what() is streamed only when the check
            // fails.
            EXPECT_TRUE(error.message().contains("no_such_table")) << error.what();
        }
        // The unit lock was released: the next call works.
        EXPECT_EQ(dm().GetSQLValue("select 1").toInt(), 1);
    }

    // A select with no row and a select of an SQL NULL both give a null QVariant.
    TEST_F(QueriesTest, SqlValueOfNoRowAndOfNullIsNull)
    {
        db().runScript("insert into sys_var values ('n', null), ('v', 'value');");
        EXPECT_TRUE(dm().GetSQLValue("select sys_value from sys_var where sys_name = \"none\"").isNull());
        EXPECT_TRUE(dm().GetSQLValue("select sys_value from sys_var where sys_name = \"n\"").isNull());
        EXPECT_EQ(
            dm().GetSQLValue("select sys_value from sys_var where sys_name = \"v\"").toString(), "value");
    }

    TEST_F(QueriesTest, SqlListForInClauses)
    {
        // Row 3 has a quote doubled inside its text, and row 4 has a double quote inside its text
        // and NULL in every other column.
        db().runScript(
            "insert into test_kinds (id, tiny_value, small_value, big_value, unsigned_value, text_value, "
            "date_value, flag) values "
            "(3, 1, 7, 10, 4, 'O''Neil', '2024-01-05', 'Y'), (4, null, null, null, null, 'a\"b', null, "
            "null), "
            "(5, 2, 9, 12, 6, '', '2024-02-29', 'N');");
        const struct {
            const char *sql;
            const char *list;
        } cases[] = {
            { "select id from test_kinds order by id", "3,4,5" },
            { "select small_value from test_kinds order by id", "7,-1,9" },
            { "select tiny_value from test_kinds order by id", "1,-1,2" },
            { "select big_value from test_kinds order by id", "'10','','12'" },
            { "select unsigned_value from test_kinds order by id", "'4','','6'" },
            { "select text_value from test_kinds order by id", "'ONeil','ab',''" },
            { "select date_value from test_kinds order by id", "'2024-01-05','','2024-02-29'" },
            { "select count(*) from test_kinds", "'3'" },
            { "select id from test_kinds where id > 99", "-999" },
            { "select small_value from test_kinds where id > 99", "-999" },
            { "select text_value from test_kinds where id > 99", "\"\"" },
            { "select big_value from test_kinds where id > 99", "\"\"" },
        };
        for (const auto &c : cases)
            EXPECT_EQ(dm().GetSQLList(c.sql), c.list) << c.sql;
        // Bound values choose rows only; the column kinds are the same.
        EXPECT_EQ(
            dm().GetSQLList("select small_value from test_kinds where id >= ? order by id", { 4 }), "-1,9");
        EXPECT_EQ(dm().GetSQLList("select text_value from test_kinds where id = ?", { 3 }), "'ONeil'");
    }

    TEST_F(QueriesTest, SqlListOfHostileTextsSelectsOnlyTheirRows)
    {
        // Through C++ and the script's own escaping, row 1 stores x followed by one backslash. Row
        // 2 holds text shaped like an SQL condition and a comment.
        db().runScript("insert into test_kinds (id, text_value) values "
                       "(1, 'x\\\\'), (2, ') or 1=1 -- '), (3, 'other'), (4, 'x');");
        const QString list = dm().GetSQLList("select text_value from test_kinds where id <= 2 order by id");
        // The stored backslash is doubled in the list. The server reads 'x\\' back as x and one
        // backslash, so the closing quote is not escaped.
        EXPECT_EQ(list.toStdString(), R"('x\\',') or 1=1 -- ')");
        const auto rows = requireRows(
            dm().GetCDSData("select id from test_kinds where text_value in (" + list + ") order by id"));
        ASSERT_EQ(rows.rows.size(), 2);
        EXPECT_EQ(rows.rows[0][0].toInt(), 1);
        EXPECT_EQ(rows.rows[1][0].toInt(), 2);
    }

    // Report parameters and scripts put values in the select list; the server learns the
    // columns' width only from the values.
    TEST_F(QueriesTest, BoundValuesInTheSelectListAreRead)
    {
        // Ten Thai characters repeated 8000 times give 80,000 characters of multi-byte text.
        const QString longText = QString::fromUtf8("ข้อความยาว").repeated(8000);
        const struct {
            const char *sql;
            QVariant value;
            QVariant expected;
        } cases[] = {
            { "select ? as v", "abc", "abc" },
            { "select concat(?, '') as v", QString::fromUtf8("ไทย"), QString::fromUtf8("ไทย") },
            { "select cast(? as char) as v", 42, "42" },
            { "select ? as v", longText, longText },
            { "select ? as v", 42, qlonglong(42) },
            { "select ? * 2 as v", 1.25, 2.5 },
            { "select cast(? as decimal(10,2)) as v", "12.345", 12.35 },
            { "select ? as v", QDate(2024, 2, 29), QDate(2024, 2, 29) },
            { "select cast(? as date) as v", "2024-02-29", QDate(2024, 2, 29) },
            { "select ? as v", QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7)),
                QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7)) },
            { "select ? as v", QTime(23, 59, 58), QTime(23, 59, 58) },
            { "select ? as v", QVariant(), QVariant() },
            { "select coalesce(?, 'none') as v", QVariant(), "none" },
        };
        for (const auto &c : cases) {
            const QVariant got = dm().GetSQLValue(c.sql, { c.value });
            // The failure message shows at most 20 characters of both the value and the result,
            // along with the result's type name.
            EXPECT_TRUE(platform::dataset::sameValue(got, c.expected))
                << c.sql << " with " << c.value.toString().left(20).toStdString() << ": " << got.typeName()
                << " " << got.toString().left(20).toStdString();
        }
        // Several rows, widths growing row by row; the scripts' query objects read the same way.
        db().runScript("insert into sys_var values ('a', 'x'), ('b', 'xxxxxxxxxx'), ('c', null);");
        // Rows sort a, b, c. Row b concatenates 10 x's onto the long text, and row c's NULL
        // sys_value makes the whole concat NULL.
        const auto rows = requireRows(dm().GetCDSData(
            "select concat(?, sys_value) as v, sys_name from sys_var order by sys_name", { longText }));
        ASSERT_EQ(rows.rows.size(), 3);
        EXPECT_EQ(rows.rows[1][0].toString(), longText + "xxxxxxxxxx");
        EXPECT_TRUE(rows.rows[2][0].isNull());
        // The fixed query object reads a bound select the same way as the routines do.
        dm().zmysqlquery2.setSql("select ? as v");
        EXPECT_EQ(dm().zmysqlquery2.open({ "abc" }).rows.value(0).value(0).toString(), "abc");
    }

    TEST_F(QueriesTest, BoundSelectsReportTheServersRefusal)
    {
        try {
            dm().GetCDSData("select * from no_such_table where a = ?", { 1 });
            FAIL() << "no error";
        } catch (const DataError &error) {
            EXPECT_TRUE(error.message().contains("no_such_table")) << error.what();
        }
        // The error code of the server's refusal is kept and can be asked for after the throw.
        EXPECT_EQ(dm().lastServerErrorCode(), "1146");
        // One value for two placeholders is refused. The next line shows the same text running
        // once both values are given.
        EXPECT_THROW(dm().GetCDSData("select ? + ? as v", { 1 }), DataError);
        EXPECT_EQ(dm().GetSQLValue("select ? + ? as v", { 1, 2 }).toInt(), 3);
    }

    // The values travel with the statement's text: a count that differs from its placeholders
    // is refused before anything runs.
    TEST_F(QueriesTest, ValuesThatDoNotMatchThePlaceholdersAreRefusedAndRunNothing)
    {
        const struct {
            const char *sql;
            QVariantList values;
        } cases[] = {
            { "insert into sys_var (sys_name, sys_value) values (?, ?)", { "one" } },
            { "insert into sys_var (sys_name, sys_value) values (?, ?)", { "one", "two", "three" } },
            { "insert into sys_var (sys_name) values ('fixed')", { "one" } },
            { "select ? as v", { 1, 2 } },
            // The server reads this comment as code.
            { "insert into sys_var (sys_name, sys_value) values (? /*!, ? */)", { "one" } },
        };
        for (const auto &c : cases) {
            try {
                dm().GetCDSData(QString::fromLatin1(c.sql), c.values);
                // Reaching this line means the mismatch was not refused.
                ADD_FAILURE() << c.sql << " ran with " << c.values.size() << " values";
            } catch (const DataError &error) {
                EXPECT_TRUE(error.message().contains("placeholders")) << error.what();
            }
        }
        // None of the refused inserts stored anything.
        EXPECT_EQ(db().scalar("select count(*) from sys_var").toInt(), 0);

        // A question mark that is no placeholder takes no value.
        const struct {
            const char *sql;
            const char *value;
        } texts[] = {
            { "select concat('?', ?) as v", "?7" },
            { "select concat(\"it\\\"s ?\", ?) as v", "it\"s ?7" },
            { "select concat('it''s ?', ?) as `?`", "it's ?7" },
            { "select ? /* ? */ as v", "7" },
            { "select ? as v -- ?\n", "7" },
            { "select ? as v # ?\n", "7" },
        };
        for (const auto &t : texts) {
            const auto packet = requireRows(dm().GetCDSDataAsWritten(QString::fromLatin1(t.sql), { 7 }));
            ASSERT_EQ(packet.rows.size(), 1) << t.sql;
            EXPECT_EQ(packet.rows.first().first().toString(), QString::fromLatin1(t.value)) << t.sql;
        }
    }

    // Without values the rows are decoded from the client library's stored result, with values
    // through the prepared statement: both must give the same packet.
    TEST_F(QueriesTest, PacketsAreTheSameWithAndWithoutBoundValues)
    {
        // The row values probe the edges. -9007199254740993 is 2^53 + 1 negated, so a double would
        // lose it. 4294967295 is the largest 32-bit unsigned value. The rows also hold binary
        // bytes, dates with a zero month or day, 1899-12-30 and the epoch.
        db().runScript(
            "insert into test_kinds values "
            "(1, -128, -32768, -9007199254740993, 4294967295, 1.5, -2.25, 1234567890.12, 'ข้อความ', x'00ff10',"
            " '2024-02-29', '23:59:58', '2024-01-05 08:03:07', 'Y', 'ไทย'),"
            "(2, null, null, null, null, null, null, null, null, null, null, null, null, null, null),"
            "(3, 0, 0, 0, 0, 0, 0, 0, '', '', '1899-12-30', '00:00:00', '1970-01-01 00:00:00', '', ''),"
            "(4, 1, 1, 1, 1, 1, 1, 1, 'x', 'x', '2024-00-00', '12:00:00', '2024-05-00 10:00:00', 'N', 'x'),"
            // Values repeating down a column, and others of the same length or a prefix.
            "(5, 1, 1, 1, 1, 1, 1, 1, 'x', 'x', '2024-00-00', '12:00:00', '2024-05-00 10:00:00', 'N', 'x'),"
            "(6, 2, 1, 1, 1, 1, 1, 1, 'y', 'y', '2024-02-29', '12:00:01', '2024-05-01 10:00:00', 'Y', 'ไทย'),"
            "(7, 2, null, 1, 1, 1, 1, 1, null, 'y', '2024-02-29', null, null, 'Y', 'ไท'),"
            "(8, 2, 1, 1, 1, 1, 1, 1, 'y', 'y', '2024-02-29', '12:00:01', '2024-05-01 10:00:00', 'Y', "
            "'ไทยไ');");
        // Three computed columns are added: a cast zero date, a decimal fraction from id + 0.5,
        // and a time with two fractional digits.
        const QString columns = "*, cast('0000-00-00' as date) as zero_date, id + 0.5 as fraction, "
                                "cast('12:00:00.25' as time(2)) as fine_time";
        const auto plain = requireRows(dm().GetCDSData("select " + columns + " from test_kinds order by id"));
        // The bound form selects every row (id > 0), so the two packets must match row for row.
        const auto bound = requireRows(
            dm().GetCDSData("select " + columns + " from test_kinds where id > ? order by id", { 0 }));
        ASSERT_EQ(plain.fields.size(), bound.fields.size());
        for (int f = 0; f < plain.fields.size(); ++f)
            EXPECT_EQ(plain.fields[f].kind, bound.fields[f].kind) << plain.fields[f].name.toStdString();
        ASSERT_EQ(plain.rows.size(), 8);
        ASSERT_EQ(bound.rows.size(), 8);
        for (int r = 0; r < 8; ++r) {
            for (int f = 0; f < plain.fields.size(); ++f) {
                EXPECT_TRUE(platform::dataset::sameValue(plain.rows[r][f], bound.rows[r][f]))
                    << "row " << r << " " << plain.fields[f].name.toStdString() << ": "
                    << plain.rows[r][f].toString().toStdString() << " / "
                    << bound.rows[r][f].toString().toStdString();
            }
        }
        // A zero date reads as null.
        EXPECT_TRUE(plain.rows[0][plain.fieldIndex("zero_date")].isNull());
        // The big value is read exactly, with no rounding through a double.
        EXPECT_EQ(plain.rows[0][plain.fieldIndex("big_value")].toLongLong(), -9007199254740993LL);
        EXPECT_EQ(plain.rows[0][plain.fieldIndex("time_value")].toTime(), QTime(23, 59, 58));
        // Dates with a zero month or day are stored by a lenient server; they read as no date.
        EXPECT_TRUE(plain.rows[3][plain.fieldIndex("date_value")].isNull());
        EXPECT_TRUE(plain.rows[3][plain.fieldIndex("stamp_value")].isNull());
        // The .25 second fraction of fine_time becomes 250 milliseconds.
        EXPECT_EQ(plain.rows[3][plain.fieldIndex("fine_time")].toTime(), QTime(12, 0, 0, 250));

        db().runScript("create table flags (b bit(10)); insert into flags values (b'1000000101');");
        // b'1000000101' is 512 + 4 + 1 = 517, in both the plain and the bound read.
        EXPECT_EQ(dm().GetSQLValue("select b from flags").toULongLong(), 517u);
        EXPECT_EQ(dm().GetSQLValue("select b from flags where b > ?", { 0 }).toULongLong(), 517u);
    }

    TEST_F(QueriesTest, EmptyDeltaChangesNothing)
    {
        ClientDataset rows;
        rows.open(requireRows(dm().GetCDSData("select * from sys_var")));
        // A delta taken right after opening holds no change. It is ok and reports no failures.
        const auto result = dm().ApplyCDSDelta(rows.delta(), "select * from sys_var");
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(result.failedCount(), 0);
    }

    TEST_F(QueriesTest, RefusedChangesAreReportedAndTheOthersStored)
    {
        db().runScript("insert into sys_var values ('taken', 'old');");
        // The double-quoted "%" goes through the convention, so the select matches every row.
        const QString select = "select * from sys_var where sys_name like \"%\"";
        ClientDataset rows;
        rows.open(requireRows(dm().GetCDSData(select)));
        // Of the three rows appended, only 'taken' already exists. The server refuses that insert
        // and keeps its old value, while the other two are stored.
        for (const char *name : { "first", "taken", "third" }) {
            rows.append();
            rows.setValue("sys_name", name);
            rows.setValue("sys_value", "new");
            rows.post();
        }
        const auto result = dm().ApplyCDSDelta(rows.delta(), select);
        ASSERT_EQ(result.failedCount(), 1);
        EXPECT_EQ(result.failures[0].table, "sys_var");
        EXPECT_TRUE(result.failures[0].message.contains("taken")) << result.failures[0].message.toStdString();
        EXPECT_EQ(result.applied.size(), 2);
        EXPECT_EQ(db().scalar("select group_concat(sys_name, '=', sys_value order by sys_name) from sys_var")
                      .toString(),
            "first=new,taken=old,third=new");
        // The report begins by counting the failures per table.
        const QString report = failureReport(result);
        EXPECT_TRUE(report.startsWith("1 of the changes to sys_var could not be saved."))
            << report.toStdString();
    }

    TEST_F(QueriesTest, DeltaWithoutOriginsIsPlacedByItsSelect)
    {
        db().runScript("insert into sys_var values ('x', 'old');");
        ClientDataset rows;
        rows.open(requireRows(dm().GetCDSData("select * from sys_var")));
        platform::dataset::Delta delta = [&] {
            rows.edit();
            rows.setValue("sys_value", "new");
            rows.post();
            return rows.delta();
        }();
        // With origin tables, origin columns and key flags all cleared, the only way left to place
        // the change is the select text given with the delta.
        for (auto &field : delta.fields) {
            field.originTable.clear();
            field.originColumn.clear();
            field.key = false;
        }
        EXPECT_TRUE(dm().ApplyCDSDelta(delta, "select * from sys_var where sys_name = \"x\"").ok());
        EXPECT_EQ(db().scalar("select sys_value from sys_var").toString(), "new");
    }

    TEST_F(QueriesTest, ExecLinesRunAndOtherLinesStayOnTheProvider)
    {
        db().runScript("insert into sys_var values ('a', '0');");
        // ^^ ends as a single quote on an EXEC line.
        EXPECT_EQ(dm().ReportProviderDataRequest(R"(EXEC update sys_var set sys_value = ^^1^^;)"), "");
        EXPECT_EQ(db().scalar("select sys_value from sys_var").toString(), "1");
        EXPECT_EQ(dm().UniQuery2.sql(), " update sys_var set sys_value = '1';");

        for (const char *line :
            { R"(exec update sys_var set sys_value = "2")", R"( EXEC update sys_var set sys_value = "2")" }) {
            dm().ReportProviderDataRequest(QString(line));
            EXPECT_EQ(db().scalar("select sys_value from sys_var").toString(), "1") << line;
            EXPECT_EQ(dm().UniQuery2.sql(), PrepareSQL(line));
        }

        dm().ReportProviderDataRequest(R"(select sys_name from sys_var where sys_name = "a")");
        // A plain select is left on UniQuery2, to be opened later by whoever reads the provider.
        const auto packet = dm().UniQuery2.open();
        ASSERT_EQ(packet.rows.size(), 1);
        EXPECT_EQ(packet.rows[0][0].toString(), "a");

        // A null request leaves the previous text on UniQuery2.
        dm().ReportProviderDataRequest(QVariant());
        EXPECT_EQ(dm().UniQuery2.sql(), R"(select sys_name from sys_var where sys_name = 'a')");
        // log is the debug log. Requests that succeed write nothing to it.
        EXPECT_TRUE(log.lines.isEmpty());
    }

    TEST_F(QueriesTest, FailedExecLineGoesToTheDebugLogAndBackToTheRunner)
    {
        QString refusal;
        // A failed EXEC line does not throw. The server's refusal comes back as the return value.
        EXPECT_NO_THROW(refusal = dm().ReportProviderDataRequest("EXEC update no_such_table set a = 1"));
        EXPECT_TRUE(refusal.contains("no_such_table"));
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].contains("no_such_table"));
        // The failure goes to the debug log only: no message or error is shown.
        EXPECT_TRUE(messages.messages.isEmpty() && messages.errors.isEmpty());
    }

    TEST_F(QueriesTest, ScriptFormProviderIsBoundToTheScriptQuery)
    {
        QObject form;
        // The provider is owned by form through its QObject parent, and so is the unnamed one
        // below.
        auto *provider = new DataSetProvider(&form);
        provider->setObjectName("DATASETPROVIDER1");
        new DataSetProvider(&form); // unnamed: not the form's provider
        // BindScriptProvider looks among the form's children for the provider by object name.
        dm().BindScriptProvider(form);
        ASSERT_TRUE(std::holds_alternative<QueryObject *>(provider->dataset()));
        EXPECT_EQ(std::get<QueryObject *>(provider->dataset()), &dm().UniMySqlQuery1);
        // After binding, the provider resolves changes itself, not through its dataset, and
        // updates all fields.
        EXPECT_FALSE(provider->resolvesThroughDataset());
        EXPECT_EQ(provider->updateMode(), DataSetProvider::UpdateMode::AllFields);

        // Unlike ReportProviderDataRequest, a null request on the bound script provider throws.
        EXPECT_THROW(dm().ScriptProviderDataRequest(*provider, QVariant()), DataError);
        dm().ScriptProviderDataRequest(*provider, "EXEC insert into sys_var (sys_name) values (\"s\")");
        EXPECT_EQ(db().scalar("select count(*) from sys_var where sys_name = 's'").toInt(), 1);
        dm().ScriptProviderDataRequest(*provider, R"(select sys_name from sys_var where sys_name = "s")");
        // The select is stored on UniMySqlQuery1 with its double quotes rewritten, ready for the
        // provider to open.
        EXPECT_EQ(dm().UniMySqlQuery1.sql(), "select sys_name from sys_var where sys_name = 's'");
        EXPECT_EQ(dm().UniMySqlQuery1.open().rows.size(), 1);
        EXPECT_TRUE(messages.messages.isEmpty());

        // A component of that name that is no provider is left alone.
        QObject other;
        (new QObject(&other))->setObjectName("DataSetProvider1");
        // A plain QObject of that name under another parent is not treated as a provider, and
        // binding does not throw.
        EXPECT_NO_THROW(dm().BindScriptProvider(other));
    }

    TEST_F(QueriesTest, ProviderOverAnotherDatasetOnlySaysUnknownDataset)
    {
        db().runScript("insert into sys_var values ('keep', '1');");
        ClientDataset rows;
        DataSetProvider overRows;
        overRows.setDataset(&rows);
        DataSetProvider overNothing;
        // A provider over a ClientDataset and one over no dataset are each given an EXEC and a
        // null request. Each of the four calls shows "Unknown dataset" and runs nothing.
        for (DataSetProvider *provider : { &overRows, &overNothing }) {
            EXPECT_NO_THROW(dm().ScriptProviderDataRequest(*provider, "EXEC delete from sys_var"));
            EXPECT_NO_THROW(dm().ScriptProviderDataRequest(*provider, QVariant()));
        }
        EXPECT_EQ(messages.messages, QStringList(4, QStringLiteral("Unknown dataset")));
        // The EXEC delete never ran, so the keep row is still there.
        EXPECT_EQ(db().scalar("select count(*) from sys_var").toInt(), 1);
    }

    TEST_F(QueriesTest, FixedQueryObjectsUseTheMainConnection)
    {
        dm().zmysqlquery3.setSql("insert into sys_var (sys_name) values ('z')");
        // execSql runs the insert with no packet. The bound open below then finds the row on the
        // same connection.
        dm().zmysqlquery3.execSql();
        dm().zmysqlquery2.setSql("select sys_name from sys_var where sys_name = ?");
        const auto packet = dm().zmysqlquery2.open({ "z" });
        ASSERT_EQ(packet.rows.size(), 1);
        EXPECT_EQ(packet.rows[0][0].toString(), "z");
    }

    TEST_F(QueriesTest, ConnectionsCarryFourByteUtf8)
    {
        dm().setUpImageServer(connectionValues(db()));
        const QString text = QString::fromUtf8("ผู้ป่วย 😷");
        int n = 0;
        // Each connection must use utf8mb4 for both client and results, so the four-byte emoji
        // survives. The rows are stored under the names 1, 2 and 3.
        for (Connection c : { Connection::Main, Connection::Mirror, Connection::ImageServer }) {
            const QString name = QString::number(++n);
            QSqlQuery charsets = dm().execute(c, "select @@character_set_client, @@character_set_results");
            ASSERT_TRUE(charsets.next());
            EXPECT_EQ(charsets.value(0).toString(), "utf8mb4");
            EXPECT_EQ(charsets.value(1).toString(), "utf8mb4");
            dm().execute(c, "insert into sys_var values (?, ?)", { name, text });
            QSqlQuery back = dm().execute(c, "select sys_value from sys_var where sys_name = ?", { name });
            ASSERT_TRUE(back.next());
            EXPECT_EQ(back.value(0).toString(), text);
        }
        // A single distinct hex across the three rows shows that all of them were stored with the
        // same bytes.
        EXPECT_EQ(db().scalar("select count(distinct hex(sys_value)) from sys_var").toInt(), 1);
    }

    // A second statement after a semicolon is refused on each connection of the module,
    // also after a reconnect; the first does not run either.
    TEST_F(QueriesTest, StackedStatementsAreRefusedAndRunNothing)
    {
        db().runScript("insert into sys_var values ('keep', '1');");
        dm().setUpImageServer(connectionValues(db()));
        const std::function<void()> stacked[] = {
            [this] { dm().GetCDSData("select 1; delete from sys_var"); },
            [this] { dm().GetCDSData("delete from sys_var where sys_name = 'none'; delete from sys_var"); },
            [this] { dm().execute(Connection::Mirror, "select 1; delete from sys_var"); },
            [this] { dm().OpenImageServerData("select 1; delete from sys_var"); },
            [this] {
                // An interval of zero makes the idle check run on every call, so the killed
                // session is reopened first. The stacked text is then refused on the new session
                // too.
                dm().setIdleCheckInterval(std::chrono::milliseconds(0));
                killSession(dm().GetSQLValue("select connection_id()").toString());
                dm().GetCDSData("select 1; delete from sys_var");
            },
        };
        for (const auto &run : stacked) {
            EXPECT_THROW(run(), DataError);
            // After every attempt the keep row is the only one, so the first statement of each
            // stack did not run.
            EXPECT_EQ(db().scalar("select count(*) from sys_var").toInt(), 1);
        }
    }

    TEST_F(QueriesTest, ConnectionThatDiedWhileIdleIsReopened)
    {
        // With the interval at zero, the next call checks the idle connection and reopens it.
        dm().setIdleCheckInterval(std::chrono::milliseconds(0));
        const QString id = dm().GetSQLValue("select connection_id()").toString();
        killSession(id);
        EXPECT_EQ(dm().GetSQLValue("select 7").toInt(), 7);
        // A different connection id shows that the read ran on a new session.
        EXPECT_NE(dm().GetSQLValue("select connection_id()").toString(), id);
    }

    // A session the server ended while the connection still looked fresh (the idle check is ten
    // seconds off): the very next read works, on a new session.
    TEST_F(QueriesTest, AReadRightAfterTheSessionEndedRunsOnANewSession)
    {
        // The same recovery is checked for a plain value read, a bound read, and a parenthesised
        // select through GetCDSData.
        const std::function<QVariant()> reads[] = {
            [this] { return dm().GetSQLValue("select 7"); },
            [this] { return dm().GetSQLValue("select ? + 0", { 7 }); },
            [this] { return requireRows(dm().GetCDSData("(select 7)")).rows.first().first(); },
        };
        for (const auto &read : reads) {
            const QString id = dm().GetSQLValue("select connection_id()").toString();
            killSession(id);
            EXPECT_EQ(read().toInt(), 7);
            EXPECT_NE(dm().GetSQLValue("select connection_id()").toString(), id);
        }
    }

    // A write is not repeated, since the server may have run it before the session ended: its
    // failure is reported, nothing is stored, and the next try stores it once (the table has no
    // key that would refuse a second row).
    TEST_F(QueriesTest, AWriteRightAfterTheSessionEndedFailsAndTheNextTryStoresItOnce)
    {
        const QString rowsOfB = "select count(*) from test_no_key where code = 'B'";
        // The lambda ends the main session and waits until the server stops listing it.
        auto killMain = [this] { killSession(dm().GetSQLValue("select connection_id()").toString()); };

        killMain();
        const QString insert = "insert into test_no_key values (\"B\", \"statement\", 1)";
        try {
            dm().GetCDSData(insert);
            // Reaching this line means the write was not refused.
            ADD_FAILURE() << "the write ran on a session the server had ended";
        } catch (const DataError &error) {
            EXPECT_TRUE(error.message().contains("The connection to the database server was lost"))
                << error.message().toStdString();
        }
        // The failed write stored nothing.
        EXPECT_EQ(db().scalar(rowsOfB).toInt(), 0);
        // The retry runs on a new session and stores one row.
        dm().GetCDSData(insert);
        EXPECT_EQ(db().scalar(rowsOfB).toInt(), 1);

        const QString select = "select * from test_no_key where code = \"C\"";
        ClientDataset rows;
        rows.open(requireRows(dm().GetCDSData(select)));
        rows.append();
        rows.setValue("code", "C");
        rows.setValue("name", "delta");
        rows.post();
        killMain();
        // The delta hits the ended session. Its one change is reported as lost and nothing is
        // stored.
        const auto failed = dm().ApplyCDSDelta(rows.delta(), select);
        ASSERT_EQ(failed.failedCount(), 1);
        EXPECT_TRUE(failed.failures[0].message.contains("The connection to the database server was lost"))
            << failed.failures[0].message.toStdString();
        EXPECT_EQ(db().scalar("select count(*) from test_no_key where code = 'C'").toInt(), 0);
        // Applying the same delta again stores the row exactly once.
        EXPECT_TRUE(dm().ApplyCDSDelta(rows.delta(), select).ok());
        EXPECT_EQ(db().scalar("select count(*) from test_no_key where code = 'C'").toInt(), 1);
    }

    // A header stored before the session ended inside a save's transaction goes with it; the
    // transaction is not carried on in a new session.
    TEST_F(QueriesTest, TheSessionEndingInsideATransactionStoresNothingOfIt)
    {
        {
            // The transaction covers this block and ends when the object leaves scope.
            TYarvDM::Transaction transaction(dm());
            dm().execute(Connection::Main, "insert into test_no_key values ('H', 'header', 1)");
            killSession(dm().GetSQLValue("select connection_id()").toString());
            EXPECT_THROW(dm().execute(Connection::Main, "insert into test_no_key values ('H', 'detail', 2)"),
                DataError);
            // While the transaction is still open, even a plain read throws instead of moving to a
            // new session.
            EXPECT_THROW(dm().GetSQLValue("select 1"), DataError);
        }
        // The header row went with the ended session. After the scope closes, reads work again on
        // a new session.
        EXPECT_EQ(db().scalar("select count(*) from test_no_key").toInt(), 0);
        EXPECT_EQ(dm().GetSQLValue("select 1").toInt(), 1);
    }

    TEST_F(QueriesTest, CheckConnectionRefusesAPortThatIsNoNumber)
    {
        SessionState otherSession;
        // The second module has its own session state but shares the fixture's pump, messages, log
        // and clock.
        TYarvDM other(otherSession, pump, messages, log, clock);
        ConnectionValues values = connectionValues(db());
        // The port holds the letter o in place of a digit.
        values.port = "33o6";
        EXPECT_THROW(other.CheckConnection(values), DataError);
        // The replication flag of the session state is set even though CheckConnection threw.
        EXPECT_TRUE(otherSession.replication);
    }

    TEST_F(QueriesTest, FailedConnectionIsLeftClosedWithItsReasonAndNoPassword)
    {
        SessionState otherSession;
        TYarvDM other(otherSession, pump, messages, log, clock);
        ConnectionValues values = connectionValues(db());
        values.password = "wrong-secret-password";
        // A wrong password does not throw. Both connections are left closed and the reason is
        // kept.
        other.CheckConnection(values);
        EXPECT_FALSE(other.isOpen(Connection::Main));
        EXPECT_FALSE(other.isOpen(Connection::Mirror));
        EXPECT_TRUE(other.lastConnectionError().contains("Access denied"))
            << other.lastConnectionError().toStdString();
        // The kept reason must not contain the password.
        EXPECT_FALSE(other.lastConnectionError().contains(values.password));
        EXPECT_TRUE(messages.messages.isEmpty() && messages.errors.isEmpty());
        // Queries on the closed module throw.
        EXPECT_THROW(other.GetSQLValue("select 1"), DataError);
    }

    // A timer that fires while a routine pumps events may run another routine inside it.
    TEST_F(QueriesTest, PumpedEventsMayRunNestedRoutines)
    {
        struct NestingPump : platform::os::EventPump {
            std::function<void()> nested;
            void pump() override
            {
                // std::exchange clears nested before it runs, so the nested routine's own pumping
                // finds nothing and the nesting goes only one level deep.
                if (auto run = std::exchange(nested, nullptr))
                    run();
            }
        } nestingPump;
        SessionState otherSession;
        TYarvDM other(otherSession, nestingPump, messages, log, clock);
        other.CheckConnection(connectionValues(db()));
        QVariant inner;
        nestingPump.nested = [&] { inner = other.GetSQLValue("select 2"); };
        // The outer read pumps events, which runs the inner read inside it. Both must get their
        // own results.
        EXPECT_EQ(other.GetSQLValue("select 1").toInt(), 1);
        EXPECT_EQ(inner.toInt(), 2);
    }

    TEST_F(QueriesTest, ScriptDatasetForgetsIndexAndFilterWhenClosed)
    {
        db().runScript("insert into sys_var values ('b', '1'), ('a', '2');");
        dm().BCDS1.open(requireRows(dm().GetCDSData("select * from sys_var")));
        dm().BCDS1.setIndexFieldNames("sys_name");
        dm().BCDS1.setFilter(
            [](const platform::dataset::RecordRef &r) { return r.value("sys_name") == "a"; });
        dm().BCDS1.setFiltered(true);
        // Closing BCDS1 clears both the index field names and the filtered flag.
        dm().BCDS1.close();
        EXPECT_EQ(dm().BCDS1.indexFieldNames(), "");
        EXPECT_FALSE(dm().BCDS1.isFiltered());
    }

} // namespace
} // namespace vintrak::test
