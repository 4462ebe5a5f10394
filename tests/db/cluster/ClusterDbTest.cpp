// Two workstations on two nodes of a Galera cluster whose nodes all take writes.
#include "data/Counters.h"
#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"
#include "vintrak_test/ClusterFixture.h"

#include <QProcess>
#include <QSet>

#include <memory>
#include <vector>

using namespace vintrak;
using namespace vintrak::test;

namespace {

class ClusterTest : public ClusterDataModuleTest { };

TEST_F(ClusterTest, TheWorkstationsWriteOnTwoNodesOfOneCluster)
{
    const QString nodeName = QStringLiteral("select @@wsrep_node_name");
    EXPECT_NE(dm().GetSQLValue(nodeName).toString(), otherWorkstation().GetSQLValue(nodeName).toString());
    dm().GetCDSData("insert into sys_var (sys_name, sys_value) values (\"a\", \"1\")");
    otherWorkstation().GetCDSData("insert into sys_var (sys_name, sys_value) values (\"b\", \"2\")");
    EXPECT_EQ(db().scalar("select group_concat(sys_name order by sys_name) from sys_var").toString(), "a,b");
}

// A workstation pointed at a server that only serves reading would have every save refused
// after the work is typed: the connection is refused at once, naming the reason.
TEST_F(ClusterTest, AReadOnlyServerIsAConnectionProblem)
{
    const ServerAddress replica = readOnlyClusterNode();
    catchUp(replica);
    SessionState readerSession;
    TYarvDM reader(readerSession, pump, messages, log, clock);
    reader.CheckConnection(connectionValues(db(), replica));
    EXPECT_FALSE(reader.isOpen(Connection::Main));
    EXPECT_FALSE(reader.isOpen(Connection::Mirror));
    EXPECT_TRUE(reader.lastConnectionError().contains(QStringLiteral("อ่านได้อย่างเดียว")))
        << reader.lastConnectionError().toStdString();
}

// --- One record per visit, its header and details saved by workstations on two nodes

const QString kVisit = QStringLiteral("670105080001");
const QString kRecord = QStringLiteral("select * from visit_record where vn=?");
const QString kDetails = QStringLiteral("select * from visit_record_detail where record_id=?");

// A window that created the visit's record and two details: its seek takes the record another
// workstation stored meanwhile and hangs its details on that one.
struct RecordWindow {
    TYarvDM &dm;
    int id;
    QString note;
    platform::dataset::ClientDataset header {};
    platform::dataset::ClientDataset details {};
    int recordId = 0;
    std::function<void()> atSeek {};

    void prepare()
    {
        recordId = id;
        header.open(requireRows(dm.GetCDSData(kRecord, { kVisit })));
        header.append();
        header.setValue("id", id);
        header.setValue("vn", kVisit);
        header.setValue("note", note);
        details.open(requireRows(dm.GetCDSData(kDetails, { id })));
        for (int detail : { 10 * id, 10 * id + 1 }) {
            details.append();
            details.setValue("id", detail);
            details.setValue("record_id", id);
            details.setValue("note", note);
        }
        details.post();
    }
    bool takeStored()
    {
        const platform::dataset::DataPacket stored = requireRows(dm.GetCDSData(kRecord, { kVisit }));
        if (atSeek)
            std::exchange(atSeek, {})();
        if (stored.rows.isEmpty() || stored.rows.first().first().toInt() == recordId)
            return false;
        recordId = stored.rows.first().first().toInt();
        takeStoredRows(header, stored, "vn", { "id" });
        takeStoredRows(details, requireRows(dm.GetCDSData(kDetails, { recordId })), "id", {},
            { { "record_id", recordId } });
        return true;
    }
    SaveResult save()
    {
        return saveOneRecord(
            dm, { "visit_record", kVisit }, [this] { return takeStored(); },
            [this] {
                return QList<SaveSource> { { &header, kRecord, { kVisit } },
                    { &details, kDetails, { recordId } } };
            });
    }
    int pending() const { return header.changeCount() + details.changeCount(); }
};

class ClusterRecordTest : public ClusterTest, public ::testing::WithParamInterface<bool> { };

// With the table's unique key on the visit and without it, the other workstation saving at
// every moment of this one's save, and between its seek and its insert (inside its transaction,
// where only the lock row that the cluster replicates keeps the two apart): one record, and
// every detail of both windows on it.
TEST_P(ClusterRecordTest, TwoWorkstationsOnTwoNodesStoreOneRecordAtEveryMoment)
{
    db().runScript(
        QStringLiteral("create table visit_record (id int primary key, vn varchar(13), note varchar(20)%1);"
                       "create table visit_record_detail (id int primary key, record_id int, note "
                       "varchar(20));")
            .arg(GetParam() ? QStringLiteral(", unique key x_vn (vn)") : QString()));
    catchUp(otherServer());
    RecordWindow mine { dm(), 1, "mine" };
    RecordWindow theirs { otherWorkstation(), 2, "theirs" };
    const auto prepare = [&] {
        db().runScript("delete from visit_record; delete from visit_record_detail;");
        catchUp(otherServer());
        mine.prepare();
        theirs.prepare();
    };
    const auto check = [&] {
        EXPECT_EQ(db().scalar("select count(*) from visit_record").toInt(), 1)
            << db().scalar("select concat((select group_concat(concat_ws('/', id, note)) from visit_record), "
                           "' | ', (select group_concat(concat_ws('/', id, record_id, note)) from "
                           "visit_record_detail))")
                   .toString()
                   .toStdString();
        EXPECT_EQ(
            db().scalar(
                    "select count(*) from visit_record_detail d join visit_record r on r.id = d.record_id")
                .toInt(),
            4);
        EXPECT_EQ(db().scalar("select count(*) from visit_record_detail").toInt(), 4);
        EXPECT_EQ(mine.pending() + theirs.pending(), 0);
    };
    const auto saveMine = [&] {
        const SaveResult result = mine.save();
        EXPECT_TRUE(result.ok()) << result.message().toStdString();
    };
    const auto saveTheirs = [&] {
        const SaveResult result = theirs.save();
        EXPECT_TRUE(result.ok()) << result.message().toStdString();
    };
    atEveryMomentOfSave(pump, prepare, saveMine, saveTheirs, check);
    {
        SCOPED_TRACE("the other workstation saves between this one's seek and its insert");
        prepare();
        mine.atSeek = saveTheirs;
        saveMine();
        check();
    }
}

INSTANTIATE_TEST_SUITE_P(, ClusterRecordTest, ::testing::Values(true, false),
    [](const auto &info) { return info.param ? std::string("WithAUniqueKey") : std::string("WithoutAKey"); });

// Four workstations, two on each of two nodes, draw numbers of one new counter at the same
// moment, through the table and through the stored function: every number once, none left out.
class ClusterCounterTest : public ClusterTest, public ::testing::WithParamInterface<const char *> { };

TEST_P(ClusterCounterTest, TwoNodesDrawDistinctNumbers)
{
    const QString path = GetParam();
    if (path == "function")
        prepareSerialNumberFunction(dm());
    catchUp(otherServer());
    constexpr int kEach = 150;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (const ServerAddress &node : { server(), otherServer(), server(), otherServer() }) {
        auto worker = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VINTRAK_TEST_DB_HOST", node.host);
        env.insert("VINTRAK_TEST_DB_PORT", QString::number(node.port));
        env.insert("VINTRAK_TEST_DB_USER", node.user);
        env.insert("VINTRAK_TEST_DB_PASSWORD", node.password);
        worker->setProcessEnvironment(env);
        worker->start(COUNTER_WORKER, { db().name(), path, "shared_counter", QString::number(kEach) });
        ASSERT_TRUE(worker->waitForReadyRead(30000)) << worker->readAllStandardError().toStdString();
        ASSERT_EQ(worker->readLine().trimmed(), "ready") << worker->readAllStandardError().toStdString();
        workers.push_back(std::move(worker));
    }
    for (auto &worker : workers)
        worker->write("go\n");
    QSet<int> numbers;
    int drawn = 0;
    for (auto &worker : workers) {
        const bool finished = worker->waitForFinished(60000);
        if (!finished)
            worker->kill();
        ASSERT_TRUE(finished) << "a workstation's draws never ended";
        ASSERT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
        for (const QByteArray &line : worker->readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty()) {
                numbers.insert(line.toInt());
                ++drawn;
            }
        }
    }
    const int all = int(workers.size()) * kEach;
    EXPECT_EQ(drawn, all);
    EXPECT_EQ(numbers.size(), all);
    EXPECT_EQ(db().scalar("select serial_no from serial where name = 'shared_counter'").toInt(), all);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ClusterCounterTest, ::testing::Values("table", "function"));

} // namespace
