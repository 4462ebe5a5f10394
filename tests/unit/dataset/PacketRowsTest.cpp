// Rows held column by column: every value reads back as it went in (type and null-ness
// included), also when its row is copied into other rows; copies stay apart, and texts outgrow their buffer's
// blocks intact.
#include "platform/dataset/PacketRows.h"

#include "platform/dataset/Errors.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace vintrak::platform::dataset;

namespace {

// Same type, same null-ness, same value: QVariant's == alone takes 1 for 1.0 and "" for null.
void expectSame(const QVariant &actual, const QVariant &expected, const char *what)
{
    // One check alone can pass on a different value. The QString and QByteArray checks catch a
    // null text or byte array compared with an empty one inside otherwise equal variants.
    EXPECT_EQ(actual.metaType(), expected.metaType()) << what;
    EXPECT_EQ(actual.isNull(), expected.isNull()) << what;
    EXPECT_EQ(actual, expected) << what;
    if (expected.metaType().id() == QMetaType::QString)
        EXPECT_EQ(actual.toString().isNull(), expected.toString().isNull()) << what;
    if (expected.metaType().id() == QMetaType::QByteArray)
        EXPECT_EQ(actual.toByteArray().isNull(), expected.toByteArray().isNull()) << what;
}

} // namespace

TEST(PacketRows, EveryValueReadsBackAsItWentIn)
{
    const struct {
        const char *what;
        QVariant first;
        QVariant second; // the same column's next value
    } cases[] = {
        { "ints", 7, -2147483647 - 1 },
        { "long longs", qlonglong(1) << 40, qlonglong(-5) },
        { "unsigned", qulonglong(18446744073709551615ULL), qulonglong(0) },
        { "doubles", 12.5, -0.0 },
        { "booleans", true, false },
        { "dates", QDate(2024, 2, 29), QDate(1, 1, 1) },
        { "times", QTime(23, 59, 59, 999), QTime(0, 0) },
        { "local date-times", QDateTime(QDate(2024, 3, 1), QTime(9, 30, 15, 250)),
            QDateTime(QDate(1900, 1, 1), QTime(0, 0)) },
        { "texts", QString::fromUtf8("นางสาว ทดสอบ"), QString("") },
        { "bytes", QByteArray("\x89PNG\r\n\0x", 8), QByteArray("") },
        { "a null text after a text", QString("a"), QString() },
        { "a null byte array", QByteArray("a"), QByteArray() },
        { "an int, then a text", 1, QString("1") },
        { "an int, then a double", 1, 1.0 },
        { "a date-time in UTC", QDateTime(QDate(2024, 1, 1), QTime(1, 2), Qt::UTC), QDateTime() },
        { "a date, then no date", QDate(2024, 1, 1), QDate() },
        { "a typed null", 5, QVariant(QMetaType::fromType<int>()) },
        { "a float", 1.5f, 2.5f },
        { "a list", QVariantList { 1, "a" }, QVariant() },
    };
    for (const auto &c : cases) {
        // Row 0 holds NULL then first, row 1 holds second in both columns, and row 2 is all NULL.
        // Column 0 therefore starts with NULL, and column 1 switches from first to second, which
        // in some cases is a different type.
        PacketRows rows { { QVariant(), c.first }, { c.second, c.second }, { QVariant(), QVariant() } };
        expectSame(rows.value(0, 0), QVariant(), c.what);
        expectSame(rows.value(0, 1), c.first, c.what);
        expectSame(rows.value(1, 0), c.second, c.what);
        expectSame(rows.value(1, 1), c.second, c.what);
        EXPECT_TRUE(rows.isNull(2, 1)) << c.what;
        // isNull must agree with the stored value's null-ness, including the typed int null.
        EXPECT_EQ(rows.isNull(1, 1), c.second.isNull()) << c.what;
        EXPECT_EQ(rows.at(1), (Row { c.second, c.second })) << c.what;

        // Row by row into rows whose columns began with the other value, as a dataset
        // copies its loaded rows into a packet.
        PacketRows copied { { c.first, c.second } };
        // append(rows, r) copies row r of another PacketRows after copied's own row 0, hence the r
        // + 1 in the checks below.
        for (qsizetype r = 0; r < rows.size(); ++r)
            copied.append(rows, r);
        expectSame(copied.value(0, 0), c.first, c.what);
        expectSame(copied.value(0, 1), c.second, c.what);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype column = 0; column < 2; ++column)
                expectSame(copied.value(r + 1, column), rows.value(r, column), c.what);
        }
    }
}

TEST(PacketRows, TextsFromTheServerAndFromQStringsMeetInOneColumn)
{
    const QString thai = QString::fromUtf8("ผู้ป่วย");
    const QByteArray utf8 = thai.toUtf8();
    PacketRows rows;
    // Four rows of two columns, all null, as the indexes below need.
    rows.appendNullRows(4, 2);
    // setUtf8Text takes a pointer and a byte length, while setText takes a QString. The two
    // columns use them in opposite order, so each source is written both before and after the
    // other.
    rows.setUtf8Text(0, 0, utf8.constData(), utf8.size());
    rows.setText(1, 0, thai);
    rows.setUtf8Text(2, 0, "", 0);
    rows.setText(0, 1, thai);
    rows.setUtf8Text(1, 1, utf8.constData(), utf8.size());
    rows.setUtf8Text(2, 1, "\xEF\xBB\xBFx\xFF", 5); // as QString::fromUtf8: no mark, one replacement
    for (int column = 0; column < 2; ++column) {
        EXPECT_EQ(rows.value(0, column), thai);
        EXPECT_EQ(rows.value(1, column), thai);
        // Whichever call wrote them, the column holds only QString values.
        EXPECT_TRUE(rows.columnHoldsOnly(column, QMetaType::QString));
        EXPECT_TRUE(rows.isNull(3, column));
    }
    // A zero-length UTF-8 text reads back as an empty QString, not a null one.
    expectSame(rows.value(2, 0), QString(""), "an empty text");
    EXPECT_EQ(rows.value(2, 1), QString::fromUtf8("\xEF\xBB\xBFx\xFF", 5));
}

TEST(PacketRows, ACopyKeepsItsValuesWhileTheOtherChanges)
{
    PacketRows original { { 1, QString("first") } };
    PacketRows copy = original;
    copy.setValue(0, 0, 2);
    copy.setValue(0, 1, QString("changed"));
    copy.append({ 3, QString("added") });
    original.append({ 4, QString("other") });
    // Each side sees only its own writes and appends after the copy.
    EXPECT_EQ(original, (PacketRows { { 1, "first" }, { 4, "other" } }));
    EXPECT_EQ(copy, (PacketRows { { 2, "changed" }, { 3, "added" } }));
}

TEST(PacketRows, TextsBeyondOneBlockAndLongerThanABlockStayIntact)
{
    const QString longText = QString::fromUtf8("ไข้สูง ").repeated(40000); // 280,000 characters
    PacketRows rows;
    // 30,000 short texts fill column 0, so the text storage spans many blocks. Column 1 is null
    // except at row 15000, whose text alone is longer than a block.
    for (int i = 0; i < 30000; ++i)
        rows.append({ QString("row %1 of the packet").arg(i), i == 15000 ? QVariant(longText) : QVariant() });
    PacketRows copy = rows;
    // Writing the copy's last row must leave the original's row unchanged.
    copy.setValue(29999, 0, QString("copy's own"));
    // Every 997th row is sampled, so the checks land across the whole range.
    for (int i = 0; i < 30000; i += 997)
        EXPECT_EQ(rows.value(i, 0).toString(), QString("row %1 of the packet").arg(i));
    EXPECT_EQ(rows.value(29999, 0).toString(), "row 29999 of the packet");
    EXPECT_EQ(copy.value(29999, 0).toString(), "copy's own");
    EXPECT_EQ(rows.value(15000, 1).toString(), longText);
}

TEST(PacketRows, ARowOfAnotherSizeIsRefused)
{
    PacketRows rows { { 1, 2 } };
    // The three-value row is refused with a DataError and nothing is appended, so the size and
    // column count stay as before.
    EXPECT_THROW(rows.append({ 1, 2, 3 }), DataError);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.columnCount(), 2);
}
