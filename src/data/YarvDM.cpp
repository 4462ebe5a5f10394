#include "data/YarvDM.h"

#include "data/DataError.h"
#include "data/DataSetProvider.h"
#include "data/DebugLog.h"
#include "data/SqlText.h"
#include "data/UserMessages.h"
#include "platform/dataset/MysqlSession.h"
#include "platform/dataset/NativeStatement.h"
#include "platform/dataset/SqlPacket.h"
#include "platform/os/EventPump.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>

namespace vintrak {

namespace {

    constexpr int kConnectTimeoutSeconds = 15;

    QString uniqueName(const char *role, const void *owner)
    {
        return QStringLiteral("%1@%2").arg(QLatin1String(role)).arg(quintptr(owner), 0, 16);
    }

    QString statementError(const QString &error, const QString &sql)
    {
        return QStringLiteral("The database refused a statement: %1\n\n%2").arg(error, sql.trimmed());
    }

    int portNumber(const QString &text)
    {
        bool ok = false;
        const int port = text.trimmed().toInt(&ok);
        if (!ok)
            throw DataError(QStringLiteral("The port \"%1\" is not a whole number.").arg(text));
        return port;
    }

    using platform::dataset::DataPacket;
    using platform::dataset::Delta;
    using platform::dataset::FieldKind;
    using platform::dataset::ResolveResult;

    // Integers that an IN list writes bare: the 16- and 32-bit kinds (tinyint included, which
    // reads as a small integer). Wider ones, such as a count, are quoted like any other value.
    bool isListedBare(FieldKind kind)
    {
        switch (kind) {
        case FieldKind::Int8:
        case FieldKind::UInt8:
        case FieldKind::Int16:
        case FieldKind::UInt16:
        case FieldKind::Int32:
            return true;
        default:
            return false;
        }
    }

    QString listText(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default:
            return value.toString();
        }
    }

    // A statement refused because the server ended its session (a restart, a kill, a network
    // drop); only this file raises and catches it, callers see a DataError.
    class SessionLost : public DataError {
    public:
        using DataError::DataError;
    };

    QString lostMessage(const QString &error)
    {
        return QStringLiteral("The connection to the database server was lost (%1). It is opened "
                              "again for the next command.")
            .arg(error);
    }

    const QString kReadOnlyServer
        = QStringLiteral("เครื่องแม่ข่ายฐานข้อมูลนี้เปิดให้อ่านได้อย่างเดียว (read-only) บันทึกข้อมูลไม่ได้ "
                         "กรุณาตั้งค่าให้เชื่อมต่อกับเครื่องแม่ข่ายหลักที่บันทึกข้อมูลได้");

    // MariaDB's error number for a deadlock, and on a cluster for a certification conflict.
    const QString kConflict = QStringLiteral("1213");

    const QString kTransactionEnded
        = QStringLiteral("The database server ended the transaction at an earlier change: nothing more "
                         "is sent in it.");

    // The rows of a statement already read, served as the Qt query that execute() gives back.
    class ReadRowsResult final : public QSqlResult {
    public:
        ReadRowsResult(const QSqlDriver *driver, DataPacket packet, qint64 rowsAffected)
            : QSqlResult(driver)
            , m_packet(std::move(packet))
            , m_rowsAffected(rowsAffected)
        {
            setForwardOnly(true);
            setSelect(!m_packet.fields.isEmpty());
            setActive(true);
            setAt(QSql::BeforeFirstRow);
        }

    protected:
        QVariant data(int i) override { return m_packet.rows.at(at()).at(i); }
        bool isNull(int i) override { return data(i).isNull(); }
        bool reset(const QString &) override { return false; }
        bool fetch(int i) override
        {
            if (i < 0 || i >= m_packet.rows.size())
                return false;
            setAt(i);
            return true;
        }
        bool fetchFirst() override { return fetch(0); }
        bool fetchLast() override { return fetch(int(m_packet.rows.size()) - 1); }
        int size() override { return isSelect() ? int(m_packet.rows.size()) : -1; }
        int numRowsAffected() override { return int(m_rowsAffected); }
        QSqlRecord record() const override
        {
            QSqlRecord record;
            for (const platform::dataset::FieldDef &field : m_packet.fields)
                record.append(QSqlField(field.name));
            return record;
        }

    private:
        DataPacket m_packet;
        qint64 m_rowsAffected;
    };

    bool hasOriginTable(const platform::dataset::Fields &fields)
    {
        return std::any_of(fields.begin(), fields.end(),
            [](const platform::dataset::FieldDef &f) { return !f.originTable.isEmpty(); });
    }

    // A delta of a transaction that the server ended before it came: every change fails unsent.
    ResolveResult notSent(const Delta &delta, const platform::dataset::ResolveTarget &target)
    {
        QString table = target.table;
        for (const platform::dataset::FieldDef &field : delta.fields) {
            if (table.isEmpty())
                table = field.originTable;
        }
        ResolveResult result;
        result.transactionEnded = true;
        for (qsizetype i = 0; i < delta.changes.size(); ++i)
            result.failures.append({ table, int(i), delta.changes[i].rowId, delta.changes[i].kind,
                platform::dataset::kNotSentTransactionEnded, {} });
        return result;
    }

} // namespace

DataPacket requireRows(std::optional<DataPacket> packet)
{
    if (!packet)
        throw DataError(QStringLiteral("The statement changes data and gives no rows to read."));
    return std::move(*packet);
}

QString failureReport(const ResolveResult &result)
{
    if (result.ok())
        return {};
    const platform::dataset::ChangeError &first = result.failures.first();
    return QStringLiteral("%1 of the changes to %2 could not be saved. First error: %3")
        .arg(result.failedCount())
        .arg(first.table, first.message);
}

TYarvDM::TYarvDM(SessionState &session, platform::os::EventPump &pump, UserMessages &messages,
    DebugLog &debugLog, const platform::format::Clock &clock)
    : UniQuery2(*this, Connection::Main)
    , zmysqlquery2(*this, Connection::Main)
    , zmysqlquery3(*this, Connection::Main)
    , UniMySqlQuery1(*this, Connection::Main)
    , m_session(session)
    , m_pump(pump)
    , m_messages(messages)
    , m_debugLog(debugLog)
    , m_clock(clock)
{
    m_main.name = uniqueName("YarvDBConnection", this);
    m_mirror.name = uniqueName("UniConnection_hos", this);
    m_imageServer.name = uniqueName("ImageServerConnection", this);
    for (Link *l : { &m_main, &m_mirror, &m_imageServer })
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), l->name);
    m_session.replication = true;
}

TYarvDM::~TYarvDM()
{
    for (Link *l : { &m_main, &m_mirror, &m_imageServer }) {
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

QString TYarvDM::serverVersion(Connection connection) const
{
    return platform::dataset::serverVersion(database(connection));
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
    link.lost = false;
}

// The driver itself asks the server for utf8mb4 on every open, so Thai text travels as
// UTF-8 on all three connections. A text with a second statement after a semicolon is
// refused on every open, so a value that reaches a statement cannot append one.
bool TYarvDM::open(Link &link)
{
    QSqlDatabase db = QSqlDatabase::database(link.name, false);
    if (!db.open()) {
        m_lastConnectionError = db.lastError().text();
        return false;
    }
    if (!platform::dataset::refuseStackedStatements(db)) {
        db.close();
        m_lastConnectionError = QStringLiteral("The session refused to run one statement at a time.");
        return false;
    }
    // A replica that serves reading would refuse every save only after the work is typed.
    QSqlQuery readOnly(db);
    if (readOnly.exec(QStringLiteral("select @@global.read_only")) && readOnly.next()
        && readOnly.value(0).toInt() != 0) {
        db.close();
        m_lastConnectionError = kReadOnlyServer;
        return false;
    }
    // On a cluster a read waits for what other nodes had committed before it; elsewhere, and on
    // a server that lacks the setting, this does nothing.
    QSqlQuery(db).exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    link.lastUse.start();
    return true;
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
    // Whatever ran after the server ended a transaction would be stored on its own.
    if (m_transactionEnded)
        throw DataError(kTransactionEnded);
    if (m_inTransaction)
        return;
    QSqlDatabase db = QSqlDatabase::database(link.name, false);
    if (db.isOpen() && !link.lost) {
        if (link.lastUse.isValid() && !link.lastUse.hasExpired(m_idleCheckInterval.count()))
            return;
        if (!sessionLost(link)) {
            link.lastUse.restart();
            return;
        }
    }
    db.close();
    link.lost = false;
    if (!open(link))
        throw DataError(
            QStringLiteral("The database server cannot be reached: %1").arg(m_lastConnectionError));
}

// The one reconnect rule. A connection that looks fresh is used without a check, so after a
// refusal the session is checked at once: one the server ended marks the connection, and the
// next statement outside a transaction (which a new session would not hold) opens a
// new one instead of failing until the idle check comes round.
bool TYarvDM::sessionLost(Link &link)
{
    QSqlQuery ping(QSqlDatabase::database(link.name, false));
    if (ping.exec(QStringLiteral("DO 0")))
        return false;
    link.lost = true;
    return true;
}

void TYarvDM::refuse(Link &link, const QString &error, const QString &sql)
{
    if (m_inTransaction && m_lastServerErrorCode == kConflict)
        m_conflicted = true;
    const bool lost = sessionLost(link);
    if (m_inTransaction
        && (lost
            || !platform::dataset::transactionOpen(
                platform::dataset::mysqlHandle(QSqlDatabase::database(link.name, false))))) {
        m_transactionEnded = true;
        m_conflicted = m_conflicted || !lost;
    }
    if (lost)
        throw SessionLost(lostMessage(error) + QStringLiteral("\n\n") + sql.trimmed());
    throw DataError(statementError(error, sql));
}

QSqlQuery TYarvDM::execute(Connection connection, const QString &sql, const QVariantList &values)
{
    Link &l = link(connection);
    ensureOpen(l);
    QSqlDatabase db = QSqlDatabase::database(l.name, false);
    if (!values.isEmpty()) {
        // Text and values together, one round trip; the Qt driver would take three.
        platform::dataset::NativeStatement statement(platform::dataset::mysqlHandle(db), sql,
            platform::dataset::NativeStatement::Preparation::WithExecution);
        const auto outcome = statement.execute(values);
        if (outcome.refusal) {
            m_lastServerErrorCode = outcome.refusal->errorNumber;
            refuse(l, outcome.refusal->message, sql);
        }
        // A routine may refuse while its rows are read: refused as the statement would be.
        std::optional<DataPacket> rows;
        try {
            rows = platform::dataset::packetFromStatement(statement);
        } catch (const DataError &) {
            const auto refusal = statement.refusal();
            m_lastServerErrorCode = refusal.errorNumber;
            refuse(l, refusal.message, sql);
        }
        l.lastUse.restart();
        return QSqlQuery(new ReadRowsResult(db.driver(), std::move(*rows), outcome.rowsFound));
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool ok = query.exec(sql);
    if (!ok) {
        m_lastServerErrorCode = query.lastError().nativeErrorCode();
        refuse(l, query.lastError().text(), sql);
    }
    l.lastUse.restart();
    return query;
}

DataPacket TYarvDM::readRows(Connection connection, const QString &sql, const QVariantList &values)
{
    try {
        return readRowsOnce(connection, sql, values);
    } catch (const SessionLost &) {
        // Reading again changes nothing. A write is never repeated: the server may have run it
        // before the session ended. Nor is a read inside a transaction, which a new
        // session would not hold.
        if (m_inTransaction || !IsRowReadingStatement(sql))
            throw;
    }
    return readRowsOnce(connection, sql, values);
}

DataPacket TYarvDM::readRowsOnce(Connection connection, const QString &sql, const QVariantList &values)
{
    if (values.isEmpty()) {
        QSqlQuery query = execute(connection, sql);
        return platform::dataset::packetFromQuery(query);
    }
    Link &l = link(connection);
    ensureOpen(l);
    platform::dataset::NativeStatement statement(
        platform::dataset::mysqlHandle(QSqlDatabase::database(l.name, false)), sql,
        platform::dataset::NativeStatement::Preparation::WithExecution);
    const auto outcome = statement.execute(values);
    if (outcome.refusal) {
        m_lastServerErrorCode = outcome.refusal->errorNumber;
        refuse(l, outcome.refusal->message, sql);
    }
    l.lastUse.restart();
    return platform::dataset::packetFromStatement(statement);
}

TYarvDM::Transaction::Transaction(TYarvDM &dm, Connection connection)
    : m_dm(dm)
    , m_connection(connection)
{
    // MariaDB does not nest transactions: a second begin would commit the first.
    if (m_dm.m_inTransaction)
        throw DataError(QStringLiteral("A transaction is already open."));
    Link &l = m_dm.link(connection);
    m_dm.ensureOpen(l);
    m_scope.emplace(l.name);
    m_dm.m_inTransaction = true;
}

TYarvDM::Transaction::~Transaction()
{
    m_dm.m_inTransaction = false;
    m_dm.m_transactionEnded = false;
    m_dm.m_conflicted = false;
}

void TYarvDM::Transaction::commit()
{
    // A commit with no transaction open would succeed and store nothing of it.
    if (m_dm.m_transactionEnded)
        throw DataError(kTransactionEnded);
    try {
        m_scope->commit();
    } catch (const DataError &) {
        // A cluster refuses a commit that lost at certification.
        if (m_dm.database(m_connection).lastError().nativeErrorCode() == kConflict)
            m_dm.m_conflicted = true;
        throw;
    }
}

bool TYarvDM::Transaction::conflicted() const
{
    return m_dm.m_conflicted;
}

void TYarvDM::pumpEvents()
{
    if (!m_inTransaction)
        m_pump.pump();
}

std::optional<DataPacket> TYarvDM::GetCDSData(const QString &sql, const QVariantList &values)
{
    return GetCDSDataAsWritten(PrepareSQL(sql), values);
}

std::optional<DataPacket> TYarvDM::GetCDSDataAsWritten(const QString &sql, const QVariantList &values)
{
    pumpEvents();
    std::lock_guard lock(m_unitLock);
    if (IsDataChangingStatement(sql)) {
        if (values.isEmpty())
            execute(Connection::Main, sql);
        else
            readRows(Connection::Main, sql, values);
        return std::nullopt;
    }
    return readRows(Connection::Main, sql, values);
}

QVariant TYarvDM::GetSQLValue(const QString &sql, const QVariantList &values)
{
    const DataPacket packet = requireRows(GetCDSData(sql, values));
    if (packet.rows.isEmpty() || packet.fields.isEmpty())
        return {};
    return packet.rows.first().first();
}

QString TYarvDM::GetSQLList(const QString &sql, const QVariantList &values)
{
    const DataPacket packet = requireRows(GetCDSData(sql, values));
    if (packet.fields.isEmpty())
        return QStringLiteral("\"\"");
    const bool bare = isListedBare(packet.fields.first().kind);
    if (packet.rows.isEmpty())
        return bare ? QStringLiteral("-999") : QStringLiteral("\"\"");
    QStringList items;
    items.reserve(packet.rows.size());
    for (const auto &row : packet.rows) {
        const QString text = listText(row.first());
        if (bare)
            items << (text.trimmed().isEmpty() ? QStringLiteral("-1") : text);
        else
            items << u'\'' + EscapeSQLString(QString(text).remove(u'"').remove(u'\'')) + u'\'';
    }
    return items.join(u',').trimmed();
}

TYarvDM::ResolveResult TYarvDM::ApplyCDSDelta(const Delta &delta, const QString &sql,
    const QVariantList &values, const platform::dataset::ResolveTarget &target)
{
    pumpEvents();
    return applyDelta(Connection::Main, delta, PrepareSQL(PrepareSQL(sql)), values, target);
}

TYarvDM::DataPacket TYarvDM::OpenImageServerData(const QString &sql, const QVariantList &values)
{
    std::lock_guard lock(m_unitLock);
    return readRows(Connection::ImageServer, DoubleToSingleQuotes(sql), values);
}

TYarvDM::ResolveResult TYarvDM::ApplyImageServerDelta(
    const Delta &delta, const QString &sql, const QVariantList &values)
{
    std::lock_guard lock(m_unitLock);
    pumpEvents();
    return applyDelta(Connection::ImageServer, delta, PrepareSQL(PrepareSQL(sql)), values, {});
}

// The delta names its table through its fields' origin. A delta without one (read from a
// packet file, say) takes origin and key flags from the statement that loaded its rows.
TYarvDM::ResolveResult TYarvDM::applyDelta(Connection connection, const Delta &delta, const QString &sql,
    const QVariantList &values, const platform::dataset::ResolveTarget &target)
{
    if (delta.isEmpty())
        return {};
    if (m_transactionEnded)
        return notSent(delta, target);
    Link &l = link(connection);
    ensureOpen(l);
    Delta located = delta;
    if (!hasOriginTable(delta.fields)) {
        const platform::dataset::Fields origins = values.isEmpty()
            ? platform::dataset::fieldsFromQuery(execute(connection, sql))
            : readRowsOnce(connection, sql, values).fields;
        for (platform::dataset::FieldDef &field : located.fields) {
            const int match = platform::dataset::indexOfField(origins, field.name);
            if (match < 0)
                continue;
            field.originTable = origins[match].originTable;
            field.originColumn = origins[match].originColumn;
            field.key = origins[match].key;
        }
    }
    ResolveResult result;
    try {
        result = platform::dataset::Resolver(l.name).apply(located, target);
    } catch (const DataError &) {
        sessionLost(l);
        throw;
    }
    // The server ended the transaction of a session that lives on: another one won.
    if (m_inTransaction && result.transactionEnded) {
        m_transactionEnded = true;
        if (!sessionLost(l))
            m_conflicted = true;
    }
    if (m_inTransaction
        && std::any_of(result.failures.begin(), result.failures.end(),
            [](const platform::dataset::ChangeError &failure) { return failure.errorNumber == kConflict; }))
        m_conflicted = true;
    // The changes are not tried again: the save reports them and keeps them pending.
    if (!result.ok() && sessionLost(l)) {
        for (platform::dataset::ChangeError &failure : result.failures)
            failure.message = lostMessage(failure.message);
    }
    return result;
}

QString TYarvDM::ReportProviderDataRequest(const QVariant &request)
{
    if (request.isNull())
        return {};
    return handleDataRequest(UniQuery2, request);
}

void TYarvDM::ScriptProviderDataRequest(DataSetProvider &provider, const QVariant &request)
{
    const DataSetProvider::Dataset dataset = provider.dataset();
    QueryObject *const *query = std::get_if<QueryObject *>(&dataset);
    if (!query || !*query) {
        m_messages.showMessage(QStringLiteral("Unknown dataset"));
        return;
    }
    if (request.isNull())
        throw DataError(QStringLiteral("The data request holds no statement."));
    handleDataRequest(**query, request);
}

void TYarvDM::BindScriptProvider(QObject &form)
{
    const QList<QObject *> components = form.findChildren<QObject *>();
    const auto named = std::find_if(components.begin(), components.end(), [](const QObject *component) {
        return component->objectName().compare(u"datasetprovider1", Qt::CaseInsensitive) == 0;
    });
    auto *provider = named == components.end() ? nullptr : qobject_cast<DataSetProvider *>(*named);
    if (!provider)
        return;
    provider->setDataset(&UniMySqlQuery1);
    provider->setResolvesThroughDataset(false);
    provider->setUpdateMode(DataSetProvider::UpdateMode::AllFields);
}

QString TYarvDM::handleDataRequest(QueryObject &provider, const QVariant &request)
{
    provider.setSql(PrepareSQL(request.toString()));
    if (!provider.sql().startsWith(QLatin1String("EXEC")))
        return {};
    return executeStatementLine(provider, DoubleToSingleQuotes(provider.sql().mid(4)));
}

QString TYarvDM::ReportStatementAsWritten(const QString &statement)
{
    return executeStatementLine(UniQuery2, statement);
}

QString TYarvDM::executeStatementLine(QueryObject &provider, const QString &statement)
{
    provider.setSql(statement);
    // A statement line of a report runs for its effect; the report goes on when it fails.
    try {
        provider.execSql();
    } catch (const DataError &error) {
        m_debugLog.write(QStringLiteral("Report statement line failed: %1").arg(error.message()));
        return error.message();
    }
    return {};
}

} // namespace vintrak
