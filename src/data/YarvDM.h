#pragma once

#include "data/QueryObject.h"
#include "data/SessionState.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Resolver.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <mutex>
#include <optional>

namespace vintrak {

namespace platform::format {
    class Clock;
} // namespace platform::format
namespace platform::os {
    class EventPump;
} // namespace platform::os

class DataSetProvider;
class DebugLog;
class UserMessages;

// One server as the settings file gives it; the port is the stored text.
struct ConnectionValues {
    QString server;
    QString database;
    QString user;
    QString password;
    QString port;

    bool operator==(const ConnectionValues &) const = default;
};

enum class Connection { Main, Mirror, ImageServer };

// The program's one way to the Zenvir database: the connections, the query and delta
// routines, and the datasets that forms and scripts borrow. main() creates it and hands it
// down by reference; every test builds its own.
//
// Program-written SQL follows the double-quote convention (PrepareSQL); every value that the
// program did not write itself travels in the `values` list, bound to the statement's `?`
// placeholders, and is never converted.
class TYarvDM {
public:
    using DataPacket = platform::dataset::DataPacket;
    using Delta = platform::dataset::Delta;
    using ResolveResult = platform::dataset::ResolveResult;

    TYarvDM(SessionState &session, platform::os::EventPump &pump, UserMessages &messages, DebugLog &debugLog,
        const platform::format::Clock &clock);
    ~TYarvDM();
    TYarvDM(const TYarvDM &) = delete;
    TYarvDM &operator=(const TYarvDM &) = delete;

    SessionState &session() { return m_session; }
    const SessionState &session() const { return m_session; }
    platform::os::EventPump &eventPump() { return m_pump; }
    UserMessages &messages() { return m_messages; }
    DebugLog &debugLog() { return m_debugLog; }
    const platform::format::Clock &clock() const { return m_clock; }

    // --- Connections

    // Configures the main connection and its mirror and opens both. A port that is not a
    // whole number raises DataError; a connection that does not open is left closed, with
    // the reason in lastConnectionError() (the caller checks isOpen afterwards). A server that
    // is read-only (a replica) is not connected to, and named so. On a cluster every read is
    // causal: it sees what any node had committed before it.
    void CheckConnection(const ConnectionValues &values);
    // The separate image server, when the host settings ask for one; opened at once.
    void setUpImageServer(const ConnectionValues &values);
    bool isOpen(Connection connection) const;
    QString lastConnectionError() const { return m_lastConnectionError; }
    // The server's version as its greeting gave it; empty when the connection is not open.
    QString serverVersion(Connection connection) const;

    QSqlDatabase YarvDBConnection() const { return database(Connection::Main); }
    QSqlDatabase UniConnection_hos() const { return database(Connection::Mirror); }
    QSqlDatabase ImageServerConnection() const { return database(Connection::ImageServer); }
    QSqlDatabase database(Connection connection) const;

    // A connection unused for this long is pinged, and reopened when it died meanwhile. A
    // statement refused because the session ended marks the connection for reopening at once,
    // so the next one opens a new session; a read (IsRowReadingStatement) is then run once more
    // on it, a write never: its error is raised, or for a delta its changes fail and stay
    // pending. Inside a transaction nothing is reopened or run again.
    void setIdleCheckInterval(std::chrono::milliseconds interval) { m_idleCheckInterval = interval; }

    // How long a save waits for the server lock of a record that another workstation is saving.
    std::chrono::seconds recordLockWait() const { return m_recordLockWait; }
    void setRecordLockWait(std::chrono::seconds wait) { m_recordLockWait = wait; }

    // --- Query and delta routines (all raise DataError when the database refuses)

    // Rows of a statement on the main connection, after PrepareSQL. A data-changing
    // statement (IsDataChangingStatement) is executed instead and gives no packet.
    std::optional<DataPacket> GetCDSData(const QString &sql, const QVariantList &values = {});
    // The same for a text already in the server's form (the report runner's query, whose
    // values are placed as the server reads them): no conversion.
    std::optional<DataPacket> GetCDSDataAsWritten(const QString &sql, const QVariantList &values = {});
    // The first field of the first row; null when there is no row or the field is NULL.
    QVariant GetSQLValue(const QString &sql, const QVariantList &values = {});
    // The first column of every row as a comma list for an IN clause: 16- and 32-bit
    // integers bare (NULL as -1), anything else in single quotes with its quotes removed;
    // no row gives -999 for such an integer column and "" otherwise.
    QString GetSQLList(const QString &sql, const QVariantList &values = {});
    // Stores a dataset's changes in the table that `sql` (the statement that loaded the
    // rows, converted by PrepareSQL twice) reads, and gives back those that failed. A target
    // with a table or key fields overrides what the fields' origins say.
    ResolveResult ApplyCDSDelta(const Delta &delta, const QString &sql, const QVariantList &values = {},
        const platform::dataset::ResolveTarget &target = {});

    // The same pair on the image-server connection. Only double quotes are converted in
    // OpenImageServerData, and every text is opened as a query.
    DataPacket OpenImageServerData(const QString &sql, const QVariantList &values = {});
    ResolveResult ApplyImageServerDelta(
        const Delta &delta, const QString &sql, const QVariantList &values = {});

    // Runs one statement as written: no text conversion, no event pumping, no unit lock.
    // Without values it runs unprepared (so CREATE FUNCTION works); with values it is
    // prepared with its execution, the values bound to its placeholders in order, and its
    // rows are read at once: the query gives them forward only.
    QSqlQuery execute(Connection connection, const QString &sql, const QVariantList &values = {});
    // The rows of one statement as written, read as execute() runs it; bound values reach
    // it through the client library's own prepared statement, which reads a column that
    // only the values give a width (select ? as v).
    DataPacket readRows(Connection connection, const QString &sql, const QVariantList &values = {});
    // The server's error number of the latest statement that execute() saw refused.
    QString lastServerErrorCode() const { return m_lastServerErrorCode; }

    // One transaction on a connection (the main one unless named) for the life of the object,
    // rolled back unless commit() ran. One is open at a time. While it is open no connection is
    // reopened (the work would go on outside the transaction) and no events are pumped (a
    // nested timer's statements would join it). Once the server has ended it (a deadlock, a
    // certification conflict), every further statement and the commit raise DataError.
    class Transaction {
    public:
        explicit Transaction(TYarvDM &dm, Connection connection = Connection::Main);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

        void commit();
        // A statement or the commit lost to another workstation's transaction (a deadlock, a
        // certification conflict): the work may be begun again in a new transaction.
        bool conflicted() const;

    private:
        TYarvDM &m_dm;
        Connection m_connection;
        std::optional<platform::dataset::TransactionScope> m_scope;
    };
    bool inTransaction() const { return m_inTransaction; }

    // --- Providers of report and script statements

    // A statement that the report runner (or a script form's provider) sends: PrepareSQL
    // once, then stored on the provider's query, which the caller opens for rows. A text
    // that begins with "EXEC" is run at once instead, without those four letters and with
    // its double quotes converted once more; the server's refusal of it is logged and
    // returned (empty when it ran), never raised. A null request does nothing.
    QString ReportProviderDataRequest(const QVariant &request);
    // A report's statement line already in the server's form, run as the EXEC rule runs one
    // but without converting it.
    QString ReportStatementAsWritten(const QString &statement);
    // The same for the provider of a script form when its dataset is a query object (a
    // null request is then refused, DataError); a provider over anything else only gets
    // the message "Unknown dataset".
    void ScriptProviderDataRequest(DataSetProvider &provider, const QVariant &request);
    // Ties the form's provider "DataSetProvider1" (letter case aside), when it has one, to
    // UniMySqlQuery1; the provider then stores changes by its own statements, locating each
    // row by all its fields.
    void BindScriptProvider(QObject &form);

    // --- Fixed query objects and shared datasets

    QueryObject UniQuery2; // the report runner's provider
    QueryObject zmysqlquery2; // the scripts' zquery2
    QueryObject zmysqlquery3; // the scripts' zquery
    QueryObject UniMySqlQuery1; // the dataset of the script forms' providers

    platform::dataset::ClientDataset BCDS1; // the scripts' fcds (closing clears index and filter)
    platform::dataset::ClientDataset BCDS2; // the scripts' fcds2
    platform::dataset::ClientDataset FCDS2; // closed by the main window's save-all command
    platform::dataset::ClientDataset FCDS3; // the scripts' fcds3
    platform::dataset::ClientDataset ovstcds; // visit rows the postpartum window creates
    platform::dataset::ClientDataset OvstDiagCDS; // and their diagnosis rows
    // Where a report preview leaves its data source pointing (not owned).
    platform::dataset::ClientDataset *reportds = nullptr;

    // Set and read by the start-up chain and the connection dialog.
    QString qiv_ini_file;
    QString applogin_ini_file;
    QString hn_length;

private:
    struct Link {
        QString name;
        bool configured = false;
        bool lost = false; // the server ended the session: reopen before the next statement
        QElapsedTimer lastUse;
    };

    Link &link(Connection connection);
    const Link &link(Connection connection) const;
    void configure(Link &link, const ConnectionValues &values, int port);
    bool open(Link &link);
    void ensureOpen(Link &link);
    bool sessionLost(Link &link);
    [[noreturn]] void refuse(Link &link, const QString &error, const QString &sql);
    DataPacket readRowsOnce(Connection connection, const QString &sql, const QVariantList &values);
    ResolveResult applyDelta(Connection connection, const Delta &delta, const QString &sql,
        const QVariantList &values, const platform::dataset::ResolveTarget &target);
    void pumpEvents();
    QString handleDataRequest(QueryObject &provider, const QVariant &request);
    QString executeStatementLine(QueryObject &provider, const QString &statement);

    SessionState &m_session;
    platform::os::EventPump &m_pump;
    UserMessages &m_messages;
    DebugLog &m_debugLog;
    const platform::format::Clock &m_clock;

    Link m_main;
    Link m_mirror;
    Link m_imageServer;
    QString m_lastConnectionError;
    QString m_lastServerErrorCode;
    bool m_inTransaction = false;
    bool m_transactionEnded = false; // by the server, inside the open Transaction
    bool m_conflicted = false; // inside the open Transaction
    std::chrono::milliseconds m_idleCheckInterval { std::chrono::seconds(10) };
    std::chrono::seconds m_recordLockWait { 10 };

    // Held for the whole of GetCDSData and the image-server pair; recursive because pumped
    // events may run another routine inside the current one on the same thread.
    std::recursive_mutex m_unitLock;
};

// The packet of GetCDSData where rows are expected; a data-changing statement gave none.
platform::dataset::DataPacket requireRows(std::optional<platform::dataset::DataPacket> packet);

// "pp_special: 2 changes failed. First: ..." for a save command's message; empty when none failed.
QString failureReport(const platform::dataset::ResolveResult &result);

} // namespace vintrak
