/*
 * Makes the host's datasets, queries and fields into script objects of the classes TClientDataSet,
 * TQuery (which derives from it) and TField, registered on one engine by the constructor. dataset
 * and query hand back one cached object per host object, while field builds a new object each
 * time, bound to a dataset and a column index. Values cross between script and storage through
 * scriptValue and storedValue, so Null and Unassigned stay database nulls. A query's SQL is a
 * per-query TStringList that syncSql copies back to the QueryObject before each Open, Active :=
 * True or ExecSQL, so a script's edits to SQL take effect only then. Data hands rows between
 * datasets as a ScriptPacket that carries the loading statement, which the host keeps for storing
 * changes.
 */
#include "scripting/ScriptObjects.h"

#include "data/DataError.h"
#include "platform/format/DateTime.h"
#include "platform/pascal/StringList.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptPacket.h"

#include <bitset>

namespace vintrak {

using platform::dataset::ClientDataset;
using platform::dataset::DataPacket;
using namespace platform::pascal;

namespace {

    // A field object reads and writes whatever row of the dataset is current when it is used, not
    // a row fixed when it was made.
    struct FieldRef {
        ClientDataset *dataset;
        int index;
    };

    const platform::format::FormatSettings &settingsOf(Arguments &args)
    {
        // The engine's format settings drive the As property conversions, so AsString of a date
        // follows the engine's date format.
        return args.engine().formatSettings();
    }

    // The values of a key: one value, or the items of an array ([a, b] or VarArrayOf).
    QVariantList keyValues(const Value &value)
    {
        // Example: [1, 'a'] gives two values; a single 5 gives a one-item list. Null or Unassigned
        // items become invalid variants, matching null keys.
        QVariantList values;
        if (value.kind() == ValueKind::Array) {
            for (const Value &item : value.asArray()->items)
                values.append(storedValue(item));
        } else {
            values.append(storedValue(value));
        }
        return values;
    }

    // TLocateOptions (ordinal 0 loCaseInsensitive, 1 loPartialKey): a set, or the list of
    // ordinals that a bracket argument of a host method arrives as.
    ClientDataset::LocateOptions locateOptions(const Value &value)
    {
        // Only bits 0 and 1 are read; an array such as [1] sets PartialKey alone, and ordinals
        // other than 0 and 1 are ignored.
        std::bitset<2> chosen;
        if (value.kind() == ValueKind::Set) {
            chosen[0] = value.asSet()->bits.test(0);
            chosen[1] = value.asSet()->bits.test(1);
        } else if (value.kind() == ValueKind::Array && value.asArray()) {
            for (const Value &item : value.asArray()->items) {
                const qint64 ordinal = item.toInteger();
                if (ordinal == 0 || ordinal == 1)
                    chosen[size_t(ordinal)] = true;
            }
        }
        ClientDataset::LocateOptions options;
        if (chosen[0])
            options |= ClientDataset::LocateOption::CaseInsensitive;
        if (chosen[1])
            options |= ClientDataset::LocateOption::PartialKey;
        return options;
    }

} // namespace

Value scriptValue(const QVariant &value)
{
    // An invalid or null variant both read as the script's Null.
    if (!value.isValid() || value.isNull())
        return Value::null();
    // Byte arrays become strings by Latin-1, one character per byte.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray());
    return Value::fromVariant(value);
}

QVariant storedValue(const Value &value)
{
    // Both Null and Unassigned store as an invalid variant, that is a database null.
    if (value.isNull() || value.isEmpty())
        return {};
    return value.toVariant();
}

ScriptObjects::ScriptObjects(Engine &engine, ScriptHost &host)
    : m_engine(engine)
    , m_host(host)
{
    const ObjectClass *objectClass = engine.builtinClass(QStringLiteral("TObject"));
    // Declared before the classes so Locate's third argument can be written as a TLocateOptions
    // set.
    engine.declare(QStringLiteral("type TLocateOption = (loCaseInsensitive, loPartialKey);\n"
                                  "TLocateOptions = set of TLocateOption;"));
    m_fieldClass = std::make_shared<ObjectClass>(QStringLiteral("TField"), objectClass);
    addFieldMembers(*m_fieldClass);
    m_datasetClass = std::make_shared<ObjectClass>(QStringLiteral("TClientDataSet"), objectClass);
    addDatasetMembers(*m_datasetClass);
    // TQuery's class is built on the dataset class, so queries have every dataset member, with
    // Active replaced by the query's own version; the dataset class must exist first.
    m_queryClass = std::make_shared<ObjectClass>(QStringLiteral("TQuery"), m_datasetClass.get());
    addQueryMembers(*m_queryClass);
    engine.registerClass(m_fieldClass);
    engine.registerClass(m_datasetClass);
    engine.registerClass(m_queryClass);
}

ScriptObjects::~ScriptObjects() = default;

Value ScriptObjects::dataset(ClientDataset &dataset)
{
    // One object per dataset address means the same dataset is the same object everywhere in the
    // script.
    auto found = m_objects.constFind(&dataset);
    if (found != m_objects.constEnd())
        return *found;
    const Value object = Value::object(new HostObject(*m_datasetClass, &dataset));
    m_objects.insert(&dataset, object);
    return object;
}

Value ScriptObjects::query(ScriptQuery &query)
{
    auto found = m_objects.constFind(&query);
    if (found != m_objects.constEnd())
        return *found;
    const Value object = Value::object(new HostObject(*m_queryClass, static_cast<QObject *>(&query)));
    m_objects.insert(&query, object);
    return object;
}

Value ScriptObjects::field(ClientDataset &dataset, int index)
{
    // A new object on every call, owning its FieldRef through a shared pointer; two reads of the
    // same field give two objects.
    return Value::object(new HostObject(
        *m_fieldClass, std::static_pointer_cast<void>(std::make_shared<FieldRef>(&dataset, index))));
}

Value ScriptObjects::sqlLines(ScriptQuery &query)
{
    auto found = m_sqlLines.constFind(&query);
    if (found != m_sqlLines.constEnd())
        return *found;
    const Value lines
        = Value::object(new StringListObject(*m_engine.builtinClass(QStringLiteral("TStringList"))));
    static_cast<StringListObject *>(lines.asObject())->setText(query.query().sql());
    m_sqlLines.insert(&query, lines);
    return lines;
}

void ScriptObjects::syncSql(ScriptQuery &query)
{
    // When the script never read SQL, the query keeps its own statement.
    auto found = m_sqlLines.constFind(&query);
    if (found != m_sqlLines.constEnd())
        query.query().setSql(static_cast<StringListObject *>(found->asObject())->text());
}

void ScriptObjects::execSql(ScriptQuery &query)
{
    // Syncing first makes edits made through the SQL list take effect for this run.
    syncSql(query);
    query.query().execSql();
}

void ScriptObjects::addDatasetMembers(ObjectClass &cls)
{
    using D = ClientDataset;
    ClassBuilder<D>(cls)
        .property(
            QStringLiteral("Active"), [](D &d) { return Value(d.isActive()); },
            [](D &d, const Value &v) {
                // Active := False closes; Active := True on a closed plain dataset throws, since
                // it has no source to open from, and on an open one does nothing.
                if (!v.toBoolean())
                    d.close();
                else if (!d.isActive())
                    throw DataError(QStringLiteral("Missing data provider or data packet"));
            })
        .property(QStringLiteral("RecordCount"), [](D &d) { return Value(d.recordCount()); })
        .property(QStringLiteral("ChangeCount"), [](D &d) { return Value(d.changeCount()); })
        .property(QStringLiteral("FieldCount"), [](D &d) { return Value(d.fieldCount()); })
        .property(QStringLiteral("Eof"), [](D &d) { return Value(d.eof()); })
        .property(QStringLiteral("Bof"), [](D &d) { return Value(d.bof()); })
        .property(
            QStringLiteral("RecNo"), [](D &d) { return Value(d.recNo()); },
            [](D &d, const Value &v) { d.setRecNo(int(v.toInteger())); })
        .property(
            QStringLiteral("IndexFieldNames"), [](D &d) { return Value(d.indexFieldNames()); },
            [](D &d, const Value &v) { d.setIndexFieldNames(v.toString()); })
        .property(QStringLiteral("Modified"), [](D &d) { return Value(d.isModified()); })
        .property(
            QStringLiteral("Data"),
            [this](D &d) {
                // A closed dataset's Data reads as Null.
                if (!d.isActive())
                    return Value::null();
                // The loading statement travels with the rows, so assigning this to another
                // dataset's Data lets that dataset store its changes against the same statement.
                return Value::packet(
                    QVariant::fromValue(ScriptPacket { d.toPacket(), std::nullopt, m_host.loadingSql(d) }));
            },
            [this](D &d, const Value &v) {
                // Assigning Null or Unassigned closes the dataset and forgets its loading
                // statement.
                if (v.isNull() || v.isEmpty()) {
                    d.close();
                    m_host.setLoadingSql(d, {});
                    return;
                }
                const QVariant data = v.kind() == ValueKind::Packet ? v.asPacket() : QVariant();
                // Any value that is not a packet, or a packet without rows, throws and leaves the
                // dataset as it was.
                if (!data.canConvert<ScriptPacket>() || !data.value<ScriptPacket>().rows)
                    throw DataError(QStringLiteral("Data takes the rows of a dataset or of a query"));
                const ScriptPacket packet = data.value<ScriptPacket>();
                d.open(*packet.rows);
                // The statement is recorded after the open, so a failed open keeps the old one.
                m_host.setLoadingSql(d, packet.loadingSql);
            })
        .property(QStringLiteral("Delta"),
            [](D &d) {
                // The packet carries only the change log and no rows, so Data refuses it.
                ScriptPacket packet;
                packet.delta = d.delta();
                return Value::packet(QVariant::fromValue(packet));
            })
        .method(QStringLiteral("IsEmpty"), [](D &d, Arguments &) { return Value(d.isEmpty()); })
        .method(QStringLiteral("Close"),
            [](D &d, Arguments &) {
                d.close();
                return Value();
            })
        .method(QStringLiteral("First"),
            [](D &d, Arguments &) {
                d.first();
                return Value();
            })
        .method(QStringLiteral("Last"),
            [](D &d, Arguments &) {
                d.last();
                return Value();
            })
        .method(QStringLiteral("Next"),
            [](D &d, Arguments &) {
                d.next();
                return Value();
            })
        .method(QStringLiteral("Prior"),
            [](D &d, Arguments &) {
                d.prior();
                return Value();
            })
        .method(QStringLiteral("Edit"),
            [](D &d, Arguments &) {
                d.edit();
                return Value();
            })
        .method(QStringLiteral("Append"),
            [](D &d, Arguments &) {
                d.append();
                return Value();
            })
        .method(QStringLiteral("Insert"),
            [](D &d, Arguments &) {
                d.insert();
                return Value();
            })
        .method(QStringLiteral("Post"),
            [](D &d, Arguments &) {
                d.post();
                return Value();
            })
        .method(QStringLiteral("Cancel"),
            [](D &d, Arguments &) {
                d.cancel();
                return Value();
            })
        .method(QStringLiteral("Delete"),
            [](D &d, Arguments &) {
                d.deleteRecord();
                return Value();
            })
        .method(QStringLiteral("MergeChangeLog"),
            [](D &d, Arguments &) {
                d.mergeChangeLog();
                return Value();
            })
        .method(QStringLiteral("CancelUpdates"),
            [](D &d, Arguments &) {
                d.cancelUpdates();
                return Value();
            })
        // Grids of script forms follow the dataset's signals; there is nothing to hold back.
        .method(QStringLiteral("DisableControls"), [](D &, Arguments &) { return Value(); })
        .method(QStringLiteral("EnableControls"), [](D &, Arguments &) { return Value(); })
        .method(QStringLiteral("FindKey"),
            [](D &d, Arguments &args) { return Value(d.findKey(keyValues(args[0]))); })
        .method(QStringLiteral("Locate"),
            [](D &d, Arguments &args) {
                return Value(d.locate(args.text(0), keyValues(args[1]), locateOptions(args[2])));
            })
        .method(QStringLiteral("FieldByName"),
            [this](D &d, Arguments &args) {
                // FieldByName throws for an unknown name, while FindField below returns nil for
                // it.
                const int index = d.fieldIndex(args.text(0));
                if (index < 0)
                    throw DataError(QStringLiteral("Field '%1' not found").arg(args.text(0)));
                return field(d, index);
            })
        .method(QStringLiteral("FindField"),
            [this](D &d, Arguments &args) {
                const int index = d.fieldIndex(args.text(0));
                return index < 0 ? Value::nil() : field(d, index);
            })
        .indexedProperty(QStringLiteral("Fields"),
            [this](D &d, Arguments &args) {
                const qint64 index = args.integer(0);
                // Valid indexes run from 0 to FieldCount - 1; with three fields, Fields[3] throws
                // "List index out of bounds (3)".
                if (index < 0 || index >= d.fieldCount())
                    throw DataError(QStringLiteral("List index out of bounds (%1)").arg(index));
                return field(d, int(index));
            })
        .indexedProperty(
            QStringLiteral("FieldValues"),
            [](D &d, Arguments &args) { return scriptValue(d.value(args.text(0))); },
            [](D &d, Arguments &args, const Value &v) { d.setValue(args.text(0), storedValue(v)); }, true);
}

void ScriptObjects::addQueryMembers(ObjectClass &cls)
{
    using Q = ScriptQuery;
    ClassBuilder<Q>(cls)
        .property(QStringLiteral("SQL"), [this](Q &q) { return sqlLines(q); })
        .property(
            QStringLiteral("Active"), [](Q &q) { return Value(q.isActive()); },
            [this](Q &q, const Value &v) {
                // Unlike the dataset's Active, True always runs the query again, even when it is
                // already open, so it also reloads.
                if (!v.toBoolean()) {
                    q.close();
                    return;
                }
                syncSql(q);
                q.open(q.query().open());
            })
        .method(QStringLiteral("Open"),
            [this](Q &q, Arguments &) {
                // Open behaves exactly like Active := True.
                syncSql(q);
                q.open(q.query().open());
                return Value();
            })
        .method(QStringLiteral("ExecSQL"), [this](Q &q, Arguments &) {
            execSql(q);
            return Value();
        });
}

void ScriptObjects::addFieldMembers(ObjectClass &cls)
{
    auto value = [](Object &self) {
        const FieldRef &f = memberTarget<FieldRef>(self);
        return scriptValue(f.dataset->value(f.index));
    };
    auto store = [](Object &self, const QVariant &v) {
        const FieldRef &f = memberTarget<FieldRef>(self);
        f.dataset->setValue(f.index, v);
    };
    // As{Type}: a null field reads as the type's zero; a stored value converts as variants do.
    auto as = [&](const QString &name, auto read, auto write) {
        cls.addProperty(
            name,
            [value, read](Object &self, Arguments &args) {
                const Value v = value(self);
                return read(v.isNull() ? Value() : v, settingsOf(args));
            },
            [store, write](
                Object &self, Arguments &args, const Value &v) { store(self, write(v, settingsOf(args))); });
    };
    using S = const platform::format::FormatSettings &;
    as(
        QStringLiteral("AsString"), [](const Value &v, S s) { return Value(v.toString(s)); },
        [](const Value &v, S s) { return QVariant(v.toString(s)); });
    as(
        QStringLiteral("AsInteger"), [](const Value &v, S s) { return Value(v.toInteger(s)); },
        [](const Value &v, S s) { return QVariant(v.toInteger(s)); });
    as(
        QStringLiteral("AsFloat"), [](const Value &v, S s) { return Value(v.toDouble(s)); },
        [](const Value &v, S s) { return QVariant(v.toDouble(s)); });
    as(
        QStringLiteral("AsBoolean"), [](const Value &v, S) { return Value(v.toBoolean()); },
        [](const Value &v, S) { return QVariant(v.toBoolean()); });
    as(
        QStringLiteral("AsDateTime"), [](const Value &v, S s) { return Value::dateTime(v.toDateTime(s)); },
        [](const Value &v, S s) { return QVariant(platform::format::toQDateTime(v.toDateTime(s))); });
    cls.addProperty(
        QStringLiteral("Value"), [value](Object &self, Arguments &) { return value(self); },
        [store](Object &self, Arguments &, const Value &v) { store(self, storedValue(v)); });
    cls.addProperty(
        QStringLiteral("IsNull"), [value](Object &self, Arguments &) { return Value(value(self).isNull()); });
    cls.addProperty(QStringLiteral("FieldName"), [](Object &self, Arguments &) {
        const FieldRef &f = memberTarget<FieldRef>(self);
        // The name comes from the dataset's field definition at this index.
        return Value(f.dataset->field(f.index).name);
    });
    cls.addMethod(QStringLiteral("Clear"), [store](Object &self, Arguments &) {
        // Clear stores an invalid variant, making the field null in the current row.
        store(self, QVariant());
        return Value();
    });
}

} // namespace vintrak
