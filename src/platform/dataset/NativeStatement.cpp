#include "platform/dataset/NativeStatement.h"

#include <QDateTime>

#include <cstring>
#include <mysql.h>
#include <vector>

namespace vintrak::platform::dataset {

namespace {

    MYSQL_TIME moment(const QDate &date, const QTime &time, enum_mysql_timestamp_type type)
    {
        MYSQL_TIME t;
        std::memset(&t, 0, sizeof t);
        if (date.isValid()) {
            int year = 0, month = 0, day = 0;
            date.getDate(&year, &month, &day); // one calendar conversion, not three
            t.year = unsigned(year);
            t.month = unsigned(month);
            t.day = unsigned(day);
        }
        if (time.isValid()) {
            t.hour = unsigned(time.hour());
            t.minute = unsigned(time.minute());
            t.second = unsigned(time.second());
            t.second_part = static_cast<unsigned long>(time.msec()) * 1000;
        }
        t.time_type = type;
        return t;
    }

} // namespace

// The values in the client library's form, alive until the execution ends; kept from one
// execution to the next, so that a statement run once per row allocates only for its texts.
struct NativeStatement::Bindings {
    // What one bind's buffer points at.
    struct Held {
        QByteArray bytes;
        MYSQL_TIME time;
        qint64 integer;
        double real;
        unsigned long length;
    };

    std::vector<MYSQL_BIND> binds;
    std::vector<Held> held;

    void set(const QVariantList &values)
    {
        binds.resize(size_t(values.size()));
        held.resize(size_t(values.size()));
        std::memset(binds.data(), 0, binds.size() * sizeof(MYSQL_BIND));
        for (qsizetype i = 0; i < values.size(); ++i)
            bind(binds[size_t(i)], held[size_t(i)], values[i]);
    }

    static void bind(MYSQL_BIND &b, Held &h, const QVariant &value)
    {
        if (value.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
            return;
        }
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            h.integer = value.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &h.integer;
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            h.integer = qint64(value.toULongLong());
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &h.integer;
            b.is_unsigned = true;
            return;
        case QMetaType::Float:
        case QMetaType::Double:
            h.real = value.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &h.real;
            return;
        case QMetaType::QDate:
            h.time = moment(value.toDate(), QTime(), MYSQL_TIMESTAMP_DATE);
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &h.time;
            return;
        case QMetaType::QTime:
            h.time = moment(QDate(), value.toTime(), MYSQL_TIMESTAMP_TIME);
            b.buffer_type = MYSQL_TYPE_TIME;
            b.buffer = &h.time;
            return;
        case QMetaType::QDateTime: {
            const QDateTime stamp = value.toDateTime();
            h.time = moment(stamp.date(), stamp.time(), MYSQL_TIMESTAMP_DATETIME);
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &h.time;
            return;
        }
        case QMetaType::QByteArray:
            h.bytes = value.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            break;
        default:
            h.bytes = value.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        h.length = static_cast<unsigned long>(h.bytes.size());
        b.buffer = h.bytes.data();
        b.buffer_length = h.length;
        b.length = &h.length;
    }
};

NativeStatement::NativeStatement(st_mysql *mysql, const QString &sql)
    : m_statement(mysql ? mysql_stmt_init(mysql) : nullptr)
{
    const QByteArray text = sql.toUtf8();
    if (!mysql)
        m_prepareRefusal
            = Refusal { QStringLiteral("The connection is not an open MySQL connection"), QString() };
    else if (!m_statement)
        m_prepareRefusal
            = Refusal { QString::fromUtf8(mysql_error(mysql)), QString::number(mysql_errno(mysql)) };
    else if (mysql_stmt_prepare(m_statement, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        m_prepareRefusal = refusal();
}

NativeStatement::~NativeStatement()
{
    if (m_statement)
        mysql_stmt_close(m_statement);
}

NativeStatement::Outcome NativeStatement::execute(const QVariantList &values)
{
    if (m_prepareRefusal)
        return { m_prepareRefusal };
    if (mysql_stmt_param_count(m_statement) != static_cast<unsigned long>(values.size()))
        return { Refusal { QStringLiteral("The statement has %1 placeholders for %2 values")
                               .arg(mysql_stmt_param_count(m_statement))
                               .arg(values.size()),
            QString() } };
    if (!m_bindings)
        m_bindings = std::make_unique<Bindings>();
    m_bindings->set(values);
    if (mysql_stmt_bind_param(m_statement, m_bindings->binds.data()) != 0
        || mysql_stmt_execute(m_statement) != 0)
        return { refusal() };
    return { std::nullopt, qint64(mysql_stmt_affected_rows(m_statement)) };
}

NativeStatement::Refusal NativeStatement::refusal() const
{
    return { QString::fromUtf8(mysql_stmt_error(m_statement)),
        QString::number(mysql_stmt_errno(m_statement)) };
}

} // namespace vintrak::platform::dataset
