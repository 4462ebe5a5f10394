#pragma once

// Compiled routines, library routines and the classes scripts declare, with their objects.

#include "platform/pascal/Ast.h"
#include "platform/pascal/Engine.h"
#include "platform/pascal/Tree.h"
#include "platform/pascal/Types.h"

namespace vintrak::platform::pascal {

class Runtime;

struct ParamInfo {
    QString name;
    ast::ParamMode mode = ast::ParamMode::Value;
    const Type *type = nullptr; // null: untyped
    int slot = 0;
    bool hasDefault = false;
    Value defaultValue;
    // A value parameter of a host function that still writes into an actual that is a variable.
    bool writtenBack = false;

    bool byReference() const { return mode == ast::ParamMode::Var || mode == ast::ParamMode::Out; }
};

struct Routine {
    QString name;
    QString qualifiedName; // TForm1.Button1Click
    ast::RoutineKind kind = ast::RoutineKind::Procedure;
    SourcePos pos;
    int level = 1; // 1 for routines of the unit, one more for each nesting
    int frameSize = 0;
    int resultSlot = -1;
    int selfSlot = -1;
    std::vector<ParamInfo> params;
    const Type *resultType = nullptr;
    std::vector<std::pair<int, Value>> slotInits; // locals that do not start Empty
    StmtPtr body;
    bool hasBody = false;
    ScriptClass *owner = nullptr;
    bool isVirtual = false;
    bool isAbstract = false;
    bool isClassMethod = false;
    int vtableIndex = -1;

    int requiredParams() const
    {
        int n = 0;
        for (const ParamInfo &p : params) {
            if (!p.hasDefault)
                ++n;
        }
        return n;
    }
};

// A library routine: built in, or registered by the host with a declaration text.
struct LibraryFunction {
    QString name;
    std::vector<ParamInfo> params;
    const Type *resultType = nullptr; // null: a procedure
    HostFunction function;
    bool builtin = false; // one of the engine's own, which never calls back into scripts
};

class ScriptClass final : public ObjectClass {
public:
    ScriptClass(const QString &name, const ObjectClass *parent)
        : ObjectClass(name, parent)
    {
    }
    bool isScriptClass() const override { return true; }
    const ScriptClass *scriptParent() const
    {
        return parent() && parent()->isScriptClass() ? static_cast<const ScriptClass *>(parent()) : nullptr;
    }

    Type *type = nullptr;
    std::vector<RecordField> fields; // inherited ones first
    std::vector<Value> fieldDefaults;
    std::vector<const Routine *> vtable;
    // The nearest ancestor that is not a script class: TObject, Exception, a host class.
    const ObjectClass *nativeBase = nullptr;
    // The native base is a class whose objects only the host makes (TForm): its members are found
    // at run time on the host object.
    bool hostDerived = false;
    bool declared = false; // false while only forward-declared
};

class ScriptInstance final : public Object {
public:
    ScriptInstance(const ScriptClass &cls, Runtime &runtime);
    const ScriptClass &scriptClass() const { return static_cast<const ScriptClass &>(objectClass()); }

    std::vector<Value> fields;
    Value base; // the native part: an Exception, a TStringList, a host object

protected:
    void onFree() override;
    void dropValues() override;
};

// The built-in Exception classes' objects.
class ExceptionObject final : public Object {
public:
    ExceptionObject(const ObjectClass &cls, QString message)
        : Object(cls)
        , message(std::move(message))
    {
    }
    QString message;
};

// A script exception in flight.
struct ScriptException {
    Value exception;
    SourcePos pos;
};

} // namespace vintrak::platform::pascal
