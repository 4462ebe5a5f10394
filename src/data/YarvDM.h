#pragma once

#include "SessionState.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <mutex>

namespace vintrak {

namespace platform::os {
class Clock;
class EventPump;
} // namespace platform::os

class DebugLog;
class UserMessages;

// One server as the settings file gives it; the port is the stored text.
struct ConnectionValues
{
    QString server;
    QString database;
    QString user;
    QString password;
    QString port;
};

enum class Connection { Main, Mirror, ImageServer };

// The program's one way to the Zenvir database: the connections, the query and delta
// routines, and the datasets that forms and scripts borrow. main() creates it and hands it
// down by reference; every test builds its own.
class TYarvDM
{
public:
    TYarvDM(SessionState &session, platform::os::EventPump &pump, UserMessages &messages, DebugLog &debugLog,
            const platform::os::Clock &clock);
    ~TYarvDM();
    TYarvDM(const TYarvDM &) = delete;
    TYarvDM &operator=(const TYarvDM &) = delete;

    SessionState &session() { return m_session; }
    platform::os::EventPump &eventPump() { return m_pump; }
    UserMessages &messages() { return m_messages; }
    DebugLog &debugLog() { return m_debugLog; }
    const platform::os::Clock &clock() const { return m_clock; }

    // Configures the main connection and its mirror and opens both. A port that is not a
    // whole number raises DataError; a connection that does not open is left closed, with
    // the reason in lastConnectionError() (the caller checks isOpen afterwards).
    void CheckConnection(const ConnectionValues &values);
    // The separate image server, when the host settings ask for one; opened at once.
    void setUpImageServer(const ConnectionValues &values);
    bool isOpen(Connection connection) const;
    QString lastConnectionError() const { return m_lastConnectionError; }

    QSqlDatabase YarvDBConnection() const { return database(Connection::Main); }
    QSqlDatabase UniConnection_hos() const { return database(Connection::Mirror); }
    QSqlDatabase ImageServerConnection() const { return database(Connection::ImageServer); }
    QSqlDatabase database(Connection connection) const;

    // Runs one statement as written: no text conversion, no event pumping, no unit lock.
    // Without values it runs unprepared (so LOCK TABLES and CREATE FUNCTION work); with
    // values it is prepared and the values are bound to its placeholders in order.
    QSqlQuery execute(Connection connection, const QString &sql, const QVariantList &values = {});
    // The server's error number of the latest statement that execute() saw refused.
    QString lastServerErrorCode() const { return m_lastServerErrorCode; }

    // "LOCK TABLES <table> WRITE" on the main connection for the life of the object;
    // "UNLOCK TABLES" however the scope is left. No reconnect happens while it is held.
    class TableWriteLock
    {
    public:
        TableWriteLock(TYarvDM &dm, const QString &table);
        ~TableWriteLock();
        TableWriteLock(const TableWriteLock &) = delete;
        TableWriteLock &operator=(const TableWriteLock &) = delete;

    private:
        TYarvDM &m_dm;
    };

    // A connection unused for this long is pinged, and reopened when it died meanwhile.
    void setIdleCheckInterval(std::chrono::milliseconds interval) { m_idleCheckInterval = interval; }

private:
    struct Link
    {
        QString name;
        bool configured = false;
        QElapsedTimer lastUse;
    };

    Link &link(Connection connection);
    const Link &link(Connection connection) const;
    void configure(Link &link, const ConnectionValues &values, int port);
    bool open(Link &link);
    void ensureOpen(Link &link);

    SessionState &m_session;
    platform::os::EventPump &m_pump;
    UserMessages &m_messages;
    DebugLog &m_debugLog;
    const platform::os::Clock &m_clock;

    Link m_main;
    Link m_mirror;
    Link m_imageServer;
    QString m_lastConnectionError;
    QString m_lastServerErrorCode;
    bool m_tablesLocked = false;
    std::chrono::milliseconds m_idleCheckInterval{std::chrono::seconds(10)};

    // Held for the whole of the query routines; recursive because pumped events may run
    // another routine inside the current one on the same thread.
    std::recursive_mutex m_unitLock;
};

} // namespace vintrak
