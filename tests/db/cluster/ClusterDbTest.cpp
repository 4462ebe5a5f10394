// Two workstations on two nodes of a Galera cluster whose nodes all take writes.
#include "data/Counters.h"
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
