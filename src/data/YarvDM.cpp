#include "YarvDM.h"

#include "DataError.h"

#include <QSqlError>

namespace vintrak {

namespace {

constexpr int kConnectTimeoutSeconds = 15;

QString uniqueName(const char *role, const void *owner)
{
    return QStringLiteral("%1@%2").arg(QLatin1String(role)).arg(quintptr(owner), 0, 16);
}

QString statementError(const QSqlError &error, const QString &sql)
{
    return QStringLiteral("The database refused a statement: %1\n\n%2").arg(error.text(), sql.trimmed());
}

int portNumber(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok)
        throw DataError(QStringLiteral("The port \"%1\" is not a whole number.").arg(text));
    return port;
}

} // namespace

TYarvDM::TYarvDM(SessionState &session, platform::os::EventPump &pump, UserMessages &messages,
                 DebugLog &debugLog, const platform::os::Clock &clock)
    : m_session(session)
    , m_pump(pump)
    , m_messages(messages)
    , m_debugLog(debugLog)
    , m_clock(clock)
{
    m_main.name = uniqueName("YarvDBConnection", this);
    m_mirror.name = uniqueName("UniConnection_hos", this);
    m_imageServer.name = uniqueName("ImageServerConnection", this);
    for (Link *l : {&m_main, &m_mirror, &m_imageServer})
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), l->name);
    m_session.replication = true;
}

TYarvDM::~TYarvDM()
{
    for (Link *l : {&m_main, &m_mirror, &m_imageServer}) {
        QSqlDatabase::database(l->name, false).close();
        QSqlDatabase::removeDatabase(l->name);
    }
}

TYarvDM::Link &TYarvDM::link(Connection connection)
{
    return const_cast<Link &>(std::as_const(*this).link(connection));
}

const TYarvDM::Link &TYarvDM::link(Connection connection) const
{
    switch (connection) {
    case Connection::Main:
        return m_main;
    case Connection::Mirror:
        return m_mirror;
    case Connection::ImageServer:
        break;
    }
    return m_imageServer;
}

QSqlDatabase TYarvDM::database(Connection connection) const
{
    return QSqlDatabase::database(link(connection).name, false);
}

bool TYarvDM::isOpen(Connection connection) const
{
    return database(connection).isOpen();
}

void TYarvDM::configure(Link &link, const ConnectionValues &values, int port)
{
    QSqlDatabase db = QSqlDatabase::database(link.name, false);
    db.close();
    db.setHostName(values.server);
    db.setDatabaseName(values.database);
    db.setUserName(values.user);
    db.setPassword(values.password);
    db.setPort(port);
    // Found rows, not changed rows: an update that writes equal values still counts.
    db.setConnectOptions(
        QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(kConnectTimeoutSeconds));
    link.configured = true;
}

// The driver itself asks the server for utf8mb4 on every open, so Thai text travels as
// UTF-8 on all three connections.
bool TYarvDM::open(Link &link)
{
    QSqlDatabase db = QSqlDatabase::database(link.name, false);
    if (db.open()) {
        link.lastUse.start();
        return true;
    }
    m_lastConnectionError = db.lastError().text();
    return false;
}

void TYarvDM::CheckConnection(const ConnectionValues &values)
{
    const int port = portNumber(values.port);
    configure(m_main, values, port);
    configure(m_mirror, values, port);
    m_lastConnectionError.clear();
    open(m_mirror);
    open(m_main);
}

void TYarvDM::setUpImageServer(const ConnectionValues &values)
{
    configure(m_imageServer, values, values.port.isEmpty() ? 3306 : portNumber(values.port));
    if (!open(m_imageServer))
        throw DataError(QStringLiteral("The image server cannot be reached: %1").arg(m_lastConnectionError));
}

void TYarvDM::ensureOpen(Link &link)
{
    if (!link.configured)
        throw DataError(QStringLiteral("The database connection is not set up."));
    if (m_tablesLocked)
        return;
    QSqlDatabase db = QSqlDatabase::database(link.name, false);
    if (db.isOpen()) {
        if (link.lastUse.isValid() && !link.lastUse.hasExpired(m_idleCheckInterval.count()))
            return;
        QSqlQuery ping(db);
        if (ping.exec(QStringLiteral("DO 0"))) {
            link.lastUse.restart();
            return;
        }
        db.close();
    }
    if (!open(link))
        throw DataError(QStringLiteral("The database server cannot be reached: %1").arg(m_lastConnectionError));
}

QSqlQuery TYarvDM::execute(Connection connection, const QString &sql, const QVariantList &values)
{
    Link &l = link(connection);
    ensureOpen(l);
    QSqlQuery query(QSqlDatabase::database(l.name, false));
    query.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        m_lastServerErrorCode = query.lastError().nativeErrorCode();
        throw DataError(statementError(query.lastError(), sql));
    }
    l.lastUse.restart();
    return query;
}

TYarvDM::TableWriteLock::TableWriteLock(TYarvDM &dm, const QString &table)
    : m_dm(dm)
{
    m_dm.execute(Connection::Main, QStringLiteral("LOCK TABLES %1 WRITE").arg(table));
    m_dm.m_tablesLocked = true;
}

TYarvDM::TableWriteLock::~TableWriteLock()
{
    m_dm.m_tablesLocked = false;
    QSqlQuery unlock(m_dm.database(Connection::Main));
    unlock.exec(QStringLiteral("UNLOCK TABLES"));
}

} // namespace vintrak
