#pragma once

#include "platform/pascal/Engine.h"

#include <QHash>

#include <memory>

namespace vintrak {

namespace platform::dataset {
    class ClientDataset;
} // namespace platform::dataset

class ScriptHost;
class ScriptQuery;

// The host's datasets and query objects as one engine's scripts see them: TClientDataSet,
// TQuery (a TClientDataSet whose rows come from its SQL) and TField, with the members that
// scripts use. Made before the engine loads its script; lets go of its objects before the
// host's datasets go.
class ScriptObjects {
public:
    ScriptObjects(platform::pascal::Engine &engine, ScriptHost &host);
    ~ScriptObjects();
    ScriptObjects(const ScriptObjects &) = delete;
    ScriptObjects &operator=(const ScriptObjects &) = delete;

    // The one script object of each dataset (so that fcds = fcds holds).
    platform::pascal::Value dataset(platform::dataset::ClientDataset &dataset);
    platform::pascal::Value query(ScriptQuery &query);
    // Runs the query's statement as the script last set it.
    void execSql(ScriptQuery &query);

private:
    void addDatasetMembers(platform::pascal::ObjectClass &cls);
    void addQueryMembers(platform::pascal::ObjectClass &cls);
    void addFieldMembers(platform::pascal::ObjectClass &cls);
    platform::pascal::Value field(platform::dataset::ClientDataset &dataset, int index);
    // The query's SQL as a string list that the script edits; read at Open and ExecSQL.
    platform::pascal::Value sqlLines(ScriptQuery &query);
    void syncSql(ScriptQuery &query);

    platform::pascal::Engine &m_engine;
    ScriptHost &m_host;
    std::shared_ptr<platform::pascal::ObjectClass> m_datasetClass;
    std::shared_ptr<platform::pascal::ObjectClass> m_queryClass;
    std::shared_ptr<platform::pascal::ObjectClass> m_fieldClass;
    QHash<const QObject *, platform::pascal::Value> m_objects;
    QHash<const QObject *, platform::pascal::Value> m_sqlLines;
};

// A field's value as a script reads it (a null field is Null) and as it is stored back.
platform::pascal::Value scriptValue(const QVariant &value);
QVariant storedValue(const platform::pascal::Value &value);

} // namespace vintrak
