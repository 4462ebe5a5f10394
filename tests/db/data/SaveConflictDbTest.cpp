// A save that the server ends in the middle (a deadlock): nothing of it is stored, nothing of
// it runs after the end outside its transaction, and every change stays pending.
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

    ClientDataset head;
    ClientDataset details;
    ClientDataset remarks;
};

// The rival holds the contested detail and then asks for the header that this save inserted:
// the server ends this save's transaction at that detail. The details after it, and the
// remark after them, would otherwise be stored on their own.
TEST_P(SaveDeadlockTest, NothingIsStoredAndEveryChangeStaysPending)
{
    SaveResult result;
    {
        RivalTransaction rival(db(),
            { QStringLiteral("insert into visit_detail values (%1, 7, 'rival')")
                    .arg(GetParam().contestedDetail) },
            QStringLiteral("select id from visit_head where id=40 for update"));
        result = save();
    }
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.rolledBack);
    EXPECT_TRUE(result.message().contains("Deadlock")) << result.message().toStdString();
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(pending(), 5);

    const SaveResult again = save();
    EXPECT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_EQ(stored(), "40/500,501,502/900");
    EXPECT_EQ(pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(, SaveDeadlockTest,
    ::testing::Values(
        DeadlockCase { "InTheMiddleOfTheDetails", 501 }, DeadlockCase { "AtTheLastDetail", 502 }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
