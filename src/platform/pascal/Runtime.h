#pragma once

// The engine's inside: static types, compiled routines, frames, the base classes of the executable
// tree and the state of one engine. Only the engine's own files include this header.

#include "platform/format/DateTime.h"
#include "platform/format/FormatSettings.h"
#include "platform/pascal/Ast.h"
#include "platform/pascal/Engine.h"
#include "platform/pascal/Object.h"
#include "platform/pascal/Value.h"

#include <QHash>
#include <QSet>

#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace vintrak::platform::pascal {

// ---- static types

enum class TypeClass : std::uint8_t {
    Variant,
    Integer,
    Real,
    Boolean,
    Char,
    String,
    DateTime,
    Enum,
    Set,
    StaticArray,
    DynamicArray,
    OpenArray,
    ArrayOfConst,
    Record,
    Class,
    Packet,
};

enum class IntWidth : std::uint8_t { I8, U8, I16, U16, I32, U32, I64 };

inline qint64 narrow(qint64 v, IntWidth width)
{
    if (width == IntWidth::I32)
        return qint32(v);
    if (width == IntWidth::I64)
        return v;
    switch (width) {
    case IntWidth::I8:
        return qint8(v);
    case IntWidth::U8:
        return quint8(v);
    case IntWidth::I16:
        return qint16(v);
    case IntWidth::U16:
        return quint16(v);
    case IntWidth::I32:
        return qint32(v);
    case IntWidth::U32:
        return quint32(v);
    case IntWidth::I64:
        return v;
    }
    return v;
}

class ScriptClass;
struct Type;

struct RecordField {
    QString name;
    const Type *type = nullptr;
};

struct Type {
    TypeClass cls = TypeClass::Variant;
    QString name;
    IntWidth width = IntWidth::I64;
    // Ordinal range (integers, Boolean, Char, enumerations, subranges); a static array's index range.
    qint64 low = 0;
    qint64 high = 0;
    const Type *element = nullptr; // of a set or an array
    const Type *index = nullptr; // of a static array
    const Type *ordinal = nullptr; // an enumeration or subrange's base type; itself for the base
    std::vector<QString> enumNames;
    std::vector<RecordField> fields;
    QHash<QString, int> fieldIndex; // by lower-case name
    const ObjectClass *objectClass = nullptr;
    const ScriptClass *scriptClass = nullptr;
    bool unknownClass = false; // a class name that only the host knows: members resolve at run time
    Value defaultValue; // what a variable of the type starts with

    bool isOrdinal() const
    {
        return cls == TypeClass::Integer || cls == TypeClass::Boolean || cls == TypeClass::Char
            || cls == TypeClass::Enum;
    }
    bool isNumeric() const
    {
        return cls == TypeClass::Integer || cls == TypeClass::Real || cls == TypeClass::DateTime;
    }
    bool isText() const { return cls == TypeClass::String || cls == TypeClass::Char; }
    bool isArray() const
    {
        return cls == TypeClass::StaticArray || cls == TypeClass::DynamicArray || cls == TypeClass::OpenArray
            || cls == TypeClass::ArrayOfConst;
    }
};

// ---- executable tree

class Runtime;

// The cells of one running routine; outer is the frame of the routine it is nested in.
struct Frame {
    Value *cells;
    Frame *outer;
    Runtime *runtime;
};

enum class Flow : std::uint8_t { Normal, Break, Continue, Exit };

// Pins the containers that var parameters and with statements point into for as long as the
// pointer is in use: they stay alive, and arrays refuse to be resized.
class Pins {
public:
    Pins() = default;
    Pins(const Pins &) = delete;
    Pins &operator=(const Pins &) = delete;
    ~Pins();
    void pin(RefCounted *owner);

private:
    std::vector<RefCounted *> m_pinned;
};

class Expr {
public:
    explicit Expr(SourcePos pos)
        : m_pos(pos)
    {
    }
    virtual ~Expr() = default;

    virtual Value eval(Frame &f) const = 0;
    // Typed shortcuts: nodes that know their kind skip building a Value.
    virtual qint64 evalInt(Frame &f) const;
    virtual double evalReal(Frame &f) const;
    virtual bool evalBool(Frame &f) const;
    // The storage of an assignable expression, unique for writing. Pins, when given, receive
    // what must stay alive while the pointer is used.
    virtual Value *ref(Frame &f, Pins *pins) const;
    // Stores a value that already has the target's type.
    virtual void assign(Frame &f, Value value) const;
    // The storage for reading only (no copy, no copy-on-write); null when there is none.
    virtual const Value *peek(Frame &) const { return nullptr; }
    // For nodes that write straight into a variable: a global's fixed place, or a local's cell
    // in the running frame (-1 when the expression is neither).
    virtual Value *globalStorage() const { return nullptr; }
    virtual int frameCell() const { return -1; }
    // The value of a constant node, else null.
    virtual const Value *constantValue() const { return nullptr; }
    // Whether ref() is supported (variables, fields, elements) rather than only assign().
    virtual bool hasStorage() const { return false; }

    SourcePos pos() const { return m_pos; }

private:
    SourcePos m_pos;
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

class Stmt {
public:
    explicit Stmt(SourcePos pos)
        : m_pos(pos)
    {
    }
    virtual ~Stmt() = default;
    virtual Flow exec(Frame &f) const = 0;
    SourcePos pos() const { return m_pos; }

private:
    SourcePos m_pos;
};
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

// ---- routines and classes

struct ParamInfo {
    QString name;
    ast::ParamMode mode = ast::ParamMode::Value;
    const Type *type = nullptr; // null: untyped
    int slot = 0;
    bool hasDefault = false;
    Value defaultValue;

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

// Registered with its runtime while alive, so that the engine can let go of objects that keep
// each other alive when it goes.
class ScriptInstance final : public Object {
public:
    ScriptInstance(const ScriptClass &cls, Runtime &runtime);
    ~ScriptInstance() override;
    const ScriptClass &scriptClass() const { return static_cast<const ScriptClass &>(objectClass()); }
    void detach() { m_runtime = nullptr; }

    std::vector<Value> fields;
    Value base; // the native part: an Exception, a TStringList, a host object

protected:
    void onFree() override;

private:
    Runtime *m_runtime;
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

// ---- the state of one engine

class ValueStack {
public:
    struct Mark {
        std::uint32_t chunk;
        std::uint32_t top;
    };
    Mark mark() const { return { m_chunk, m_top }; }
    Value *push(std::uint32_t count)
    {
        if (m_top + count > kChunkSize || m_chunks.empty())
            return pushOnNewChunk(count);
        Value *base = &m_chunks[m_chunk][m_top];
        m_top += count;
        return base;
    }
    void pop(Value *base, std::uint32_t count, Mark mark)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            base[i].clear();
        m_chunk = mark.chunk;
        m_top = mark.top;
    }

private:
    Value *pushOnNewChunk(std::uint32_t count);
    static constexpr std::uint32_t kChunkSize = 1 << 15;
    std::vector<std::unique_ptr<Value[]>> m_chunks;
    std::uint32_t m_chunk = 0;
    std::uint32_t m_top = 0;
};

class SymbolTable;

class Runtime {
public:
    explicit Runtime(Engine &engine);
    ~Runtime();

    Engine &engine;
    format::FormatSettings settings;
    format::Clock clock;
    Engine::ValueHandler valueHandler;
    Engine::DialogHandler dialogHandler;
    Engine::OutputHandler outputHandler;
    std::mt19937_64 random;

    ValueStack stack;
    int depth = 0;
    const char *stackBase = nullptr;

    // Everything the compiler made lives as long as the engine.
    std::deque<Type> types;
    std::deque<Routine> routines;
    std::deque<Value> globals;
    std::vector<std::unique_ptr<ObjectClass>> classes;
    std::vector<std::shared_ptr<ObjectClass>> hostClasses;
    std::deque<LibraryFunction> library;
    std::unique_ptr<SymbolTable> symbols;
    Routine *mainRoutine = nullptr;
    StmtPtr finalization; // runs in a frame of the main routine's size
    bool loaded = false;
    bool ran = false;

    // Exceptions being handled, innermost last, for a bare "raise".
    std::vector<ScriptException> handling;
    QSet<ScriptInstance *> liveInstances;

    const ObjectClass *builtinClass(const QString &name) const;
    const ObjectClass &exceptionClass(const QString &name) const;
    void addBuiltinClass(std::unique_ptr<ObjectClass> cls);

    [[noreturn]] void raise(const QString &exceptionClass, const QString &message, SourcePos pos) const;
    // The script exception for whatever a host function, adapter or conversion threw.
    ScriptException translate(std::exception_ptr error, SourcePos pos) const;
    Value makeException(const QString &exceptionClass, const QString &message) const;
    static QString exceptionMessage(const Value &exception);
    // ScriptError for an exception that no script handler caught.
    static ScriptError unhandled(const ScriptException &exception);

    // Calls a compiled routine. Arguments are values; for var parameters pass Value::reference.
    Value callRoutine(
        const Routine &routine, Frame *outer, const Value &self, Value *args, int count, SourcePos pos);
    // Creates an instance of a script class and runs its constructor, if it has one; without one
    // the arguments go to the native base's constructor of that name.
    Value construct(const ScriptClass &cls, const Routine *constructor, QStringView nativeConstructor,
        Value *args, int count, SourcePos pos);
    // As a streamed form binds its components: the instance's object fields take the members of
    // their name that its native base has.
    void bindComponentFields(ScriptInstance &instance);
    // Creates the object of a native class with a named constructor.
    Value constructNative(
        const ObjectClass &cls, QStringView constructor, Value *args, int count, SourcePos pos);

    // Members of objects by name, at run time: the host's adapters, built-in classes and the
    // members of script classes alike. Index arguments are those of indexed properties.
    Value getMember(const Value &object, QStringView name, Value *args, int count, SourcePos pos);
    void setMember(
        const Value &object, QStringView name, Value *args, int count, const Value &value, SourcePos pos);
    Value invoke(Object &self, const Member &member, Value *args, int count, SourcePos pos);
    // container[args] read: an array element, a character of a text, an object's default property.
    Value index(const Value &container, Value *args, int count, SourcePos pos);
    void invokeWrite(
        Object &self, const Member &member, Value *args, int count, const Value &value, SourcePos pos);
    // The object a member call goes to, checked for nil and freed objects.
    Object &objectOf(const Value &value, SourcePos pos) const;
    // Finds a member on the object or, for a script instance, on its native base.
    const Member *findMember(Object *&object, QStringView name) const;

    // Asks the host's value handler; false when the host does not know the name.
    bool askHost(const QString &name, Value *args, int count, Value &result, SourcePos pos);

    void write(const QString &text) const;
    int showDialog(const DialogRequest &request, SourcePos pos) const;

    // A script-facing call boundary: a ScriptException becomes a ScriptError.
    template <class F> auto guarded(F body) -> decltype(body());

private:
    QHash<QString, const ObjectClass *> m_builtinClasses; // by lower-case name
};

// Sets up a routine's frame on the value stack and takes it down again.
class CallScope {
public:
    CallScope(Runtime &runtime, const Routine &routine, SourcePos pos)
        : m_runtime(runtime)
        , m_count(std::uint32_t(routine.frameSize))
        , m_mark(runtime.stack.mark())
    {
        // Script recursion stops with EStackOverflow well before the thread's stack (8 MB) runs out.
        constexpr std::ptrdiff_t kMaxStackBytes = 4 << 20;
        char probe;
        if (runtime.stackBase && runtime.stackBase - &probe > kMaxStackBytes) [[unlikely]]
            failStackOverflow(runtime, pos);
        m_cells = runtime.stack.push(m_count);
        for (const auto &[slot, value] : routine.slotInits)
            m_cells[slot] = value;
        ++runtime.depth;
    }
    ~CallScope()
    {
        --m_runtime.depth;
        m_runtime.stack.pop(m_cells, m_count, m_mark);
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
    Value *cells() const { return m_cells; }

private:
    [[noreturn]] static void failStackOverflow(Runtime &runtime, SourcePos pos);

    Runtime &m_runtime;
    std::uint32_t m_count;
    ValueStack::Mark m_mark;
    Value *m_cells;
};

template <class F> auto Runtime::guarded(F body) -> decltype(body())
{
    const bool outermost = depth == 0;
    char probe;
    if (outermost)
        stackBase = &probe;
    try {
        return body();
    } catch (const ScriptException &exception) {
        throw unhandled(exception);
    }
}

} // namespace vintrak::platform::pascal
