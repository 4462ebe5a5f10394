/*
 * Builds and drops one MariaDB database per test. The server address comes from environment
 * variables, and each database gets a unique name derived from the suite. Creation, dropping and
 * fixtures go through the mariadb command-line client fed on standard input, while the tests' own
 * queries use Qt SQL connections. DbTest ties this to Google Test: SetUp makes the database and
 * opens a named connection, and TearDown removes that connection before the database is dropped.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace vintrak::test {

namespace {

    QString env(const char *name)
    {
        return QString::fromLocal8Bit(qgetenv(name));
    }

    // Lowercases the suite, turns every character that is not a letter or digit into an
    // underscore, and keeps 32 characters at most. It then appends 12 hex digits of a fresh UUID,
    // so "AlertWindowTest" gives vt_alertwindowtest_ plus 12 hex digits, and two runs of one suite
    // get different names.
    QString uniqueDatabaseName(const QString &suite)
    {
        QString safe;
        for (QChar c : suite.toLower())
            safe += c.isLetterOrNumber() ? c : QChar('_');
        return QStringLiteral("vt_%1_%2")
            .arg(safe.left(32), QUuid::createUuid().toString(QUuid::Id128).left(12));
    }

    QStringList clientArguments(const ServerAddress &s)
    {
        QStringList args { "--protocol=TCP", "-h", s.host, "-P", QString::number(s.port), "-u", s.user,
            "--default-character-set=utf8mb4" };
        return args;
    }

    void runClient(const ServerAddress &s, const QString &database, const QByteArray &input)
    {
        QProcess client;
        QStringList args = clientArguments(s);
        if (!database.isEmpty())
            args << database;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("MYSQL_PWD", s.password);
        client.setProcessEnvironment(e);
        client.start("mariadb", args);
        if (!client.waitForStarted())
            throw std::runtime_error("mariadb client did not start");
        client.write(input);
        client.closeWriteChannel();
        // Waits up to two minutes, since large fixtures are piped through here. An abnormal end or
        // a non-zero exit throws with the client's error output.
        client.waitForFinished(120000);
        if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            throw std::runtime_error(
                ("mariadb client failed: " + client.readAllStandardError()).toStdString());
    }

} // namespace

QString fixturePath(const QString &relativePath)
{
    return QStringLiteral(VINTRAK_FIXTURES "/") + relativePath;
}

ServerAddress testServer()
{
    ServerAddress s { env("VINTRAK_TEST_DB_HOST"), env("VINTRAK_TEST_DB_PORT").toInt(),
        env("VINTRAK_TEST_DB_SOCKET"), env("VINTRAK_TEST_DB_USER"), env("VINTRAK_TEST_DB_PASSWORD") };
    // Socket and password may be empty. A missing host or user, or a port of zero (unset or not a
    // number), throws.
    if (s.host.isEmpty() || s.port == 0 || s.user.isEmpty())
        throw std::runtime_error("no test server: run the tests through scripts/test.sh "
                                 "(or eval \"$(scripts/mariadb-sandbox.sh start)\")");
    return s;
}

QList<ServerAddress> clusterNodes()
{
    QList<ServerAddress> nodes;
    // Each comma-separated port becomes one node sharing the cluster host and credentials, marked
    // clusterNode. Fewer than two ports throws.
    for (const QString &port : env("VINTRAK_TEST_CLUSTER_PORTS").split(u',', Qt::SkipEmptyParts))
        nodes.append({ env("VINTRAK_TEST_CLUSTER_HOST"), port.toInt(), {}, env("VINTRAK_TEST_CLUSTER_USER"),
            env("VINTRAK_TEST_CLUSTER_PASSWORD"), true });
    if (nodes.size() < 2 || nodes.first().host.isEmpty())
        throw std::runtime_error("no test cluster: run the tests through scripts/test.sh "
                                 "(or eval \"$(scripts/galera-cluster.sh start)\")");
    return nodes;
}

ServerAddress readOnlyClusterNode()
{
    ServerAddress node = clusterNodes().first();
    // Keeps the first writing node's host, credentials and clusterNode flag and changes only the
    // port, so open() also makes its reads wait.
    node.port = env("VINTRAK_TEST_READ_ONLY_PORT").toInt();
    if (node.port == 0)
        throw std::runtime_error("no read-only cluster node: the cluster needs three nodes");
    return node;
}

TestDatabase::TestDatabase(const QString &suite, const QStringList &extraFixtures, const QString &baseFixture)
    : TestDatabase(testServer(), suite, extraFixtures, baseFixture)
{
}

TestDatabase::TestDatabase(const ServerAddress &server, const QString &suite,
    const QStringList &extraFixtures, const QString &baseFixture)
    : m_server(server)
    , m_name(uniqueDatabaseName(suite))
{
    // No database is named in this call, since it does not exist yet. The base fixture runs before
    // the extra ones.
    runClient(m_server, {},
        QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;")
            .arg(m_name)
            .toUtf8());
    runFixture(baseFixture);
    for (const QString &f : extraFixtures)
        runFixture(f);
}

TestDatabase::~TestDatabase()
{
    // Errors are swallowed because a destructor that throws ends the process. A failed drop leaves
    // the database behind.
    try {
        runClient(m_server, {}, QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(m_name).toUtf8());
    } catch (...) {
    }
}

QSqlDatabase TestDatabase::open(const QString &connectionName, const QString &options) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", connectionName);
    db.setHostName(m_server.host);
    db.setPort(m_server.port);
    db.setUserName(m_server.user);
    db.setPassword(m_server.password);
    db.setDatabaseName(m_name);
    // CLIENT_FOUND_ROWS is the default, so an UPDATE reports the rows it matched, not only those
    // it changed. Passing options replaces it rather than adding to it.
    db.setConnectOptions(options.isEmpty() ? QStringLiteral("CLIENT_FOUND_ROWS=1") : options);
    if (!db.open())
        throw std::runtime_error(("cannot open test database: " + db.lastError().text()).toStdString());
    QSqlQuery(db).exec("SET NAMES utf8mb4");
    // On a cluster node, wsrep_sync_wait makes this session's reads wait until writes made on the
    // other nodes have been applied here.
    if (m_server.clusterNode)
        QSqlQuery(db).exec("SET SESSION wsrep_sync_wait = 15");
    return db;
}

void TestDatabase::runScript(const QString &sql) const
{
    runClient(m_server, m_name, sql.toUtf8());
}

void TestDatabase::runFixture(const QString &relativePath) const
{
    QFile f(fixturePath(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("missing fixture " + relativePath).toStdString());
    runClient(m_server, m_name, f.readAll());
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    // A unique connection name lets scalar run beside the test's own connection. The inner block
    // ends every use of the connection before removeDatabase is called.
    const QString name = "scalar_" + QUuid::createUuid().toString(QUuid::Id128);
    QVariant result;
    {
        QSqlDatabase db = open(name);
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(("scalar query failed: " + q.lastError().text()).toStdString());
        if (q.next())
            result = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

void DbTest::SetUp()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_db = std::make_unique<TestDatabase>(
        server(), QString::fromLatin1(info->test_suite_name()), extraFixtures());
    m_connectionName = "test_" + m_db->name();
    // The returned handle is dropped; the connection stays registered under m_connectionName,
    // which connection() and TearDown look up.
    m_db->open(m_connectionName);
}

void DbTest::TearDown()
{
    QSqlDatabase::database(m_connectionName).close();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_db.reset();
}

} // namespace vintrak::test
