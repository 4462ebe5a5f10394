#include "platform/dataset/NativeStatement.h"

#include <QDateTime>
#include <QStringEncoder>

#include <cctype>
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

    // The placeholders of a statement as the server's parser finds them: outside quoted texts,
    // quoted names and comments, but inside the comments that the server reads as code (/*!).
    qsizetype placeholderCount(QByteArrayView sql)
    {
        qsizetype count = 0;
        const qsizetype n = sql.size();
        const auto at = [&](qsizetype i) { return i < n ? sql[i] : '\0'; };
        for (qsizetype i = 0; i < n; ++i) {
            const char c = sql[i];
            if (c == '?') {
                ++count;
            } else if (c == '\'' || c == '"' || c == '`') {
                for (++i; i < n; ++i) {
                    if (sql[i] == '\\' && c != '`')
                        ++i;
                    else if (sql[i] == c && at(i + 1) == c)
                        ++i;
                    else if (sql[i] == c)
                        break;
                }
            } else if (c == '#'
                || (c == '-' && at(i + 1) == '-' && (at(i + 2) == '\0' || std::isspace(uchar(at(i + 2)))))) {
                while (i < n && sql[i] != '\n')
                    ++i;
            } else if (c == '/' && at(i + 1) == '*' && at(i + 2) != '!'
                && !(at(i + 2) == 'M' && at(i + 3) == '!')) {
                for (i += 2; i < n && !(sql[i] == '*' && at(i + 1) == '/'); ++i) { }
                ++i;
            }
        }
        return count;
    }

} // namespace

// The values in the client library's form, alive until the execution ends; kept from one
// execution to the next, so that a statement run once per row allocates only while its texts
// grow.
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
    QStringEncoder utf8 { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };

    template <typename ValueAt> void set(qsizetype count, ValueAt valueAt)
    {
        binds.resize(size_t(count));
        held.resize(size_t(count));
        std::memset(binds.data(), 0, binds.size() * sizeof(MYSQL_BIND));
        for (qsizetype i = 0; i < count; ++i)
            bind(binds[size_t(i)], held[size_t(i)], valueAt(i));
    }

    static void bindInteger(MYSQL_BIND &b, Held &h, qint64 integer)
    {
        h.integer = integer;
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &h.integer;
    }

    static void bindReal(MYSQL_BIND &b, Held &h, double real)
    {
        h.real = real;
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &h.real;
    }

    // The common kinds are read as what they hold, without the variant's conversion.
    void bind(MYSQL_BIND &b, Held &h, const QVariant &value)
    {
        if (value.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
            return;
        }
        switch (value.metaType().id()) {
        case QMetaType::Int:
            return bindInteger(b, h, value.value<int>());
        case QMetaType::LongLong:
            return bindInteger(b, h, value.value<qlonglong>());
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::Long:
            return bindInteger(b, h, value.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            bindInteger(b, h, qint64(value.toULongLong()));
            b.is_unsigned = true;
            return;
        case QMetaType::Double:
            return bindReal(b, h, value.value<double>());
        case QMetaType::Float:
            return bindReal(b, h, value.toDouble());
        case QMetaType::QDate:
            h.time = moment(value.value<QDate>(), QTime(), MYSQL_TIMESTAMP_DATE);
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &h.time;
            return;
        case QMetaType::QTime:
            h.time = moment(QDate(), value.value<QTime>(), MYSQL_TIMESTAMP_TIME);
            b.buffer_type = MYSQL_TYPE_TIME;
            b.buffer = &h.time;
            return;
        case QMetaType::QDateTime: {
            const QDateTime stamp = value.value<QDateTime>();
            h.time = moment(stamp.date(), stamp.time(), MYSQL_TIMESTAMP_DATETIME);
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &h.time;
            return;
        }
        case QMetaType::QByteArray:
            h.bytes = value.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            break;
        case QMetaType::QString:
            encode(h.bytes, *static_cast<const QString *>(value.constData()));
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        default:
            encode(h.bytes, value.toString());
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        h.length = static_cast<unsigned long>(h.bytes.size());
        b.buffer = h.bytes.data();
        b.buffer_length = h.length;
        b.length = &h.length;
    }

    // Into the buffer the last execution left, which then allocates only when a text is longer.
    // A text with a lone surrogate is written as QString::toUtf8 writes it ('?' in its place).
    void encode(QByteArray &bytes, const QString &text)
    {
        bytes.resize(utf8.requiredSpace(text.size()));
        char *end = utf8.appendToBuffer(bytes.data(), text);
        bytes.truncate(end - bytes.constData());
        if (utf8.hasError()) [[unlikely]] {
            utf8.resetState();
            bytes = text.toUtf8();
        }
    }
};

NativeStatement::NativeStatement(st_mysql *mysql, const QString &sql, Preparation preparation)
    : m_statement(mysql ? mysql_stmt_init(mysql) : nullptr)
{
    const QByteArray text = sql.toUtf8();
    if (mysql && m_statement && preparation == Preparation::WithExecution)
        m_unpreparedText = text;
    else if (!mysql)
        m_prepareRefusal
            = Refusal { QStringLiteral("The connection is not an open MySQL connection"), QString() };
    else if (!m_statement)
        m_prepareRefusal
            = Refusal { QString::fromUtf8(mysql_error(mysql)), QString::number(mysql_errno(mysql)) };
    else if (mysql_stmt_prepare(m_statement, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        m_prepareRefusal = refusal();
    else
        m_prepared = true;
}

NativeStatement::~NativeStatement()
{
    if (m_statement)
        mysql_stmt_close(m_statement);
}

template <typename ValueAt>
NativeStatement::Outcome NativeStatement::execute(qsizetype count, ValueAt valueAt)
{
    if (m_prepareRefusal)
        return { m_prepareRefusal };
    if (!m_bindings)
        m_bindings = std::make_unique<Bindings>();
    if (!m_prepared) {
        m_bindings->set(count, valueAt);
        return prepareAndExecute(count);
    }
    if (mysql_stmt_param_count(m_statement) != static_cast<unsigned long>(count))
        return wrongValueCount(count);
    m_bindings->set(count, valueAt);
    if (mysql_stmt_bind_param(m_statement, m_bindings->binds.data()) != 0
        || mysql_stmt_execute(m_statement) != 0)
        return { refusal() };
    return { std::nullopt, qint64(mysql_stmt_affected_rows(m_statement)) };
}

// The values go with the text, bound to as many placeholders as there are values. The server
// would run an execution with more values than placeholders, so a count that differs from the
// text's is first prepared alone, to be refused as a prepared statement's is.
NativeStatement::Outcome NativeStatement::prepareAndExecute(qsizetype count)
{
    const QByteArray text = std::exchange(m_unpreparedText, {});
    if (placeholderCount(text) != count) {
        m_prepared = true;
        if (mysql_stmt_prepare(m_statement, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            return { m_prepareRefusal = refusal() };
        if (mysql_stmt_param_count(m_statement) != static_cast<unsigned long>(count))
            return wrongValueCount(count);
        if ((count > 0 && mysql_stmt_bind_param(m_statement, m_bindings->binds.data()) != 0)
            || mysql_stmt_execute(m_statement) != 0)
            return { refusal() };
        return { std::nullopt, qint64(mysql_stmt_affected_rows(m_statement)) };
    }
    unsigned int values = static_cast<unsigned int>(count);
    if (mysql_stmt_attr_set(m_statement, STMT_ATTR_PREBIND_PARAMS, &values) != 0
        || (count > 0 && mysql_stmt_bind_param(m_statement, m_bindings->binds.data()) != 0))
        return { refusal() };
    const int failed = mariadb_stmt_execute_direct(m_statement, text.constData(), size_t(text.size()));
    m_prepared = true;
    // A statement the server could not prepare has no placeholders to count.
    if (m_statement->state >= MYSQL_STMT_PREPARED
        && mysql_stmt_param_count(m_statement) != static_cast<unsigned long>(count))
        return wrongValueCount(count);
    if (failed != 0 && m_statement->state < MYSQL_STMT_PREPARED)
        return { m_prepareRefusal = refusal() };
    if (failed != 0)
        return { refusal() };
    return { std::nullopt, qint64(mysql_stmt_affected_rows(m_statement)) };
}

NativeStatement::Outcome NativeStatement::wrongValueCount(qsizetype count) const
{
    return { Refusal { QStringLiteral("The statement has %1 placeholders for %2 values")
                           .arg(mysql_stmt_param_count(m_statement))
                           .arg(count),
        QString() } };
}

NativeStatement::Outcome NativeStatement::execute(const QVariantList &values)
{
    return execute(values.size(), [&](qsizetype i) -> const QVariant & { return values[i]; });
}

NativeStatement::Outcome NativeStatement::execute(std::span<const QVariant *const> values)
{
    return execute(
        qsizetype(values.size()), [&](qsizetype i) -> const QVariant & { return *values[size_t(i)]; });
}

NativeStatement::Refusal NativeStatement::refusal() const
{
    return { QString::fromUtf8(mysql_stmt_error(m_statement)),
        QString::number(mysql_stmt_errno(m_statement)) };
}

} // namespace vintrak::platform::dataset
