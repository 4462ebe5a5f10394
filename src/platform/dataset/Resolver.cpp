#include "platform/dataset/Resolver.h"

#include "platform/dataset/Errors.h"
#include "platform/dataset/MysqlSession.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>

#include <cstring>
#include <memory>
#include <mysql.h>
#include <optional>
#include <vector>

namespace vintrak::platform::dataset {

namespace {

    QString quoteIdentifier(const QString &name)
    {
        QStringList parts;
        for (const QString &part : name.split(u'.'))
            parts << u'`' + QString(part).replace(u'`', QStringLiteral("``")) + u'`';
        return parts.join(u'.');
    }

    bool hasFoundRowsOption(const QString &options)
    {
        for (const QString &option : options.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = option.indexOf(u'=');
            const QString name = option.left(eq).simplified();
            const QString value = eq < 0 ? QStringLiteral("1") : option.mid(eq + 1).simplified();
            if (name == u"CLIENT_FOUND_ROWS")
                return value == u"1" || value.compare(u"TRUE", Qt::CaseInsensitive) == 0;
        }
        return false;
    }

    // A prepared statement of the client library on the Qt connection's own handle. The Qt
    // driver resets a prepared statement on the server before every execution, one more round
    // trip per change; this one is prepared once and then costs one round trip a change.
    class NativeStatement {
    public:
        struct Outcome {
            std::optional<QString> error;
            qint64 rowsFound = 0;
        };

        NativeStatement(MYSQL *mysql, const QString &sql)
            : m_statement(mysql_stmt_init(mysql))
        {
            const QByteArray text = sql.toUtf8();
            if (!m_statement)
                m_prepareError = QString::fromUtf8(mysql_error(mysql));
            else if (mysql_stmt_prepare(m_statement, text.constData(), text.size()) != 0)
                m_prepareError = errorText();
        }
        ~NativeStatement()
        {
            if (m_statement)
                mysql_stmt_close(m_statement);
        }
        NativeStatement(const NativeStatement &) = delete;
        NativeStatement &operator=(const NativeStatement &) = delete;

        std::optional<QString> prepareError() const { return m_prepareError; }

        Outcome execute(const QVariantList &values)
        {
            Bindings bindings(values);
            if (mysql_stmt_bind_param(m_statement, bindings.binds.data()) != 0
                || mysql_stmt_execute(m_statement) != 0)
                return { errorText() };
            return { std::nullopt, qint64(mysql_stmt_affected_rows(m_statement)) };
        }

    private:
        // The values in the client library's form, alive until the execution ends.
        struct Bindings {
            std::vector<MYSQL_BIND> binds;
            std::vector<QByteArray> bytes;
            std::vector<MYSQL_TIME> times;
            std::vector<qint64> integers;
            std::vector<double> reals;
            std::vector<unsigned long> lengths;

            explicit Bindings(const QVariantList &values)
                : binds(values.size())
                , bytes(values.size())
                , times(values.size())
                , integers(values.size())
                , reals(values.size())
                , lengths(values.size())
            {
                for (qsizetype i = 0; i < values.size(); ++i)
                    bind(size_t(i), values[i]);
            }

            void bind(size_t i, const QVariant &value)
            {
                MYSQL_BIND &b = binds[i];
                std::memset(&b, 0, sizeof b);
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
                    integers[i] = value.toLongLong();
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &integers[i];
                    return;
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                    integers[i] = qint64(value.toULongLong());
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &integers[i];
                    b.is_unsigned = true;
                    return;
                case QMetaType::Float:
                case QMetaType::Double:
                    reals[i] = value.toDouble();
                    b.buffer_type = MYSQL_TYPE_DOUBLE;
                    b.buffer = &reals[i];
                    return;
                case QMetaType::QDate:
                    times[i] = moment(value.toDate(), QTime(), MYSQL_TIMESTAMP_DATE);
                    b.buffer_type = MYSQL_TYPE_DATE;
                    b.buffer = &times[i];
                    return;
                case QMetaType::QTime:
                    times[i] = moment(QDate(), value.toTime(), MYSQL_TIMESTAMP_TIME);
                    b.buffer_type = MYSQL_TYPE_TIME;
                    b.buffer = &times[i];
                    return;
                case QMetaType::QDateTime: {
                    const QDateTime stamp = value.toDateTime();
                    times[i] = moment(stamp.date(), stamp.time(), MYSQL_TIMESTAMP_DATETIME);
                    b.buffer_type = MYSQL_TYPE_DATETIME;
                    b.buffer = &times[i];
                    return;
                }
                case QMetaType::QByteArray:
                    bytes[i] = value.toByteArray();
                    b.buffer_type = MYSQL_TYPE_BLOB;
                    break;
                default:
                    bytes[i] = value.toString().toUtf8();
                    b.buffer_type = MYSQL_TYPE_STRING;
                    break;
                }
                lengths[i] = static_cast<unsigned long>(bytes[i].size());
                b.buffer = bytes[i].data();
                b.buffer_length = lengths[i];
                b.length = &lengths[i];
            }

            static MYSQL_TIME moment(const QDate &date, const QTime &time, enum_mysql_timestamp_type type)
            {
                MYSQL_TIME t;
                std::memset(&t, 0, sizeof t);
                if (date.isValid()) {
                    t.year = unsigned(date.year());
                    t.month = unsigned(date.month());
                    t.day = unsigned(date.day());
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
        };

        QString errorText() const { return QString::fromUtf8(mysql_stmt_error(m_statement)); }

        MYSQL_STMT *m_statement;
        std::optional<QString> m_prepareError;
    };

    // The table, its columns and how rows are found, worked out once per delta.
    struct Plan {
        QString table;
        QList<int> writable; // fields that are columns of the table
        QStringList columns; // by field index; empty for fields not written
        QList<int> keys; // pass 1; empty when the table's key is unknown
        QList<int> comparable;
    };

    Plan makePlan(const Delta &delta, const ResolveTarget &target, const QSqlDatabase &db)
    {
        Plan plan;
        const Fields &fields = delta.fields;
        plan.table = target.table;
        bool anyOrigin = false;
        for (const FieldDef &field : fields) {
            if (!field.originTable.isEmpty()) {
                anyOrigin = true;
                if (plan.table.isEmpty())
                    plan.table = field.originTable;
            }
        }
        if (plan.table.isEmpty())
            throw DataError(
                QStringLiteral("The changes cannot be saved: no field tells which table they belong to"));

        // Without any origin (a packet file that carries none) the fields are the table's columns by name.
        plan.columns.resize(fields.size());
        for (int f = 0; f < fields.size(); ++f) {
            const FieldDef &field = fields[f];
            if (anyOrigin && field.originTable.compare(plan.table, Qt::CaseInsensitive) != 0)
                continue;
            plan.columns[f] = anyOrigin ? field.originColumn : field.name;
            if (plan.columns[f].isEmpty())
                continue;
            plan.writable.append(f);
            if (isComparableForLocate(field.kind))
                plan.comparable.append(f);
        }

        if (!target.keyFields.isEmpty()) {
            for (const QString &name : target.keyFields) {
                const int f = indexOfField(fields, name);
                if (f < 0 || plan.columns[f].isEmpty())
                    throw DataError(
                        QStringLiteral("The key field '%1' is not a column of %2").arg(name, plan.table));
                plan.keys.append(f);
            }
            return plan;
        }
        // Flagged keys count only when they are the whole primary key: a part of it could match several rows.
        QSet<QString> flagged;
        for (int f : plan.writable) {
            if (fields[f].key) {
                plan.keys.append(f);
                flagged.insert(plan.columns[f].toLower());
            }
        }
        QSet<QString> primary;
        const QSqlIndex index = db.driver()->primaryIndex(plan.table);
        for (int i = 0; i < index.count(); ++i)
            primary.insert(index.fieldName(i).toLower());
        if (primary.isEmpty() || flagged != primary)
            plan.keys.clear();
        return plan;
    }

    class DeltaWriter {
    public:
        DeltaWriter(MYSQL *mysql, const Plan &plan)
            : m_mysql(mysql)
            , m_plan(plan)
        {
        }

        // The database's complaint, or empty when the change is stored.
        std::optional<QString> insert(const Change &change)
        {
            QStringList columns, marks;
            QVariantList values;
            for (int f : m_plan.writable) {
                if (change.newValues[f].isNull())
                    continue;
                columns << quoteIdentifier(m_plan.columns[f]);
                marks << QStringLiteral("?");
                values << change.newValues[f];
            }
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(quoteIdentifier(m_plan.table), columns.join(u','), marks.join(u','));
            return run(sql, values, false);
        }

        std::optional<QString> update(const Change &change, const QList<int> &locateBy)
        {
            QStringList assignments;
            QVariantList values;
            for (int f : m_plan.writable) {
                if (!change.isChanged(f))
                    continue;
                assignments << quoteIdentifier(m_plan.columns[f]) + QStringLiteral("=?");
                values << change.newValues[f];
            }
            if (assignments.isEmpty())
                return std::nullopt; // only fields of other tables changed
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1")
                                    .arg(quoteIdentifier(m_plan.table), assignments.join(u", "),
                                        where(change, locateBy, &values));
            return run(sql, values, true);
        }

        std::optional<QString> remove(const Change &change, const QList<int> &locateBy)
        {
            QVariantList values;
            const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1")
                                    .arg(quoteIdentifier(m_plan.table), where(change, locateBy, &values));
            return run(sql, values, true);
        }

        static QString noRowMessage()
        {
            return QStringLiteral("The row was not found: another user changed or deleted it");
        }

    private:
        QString where(const Change &change, const QList<int> &locateBy, QVariantList *values) const
        {
            QStringList conditions;
            for (int f : locateBy) {
                conditions << quoteIdentifier(m_plan.columns[f]) + QStringLiteral("<=>?");
                values->append(change.oldValues[f]);
            }
            return conditions.join(u" AND ");
        }

        std::optional<QString> run(const QString &sql, const QVariantList &values, bool needsRow)
        {
            auto prepared = m_prepared.find(sql);
            if (prepared == m_prepared.end()) {
                if (m_prepared.size() >= kMaxPrepared)
                    m_prepared.clear();
                auto statement = std::make_shared<NativeStatement>(m_mysql, sql);
                if (const auto error = statement->prepareError())
                    return error;
                prepared = m_prepared.insert(sql, statement);
            }
            const NativeStatement::Outcome outcome = prepared.value()->execute(values);
            if (outcome.error)
                return outcome.error;
            if (needsRow && outcome.rowsFound < 1)
                return noRowMessage();
            return std::nullopt;
        }

        // Changes of one kind share their statement text, so each text is prepared once per delta.
        static constexpr qsizetype kMaxPrepared = 32;

        MYSQL *m_mysql;
        const Plan &m_plan;
        QHash<QString, std::shared_ptr<NativeStatement>> m_prepared;
    };

} // namespace

bool isComparableForLocate(FieldKind kind)
{
    return !isFloatKind(kind) && !isLargeKind(kind);
}

Resolver::Resolver(const QString &connectionName)
    : m_connectionName(connectionName)
{
}

ResolveResult Resolver::apply(const Delta &delta, const ResolveTarget &target) const
{
    ResolveResult result;
    if (delta.isEmpty())
        return result;
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw DataError(QStringLiteral("The changes cannot be saved: the connection %1 is not open")
                            .arg(m_connectionName));
    if (!hasFoundRowsOption(db.connectOptions()))
        throw DataError(
            QStringLiteral("The connection %1 must be opened with CLIENT_FOUND_ROWS").arg(m_connectionName));
    const qsizetype width = delta.fields.size();
    for (const Change &change : delta.changes) {
        const bool hasOld = change.kind != ChangeKind::Insert;
        const bool hasNew = change.kind != ChangeKind::Delete;
        if (change.oldValues.size() != (hasOld ? width : 0)
            || change.newValues.size() != (hasNew ? width : 0))
            throw DataError(QStringLiteral("A change of the delta does not match its fields"));
    }
    MYSQL *mysql = mysqlHandle(db);
    if (!mysql)
        throw DataError(QStringLiteral("The changes cannot be saved: %1 is not a MySQL connection")
                            .arg(m_connectionName));
    const Plan plan = makePlan(delta, target, db);
    DeltaWriter writer(mysql, plan);

    QList<std::optional<QString>> errors(delta.changes.size());
    // Pass 1: by the old key values.
    for (qsizetype i = 0; i < delta.changes.size(); ++i) {
        const Change &change = delta.changes[i];
        if (change.kind == ChangeKind::Insert)
            errors[i] = writer.insert(change);
        else if (plan.keys.isEmpty())
            errors[i] = DeltaWriter::noRowMessage();
        else if (change.kind == ChangeKind::Modify)
            errors[i] = writer.update(change, plan.keys);
        else
            errors[i] = writer.remove(change, plan.keys);
    }
    // Pass 2: only the updates and deletes that failed, by the old values of every comparable field.
    for (qsizetype i = 0; i < delta.changes.size(); ++i) {
        const Change &change = delta.changes[i];
        if (!errors[i] || change.kind == ChangeKind::Insert)
            continue;
        if (plan.comparable.isEmpty()) {
            errors[i] = QStringLiteral("The row cannot be found: %1 has no field to compare").arg(plan.table);
            continue;
        }
        const std::optional<QString> first = errors[i];
        errors[i] = change.kind == ChangeKind::Modify ? writer.update(change, plan.comparable)
                                                      : writer.remove(change, plan.comparable);
        // A database complaint of pass 1 says more than "not found" of pass 2.
        if (errors[i] == DeltaWriter::noRowMessage() && *first != DeltaWriter::noRowMessage())
            errors[i] = first;
    }

    for (qsizetype i = 0; i < delta.changes.size(); ++i) {
        const Change &change = delta.changes[i];
        if (errors[i])
            result.failures.append({ plan.table, int(i), change.rowId, change.kind, *errors[i] });
        else
            result.applied.append(change.rowId);
    }
    return result;
}

TransactionScope::TransactionScope(const QString &connectionName)
    : m_connectionName(connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen() || !db.transaction())
        throw DataError(QStringLiteral("Cannot begin a transaction: %1").arg(db.lastError().text()));
    m_open = true;
}

TransactionScope::~TransactionScope()
{
    if (m_open)
        QSqlDatabase::database(m_connectionName, false).rollback();
}

void TransactionScope::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    m_open = false;
    if (!db.commit())
        throw DataError(QStringLiteral("Cannot commit the transaction: %1").arg(db.lastError().text()));
}

} // namespace vintrak::platform::dataset
