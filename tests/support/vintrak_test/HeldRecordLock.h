#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <stdexcept>

namespace vintrak::test {

// Another workstation in the middle of its save of a record: its transaction holds the record's
// lock row until release() or destruction.
class HeldRecordLock {
public:
    HeldRecordLock(const QSqlDatabase &session, const QString &table, const QString &key)
        : m_query(session)
    {
        for (const QString &sql :
            { QStringLiteral(
                  "create table if not exists yarv_record_lock (name varchar(255) not null primary "
                  "key, saves bigint not null default 0) engine=InnoDB"),
                QStringLiteral("begin"),
                QStringLiteral("insert into yarv_record_lock (name, saves) values ('%1/%2', 1) "
                               "on duplicate key update saves = saves + 1")
                    .arg(table, key) }) {
            if (!m_query.exec(sql))
                throw std::runtime_error(m_query.lastError().text().toStdString());
        }
    }
    ~HeldRecordLock() { release(); }
    HeldRecordLock(const HeldRecordLock &) = delete;
    HeldRecordLock &operator=(const HeldRecordLock &) = delete;

    void release() { m_query.exec(QStringLiteral("rollback")); }

    // Whether any session holds the lock row, asked from a session of its own.
    static bool held(const QSqlDatabase &other, const QString &table, const QString &key)
    {
        QSqlQuery q(other);
        return !q.exec(
            QStringLiteral("select saves from yarv_record_lock where name = '%1/%2' for update nowait")
                .arg(table, key));
    }

private:
    QSqlQuery m_query;
};

} // namespace vintrak::test
