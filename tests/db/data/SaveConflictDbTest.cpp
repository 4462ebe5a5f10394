// A save that the server ends in the middle (a deadlock, a certification conflict): nothing of
// it runs after the end outside its transaction, and the save is begun again a few times before
// the user is asked to send again with every change pending.
#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/RivalTransaction.h"

using namespace vintrak;
using namespace vintrak::test;

namespace {

using platform::dataset::ClientDataset;

const QString kHeadRows = QStringLiteral("select * from visit_head where id=?");
const QString kDetailRows = QStringLiteral("select * from visit_detail where head_id=?");
const QString kRemarkRows = QStringLiteral("select * from visit_remark where head_id=?");

struct DeadlockCase {
    const char *name;
    int contestedDetail; // the detail whose insert waits for the rival
};

void PrintTo(const DeadlockCase &c, std::ostream *out)
{
    *out << c.name;
}

class SaveDeadlockTest : public DataModuleTest, public ::testing::WithParamInterface<DeadlockCase> {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        db().runScript("create table visit_head (id int primary key, vn varchar(13));"
                       "create table visit_detail (id int primary key, head_id int, note varchar(20));"
                       "create table visit_remark (id int primary key, head_id int, note varchar(20));");
        for (const auto &[rows, sql] : { std::pair { &head, kHeadRows }, std::pair { &details, kDetailRows },
                 std::pair { &remarks, kRemarkRows } })
            rows->open(requireRows(dm().GetCDSData(sql, { 40 })));
        head.append();
        head.setValue("id", 40);
        head.setValue("vn", "670105080001");
        for (int id : { 500, 501, 502 }) {
            details.append();
            details.setValue("id", id);
            details.setValue("head_id", 40);
        }
        remarks.append();
        remarks.setValue("id", 900);
        remarks.setValue("head_id", 40);
    }
    SaveResult save()
    {
        return saveDatasets(dm(),
            { { .dataset = &head, .sql = kHeadRows, .values = { 40 } },
                { .dataset = &details, .sql = kDetailRows, .values = { 40 } },
                { .dataset = &remarks, .sql = kRemarkRows, .values = { 40 } } },
            SaveScope::OneTransaction);
    }
    std::string stored()
    {
        return db()
            .scalar("select concat_ws('/', (select group_concat(id) from visit_head),"
                    " (select group_concat(id order by id) from visit_detail),"
                    " (select group_concat(id) from visit_remark))")
            .toString()
            .toStdString();
    }
    int pending() { return head.changeCount() + details.changeCount() + remarks.changeCount(); }
    // The same datasets saved as one record of the visit, seeking it under its lock.
    SaveResult saveRecord()
    {
        return saveOneRecord(
            dm(), { "visit_head", "670105080001" },
            [this] {
                ++seeks;
                return false;
            },
            [this] {
                return QList<SaveSource> { { .dataset = &head, .sql = kHeadRows, .values = { 40 } },
                    { .dataset = &details, .sql = kDetailRows, .values = { 40 } },
                    { .dataset = &remarks, .sql = kRemarkRows, .values = { 40 } } };
            });
    }

    ClientDataset head;
    ClientDataset details;
    ClientDataset remarks;
    int seeks = 0;
};

// The rival holds the contested detail and then asks for the header that this save inserted:
// the server ends this save's transaction at that detail. The details after it, and the
// remark after them, would be stored on their own if they were sent; the save is begun again
// instead, and stores everything once.
TEST_P(SaveDeadlockTest, TheSaveIsBegunAgainAndStoredOnce)
{
    SaveResult result;
    {
        RivalTransaction rival(db(),
            { QStringLiteral("insert into visit_detail values (%1, 7, 'rival')")
                    .arg(GetParam().contestedDetail) },
            QStringLiteral("select id from visit_head where id=40 for update"));
        result = save();
    }
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(stored(), "40/500,501,502/900");
    EXPECT_EQ(pending(), 0);
}

// A conflict that every attempt loses: the save is begun again a few times, then the user is
// asked to send again, with nothing stored and every change pending.
TEST_F(SaveDeadlockTest, ASaveThatLosesEveryTimeIsHeldBackWithEveryChangePending)
{
    db().runScript("create trigger visit_detail_conflicts before insert on visit_detail for each row "
                   "signal sqlstate '40001' set mysql_errno = 1213, message_text = 'conflict';");
    for (const auto &[name, saveOnce] :
        { std::pair { "header and details", std::function([this] { return save(); }) },
            std::pair { "one record", std::function([this] { return saveRecord(); }) } }) {
        SCOPED_TRACE(name);
        const SaveResult result = saveOnce();
        EXPECT_EQ(result.heldBack, QStringList { kSaveConflict });
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(stored(), "");
        EXPECT_EQ(pending(), 5);
    }
    EXPECT_EQ(seeks, kSaveAttempts);
}

INSTANTIATE_TEST_SUITE_P(, SaveDeadlockTest,
    ::testing::Values(
        DeadlockCase { "InTheMiddleOfTheDetails", 501 }, DeadlockCase { "AtTheLastDetail", 502 }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
