#pragma once

#include "vintrak_test/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <future>
#include <thread>

namespace vintrak::test {

// Another workstation's transaction, on a thread and a session of its own, that makes a row
// lock wait of this one's work a deadlock which the server settles against this one. It runs
// `hold` at once (the rows this work will wait for), outweighs this work by a ballast of rows
// (the server rolls back the lighter transaction), and as soon as this work has locked the row
// that `claim` reads, asks for it with that locking read; it ends with a rollback. Without a
// claim it only holds its rows until it is destroyed, for a lock wait that times out.
class RivalTransaction {
public:
    RivalTransaction(const TestDatabase &db, QStringList hold, QString claim = {})
        : m_thread([this, &db, hold = std::move(hold), claim = std::move(claim)] { run(db, hold, claim); })
    {
        m_ready.get_future().wait();
    }
    ~RivalTransaction()
    {
        m_finish.set_value();
        m_thread.join();
    }
    RivalTransaction(const RivalTransaction &) = delete;
    RivalTransaction &operator=(const RivalTransaction &) = delete;

private:
    void run(const TestDatabase &db, const QStringList &hold, const QString &claim)
    {
        const QString name = "rival_" + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase session = db.open(name);
            QSqlQuery q(session);
            // Read committed: a locking read of a row not yet written takes no gap lock, so the
            // rival's look never blocks this work's insert.
            for (const QString &sql :
                { QStringLiteral("create table if not exists rival_ballast (id int primary key)"),
                    QStringLiteral("set session transaction isolation level read committed"),
                    QStringLiteral("begin"),
                    QStringLiteral("insert into rival_ballast select seq from seq_1_to_200") })
                q.exec(sql);
            for (const QString &sql : hold)
                q.exec(sql);
            m_ready.set_value();
            if (!claim.isEmpty()) {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (q.exec(claim + QStringLiteral(" nowait")) && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                q.exec(claim); // waits for this work, which the server then rolls back
            } else {
                m_finish.get_future().wait();
            }
            q.exec(QStringLiteral("rollback"));
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::promise<void> m_ready;
    std::promise<void> m_finish;
    std::thread m_thread;
};

} // namespace vintrak::test
