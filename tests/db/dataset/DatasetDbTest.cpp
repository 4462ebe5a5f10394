// Packets from the server's result metadata, and the resolver writing deltas
// back: key pass, all-field pass, failures, NULLs, tables without a key.
#include "PacketDump.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Errors.h"
#include "platform/dataset/PacketXml.h"
#include "platform/dataset/Resolver.h"
#include "platform/dataset/SqlPacket.h"
#include "vintrak_test/RivalTransaction.h"
#include "vintrak_test/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

using namespace vintrak::platform::dataset;
using vintrak::test::DbTest;
using vintrak::test::dumpValue;

// Tests the dataset layer against a live MySQL connection. `packetFromQuery` builds a `DataPacket`
// whose fields carry kind, size, decimals, origin table and column, and the key and required
// flags, and whose rows hold typed values. A `ClientDataset` opened on a packet records
// `append`/`edit`/`deleteRecord` + `post` as a delta. `Resolver` writes that delta, reporting each
// refused change in `failures`, the stored changes in `applied`, and whether the server ended the
// transaction. `mergeChangeLog`, given `applied`, drops only the stored changes. The helpers run
// plain statements, send the current delta, and turn rows into typed text for comparison.
class DatasetDbTest : public DbTest {
protected:
    // A forward-only query is enough, since the packet is read in one pass. An `exec` failure
    // becomes `std::runtime_error`. A `DataError` raised while building the packet, as in
    // `ATimeBeyondADayIsRefusedByName`, passes through unchanged.
    DataPacket select(const QString &sql)
    {
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
        return packetFromQuery(query);
    }

    // `ASSERT_TRUE` inside a void helper returns only from this helper, so a failing statement is
    // reported but the calling test keeps running.
    void exec(const QString &sql)
    {
        QSqlQuery query(connection());
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    // The argument is pasted after "from", so it is a table name with an optional `where` clause.
    // For example, "pp_special where vn = 'v1'".
    int count(const QString &where) { return db().scalar("select count(*) from " + where).toInt(); }

    // A new `Resolver` is made for each call and the dataset's change log is not merged. So
    // calling this twice resends the same delta, which `ResendingAnAppliedDeltaDuplicatesNothing`
    // relies on.
    ResolveResult apply(const ClientDataset &dataset, const ResolveTarget &target = {})
    {
        return Resolver(connectionName()).apply(dataset.delta(), target);
    }

    // Each row becomes its `dumpValue` texts joined by " | ", for example "int:1 |
    // QString:\"left\"". A comparison therefore checks the value types as well as the values.
    QStringList dumpRows(const DataPacket &packet)
    {
        QStringList rows;
        for (const Row &row : packet.rows) {
            QStringList values;
            for (const QVariant &v : row)
                values << dumpValue(v);
            rows << values.join(" | ");
        }
        return rows;
    }

    // Produces one line per failure, "table change N: message", to be attached to failed
    // assertions.
    static QString messages(const ResolveResult &result)
    {
        QStringList lines;
        for (const ChangeError &e : result.failures)
            lines << QString("%1 change %2: %3").arg(e.table).arg(e.change).arg(e.message);
        return lines.join('\n');
    }
};

TEST_F(DatasetDbTest, FieldDefinitionsComeFromTheServer)
{
    const DataPacket packet = select("select * from test_kinds");
    struct Expected {
        const char *name;
        FieldKind kind;
        int size;
        int decimals;
    } expected[] = {
        { "id", FieldKind::Int32, 0, 0 },
        { "tiny_value", FieldKind::Int8, 0, 0 },
        { "small_value", FieldKind::Int16, 0, 0 },
        { "big_value", FieldKind::Int64, 0, 0 },
        { "unsigned_value", FieldKind::UInt32, 0, 0 },
        { "float_value", FieldKind::Float32, 0, 0 },
        { "double_value", FieldKind::Float64, 0, 0 },
        { "money_value", FieldKind::Fixed, 12, 2 },
        { "text_value", FieldKind::WideMemo, 0, 0 },
        { "blob_value", FieldKind::Blob, 0, 0 },
        { "date_value", FieldKind::Date, 0, 0 },
        { "time_value", FieldKind::Time, 0, 0 },
        { "stamp_value", FieldKind::DateTime, 0, 0 },
        { "flag", FieldKind::WideString, 1, 0 },
        { "thai_name", FieldKind::WideString, 100, 0 },
    };
    // The sizes are asserted first, so `expected[i]` in the loop stays in range.
    ASSERT_EQ(packet.fields.size(), std::size(expected));
    for (int i = 0; i < packet.fields.size(); ++i) {
        const FieldDef &f = packet.fields[i];
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_EQ(f.name, expected[i].name);
        EXPECT_EQ(f.kind, expected[i].kind);
        EXPECT_EQ(f.size, expected[i].size);
        EXPECT_EQ(f.decimals, expected[i].decimals);
        EXPECT_EQ(f.originTable, "test_kinds");
        EXPECT_EQ(f.originColumn, expected[i].name);
        // Only `id`, the primary key and first column, is expected to be key and required. Every
        // other column is nullable.
        EXPECT_EQ(f.key, i == 0);
        EXPECT_EQ(f.required, i == 0);
    }
}

TEST_F(DatasetDbTest, JoinedColumnsOfOneNameStayApartWithTheirOrigins)
{
    exec("create table dup_a (id int primary key, name varchar(20))");
    exec("create table dup_b (id int primary key, name varchar(30))");
    exec("insert into dup_a values (1, 'left')");
    exec("insert into dup_b values (1, 'right')");
    const DataPacket packet = select("select a.id, a.name, b.name, b.id as b_id, a.id + 1 as next_id from "
                                     "dup_a a join dup_b b on a.id = b.id");
    QStringList names, origins;
    for (const FieldDef &f : packet.fields) {
        names << f.name;
        origins << f.originTable + '.' + f.originColumn + (f.key ? " key" : "");
    }
    // A repeated name gets a "_1" suffix. An alias such as `b_id` keeps its origin `dup_b.id` and
    // key flag. A computed column such as `next_id` has neither origin table nor column, which
    // dumps as ".".
    EXPECT_EQ(names, QStringList({ "id", "name", "name_1", "b_id", "next_id" }));
    EXPECT_EQ(origins, QStringList({ "dup_a.id key", "dup_a.name", "dup_b.name", "dup_b.id key", "." }));
    EXPECT_EQ(dumpRows(packet),
        QStringList({ "int:1 | QString:\"left\" | QString:\"right\" | int:1 | qlonglong:2" }));

    // Names that differ in case only are one name.
    names.clear();
    for (const FieldDef &f :
        select("select a.name, b.name as NAME from dup_a a join dup_b b on a.id = b.id").fields)
        names << f.name;
    // The clash check ignores case, while the suffixed name keeps the spelling of its own column:
    // "NAME" becomes "NAME_1".
    EXPECT_EQ(names, QStringList({ "name", "NAME_1" }));
}

TEST_F(DatasetDbTest, EveryKindRoundTripsThroughTheTable)
{
    ClientDataset ds;
    ds.open(select("select * from test_kinds"));
    const QString thai = QString::fromUtf8("นางสาว ทดสอบ ระบบ");
    // The values follow the column order of `test_kinds` and sit at the edges of their kinds. -128
    // and -32768 are the Int8 and Int16 minimums, and 4294967295 is the UInt32 maximum.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so it must travel as an
    // integer.
    const QVariantList values { 1, -128, -32768, QVariant(qlonglong(9007199254740993)),
        QVariant(qlonglong(4294967295)), 1.5, 2.25, 12345.67, QString::fromUtf8("ข้อความ\nยาว"),
        QByteArray("\x00\x01\xff", 3), QDate(2024, 1, 31), QTime(23, 59, 59),
        QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9)), "Y", thai };
    ds.append();
    for (int f = 0; f < values.size(); ++f)
        ds.setValue(f, values[f]);
    ds.post();
    ds.append();
    ds.setValue("id", 2);
    ds.setValue("text_value", QString("")); // empty, not NULL
    ds.post();
    ResolveResult result = apply(ds);
    ASSERT_TRUE(result.ok()) << messages(result).toStdString();
    // Merging after a successful apply makes the stored values the new originals, so the later
    // edit is located by them.
    ds.mergeChangeLog();

    const QStringList stored = dumpRows(select("select * from test_kinds order by id"));
    ASSERT_EQ(stored.size(), 2);
    QStringList typed;
    for (int f = 0; f < ds.fieldCount(); ++f)
        typed << dumpValue(ds.valueAt(0, f));
    // The stored row must dump exactly as the dataset's own values do, so the round trip keeps
    // each type as well as each value.
    EXPECT_EQ(stored[0], typed.join(" | "));
    // Fields never set on the second row are stored as NULL, while the explicitly empty
    // `text_value` is stored as an empty string.
    EXPECT_TRUE(stored[1].startsWith("int:2 | NULL | NULL")) << stored[1].toStdString();
    EXPECT_TRUE(stored[1].contains("QString:\"\"")) << stored[1].toStdString();
    EXPECT_EQ(db().scalar("select length(thai_name) from test_kinds where id = 1").toInt(), thai.size());

    // Every field changed (and back to NULL) finds its row and is stored.
    ds.first();
    ds.edit();
    // The loop starts at 1 and keeps `id`, so the key still locates the row while every other
    // field is changed to NULL.
    for (int f = 1; f < ds.fieldCount(); ++f)
        ds.setValue(f, QVariant());
    ds.post();
    result = apply(ds);
    ASSERT_TRUE(result.ok()) << messages(result).toStdString();
    // `coalesce` of all the columns is NULL only when every one of them is NULL, so a count of 1
    // proves the whole row was cleared.
    EXPECT_EQ(
        count("test_kinds where id = 1 and coalesce(tiny_value, small_value, big_value, unsigned_value, "
              "float_value, double_value, money_value, text_value, blob_value, date_value, time_value, "
              "stamp_value, flag, thai_name) is null"),
        1);
}

// The rows of one shape share a statement and the buffers of its texts: each row is stored with
// its own text, whatever the texts before it were.
TEST_F(DatasetDbTest, RowsOfOneStatementKeepTheirOwnTexts)
{
    const char16_t loneSurrogate[] = { u'a', 0xD800, u'b', 0 };
    const struct {
        QString text;
        QString stored;
    } cases[] = {
        { QString::fromUtf8("นางสาว ทดสอบ ระบบ ข้อความยาวกว่าแถวอื่น"),
            QString::fromUtf8("นางสาว ทดสอบ ระบบ ข้อความยาวกว่าแถวอื่น") },
        { "ab", "ab" },
        { "", "" },
        { QString::fromUtf16(loneSurrogate), "a?b" }, // as QString::toUtf8 writes it
        { QString::fromUtf8("ก"), QString::fromUtf8("ก") },
    };
    // The longest text comes first. A shorter text written into a reused buffer would show the
    // tail of an earlier row unless its own length is used.
    ClientDataset ds;
    ds.open(select("select id, text_value from test_kinds"));
    int id = 0;
    for (const auto &c : cases) {
        ds.append();
        ds.setValue("id", ++id);
        ds.setValue("text_value", c.text);
        ds.post();
    }
    const ResolveResult result = apply(ds);
    ASSERT_TRUE(result.ok()) << messages(result).toStdString();
    const DataPacket stored = select("select text_value from test_kinds order by id");
    ASSERT_EQ(stored.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(stored.rows[qsizetype(i)][0].toString(), cases[i].stored) << "row " << i + 1;
}

TEST_F(DatasetDbTest, OneRefusedChangeLeavesTheOthersStored)
{
    exec("insert into pp_special (pp_special_id, vn, doctor) values (1, 'v1', 'a'), (2, 'v1', 'b')");
    ClientDataset ds;
    ds.open(select("select * from pp_special where vn = 'v1'"));
    // Right after `open`, the dataset is on its first row, `pp_special_id` 1, which is the row the
    // later count expects changed.
    ds.edit();
    ds.setValue("doctor", "changed");
    ds.post();
    ds.append();
    ds.setValue("pp_special_id", 3);
    ds.setValue("vn", "v1");
    ds.post();
    ds.append();
    ds.setValue("pp_special_id", 2); // the key exists
    ds.setValue("vn", "v1");
    ds.post();
    const ResolveResult result = apply(ds);
    ASSERT_EQ(result.failedCount(), 1) << messages(result).toStdString();
    EXPECT_EQ(result.failures[0].table, "pp_special");
    // The changes are numbered in order: 0 is the update, 1 the insert of 3, and 2 the insert of
    // the existing key 2, refused with MySQL error 1062.
    EXPECT_EQ(result.failures[0].change, 2);
    EXPECT_EQ(result.failures[0].kind, ChangeKind::Insert);
    EXPECT_TRUE(result.failures[0].message.contains("Duplicate")) << result.failures[0].message.toStdString();
    EXPECT_EQ(result.failures[0].errorNumber, "1062");
    EXPECT_EQ(result.applied.size(), 2);
    // The count of 3 is the two seeded rows plus the inserted row 3. The duplicate was not added.
    EXPECT_EQ(count("pp_special"), 3);
    EXPECT_EQ(count("pp_special where pp_special_id = 1 and doctor = 'changed'"), 1);

    // What was stored is merged; the refused insert stays pending.
    ds.mergeChangeLog(result.applied);
    ASSERT_EQ(ds.changeCount(), 1);
    // The only change left is the refused insert, whose first new value is its key, 2.
    EXPECT_EQ(ds.delta().changes[0].newValues[0].toInt(), 2);
}

// Inserts of one shape may go in one statement: where one of them is refused, each still has
// its own outcome and every other row is stored once, on an engine that takes a refused
// statement back and on one that keeps what it wrote before the refusal.
TEST_F(DatasetDbTest, ARefusedInsertAmongOthersOfItsShapeIsNamedAndTheOthersStoredOnce)
{
    // InnoDB undoes a refused multi-row statement, while MyISAM keeps the rows written before the
    // error. The resolver must give the same outcome on both.
    for (const char *engine : { "InnoDB", "MyISAM" }) {
        SCOPED_TRACE(engine);
        exec("drop table if exists run_rows");
        exec(QStringLiteral("create table run_rows (id int not null primary key, note varchar(20)) engine=%1")
                 .arg(QLatin1String(engine)));
        // The pre-existing row 3 makes the third appended row, change 2, the refused one.
        exec("insert into run_rows values (3, 'stored before')");
        ClientDataset ds;
        // "id < 0" matches nothing, so the dataset opens empty with the table's fields.
        ds.open(select("select * from run_rows where id < 0"));
        for (int id = 1; id <= 5; ++id) {
            ds.append();
            ds.setValue("id", id);
            ds.setValue("note", QStringLiteral("new %1").arg(id));
            ds.post();
        }
        const ResolveResult result = apply(ds);
        ASSERT_EQ(result.failedCount(), 1) << messages(result).toStdString();
        EXPECT_EQ(result.failures[0].change, 2);
        EXPECT_EQ(result.failures[0].errorNumber, "1062");
        EXPECT_EQ(result.applied.size(), 4);
        // Row 3 keeps its old note, and every other id appears once, so no row was written twice
        // when the statement was retried.
        EXPECT_EQ(
            db().scalar("select group_concat(concat(id, ':', note) order by id) from run_rows").toString(),
            "1:new 1,2:new 2,3:stored before,4:new 4,5:new 5");
    }
}

TEST_F(DatasetDbTest, ResendingAnAppliedDeltaDuplicatesNothing)
{
    exec("insert into pp_special (pp_special_id, vn, doctor) values (1, 'v1', 'a'), (2, 'v1', 'b')");
    ClientDataset ds;
    ds.open(select("select * from pp_special where vn = 'v1'"));
    ds.edit();
    ds.setValue("doctor", "x");
    ds.post();
    // `next` moves to the second seeded row, so the delete removes `pp_special_id` 2.
    ds.next();
    ds.deleteRecord();
    ds.append();
    ds.setValue("pp_special_id", 3);
    ds.setValue("vn", "v1");
    ds.post();
    ASSERT_TRUE(apply(ds).ok());
    const QStringList afterFirst = dumpRows(select("select * from pp_special order by pp_special_id"));

    const ResolveResult again = apply(ds); // a save that did not merge
    EXPECT_EQ(dumpRows(select("select * from pp_special order by pp_special_id")), afterFirst);
    // The update writes equal values (found, not failed); the delete finds no row; the insert is refused.
    ASSERT_EQ(again.failedCount(), 2) << messages(again).toStdString();
    // The failures are listed in change order, so the delete comes before the refused insert.
    EXPECT_EQ(again.failures[0].kind, ChangeKind::Delete);
    EXPECT_EQ(again.failures[1].kind, ChangeKind::Insert);
}

TEST_F(DatasetDbTest, AnUpdateOfEqualValuesIsNoFailure)
{
    exec("insert into pp_special (pp_special_id, vn, doctor) values (1, 'v1', 'a')");
    ClientDataset ds;
    ds.open(select("select * from pp_special"));
    exec("update pp_special set doctor = 'same' where pp_special_id = 1"); // another workstation
    ds.edit();
    ds.setValue("doctor", "same");
    ds.post();
    // The update changes no column, yet it still counts as found, because the resolver requires a
    // connection that reports matched rows. `AConnectionWithoutFoundRowsIsRefused` checks the
    // connection that lacks this setting.
    const ResolveResult result = apply(ds);
    EXPECT_TRUE(result.ok()) << messages(result).toStdString();
}

TEST_F(DatasetDbTest, ATableWithoutKeyIsWrittenByAllComparableFields)
{
    exec("insert into test_no_key values ('A', 'same', 1.1), ('A', 'same', 2.2), ('B', NULL, 3.3), ('C', "
         "'c', 4.4)");
    ClientDataset ds;
    ds.open(select("select * from test_no_key"));
    ds.first();
    ds.edit();
    ds.setValue("name", "first"); // rows 1 and 2 are equal but for the float
    ds.post();
    // Record numbers count from 1 in the selected order. Here 3 is the 'B' row, and 4 the 'C' row.
    ds.setRecNo(3);
    ds.edit();
    // The old `name` of this row is NULL, so locating it needs a NULL-aware comparison. A plain
    // equality would match no row.
    ds.setValue("amount", 9.9); // a NULL old value
    ds.post();
    ds.setRecNo(4);
    ds.deleteRecord();
    ds.append();
    ds.setValue("code", "D");
    ds.post();
    const ResolveResult result = apply(ds);
    ASSERT_TRUE(result.ok()) << messages(result).toStdString();
    // The count of 4 is the four seeded rows, minus the deleted 'C', plus the inserted 'D'.
    EXPECT_EQ(count("test_no_key"), 4);
    // The float is not used to locate the row, so the update matches both 'A' rows but must change
    // only one of them.
    EXPECT_EQ(count("test_no_key where code = 'A' and name = 'first'"), 1); // one row at most
    EXPECT_EQ(count("test_no_key where code = 'A' and name = 'same'"), 1);
    EXPECT_EQ(count("test_no_key where code = 'B' and name is null and amount = 9.9"), 1);
    EXPECT_EQ(count("test_no_key where code = 'C'"), 0);
    EXPECT_EQ(count("test_no_key where code = 'D'"), 1);
}

TEST_F(DatasetDbTest, TheSecondPassRetriesOnlyWhatFailed)
{
    exec("insert into test_no_key values ('A', 'a', 1)");
    ClientDataset ds;
    ds.open(select("select * from test_no_key"));
    exec("update test_no_key set name = 'other user'"); // our row is gone as we knew it
    ds.edit();
    ds.setValue("amount", 5);
    ds.post();
    ds.append();
    ds.setValue("code", "N");
    ds.post();
    // The first pass fails the update because `name` no longer matches. Only that change is tried
    // again, and it fails again, while the insert is not sent a second time.
    const ResolveResult result = apply(ds);
    ASSERT_EQ(result.failedCount(), 1);
    EXPECT_EQ(result.failures[0].kind, ChangeKind::Modify);
    EXPECT_TRUE(result.failures[0].message.contains("not found")) << result.failures[0].message.toStdString();
    EXPECT_EQ(count("test_no_key where code = 'N'"), 1); // inserted once, not again by the second pass
    EXPECT_EQ(count("test_no_key where amount = 5"), 0);
}

TEST_F(DatasetDbTest, APartOfTheKeyDoesNotLocateARow)
{
    exec("create table two_key (a int, b int, v varchar(10), primary key (a, b))");
    exec("insert into two_key values (1, 1, 'x'), (1, 2, 'y')");
    ClientDataset ds;
    ds.open(select("select a, v from two_key order by b"));
    // `a` keeps its key flag even though `b`, the other half of the primary key, is not selected.
    ASSERT_TRUE(ds.field(0).key);
    ds.last();
    ds.edit();
    ds.setValue("v", "z");
    ds.post();
    ASSERT_TRUE(apply(ds).ok());
    // Locating the row by `a` = 1 alone would change both rows. "x,z" shows only the row with `b`
    // = 2 changed.
    EXPECT_EQ(db().scalar("select group_concat(v order by b) from two_key").toString(), "x,z");
}

TEST_F(DatasetDbTest, ANamedTableAndKeyServeAPacketWithoutOrigins)
{
    exec("insert into sys_var values ('a', '1')");
    DataPacket packet = select("select * from sys_var");
    for (FieldDef &f : packet.fields) {
        f.originTable.clear();
        f.key = false;
    }
    ClientDataset ds;
    // The packet, with its origins and key flags cleared, goes through the XML form, and the
    // dataset opens what is read back.
    ds.open(readPacketXml(writePacketXml(packet)));
    ds.edit();
    ds.setValue("sys_value", "2");
    ds.post();
    EXPECT_THROW(apply(ds), DataError); // no table to write
    // The target names the table and its key columns, which stand in for the origins that the
    // packet lacks.
    const ResolveResult result = apply(ds, { "sys_var", { "sys_name" } });
    ASSERT_TRUE(result.ok()) << messages(result).toStdString();
    EXPECT_EQ(db().scalar("select sys_value from sys_var where sys_name = 'a'").toString(), "2");
}

TEST_F(DatasetDbTest, ATransactionScopeHoldsHeaderAndDetailsTogether)
{
    const auto addRows = [&](int id) {
        ClientDataset header, detail;
        header.open(select("select * from pp_special limit 0"));
        detail.open(select("select * from ovst_community_service limit 0"));
        header.append();
        header.setValue("pp_special_id", id);
        header.post();
        detail.append();
        detail.setValue("ovst_community_service_id", id);
        detail.post();
        EXPECT_TRUE(apply(header).ok());
        EXPECT_TRUE(apply(detail).ok());
    };
    {
        TransactionScope transaction(connectionName());
        addRows(1);
    } // not committed
    // Both datasets' inserts were undone when the scope ended without `commit`, so neither table
    // holds a row.
    EXPECT_EQ(count("pp_special") + count("ovst_community_service"), 0);
    {
        TransactionScope transaction(connectionName());
        addRows(2);
        transaction.commit();
    }
    // The count of 2 is one header row plus one detail row, both from the committed scope.
    EXPECT_EQ(count("pp_special") + count("ovst_community_service"), 2);
}

// `errorNumber` is the MySQL error expected on the first failure. `ended` is the expected
// `transactionEnded`. `storedAfterCommit` is the number of rows left in `pp_special` at the end.
struct TransactionEndCase {
    const char *name;
    QString claim; // the rival's claim on the first row; none: this session's wait times out
    QString errorNumber;
    bool ended;
    int storedAfterCommit;
};

void PrintTo(const TransactionEndCase &c, std::ostream *out)
{
    *out << c.name;
}

class TransactionEndTest : public DatasetDbTest, public ::testing::WithParamInterface<TransactionEndCase> { };

// Three inserts in one transaction; a rival holds the second one's key. A deadlock ends the
// transaction, and the third insert is not sent, as it would be stored on its own; a lock wait
// that times out ends only its own statement, so the delta goes on inside the transaction.
TEST_P(TransactionEndTest, ARefusalThatEndsTheTransactionEndsTheDelta)
{
    // A one-second lock wait keeps the timeout case short.
    exec("set session innodb_lock_wait_timeout = 1");
    ClientDataset ds;
    ds.open(select("select * from pp_special limit 0"));
    for (int id : { 1, 2, 3 }) {
        ds.append();
        ds.setValue("pp_special_id", id);
        ds.post();
    }
    ResolveResult result;
    {
        vintrak::test::RivalTransaction rival(
            db(), { "insert into pp_special (pp_special_id) values (2)" }, GetParam().claim);
        TransactionScope transaction(connectionName());
        result = apply(ds);
        // After a deadlock, InnoDB has already rolled the transaction back, so the scope is left
        // to end without `commit`.
        if (!result.transactionEnded)
            transaction.commit();
    }
    EXPECT_EQ(result.transactionEnded, GetParam().ended);
    ASSERT_GE(result.failedCount(), 1) << messages(result).toStdString();
    EXPECT_EQ(result.failures[0].change, 1);
    EXPECT_EQ(result.failures[0].errorNumber, GetParam().errorNumber) << messages(result).toStdString();
    // With a deadlock, change 1 fails with 1213 and change 2 is reported unsent: 2 failures, 0
    // applied, 0 rows kept. With a timeout, change 1 fails with 1205, changes 0 and 2 are applied,
    // and the commit keeps 2 rows.
    EXPECT_EQ(result.failedCount(), GetParam().ended ? 2 : 1) << messages(result).toStdString();
    EXPECT_EQ(result.applied.size(), GetParam().ended ? 0 : 2);
    EXPECT_EQ(count("pp_special"), GetParam().storedAfterCommit);
}

// The empty prefix makes the generated names just the case names, such as
// `TransactionEndTest.ARefusalThatEndsTheTransactionEndsTheDelta/Deadlock`.
INSTANTIATE_TEST_SUITE_P(, TransactionEndTest,
    ::testing::Values(
        TransactionEndCase { "Deadlock",
            "select pp_special_id from pp_special where pp_special_id=1 for update", "1213", true, 0 },
        TransactionEndCase { "LockWaitTimeout", {}, "1205", false, 2 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DatasetDbTest, AConnectionWithoutFoundRowsIsRefused)
{
    const QString name = "no_found_rows";
    {
        // This connection is opened with only a connect-timeout option, without the matched-rows
        // setting the resolver needs.
        QSqlDatabase plain = db().open(name, "MYSQL_OPT_CONNECT_TIMEOUT=5");
        ClientDataset ds;
        QSqlQuery query(plain);
        query.exec("select * from sys_var");
        ds.open(packetFromQuery(query));
        ds.append();
        ds.setValue("sys_name", "x");
        ds.post();
        // The resolver must refuse this connection with `DataError` rather than write the insert.
        EXPECT_THROW(Resolver(name).apply(ds.delta()), DataError);
    }
    // The connection is removed only after the block, once the query and handle that use it have
    // been destroyed, since Qt warns about removing a connection still in use.
    QSqlDatabase::removeDatabase(name);
}

TEST_F(DatasetDbTest, AnEmptyDeltaChangesNothing)
{
    ClientDataset ds;
    ds.open(select("select * from sys_var"));
    const ResolveResult result = apply(ds);
    // An empty delta is a success with nothing applied, not an error.
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.applied.isEmpty());
}

TEST_F(DatasetDbTest, ATimeBeyondADayIsRefusedByName)
{
    try {
        // `timediff` here gives 25 hours, which no time of day can hold. Building the packet must
        // throw a `DataError` that names the column "span".
        select("select timediff('2024-01-02 01:00:00', '2024-01-01 00:00:00') as span");
        ADD_FAILURE() << "no error";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.message().contains("span")) << e.message().toStdString();
    }
}

TEST_F(DatasetDbTest, ABoundSelectGivesTheSameFieldsAndValues)
{
    // The row mixes a negative tiny value, 4000000000 (above the Int32 maximum), a fixed decimal,
    // raw bytes, a time, a timestamp and Thai text. Each of these is decoded differently by the
    // text and the binary paths.
    exec("insert into test_kinds (id, tiny_value, unsigned_value, money_value, blob_value, time_value, "
         "stamp_value, "
         "thai_name) values (1, -5, 4000000000, 12.50, x'00ff', '07:30:15', '2024-01-31 08:05:09', 'ไทย')");
    const DataPacket plain = select("select * from test_kinds where id = 1");
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    ASSERT_TRUE(query.prepare("select * from test_kinds where id = ?"));
    query.addBindValue(1);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    const DataPacket bound = packetFromQuery(query);
    // `dumpPacket` of both packets must match, so the fields as well as the values agree between
    // the plain and the bound statement.
    EXPECT_EQ(vintrak::test::dumpPacket(bound).toStdString(), vintrak::test::dumpPacket(plain).toStdString());
}

// The stored result's texts are decoded by our own short routes; the driver's prepared
// statement reads the same rows from the binary protocol, and must give the same values.
TEST_F(DatasetDbTest, TextsOfTheServerReadAsTheDriverReadsThem)
{
    exec("create table decoded (id int primary key, d date, t time(3), x double, m decimal(22,6),"
         " s varchar(40), dt datetime)");
    // The rows probe edge cases: leap days in 2024, 2000 and 1600 next to 1900-02-28, fractional
    // times in `time(3)`, and doubles such as 0.30000000000000004, 1e300, 5e-324 and -0. They also
    // include wide `decimal(22,6)` values, an empty text, a backslash, and the first and last
    // supported dates.
    exec("insert into decoded values "
         "(1, '2024-02-29', '00:00:00', 12.5, 1234567890.12, 'abc', '2024-02-29 23:59:59'),"
         "(2, '2000-02-29', '23:59:59.999', -0.1, -0.000001, 'ข้อความ', '1000-01-01 00:00:00'),"
         "(3, '1900-02-28', '12:34:56.5', 0.30000000000000004, 99999999999999.999999, '', null),"
         "(4, '1000-01-01', '08:00:00.25', 1e300, 0, 'x\\\\', '9999-12-31 23:59:59'),"
         "(5, '9999-12-31', null, 5e-324, 123456789012345.1, 'abc', '1970-01-01 00:00:00'),"
         "(6, '2023-03-01', '01:02:03', 9007199254740993, 0.5, 'ABC', '2023-12-31 12:00:00'),"
         "(7, '1999-12-31', '10:00:00', 123456789012345.6, -12.5, 'ก', '2000-03-01 00:00:00'),"
         "(8, '1600-03-01', '10:00:00', -0, 1.000001, 'z', '1600-02-29 06:00:00')");
    const QString sql = "select * from decoded where id > %1 order by id";
    const DataPacket ours = select(sql.arg(0));
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    ASSERT_TRUE(query.prepare(sql.arg("?")));
    query.addBindValue(0);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    const DataPacket drivers = packetFromQuery(query);
    // The typed dumps must match row for row, so each short decoding route gives the same type and
    // value as the driver's binary read.
    EXPECT_EQ(dumpRows(ours), dumpRows(drivers));

    // Days that do not exist, as a lenient session stores them, are no date.
    exec("set session sql_mode = 'ALLOW_INVALID_DATES'");
    exec("insert into decoded (id, d, dt) values (9, '2023-02-29', '1900-02-29 10:00:00'),"
         " (10, '2024-04-31', '2024-00-10 10:00:00'), (11, '0000-00-00', '2024-13-01 10:00:00')");
    // Only ids 9 to 11, the lenient inserts, are read back. Their `d` column (index 1) and `dt`
    // column (index 6) must both come back NULL.
    for (const Row &row : select(sql.arg(8)).rows) {
        EXPECT_TRUE(row[1].isNull()) << row[0].toInt();
        EXPECT_TRUE(row[6].isNull()) << row[0].toInt();
    }
}

// Texts of every length up to past two vector steps, all ASCII or with one Thai letter at the
// start, in the middle or at the end, in a column that repeats them (shared) and in one whose
// texts are new for long enough that sharing stops; each reads as the driver reads it.
TEST_F(DatasetDbTest, TextsOfEveryLengthAndMixReadAsTheDriverReadsThem)
{
    exec("create table texts (id int primary key, repeated varchar(60), fresh varchar(60))");
    QStringList variants;
    // Each length from 0 to 40 gives one ASCII text plus, for lengths above 0, three copies with
    // one Thai letter at the start, middle or end: 41 + 120 = 161 variants. The ASCII characters
    // run from '0' to 'Z', as `(i * 7) % 43` stays in 0..42.
    for (int length = 0; length <= 40; ++length) {
        QString ascii;
        for (int i = 0; i < length; ++i)
            ascii += QChar(u'0' + (i * 7) % 43);
        variants << ascii;
        for (const int at : { 0, length / 2, length - 1 }) {
            if (length > 0)
                variants << QString(ascii).replace(at, 1, QString::fromUtf8("ก"));
        }
    }
    QStringList values;
    for (int id = 1; id <= 2400; ++id) {
        const QString repeated = variants[(id * 13) % variants.size()];
        // For the first 1500 rows, the "fresh" text ends in its id, so each value is unseen. After
        // that it repeats the "repeated" text.
        const QString fresh = id <= 1500 ? variants[id % variants.size()] + QString::number(id) : repeated;
        values << QString("(%1, '%2', '%3')").arg(id).arg(repeated, fresh);
    }
    exec("insert into texts values " + values.join(','));
    const QString sql = "select * from texts where id > %1 order by id";
    const DataPacket ours = select(sql.arg(0));
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    ASSERT_TRUE(query.prepare(sql.arg("?")));
    query.addBindValue(0);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    EXPECT_EQ(dumpRows(ours), dumpRows(packetFromQuery(query)));
    ASSERT_EQ(ours.rows.size(), 2400);
    // Row index 4 holds id 5, so its repeated text is variant (5 * 13) % 161 = 65, which checks
    // that the rows were not reordered.
    EXPECT_EQ(ours.rows[4][1].toString(), variants[(5 * 13) % variants.size()]);
}
