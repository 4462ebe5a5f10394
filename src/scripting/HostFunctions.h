#pragma once

#include "platform/pascal/Arguments.h"
#include "scripting/ScriptHost.h"

#include <QString>

#include <optional>
#include <span>

namespace vintrak {

class ScriptObjects;

// One call of a host function: the host, the engine's objects of the host's datasets, the
// arguments, and which set the engine was given.
struct HostCall {
    ScriptHost &host;
    ScriptObjects &objects;
    platform::pascal::Arguments &args;
    HostSet set;
};

// One row of the host function table. A result of nullopt leaves the engine's value as it was.
struct HostFunctionRow {
    const char16_t *name;
    std::optional<platform::pascal::Value> (*run)(HostCall &call);
    bool extendedOnly = false;
};

// The table in matching order: the first row whose name equals the identifier, letter case
// aside, answers it.
std::span<const HostFunctionRow> hostFunctionTable();

// The row of the set that answers the identifier; null when none does.
const HostFunctionRow *findHostFunction(HostSet set, QStringView identifier);

// JvInterGetValue (and, with the extended set, JvInterFmGetValue): true when a row of the
// set answered the name, with its result in `value`. A host function's error leaves as an
// exception, before `value` is touched.
bool JvInterGetValue(HostCall &call, const QString &identifier, platform::pascal::Value &value);

} // namespace vintrak
