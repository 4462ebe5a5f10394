#pragma once

// The state of one engine while it compiles and runs: what the compiler made, the value stack,
// the handlers, and the calls between scripts, objects and the host. Only the engine's own files
// include this header.

#include "platform/format/DateTime.h"
#include "platform/format/FormatSettings.h"
#include "platform/pascal/Routines.h"

#include <QSet>

#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace vintrak::platform::pascal {

class ValueStack {
public:
    struct Mark {
        std::uint32_t chunk;
        std::uint32_t top;
    };
    Mark mark() const { return { m_chunk, m_top }; }
    Value *push(std::uint32_t count)
    {
        if (!m_base || m_top + count > kChunkSize) [[unlikely]]
            return pushOnNewChunk(count);
        Value *base = m_base + m_top;
        m_top += count;
        return base;
    }
    void pop(Value *base, std::uint32_t count, Mark mark)
    {
        for (std::uint32_t i = 0; i < count; ++i)
            base[i].clear();
        if (mark.chunk != m_chunk) [[unlikely]]
            m_base = m_chunks[mark.chunk].get();
        m_chunk = mark.chunk;
        m_top = mark.top;
    }

private:
    Value *pushOnNewChunk(std::uint32_t count);
    static constexpr std::uint32_t kChunkSize = 1 << 15;
    std::vector<std::unique_ptr<Value[]>> m_chunks;
    Value *m_base = nullptr; // the chunk m_chunk, null until the first push
    std::uint32_t m_chunk = 0;
    std::uint32_t m_top = 0;
};

class Runtime {
public:
    Runtime(Engine &engine, const format::Clock &clock);
    ~Runtime();

    Engine &engine;
    format::FormatSettings settings;
    const format::Clock &clock;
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
    Routine *mainRoutine = nullptr;
    StmtPtr finalization; // runs in a frame of the main routine's size
    bool loaded = false;
    bool ran = false;

    // Exceptions being handled, innermost last, for a bare "raise".
    std::vector<ScriptException> handling;
    ValueHolders valueHolders;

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

    // Runs a routine's body in its frame. What it throws that is no script exception takes the
    // place of the body's statement, as each statement of a block takes its own.
    // As hostCall, written out so that it is inlined into every call.
    [[gnu::always_inline]] Flow runBody(const Routine &routine, Frame &frame)
    {
        try {
            return routine.body->exec(frame);
        } catch (const ScriptException &) {
            throw;
        } catch (const ScriptHalted &) {
            throw;
        } catch (...) {
            throw translate(std::current_exception(), routine.body->pos());
        }
    }

    // A script-facing call boundary: a ScriptException becomes a ScriptError.
    template <class F> auto guarded(F body) -> decltype(body());
    // A call into the host, an adapter or a conversion: whatever it throws becomes a script
    // exception at pos; script exceptions and Halt pass through.
    template <class F> auto hostCall(SourcePos pos, F body) const -> decltype(body());

    // The fuzz build's bound on the work a script does (loop turns, calls, characters and elements
    // made): past it the script ends as if halted. Other builds have no bound and pay nothing.
    void countSteps([[maybe_unused]] qint64 cost = 1)
    {
#ifdef VINTRAK_PASCAL_STEP_BUDGET
        m_stepsLeft -= cost;
        if (m_stepsLeft < 0) [[unlikely]]
            throw ScriptHalted(1);
#endif
    }

private:
    QHash<QString, const ObjectClass *> m_builtinClasses; // by lower-case name
#ifdef VINTRAK_PASCAL_STEP_BUDGET
    qint64 m_stepsLeft = VINTRAK_PASCAL_STEP_BUDGET;
#endif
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

template <class F> auto Runtime::hostCall(SourcePos pos, F body) const -> decltype(body())
{
    try {
        return body();
    } catch (const ScriptException &) {
        throw;
    } catch (const ScriptHalted &) {
        throw;
    } catch (...) {
        throw translate(std::current_exception(), pos);
    }
}

} // namespace vintrak::platform::pascal
