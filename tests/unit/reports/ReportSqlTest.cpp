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
    EXPECT_EQ(sql.query, "select a\r\nfrom t where b = \"x\\^^;\\r\\ndrop table t;\"\r\n   \r\nand c = 1");
    EXPECT_EQ(sql.text.count("\r\n"), 3);
}

} // namespace
