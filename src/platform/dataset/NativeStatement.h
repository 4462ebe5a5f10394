#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <span>

struct st_mysql;
struct st_mysql_stmt;

namespace vintrak::platform::dataset {

// A prepared statement of the client library on a Qt connection's own handle, its values
// bound to the placeholders in order. The Qt driver resets its prepared statement on the
// server before every execution, one more round trip each time; and it cannot fetch a
// column whose width only the bound values decide (select ? as v). This one has neither
// fault. Read its rows with packetFromStatement (SqlPacket.h).
//
// A statement run once is best sent WithExecution: its text and values travel together and
// the server's answers to both come back together, one round trip instead of two.
class NativeStatement {
public:
    enum class Preparation { Ahead, WithExecution };

    struct Refusal {
        QString message;
        QString errorNumber; // the server's, as QSqlError::nativeErrorCode gives it
    };
    struct Outcome {
        std::optional<Refusal> refusal;
        qint64 rowsFound = 0;
    };

    NativeStatement(st_mysql *mysql, const QString &sql, Preparation preparation = Preparation::Ahead);
    ~NativeStatement();
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    const std::optional<Refusal> &prepareRefusal() const { return m_prepareRefusal; }
    Outcome execute(const QVariantList &values);
    // The same with the values where they are, for a caller that runs it once per row.
    Outcome execute(std::span<const QVariant *const> values);
    st_mysql_stmt *handle() const { return m_statement; }
    // The client library's latest complaint about the statement (reading its rows included).
    Refusal refusal() const;

private:
    struct Bindings;

    template <typename ValueAt> Outcome execute(qsizetype count, ValueAt valueAt);
    Outcome prepareAndExecute(qsizetype count);
    Outcome wrongValueCount(qsizetype count) const;

    st_mysql_stmt *m_statement;
    QByteArray m_unpreparedText; // until the first execution prepares it
    bool m_prepared = false;
    std::optional<Refusal> m_prepareRefusal;
    std::unique_ptr<Bindings> m_bindings;
};

} // namespace vintrak::platform::dataset
