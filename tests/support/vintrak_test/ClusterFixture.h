#pragma once

#include "vintrak_test/DataModuleFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vintrak::test {

// Waits until a node has applied everything the cluster had ordered before now, the test's
// database and fixtures included (a node applies another's writes a moment after they commit).
inline void catchUp(const ServerAddress &node)
{
    const QString name = "catch_up_" + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", name);
        db.setHostName(node.host);
        db.setPort(node.port);
        db.setUserName(node.user);
        db.setPassword(node.password);
        if (!db.open())
            throw std::runtime_error(("cannot reach a cluster node: " + db.lastError().text()).toStdString());
        QSqlQuery q(db);
        if (!q.exec("set session wsrep_sync_wait = 15") || !q.exec("select 1"))
            throw std::runtime_error(
                ("a cluster node did not catch up: " + q.lastError().text()).toStdString());
    }
    QSqlDatabase::removeDatabase(name);
}

// A data module on the first node of the cluster and the second workstation on the second.
class ClusterDataModuleTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        catchUp(otherServer());
    }
    ServerAddress server() const override { return clusterNodes().at(0); }
    ServerAddress otherServer() const override { return clusterNodes().at(1); }
};

} // namespace vintrak::test
