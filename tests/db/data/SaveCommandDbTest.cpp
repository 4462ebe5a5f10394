// Save commands against the real server: what is refused stays pending, what is stored is
// never sent twice, and a header with its details is stored whole or not at all.
#include "data/Counters.h"
#include "data/DataError.h"
#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/HeldRecordLock.h"
#include "vintrak_test/QtPrinters.h"

using namespace vintrak;
using namespace vintrak::test;

namespace {

using platform::dataset::ClientDataset;

const QString kVisit = QStringLiteral("670105080001");
const QString kVisitRows = QStringLiteral("select * from pp_special where vn=?");

class SaveCommandTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("save_command.sql") }; }

    void load(ClientDataset &rows, const QString &sql, const QVariantList &values)
    {
        rows.open(requireRows(dm().GetCDSData(sql, values)));
    }
    // Inserts, updates and deletes that the data module's connection has sent.
    int writesSent()
    {
        return dm()
            .GetSQLValue("select sum(variable_value) from information_schema.session_status "
                         "where variable_name in (\"Com_insert\", \"Com_update\", \"Com_delete\")")
            .toInt();
    }
    QString storedIds(const QString &table, const QString &where)
    {
        return db()
            .scalar(QStringLiteral("select group_concat(%1_id order by %1_id) from %1 where %2")
                        .arg(table, where))
            .toString();
    }
    static bool contains(const QString &text, const QString &part) { return text.contains(part); }
};

TEST_F(SaveCommandTest, RefusedChangeIsReportedAndStaysPendingWhileTheOthersAreMerged)
{
    ClientDataset rows;
    load(rows, kVisitRows, { kVisit });
    for (int id : { 11, 12, 13 }) {
        rows.append();
        rows.setValue("pp_special_id", id);
        rows.setValue("vn", kVisit);
    }
    const QList<SaveSource> sources { { .dataset = &rows, .sql = kVisitRows, .values = { kVisit } } };

    const SaveResult first = saveDatasets(dm(), sources); // posts the last row itself
    ASSERT_EQ(first.datasets.size(), 1);
    const SavedDataset &saved = first.datasets[0];
    EXPECT_FALSE(first.ok());
    EXPECT_EQ(saved.table, "pp_special");
    EXPECT_EQ(saved.sentCount, 3);
    EXPECT_EQ(saved.failedCount(), 1);
    EXPECT_TRUE(contains(saved.firstError(), "Duplicate entry '12'")) << saved.firstError().toStdString();
    for (const QString &part : { QStringLiteral("pp_special"), QStringLiteral("1 of"), saved.firstError() })
        EXPECT_TRUE(contains(first.message(), part)) << first.message().toStdString();
    EXPECT_EQ(storedIds("pp_special", "vn='670105080001'"), "1,2,11,13");
    EXPECT_EQ(rows.changeCount(), 1);

    // The user gives the refused row a free id; the next save sends that row alone.
    ASSERT_TRUE(rows.locate("pp_special_id", 12));
    rows.edit();
    rows.setValue("pp_special_id", 14);
    const int writesBefore = writesSent();
    const SaveResult second = saveDatasets(dm(), sources);
    EXPECT_TRUE(second.ok()) << second.message().toStdString();
    EXPECT_TRUE(second.message().isEmpty());
    EXPECT_EQ(second.datasets[0].sentCount, 1);
    EXPECT_EQ(writesSent() - writesBefore, 1);
    EXPECT_EQ(storedIds("pp_special", "vn='670105080001'"), "1,2,11,13,14");
    EXPECT_EQ(rows.changeCount(), 0);
}

TEST_F(SaveCommandTest, SaveWithoutFailuresLeavesNothingToSendAgain)
{
    ClientDataset rows;
    load(rows, kVisitRows, { kVisit });
    rows.deleteRecord(); // stored row 1
    rows.edit(); // stored row 2, left in edit for the save to post
    rows.setValue("pp_special_text", "edited");
    ClientDataset neverLoaded; // a tab without a visit
    const QList<SaveSource> sources { { .dataset = &rows, .sql = kVisitRows, .values = { kVisit } },
        { .dataset = &neverLoaded, .sql = kVisitRows, .values = { kVisit } } };

    const SaveResult first = saveDatasets(dm(), sources);
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    EXPECT_EQ(first.datasets[0].sentCount, 2);
    EXPECT_EQ(first.datasets[1].sentCount, 0);
    EXPECT_EQ(storedIds("pp_special", "vn='670105080001'"), "2");
    EXPECT_EQ(
        db().scalar("select pp_special_text from pp_special where pp_special_id=2").toString(), "edited");

    const int writesBefore = writesSent();
    const SaveResult second = saveDatasets(dm(), sources);
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(second.datasets[0].sentCount, 0);
    EXPECT_EQ(writesSent(), writesBefore);
}

TEST_F(SaveCommandTest, SelectValuesWithQuotesAreBound)
{
    const QString vn = QStringLiteral("6'\"^^7");
    dm().GetCDSData("insert into pp_special (pp_special_id, vn) values (30, ?)", { vn });
    // Rows read from a file carry no origins: the save learns table and key from the select.
    platform::dataset::DataPacket packet = requireRows(dm().GetCDSData(kVisitRows, { vn }));
    ASSERT_EQ(packet.rows.size(), 1);
    for (platform::dataset::FieldDef &field : packet.fields) {
        field.originTable.clear();
        field.originColumn.clear();
        field.key = false;
    }
    ClientDataset rows;
    rows.open(packet);
    rows.edit();
    rows.setValue("pp_special_text", vn);

    const SaveResult result
        = saveDatasets(dm(), { { .dataset = &rows, .sql = kVisitRows, .values = { vn } } });
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(db().scalar("select pp_special_text from pp_special where pp_special_id=30").toString(), vn);
}

TEST_F(SaveCommandTest, ExplicitTableChoosesAmongJoinedTables)
{
    // The first field comes from the type table, which the save would otherwise write.
    const QString select
        = QStringLiteral("select t.pp_special_type_name, p.* from pp_special p"
                         " left join pp_special_type t on t.pp_special_type_id = p.pp_special_type_id"
                         " where p.vn=?");
    ClientDataset rows;
    load(rows, select, { kVisit });
    rows.edit();
    rows.setValue("pp_special_text", "chosen table");

    const SaveResult result = saveDatasets(dm(),
        { { .dataset = &rows,
            .sql = select,
            .values = { kVisit },
            .target = { .table = "pp_special", .keyFields = {} } } });
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(result.datasets[0].table, "pp_special");
    EXPECT_EQ(db().scalar("select pp_special_text from pp_special where pp_special_id=1").toString(),
        "chosen table");
}

TEST_F(SaveCommandTest, NoTableIsLockedInsideATransaction)
{
    TYarvDM::Transaction transaction(dm());
    EXPECT_THROW(GetSerialNumber(dm(), "psych_smi_id"), DataError);
}

struct PendingRowCase {
    const char *name;
    bool typed;
    int stored;
};

void PrintTo(const PendingRowCase &c, std::ostream *out)
{
    *out << c.name;
}

class PendingRowTest : public SaveCommandTest, public ::testing::WithParamInterface<PendingRowCase> { };

// The empty row a grid offers for typing is stored only once something was typed into it,
// and only then is a counter value drawn for it.
TEST_P(PendingRowTest, PendingRowIsStoredOnlyWhenTyped)
{
    const QString select = QStringLiteral("select * from ovst_community_service where vn=?");
    ClientDataset rows;
    load(rows, select, { kVisit });
    int drawn = 0;
    rows.setBeforePost([&](ClientDataset &row, bool isNew) {
        if (isNew) {
            row.setValue("ovst_community_service_id", GetSerialNumber(dm(), "ovst_community_service_id"));
            row.setValue("vn", kVisit);
            ++drawn;
        }
    });
    rows.append();
    if (GetParam().typed)
        rows.setValue("doctor", "D01");

    const SaveResult result
        = saveDatasets(dm(), { { .dataset = &rows, .sql = select, .values = { kVisit } } });
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from ovst_community_service").toInt(), GetParam().stored);
    EXPECT_EQ(drawn, GetParam().stored);
    EXPECT_EQ(rows.recordCount(), GetParam().stored);
    EXPECT_EQ(rows.state(), ClientDataset::State::Browse);
    EXPECT_EQ(rows.changeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(, PendingRowTest,
    ::testing::Values(
        PendingRowCase { "DroppedWhenUntouched", false, 0 }, PendingRowCase { "StoredWhenTyped", true, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

struct ScopeCase {
    const char *name;
    SaveScope scope;
    QString headersAfterFailure;
    QString detailsAfterFailure;
    int pendingAfterFailure; // header and detail changes
};

void PrintTo(const ScopeCase &c, std::ostream *out)
{
    *out << c.name;
}

class SaveScopeTest : public SaveCommandTest, public ::testing::WithParamInterface<ScopeCase> { };

// The detail counter hands out 500, 501 (taken) and 502; the last detail's number is drawn
// while the save posts it, so a post inside the transaction would end the transaction early.
TEST_P(SaveScopeTest, HeaderWithOneRefusedDetail)
{
    const QString headerRows = QStringLiteral("select * from psych_smi where psych_smi_id=?");
    const QString detailRows = QStringLiteral("select * from psych_smi_detail where psych_smi_id=?");
    ClientDataset header;
    ClientDataset details;
    load(header, headerRows, { 40 });
    load(details, detailRows, { 40 });
    details.setBeforePost([&](ClientDataset &row, bool isNew) {
        if (isNew)
            row.setValue("psych_smi_detail_id", GetSerialNumber(dm(), "psych_smi_detail_id"));
    });
    header.append();
    header.setValue("psych_smi_id", 40);
    for (int type : { 1, 2, 3 }) {
        details.append();
        details.setValue("psych_smi_id", 40);
        details.setValue("psych_smi_type_id", type);
    }
    const QList<SaveSource> sources { { .dataset = &header, .sql = headerRows, .values = { 40 } },
        { .dataset = &details, .sql = detailRows, .values = { 40 } } };

    const SaveResult failed = saveDatasets(dm(), sources, GetParam().scope);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.rolledBack, GetParam().scope == SaveScope::OneTransaction);
    EXPECT_EQ(failed.datasets[1].table, "psych_smi_detail");
    EXPECT_EQ(failed.datasets[1].failedCount(), 1);
    EXPECT_EQ(failed.rolledBack, failed.message().endsWith("Nothing was saved."))
        << failed.message().toStdString();
    EXPECT_EQ(storedIds("psych_smi", "true"), GetParam().headersAfterFailure);
    EXPECT_EQ(storedIds("psych_smi_detail", "psych_smi_id=40"), GetParam().detailsAfterFailure);
    EXPECT_EQ(header.changeCount() + details.changeCount(), GetParam().pendingAfterFailure);

    ASSERT_TRUE(details.locate("psych_smi_detail_id", 501));
    details.edit();
    details.setValue("psych_smi_detail_id", 503);
    const SaveResult fixed = saveDatasets(dm(), sources, GetParam().scope);
    EXPECT_TRUE(fixed.ok()) << fixed.message().toStdString();
    EXPECT_EQ(storedIds("psych_smi", "true"), "40");
    EXPECT_EQ(storedIds("psych_smi_detail", "psych_smi_id=40"), "500,502,503");
    EXPECT_EQ(header.changeCount() + details.changeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(, SaveScopeTest,
    ::testing::Values(ScopeCase { "EachDataset", SaveScope::EachDataset, "40", "500,502", 1 },
        ScopeCase { "OneTransaction", SaveScope::OneTransaction, "", "", 4 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaveCommandTest, TransactionsDoNotNest)
{
    TYarvDM::Transaction outer(dm());
    EXPECT_THROW(TYarvDM::Transaction inner(dm()), DataError);
}

// --- One record per visit

class OneRecordTest : public SaveCommandTest {
protected:
    void SetUp() override
    {
        SaveCommandTest::SetUp();
        db().runScript("create table visit_record (id int primary key, vn varchar(13), note varchar(20), "
                       "mark varchar(20), unique key x_vn (vn));");
        load(mine, kRecord, { kVisit });
        mine.append();
        mine.setValue("id", 2);
        mine.setValue("vn", kVisit);
        mine.setValue("note", "mine");
        theirs.open(requireRows(otherWorkstation().GetCDSData(kRecord, { kVisit })));
        theirs.append();
        theirs.setValue("id", 1);
        theirs.setValue("vn", kVisit);
        theirs.setValue("mark", "theirs");
        otherWorkstation().setRecordLockWait(std::chrono::seconds(0));
    }
    // The seek of a window that created its record: the stored one, when there is, is taken.
    bool takeStored()
    {
        ++seeks;
        const platform::dataset::DataPacket stored = requireRows(dm().GetCDSData(kRecord, { kVisit }));
        lockHeldAtSeek = lockHeld();
        if (betweenSeekAndInsert)
            std::exchange(betweenSeekAndInsert, {})();
        if (stored.rows.isEmpty() || taken)
            return false;
        takeStoredRows(mine, stored, "vn", { "id" });
        taken = true;
        return true;
    }
    SaveResult save()
    {
        return saveOneRecord(
            dm(), { "visit_record", kVisit }, [this] { return takeStored(); },
            [this] {
                return QList<SaveSource> { { &mine, kRecord, { kVisit } } };
            });
    }
    // The save of another workstation's window that also created the visit's record.
    SaveResult saveTheirs()
    {
        TYarvDM &other = otherWorkstation();
        const auto takeStored = [&] {
            const platform::dataset::DataPacket stored = requireRows(other.GetCDSData(kRecord, { kVisit }));
            if (stored.rows.isEmpty() || theirsTaken)
                return false;
            takeStoredRows(theirs, stored, "vn", { "id" });
            theirsTaken = true;
            return true;
        };
        return saveOneRecord(other, { "visit_record", kVisit }, takeStored, [&] {
            return QList<SaveSource> { { &theirs, kRecord, { kVisit } } };
        });
    }
    bool lockHeld() { return HeldRecordLock::held(connection(), "visit_record", kVisit); }
    QString stored()
    {
        return db()
            .scalar("select group_concat(concat_ws('/', id, note, mark)) from visit_record")
            .toString();
    }

    const QString kRecord = QStringLiteral("select * from visit_record where vn=?");
    ClientDataset mine;
    ClientDataset theirs;
    bool theirsTaken = false;
    std::function<void()> betweenSeekAndInsert;
    bool lockHeldAtSeek = false;
    bool taken = false;
    int seeks = 0;
};

// Without a unique key only the lock keeps a second workstation from storing the record that
// this one has sought and not yet stored: told to send again, it then takes this one's record.
// The lock is held from the seek to the commit, and only then released.
TEST_F(OneRecordTest, WithoutAKeyASaveBetweenTheSeekAndTheInsertIsToldToSendAgain)
{
    db().runScript("alter table visit_record drop key x_vn;");
    SaveResult theirFirst;
    betweenSeekAndInsert = [&] { theirFirst = saveTheirs(); };
    const SaveResult result = save();
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_TRUE(lockHeldAtSeek);
    EXPECT_FALSE(lockHeld());
    EXPECT_FALSE(theirFirst.ok());
    EXPECT_EQ(theirFirst.message(), kRecordBusy);
    EXPECT_EQ(theirs.changeCount(), 1);
    EXPECT_EQ(stored(), "2/mine");

    const SaveResult theirAgain = saveTheirs();
    ASSERT_TRUE(theirAgain.ok()) << theirAgain.message().toStdString();
    EXPECT_EQ(stored(), "2/mine/theirs");
    EXPECT_EQ(theirs.changeCount(), 0);
}

// On a table without the key, the other workstation acting at any moment of this save.
TEST_F(OneRecordTest, WithoutAKeyTwoWorkstationsStoreOneRecordAtEveryMoment)
{
    db().runScript("alter table visit_record drop key x_vn;");
    // A counter drawn as the row is posted: the save pumps events before its transaction.
    mine.setBeforePost([this](ClientDataset &row, bool isNew) {
        if (isNew)
            row.setValue("mark", GetSerialNumber(dm(), "visit_record_mark"));
    });
    atEveryMomentOfSave(
        pump,
        [this] {
            db().runScript("delete from visit_record;");
            taken = theirsTaken = false;
            for (ClientDataset *rows : { &mine, &theirs }) {
                rows->cancelUpdates();
                rows->open(requireRows(dm().GetCDSData(kRecord, { kVisit })));
                rows->append();
                rows->setValue("vn", kVisit);
            }
            mine.setValue("id", 2);
            mine.setValue("note", "mine");
            theirs.setValue("id", 1);
            theirs.setValue("note", "theirs");
        },
        [this] { EXPECT_TRUE(save().ok()); }, [this] { EXPECT_TRUE(saveTheirs().ok()); },
        [this] {
            EXPECT_EQ(db().scalar("select count(*) from visit_record").toInt(), 1);
            EXPECT_EQ(mine.changeCount() + theirs.changeCount(), 0);
        });
}

TEST_F(OneRecordTest, ARecordStoredBeforeTheSaveIsTakenAndUpdated)
{
    db().runScript("insert into visit_record values (1, '670105080001', 'theirs', 'kept');");
    const SaveResult result = save();
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(stored(), "1/mine/kept"); // their id and what this window left empty
    EXPECT_EQ(mine.changeCount(), 0);
}

// The other workstation's insert lands after this one's seek: the server refuses this insert
// as its duplicate, and the save takes the other's record on a second seek.
TEST_F(OneRecordTest, ADuplicateOfARecordStoredAfterTheSeekIsTakenOnASecondSeek)
{
    betweenSeekAndInsert = [this] {
        db().runScript("insert into visit_record values (1, '670105080001', 'theirs', 'kept');");
    };
    const SaveResult result = save();
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(seeks, 2);
    EXPECT_EQ(stored(), "1/mine/kept");
}

// A refusal with no other record behind it is not sent again within the save: it is reported,
// nothing is stored, and the change stays pending for the next save.
TEST_F(OneRecordTest, ARefusalWithoutAnotherRecordIsReportedAndStaysPending)
{
    db().runScript("alter table visit_record add constraint no_mine check (note <> 'mine');");
    const int writesBefore = writesSent();
    const SaveResult refused = save();
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.rolledBack);
    // The refused insert once, and the record's lock row at each of the two seeks.
    EXPECT_EQ(writesSent() - writesBefore, 3);
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(mine.changeCount(), 1);
    EXPECT_FALSE(lockHeld());

    db().runScript("alter table visit_record drop constraint no_mine;");
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(stored(), "2/mine");
}

// --- Rows that a visit holds once each

class VisitRowSetTest : public SaveCommandTest {
protected:
    void SetUp() override
    {
        SaveCommandTest::SetUp();
        reset();
    }
    // The visit's two rows, as both windows load them.
    void reset()
    {
        db().runScript(
            "delete from pp_special where vn = '670105080001';"
            "insert into pp_special (pp_special_id, vn, pp_special_type_id, pp_special_text) values"
            " (1, '670105080001', 10, 'a'), (2, '670105080001', 20, 'b');");
        load(mine, kVisitRows, { kVisit });
        theirs.open(requireRows(otherWorkstation().GetCDSData(kVisitRows, { kVisit })));
    }
    VisitRowSet set(ClientDataset &rows, const QVariantMap &ownFill = {})
    {
        return { .source = { &rows, kVisitRows, { kVisit }, { "pp_special", { "pp_special_id" } } },
            .visit = kVisit,
            .codeField = "pp_special_type_id",
            .ownFill = ownFill };
    }
    SaveResult saveMine(const QVariantMap &ownFill = {}) { return saveVisitRows(dm(), set(mine, ownFill)); }
    SaveResult saveTheirs() { return saveVisitRows(otherWorkstation(), set(theirs)); }
    // id/type/hn/text of the visit's rows, by id.
    QString stored()
    {
        return db()
            .scalar("select group_concat(concat_ws('/', pp_special_id, pp_special_type_id, ifnull(hn, '-'),"
                    " pp_special_text) order by pp_special_id) from pp_special where vn = '670105080001'")
            .toString();
    }
    // The same as the window shows its rows.
    static QString shown(ClientDataset &rows)
    {
        QStringList values;
        for (int row = 0; row < rows.recordCount(); ++row) {
            QStringList fields;
            for (const char *field : { "pp_special_id", "pp_special_type_id", "hn", "pp_special_text" }) {
                const QVariant value = rows.valueAt(row, rows.fieldIndex(field));
                fields << (value.isNull() ? QStringLiteral("-") : value.toString());
            }
            values << fields.join(u'/');
        }
        values.sort();
        return values.join(u',');
    }
    static void add(ClientDataset &rows, int id, int type, const QString &text)
    {
        rows.append();
        rows.setValue("pp_special_id", id);
        rows.setValue("vn", kVisit);
        rows.setValue("pp_special_type_id", type);
        rows.setValue("pp_special_text", text);
        rows.post();
    }
    static void change(ClientDataset &rows, int id, const char *field, const QVariant &value)
    {
        ASSERT_TRUE(rows.locate("pp_special_id", id));
        rows.edit();
        rows.setValue(field, value);
        rows.post();
    }
    static void remove(ClientDataset &rows, int id)
    {
        ASSERT_TRUE(rows.locate("pp_special_id", id));
        rows.deleteRecord();
    }

    ClientDataset mine;
    ClientDataset theirs;
};

// The other workstation saves first; this one's changes go onto the rows as it left them, and
// this window then shows them as stored.
TEST_F(VisitRowSetTest, EachWorkstationsChangesAreMovedOntoTheRowsAsStored)
{
    using Edit = std::function<void(ClientDataset &)>;
    const struct {
        const char *name;
        Edit theirs;
        Edit mine;
        const char *stored;
    } cases[] = {
        { "their new row stays beside my deletion", [](ClientDataset &r) { add(r, 3, 30, "c"); },
            [](ClientDataset &r) { remove(r, 2); }, "1/10/-/a,3/30/-/c" },
        { "my change of one field keeps theirs of another",
            [](ClientDataset &r) { change(r, 1, "pp_special_text", "theirs"); },
            [](ClientDataset &r) { change(r, 1, "pp_special_type_id", 11); }, "1/11/-/theirs,2/20/-/b" },
        { "a row deleted on both is deleted once", [](ClientDataset &r) { remove(r, 2); },
            [](ClientDataset &r) { remove(r, 2); }, "1/10/-/a" },
        { "a code they stored meanwhile is not stored twice",
            [](ClientDataset &r) { add(r, 3, 30, "theirs"); },
            [](ClientDataset &r) { add(r, 4, 30, "mine"); }, "1/10/-/a,2/20/-/b,3/30/-/theirs" },
        { "a code I saw stored and added again is added", [](ClientDataset &) {},
            [](ClientDataset &r) { add(r, 4, 10, "mine"); }, "1/10/-/a,2/20/-/b,4/10/-/mine" },
        { "a code they removed and I added is stored", [](ClientDataset &r) { remove(r, 1); },
            [](ClientDataset &r) { add(r, 4, 10, "mine"); }, "2/20/-/b,4/10/-/mine" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.theirs(theirs);
        c.mine(mine);
        ASSERT_TRUE(saveTheirs().ok());
        const SaveResult result = saveMine();
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(shown(mine), c.stored);
        EXPECT_EQ(mine.changeCount(), 0);
    }
}

// A row that this window changed and another deleted: nothing of the save is stored, the user is
// told, and every change stays pending.
TEST_F(VisitRowSetTest, AChangeOfARowDeletedElsewhereIsReportedAndNothingIsStored)
{
    remove(theirs, 1);
    ASSERT_TRUE(saveTheirs().ok());
    change(mine, 1, "pp_special_text", "mine");
    add(mine, 3, 30, "mine");
    const SaveResult result = saveMine();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.rolledBack);
    EXPECT_TRUE(result.message().contains("another user changed or deleted it"))
        << result.message().toStdString();
    EXPECT_EQ(stored(), "2/20/-/b");
    EXPECT_EQ(mine.changeCount(), 2);
}

// The program's own fill goes to the visit's first row as stored, whatever became of the row
// the window had loaded, and a save without any change of the user's writes it too.
TEST_F(VisitRowSetTest, TheOwnFillGoesToTheFirstRowAsStoredAndNeverFailsASave)
{
    const QVariantMap fill { { "hn", "000000001" } };
    const struct {
        const char *name;
        bool deletedElsewhere;
        const char *stored;
    } cases[] = {
        { "the first row stays", false, "1/10/000000001/a,2/20/-/b" },
        { "the first row is deleted elsewhere", true, "2/20/000000001/b" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        if (c.deletedElsewhere) {
            remove(theirs, 1);
            ASSERT_TRUE(saveTheirs().ok());
        }
        const SaveResult result = saveMine(fill);
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(mine.changeCount(), 0);
    }
}

// The visit's rows are saved under the lock named for their table and visit: while another
// session holds it, a save is held back with every change pending.
TEST_F(VisitRowSetTest, WhileTheVisitsLockIsHeldASaveIsHeldBackWithItsChangesPending)
{
    HeldRecordLock lock(connection(), "pp_special", kVisit);
    dm().setRecordLockWait(std::chrono::seconds(0));
    add(mine, 3, 30, "mine");
    const SaveResult held = saveMine();
    EXPECT_EQ(held.heldBack, QStringList { kRecordBusy });
    EXPECT_EQ(mine.changeCount(), 1);
    EXPECT_EQ(stored(), "1/10/-/a,2/20/-/b");

    lock.release();
    ASSERT_TRUE(saveMine().ok());
    EXPECT_EQ(stored(), "1/10/-/a,2/20/-/b,3/30/-/mine");
}

} // namespace
