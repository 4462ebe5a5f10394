#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace vintrak::test {

// Where the sandbox server of scripts/mariadb-sandbox.sh listens (its env lines).
struct ServerAddress {
    QString host;
    int port = 0;
    QString socket;
    QString user;
    QString password;
    bool clusterNode = false; // the test's own reads then wait for what the other nodes wrote
};

// Fails the calling test when the variables are missing: a db test never skips.
ServerAddress testServer();
// The nodes of the Galera cluster of scripts/galera-cluster.sh, every one taking writes.
QList<ServerAddress> clusterNodes();
// A read-only node of that cluster, which replicates the others' writes and takes none of its own.
ServerAddress readOnlyClusterNode();

// A fresh database of its own, built from tests/fixtures/zenvir.sql (or another base fixture,
// plus any extra fixture files, relative to tests/fixtures), dropped again on destruction.
class TestDatabase {
public:
    explicit TestDatabase(const QString &suite, const QStringList &extraFixtures = {},
        const QString &baseFixture = QStringLiteral("zenvir.sql"));
    // The same on another server, such as one node of the cluster (where it reaches them all).
    TestDatabase(const ServerAddress &server, const QString &suite, const QStringList &extraFixtures = {},
        const QString &baseFixture = QStringLiteral("zenvir.sql"));
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString name() const { return m_name; }
    const ServerAddress &server() const { return m_server; }

    // Opens a Qt SQL connection to this database under the given connection name.
    QSqlDatabase open(const QString &connectionName, const QString &options = {}) const;

    // Runs SQL through the mariadb client (several statements, DELIMITER allowed).
    void runScript(const QString &sql) const;
    void runFixture(const QString &relativePath) const;

    // One value of a query on a private connection (test checks only).
    QVariant scalar(const QString &sql) const;

private:
    ServerAddress m_server;
    QString m_name;
};

// Base for db suites: one database per test process (ctest runs each test alone).
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual QStringList extraFixtures() const { return {}; }
    // Where the database is made and the test's connection goes.
    virtual ServerAddress server() const { return testServer(); }

    TestDatabase &db() { return *m_db; }
    QSqlDatabase connection() const { return QSqlDatabase::database(m_connectionName); }
    QString connectionName() const { return m_connectionName; }

private:
    std::unique_ptr<TestDatabase> m_db;
    QString m_connectionName;
};

QString fixturePath(const QString &relativePath);

} // namespace vintrak::test
