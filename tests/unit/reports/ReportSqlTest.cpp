// Splicing a template's SQL text: the exact texts, and what decides its statement lines.
#include "reports/ReportSql.h"

#include "platform/format/ConvertError.h"
#include "vintrak_test/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vintrak;

namespace {

TEST(ReportSqlTest, ExamplesOfTheSplice)
{
    const QString text = QStringLiteral("select a from t where x=111 and y=22");
    struct Case {
        const char *sqlparam;
        QStringList values;
        QString query;
    };
    const Case cases[] = {
        { "first^24-3^1:second^34-2^2", { "7", "88" }, "select a from t where x=7 and y=88" },
        { "second^34-2^2:first^24-3^1", { "88", "7" }, "select a from t where x=7 and y=2288" },
        { "a^0-6^x::b^35-1^y", { "SELECT", "unused", "3" }, "SELECT a from t where x=111 and y=23" },
        { "", { "7" }, text },
        { "far^90-5^", { "9" }, text + "9" },
    };
    for (const Case &c : cases) {
        const ReportSql sql = spliceReportSql(text, parameterDefinitions(c.sqlparam), c.values);
        EXPECT_EQ(sql.query, c.query) << c.sqlparam;
        EXPECT_TRUE(sql.statements.isEmpty());
    }
    EXPECT_EQ(parameterDefinitions("a^1-2^x::b^5-1^y"), (QStringList { "a:1-2:x", "", "b:5-1:y" }));
    EXPECT_THROW(spliceReportSql(text, { "d:x-1:" }, { "1" }), platform::format::ConvertError);
}

TEST(ReportSqlTest, StatementLinesAreDecidedByTheTextNotByTheValues)
{
    // Line breaks of any kind count as CR LF; a value never turns a line into a statement.
    const QString text = QStringLiteral("select a\nfrom t where b = \"#\"\r  delete from t;  \r\nand c = 1");
    const int at = int(withCrLf(text).indexOf('#'));
    const ReportSql sql
        = spliceReportSql(text, { QStringLiteral("v:%1-1:").arg(at) }, { "x\";\r\ndrop table t;" });
    EXPECT_EQ(sql.statements, QStringList { "delete from t;" });
    // The query as the server receives it: the template's quotes converted, the value as typed.
    EXPECT_EQ(sql.query, "select a\r\nfrom t where b = 'x\";\r\ndrop table t;'\r\n   \r\nand c = 1");
    EXPECT_EQ(sql.text.count("\r\n"), 4); // the value's own line break included
}

TEST(ReportSqlTest, AValueIsEscapedForItsLiteralAndNeverJoinsTheTemplate)
{
    struct Case {
        const char *sql; // the value goes over the '#'
        const char *value;
        const char *query; // null: refused
    };
    const Case cases[] = {
        { "select '#'", "it's \\ ok", "select 'it''s \\\\ ok'" },
        { "select \"#\"", "it's \"ok\"", "select 'it''s \"ok\"'" },
        { "select ^^#^^", "say \"hi\" ^^", "select \"say \"\"hi\"\" ^^\"" },
        { "select `#`", "a", "select `a`" },
        { "select `#`", "a` from t", nullptr }, // an identifier holds no value's quote
        { "select 1 -- #", "x", "select 1 -- x" },
        { "select 1 -- #\r\n, 2", "x\r\ny", nullptr }, // would end the comment
        { "select 1 /* # */", "*/ 2", nullptr },
        { "select 1#- 1", "-", nullptr }, // would make a comment of the template's -
        { "select 'C:\\#'", "'", nullptr }, // the template's backslash would escape the value
        { "select 'a'#", "'b", nullptr }, // the value's quote would pair with the template's
        { "select 1 + #", "2 * 3", "select 1 + 2 * 3" },
        { "select 1 + #", "2; drop table t", nullptr },
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QStringList definitions { QStringLiteral("v:%1-1:").arg(sql.indexOf('#')) };
        const QStringList values { QString::fromUtf8(c.value) };
        if (!c.query) {
            EXPECT_THROW(spliceReportSql(sql, definitions, values), RefusedReportValue) << c.sql << c.value;
            continue;
        }
        EXPECT_EQ(spliceReportSql(sql, definitions, values).query, QString::fromUtf8(c.query)) << c.sql;
    }
    // A statement line converts the template's double quotes once more, never the value's.
    const QString line = QStringLiteral("insert into t values (\"#\", ^^x^^);");
    const ReportSql sql
        = spliceReportSql(line, { QStringLiteral("v:%1-1:").arg(line.indexOf('#')) }, { "\"ต้น\"" });
    EXPECT_EQ(sql.statements, QStringList { "insert into t values ('\"ต้น\"', 'x');" });
}

} // namespace
