// Two workstations on two nodes of a Galera cluster whose nodes all take writes.
#include "vintrak_test/ClusterFixture.h"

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

} // namespace
