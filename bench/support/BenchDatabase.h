#pragma once

// What the database benchmarks share: the sandbox server of scripts/mariadb-sandbox.sh, a
// MariaDB C API connection beside the data module, and the data module connected to the
// benchmark's own database.

#include "data/DebugLog.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "platform/os/EventPump.h"

#include <QCoreApplication>

#include <cstdlib>
#include <mysql.h>
#include <stdexcept>
#include <string>

namespace vintrak::bench {

inline std::string env(const char *name)
{
    const char *value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(
            std::string("missing ") + name + ": run eval \"$(scripts/mariadb-sandbox.sh start)\"");
    return value;
}

struct Server {
    std::string host = env("VINTRAK_TEST_DB_HOST");
    unsigned port = unsigned(std::stoi(env("VINTRAK_TEST_DB_PORT")));
    std::string user = env("VINTRAK_TEST_DB_USER");
    std::string password = env("VINTRAK_TEST_DB_PASSWORD");
    std::string database;
};

// The server, with a database name of the benchmark's own (`prefix` and the process id);
// set up once by main() through server(prefix).
inline const Server &server(const char *prefix = nullptr)
{
    static const Server s = [prefix] {
        Server made;
        made.database
            = std::string(prefix ? prefix : "vt_bench_") + std::to_string(QCoreApplication::applicationPid());
        return made;
    }();
    return s;
}

// A C API connection; with a database name it opens that database.
struct CConnection {
    MYSQL *mysql = mysql_init(nullptr);

    explicit CConnection(const char *database)
    {
        mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const Server &s = server();
        if (!mysql_real_connect(mysql, s.host.c_str(), s.user.c_str(), s.password.c_str(), database, s.port,
                nullptr, CLIENT_FOUND_ROWS))
            fail("connect");
    }
    ~CConnection() { mysql_close(mysql); }
    CConnection(const CConnection &) = delete;
    CConnection &operator=(const CConnection &) = delete;

    void run(const std::string &sql)
    {
        if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
            fail(sql.substr(0, 200));
    }
    [[noreturn]] void fail(const std::string &what) const
    {
        throw std::runtime_error(what + ": " + mysql_error(mysql));
    }
};

inline void createDatabase()
{
    CConnection admin(nullptr);
    admin.run("create database `" + server().database + "` character set utf8mb4");
}

inline void dropDatabase()
{
    CConnection admin(nullptr);
    admin.run("drop database if exists `" + server().database + "`");
}

struct Quiet : UserMessages, DebugLog {
    void showMessage(const QString &) override { }
    void showError(const QString &) override { }
    void write(const QString &) override { }
};

// The data module as the program holds it, connected to the benchmark's database.
struct DataModule {
    Quiet quiet;
    platform::os::EventPump pump;
    platform::format::SystemClock clock;
    SessionState session;
    TYarvDM dm { session, pump, quiet, quiet, clock };

    DataModule()
    {
        const Server &s = server();
        dm.CheckConnection({ QString::fromStdString(s.host), QString::fromStdString(s.database),
            QString::fromStdString(s.user), QString::fromStdString(s.password), QString::number(s.port) });
        if (!dm.isOpen(Connection::Main))
            throw std::runtime_error(dm.lastConnectionError().toStdString());
    }
};

} // namespace vintrak::bench
