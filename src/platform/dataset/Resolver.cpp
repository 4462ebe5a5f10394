#include "platform/dataset/Resolver.h"

#include "platform/dataset/Errors.h"
#include "platform/dataset/MysqlSession.h"
#include "platform/dataset/NativeStatement.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>

#include <algorithm>
#include <memory>
#include <mutex>
#include <mysql.h>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vintrak::platform::dataset {

namespace {

    using Failure = NativeStatement::Refusal;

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

    // What a query of the server's own gives as text, row by row; empty when it was refused.
    std::vector<QStringList> showRows(MYSQL *mysql, const QString &sql)
    {
        std::vector<QStringList> rows;
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            return rows;
        MYSQL_RES *result = mysql_store_result(mysql);
        if (!result)
            return rows;
        const unsigned columns = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long *lengths = mysql_fetch_lengths(result);
            QStringList values;
            for (unsigned i = 0; i < columns; ++i)
                values << (row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
            rows.push_back(values);
        }
        mysql_free_result(result);
        return rows;
    }

    // What the server tells of a table: its primary key, asked once per session (a table's key
    // is not changed under a workstation that is saving into it), and whether its engine takes a
    // refused statement back whole.
    class SessionTables {
    public:
        static QSet<QString> primaryKey(MYSQL *mysql, const QString &table)
        {
            if (const auto known = find(mysql, table, &Facts::primaryKey))
                return *known;
            QSet<QString> primary;
            const auto rows
                = showRows(mysql, QStringLiteral("SHOW INDEX FROM %1").arg(quoteIdentifier(table)));
            for (const QStringList &row : rows) {
                if (row.size() > 4 && row[2] == u"PRIMARY")
                    primary.insert(row[4].toLower());
            }
            if (!rows.empty())
                remember(mysql, table, &Facts::primaryKey, primary);
            return primary;
        }

        // Asked at every use: were the table rebuilt on an engine that keeps what a refused
        // statement wrote, the rows sent again one by one would be stored twice.
        static bool undoesRefusedStatements(MYSQL *mysql, const QString &table)
        {
            const qsizetype dot = table.lastIndexOf(u'.');
            const QString name = table.mid(dot + 1);
            QByteArray escaped(name.toUtf8().size() * 2 + 1, '\0');
            escaped.resize(qsizetype(mysql_real_escape_string(mysql, escaped.data(),
                name.toUtf8().constData(), static_cast<unsigned long>(name.toUtf8().size()))));
            const QString pattern = QString::fromUtf8(escaped)
                                        .replace(u'_', QStringLiteral("\\_"))
                                        .replace(u'%', QStringLiteral("\\%"));
            const QString from
                = dot < 0 ? QString() : QStringLiteral(" FROM %1").arg(quoteIdentifier(table.left(dot)));
            const auto rows
                = showRows(mysql, QStringLiteral("SHOW TABLE STATUS%1 LIKE '%2'").arg(from, pattern));
            for (const QStringList &row : rows) {
                if (row.size() > 1 && row[0] == name)
                    return row[1].compare(u"InnoDB", Qt::CaseInsensitive) == 0;
            }
            return false;
        }

    private:
        struct Facts {
            std::optional<QSet<QString>> primaryKey;
        };

        // A session reopened on the same handle has another thread id, and learns afresh.
        static QString sessionKey(MYSQL *mysql, const QString &table)
        {
            return QStringLiteral("%1/%2/%3").arg(quintptr(mysql)).arg(mysql_thread_id(mysql)).arg(table);
        }

        template <typename T>
        static std::optional<T> find(MYSQL *mysql, const QString &table, std::optional<T> Facts::*member)
        {
            std::lock_guard lock(s_mutex);
            const auto found = s_facts.constFind(sessionKey(mysql, table));
            return found == s_facts.constEnd() ? std::nullopt : (*found).*member;
        }

        template <typename T>
        static void remember(
            MYSQL *mysql, const QString &table, std::optional<T> Facts::*member, const T &value)
        {
            std::lock_guard lock(s_mutex);
            s_facts[sessionKey(mysql, table)].*member = value;
        }

        static inline std::mutex s_mutex;
        static inline QHash<QString, Facts> s_facts;
    };

    // The table, its columns and how rows are found, worked out once per delta.
    struct Plan {
        QString table;
        QList<int> writable; // fields that are columns of the table
        QStringList columns; // by field index; empty for fields not written
        QList<int> keys; // pass 1; empty when the table's key is unknown
        QList<int> comparable;
    };

    // The key is asked of the server only for a delta that locates rows.
    Plan makePlan(const Delta &delta, const ResolveTarget &target, MYSQL *mysql)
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
        const bool locates = std::any_of(delta.changes.begin(), delta.changes.end(),
            [](const Change &change) { return change.kind != ChangeKind::Insert; });
        const QSet<QString> primary
            = locates ? SessionTables::primaryKey(mysql, plan.table) : QSet<QString>();
        if (primary.isEmpty() || flagged != primary)
            plan.keys.clear();
        return plan;
    }

    class DeltaWriter {
    public:
        DeltaWriter(MYSQL *mysql, const Plan &plan)
            : m_mysql(mysql)
            , m_plan(plan)
            , m_table(quoteIdentifier(plan.table))
            , m_columns(plan.columns.size())
        {
            for (int f : plan.writable)
                m_columns[f] = quoteIdentifier(plan.columns[f]);
        }

        // The database's complaint, or empty when the change is stored.
        std::optional<Failure> insert(const Change &change)
        {
            startShape('I');
            for (int f : m_plan.writable) {
                const bool given = !change.newValues[f].isNull();
                m_shape += given ? '1' : '0';
                if (given)
                    m_values.push_back(&change.newValues[f]);
            }
            return run(false, [&] {
                QStringList columns, marks;
                for (int f : m_plan.writable) {
                    if (!change.newValues[f].isNull()) {
                        columns << m_columns[f];
                        marks << QStringLiteral("?");
                    }
                }
                return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(m_table, columns.join(u','), marks.join(u','));
            });
        }

        // How far from `first` the inserts go on that give the same fields (one statement's
        // worth at most), so that one statement can hold them.
        qsizetype insertRunEnd(const QList<Change> &changes, qsizetype first) const
        {
            const auto given = [this](const Change &change) {
                QList<bool> mask;
                for (int f : m_plan.writable)
                    mask << !change.newValues[f].isNull();
                return mask;
            };
            const QList<bool> shape = given(changes[first]);
            const qsizetype perRow = std::max<qsizetype>(1, shape.count(true));
            qsizetype bytes = 0;
            qsizetype end = first;
            while (end < changes.size() && changes[end].kind == ChangeKind::Insert && end - first < kMaxRows
                && (end - first + 1) * perRow <= kMaxPlaceholders && bytes <= kMaxBytes
                && given(changes[end]) == shape) {
                for (int f : m_plan.writable)
                    bytes += valueBytes(changes[end].newValues[f]);
                ++end;
            }
            return std::max(end, first + 1);
        }

        // The inserts of one run in one statement; the database's complaint, or empty when all are
        // stored. A refused statement stores none of them on a table that takes it back whole.
        std::optional<Failure> insertRun(const QList<Change> &changes, qsizetype first, qsizetype end)
        {
            QStringList columns, marks;
            for (int f : m_plan.writable) {
                if (!changes[first].newValues[f].isNull()) {
                    columns << m_columns[f];
                    marks << QStringLiteral("?");
                }
            }
            const QString row = u'(' + marks.join(u',') + u')';
            QStringList rows;
            std::vector<const QVariant *> values;
            for (qsizetype i = first; i < end; ++i) {
                rows << row;
                for (int f : m_plan.writable) {
                    if (!changes[i].newValues[f].isNull())
                        values.push_back(&changes[i].newValues[f]);
                }
            }
            NativeStatement statement(m_mysql,
                QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(m_table, columns.join(u','), rows.join(u',')),
                NativeStatement::Preparation::WithExecution);
            return statement.execute(values).refusal;
        }

        std::optional<Failure> update(const Change &change, const QList<int> &locateBy)
        {
            startShape('U');
            for (int f : m_plan.writable) {
                const bool changed = change.isChanged(f);
                m_shape += changed ? '1' : '0';
                if (changed)
                    m_values.push_back(&change.newValues[f]);
            }
            if (m_values.empty())
                return std::nullopt; // only fields of other tables changed
            locate(change, locateBy);
            return run(true, [&] {
                QStringList assignments;
                for (int f : m_plan.writable) {
                    if (change.isChanged(f))
                        assignments << m_columns[f] + QStringLiteral("=?");
                }
                return QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1")
                    .arg(m_table, assignments.join(u", "), where(locateBy));
            });
        }

        std::optional<Failure> remove(const Change &change, const QList<int> &locateBy)
        {
            startShape('D');
            locate(change, locateBy);
            return run(true, [&] {
                return QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(m_table, where(locateBy));
            });
        }

        static Failure noRow()
        {
            return { QStringLiteral("The row was not found: another user changed or deleted it"), {} };
        }

        static Failure notSent() { return { kNotSentTransactionEnded, {} }; }

    private:
        // The shape and the values of one change are built in the same two buffers for every
        // change of the delta, which then allocate only while they grow.
        void startShape(char kind)
        {
            m_shape.assign(1, kind);
            m_values.clear();
        }

        void locate(const Change &change, const QList<int> &locateBy)
        {
            for (int f : locateBy) {
                m_shape += ',';
                m_shape += std::to_string(f);
                m_values.push_back(&change.oldValues[f]);
            }
        }

        QString where(const QList<int> &locateBy) const
        {
            QStringList conditions;
            for (int f : locateBy)
                conditions << m_columns[f] + QStringLiteral("<=>?");
            return conditions.join(u" AND ");
        }

        // Changes of one shape (kind, fields written, fields that locate the row) share their
        // statement, so its text is made and prepared once per delta.
        template <typename MakeSql> std::optional<Failure> run(bool needsRow, MakeSql makeSql)
        {
            auto prepared = m_prepared.find(m_shape);
            if (prepared == m_prepared.end()) {
                if (m_prepared.size() >= kMaxPrepared)
                    m_prepared.clear();
                auto statement = std::make_shared<NativeStatement>(
                    m_mysql, makeSql(), NativeStatement::Preparation::WithExecution);
                if (const auto &refusal = statement->prepareRefusal())
                    return refusal;
                prepared = m_prepared.emplace(m_shape, statement).first;
            }
            const NativeStatement::Outcome outcome = prepared->second->execute(m_values);
            if (outcome.refusal)
                return outcome.refusal;
            if (needsRow && outcome.rowsFound < 1)
                return noRow();
            return std::nullopt;
        }

        static qsizetype valueBytes(const QVariant &value)
        {
            switch (value.metaType().id()) {
            case QMetaType::QString:
                return value.toString().size() * 3;
            case QMetaType::QByteArray:
                return value.toByteArray().size();
            default:
                return 8;
            }
        }

        static constexpr size_t kMaxPrepared = 32;
        // One statement's worth: well under the server's placeholder limit and its default packet size.
        static constexpr qsizetype kMaxRows = 1000;
        static constexpr qsizetype kMaxPlaceholders = 60000;
        static constexpr qsizetype kMaxBytes = 1 << 20;

        MYSQL *m_mysql;
        const Plan &m_plan;
        QString m_table;
        QStringList m_columns; // quoted, by field index
        std::unordered_map<std::string, std::shared_ptr<NativeStatement>> m_prepared;
        std::string m_shape; // the change's kind, fields written, fields that locate the row
        std::vector<const QVariant *> m_values; // the change's own, bound in placeholder order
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
    // The status of the session's last answer tells whether the caller holds a transaction; read
    // before the plan's own statements, whose answers may already say otherwise.
    unsigned int status = 0;
    const bool inTransaction = mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) == 0
        && (status & SERVER_STATUS_IN_TRANS) != 0;
    const Plan plan = makePlan(delta, target, mysql);
    DeltaWriter writer(mysql, plan);

    QList<std::optional<Failure>> errors(delta.changes.size());
    bool ended = false;
    const auto endsTransaction = [&](qsizetype i) {
        ended = inTransaction && errors[i] && !errors[i]->errorNumber.isEmpty() && !transactionOpen(mysql);
        return ended;
    };
    // Whether the transaction still stands (another node's commit may have ended it) is asked
    // before the first change, as a later answer may not tell.
    if (inTransaction && !transactionOpen(mysql)) {
        ended = true;
        errors[0] = Failure { QStringLiteral("The transaction had ended before the changes were sent"), {} };
        for (qsizetype rest = 1; rest < delta.changes.size(); ++rest)
            errors[rest] = DeltaWriter::notSent();
    }
    // Pass 1: by the old key values. Outside a transaction, inserts that follow each other with the
    // same fields go in one statement where a refusal takes all of them back; when it is refused
    // they go one by one, so that each keeps its own outcome. Inside one they always go one by
    // one: a refusal that ends the transaction leaves no second try to name its row.
    bool together = !inTransaction;
    qsizetype triedTogetherUntil = 0;
    for (qsizetype i = 0; !ended && i < delta.changes.size(); ++i) {
        const Change &change = delta.changes[i];
        if (together && change.kind == ChangeKind::Insert && i >= triedTogetherUntil) {
            const qsizetype end = writer.insertRunEnd(delta.changes, i);
            if (end - i > 1) {
                together = SessionTables::undoesRefusedStatements(mysql, plan.table);
                triedTogetherUntil = end;
                if (together && !writer.insertRun(delta.changes, i, end)) {
                    i = end - 1;
                    continue;
                }
            }
        }
        if (change.kind == ChangeKind::Insert)
            errors[i] = writer.insert(change);
        else if (plan.keys.isEmpty())
            errors[i] = DeltaWriter::noRow();
        else if (change.kind == ChangeKind::Modify)
            errors[i] = writer.update(change, plan.keys);
        else
            errors[i] = writer.remove(change, plan.keys);
        if (endsTransaction(i)) {
            for (qsizetype rest = i + 1; rest < delta.changes.size(); ++rest)
                errors[rest] = DeltaWriter::notSent();
            break;
        }
    }
    // Pass 2: only the updates and deletes that failed, by the old values of every comparable field.
    for (qsizetype i = 0; !ended && i < delta.changes.size(); ++i) {
        const Change &change = delta.changes[i];
        if (!errors[i] || change.kind == ChangeKind::Insert)
            continue;
        if (plan.comparable.isEmpty()) {
            errors[i] = Failure {
                QStringLiteral("The row cannot be found: %1 has no field to compare").arg(plan.table), {}
            };
            continue;
        }
        const std::optional<Failure> first = errors[i];
        errors[i] = change.kind == ChangeKind::Modify ? writer.update(change, plan.comparable)
                                                      : writer.remove(change, plan.comparable);
        // A database complaint of pass 1 says more than "not found" of pass 2.
        const QString noRow = DeltaWriter::noRow().message;
        if (errors[i] && errors[i]->message == noRow && first->message != noRow)
            errors[i] = first;
        if (endsTransaction(i))
            break;
    }

    result.transactionEnded = ended;
    for (qsizetype i = 0; i < delta.changes.size(); ++i) {
        const Change &change = delta.changes[i];
        if (errors[i])
            result.failures.append({ plan.table, int(i), change.rowId, change.kind, errors[i]->message,
                errors[i]->errorNumber });
        else if (!ended)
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
