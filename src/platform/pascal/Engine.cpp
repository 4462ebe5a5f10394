/*
 * Runs Pascal scripts for a host by putting one Runtime and one SymbolTable behind a public API.
 * The constructor installs the built-in library into both. Each host registration builds a
 * short-lived Compiler over that same pair, so declarations pile up in the symbol table and later
 * compilations see them. load parses and compiles one module, run executes its main routine, and
 * call, createInstance, global and setGlobal find script declarations by name in the global scope.
 * Every entry point that can run script code does so inside Runtime::guarded.
 */
#include "platform/pascal/Engine.h"

#include "platform/pascal/Compiler.h"
#include "platform/pascal/Library.h"
#include "platform/pascal/Operations.h"
#include "platform/pascal/Parser.h"

namespace vintrak::platform::pascal {

namespace {

    // Usage errors come from the host, not from script text, so they carry an empty source
    // position.
    [[noreturn]] void failUse(const QString &message)
    {
        throw ScriptError(message, SourcePos {});
    }

} // namespace

// m_runtime is declared first, so it is built before m_symbols, and the Runtime keeps a reference
// back to this engine.
Engine::Engine(const format::Clock &clock)
    : m_runtime(std::make_unique<Runtime>(*this, clock))
    , m_symbols(std::make_unique<SymbolTable>())
{
    // The library goes into the runtime and the symbol table before any host declaration, so later
    // registrations can refer to its types.
    installLibrary(*m_runtime, *m_symbols);
}

Engine::~Engine()
{
    Runtime &rt = *m_runtime;
    // Finalization runs only when run was called and the module has a finalization section; a load
    // that never ran leaves it out.
    if (rt.ran && rt.finalization) {
        // A unit's finalization runs when the engine goes; its errors have nowhere to go.
        try {
            rt.guarded([&] {
                // The section runs in a scope of the main routine's cells with no Self, the same
                // frame shape as a routine body.
                CallScope scope(rt, *rt.mainRoutine, {});
                Frame frame { scope.cells(), nullptr, &rt };
                rt.finalization->exec(frame);
                return 0;
            });
        } catch (...) {
        }
    }
}

void Engine::setValueHandler(ValueHandler handler)
{
    m_runtime->valueHandler = std::move(handler);
}

void Engine::registerFunction(
    const QString &declaration, HostFunction function, const QList<int> &writtenBack)
{
    Compiler(*m_runtime, *m_symbols).declareFunction(declaration, std::move(function), false, writtenBack);
}

void Engine::registerClass(std::shared_ptr<ObjectClass> cls)
{
    // The class is declared to scripts first; the runtime then holds the shared pointer, so the
    // class lives as long as the engine.
    Compiler(*m_runtime, *m_symbols).declareClass(*cls);
    m_runtime->hostClasses.push_back(std::move(cls));
}

void Engine::declare(const QString &declarations)
{
    Compiler(*m_runtime, *m_symbols).compilePrelude(declarations);
}

const ObjectClass *Engine::builtinClass(const QString &name) const
{
    return m_runtime->builtinClass(name);
}

void Engine::setDialogHandler(DialogHandler handler)
{
    m_runtime->dialogHandler = std::move(handler);
}

void Engine::setOutputHandler(OutputHandler handler)
{
    m_runtime->outputHandler = std::move(handler);
}

void Engine::setFormatSettings(const format::FormatSettings &settings)
{
    m_runtime->settings = settings;
}

const format::FormatSettings &Engine::formatSettings() const
{
    return m_runtime->settings;
}

void Engine::load(const QString &source)
{
    if (m_runtime->loaded)
        failUse(QStringLiteral("This engine already holds a script"));
    const ast::Module module = Parser(source).parseModule();
    // The flag is set only after parsing succeeds and before compiling, so a compile error still
    // leaves the engine counted as loaded.
    m_runtime->loaded = true;
    Compiler(*m_runtime, *m_symbols).compileModule(module);
}

void Engine::run()
{
    Runtime &rt = *m_runtime;
    if (!rt.mainRoutine)
        failUse(QStringLiteral("No script is loaded"));
    // Set before the main block runs, so finalization still runs at destruction if the main block
    // throws.
    rt.ran = true;
    rt.guarded([&] { return rt.callRoutine(*rt.mainRoutine, nullptr, Value(), nullptr, 0, {}); });
}

static const Symbol *globalSymbol(SymbolTable &symbols, const QString &name)
{
    // The name is lowercased before lookup, so the host can use any letter case for a script
    // identifier.
    return symbols.global.find(name.toLower());
}

bool Engine::hasRoutine(const QString &name) const
{
    const Symbol *symbol = globalSymbol(*m_symbols, name);
    return symbol && symbol->kind == Symbol::Kind::Routine;
}

Value Engine::call(const QString &routine, const QList<Value> &args)
{
    Runtime &rt = *m_runtime;
    const Symbol *symbol = globalSymbol(*m_symbols, routine);
    if (!symbol || symbol->kind != Symbol::Kind::Routine)
        failUse(QStringLiteral("The script has no routine '%1'").arg(routine));
    // Arguments go into one contiguous buffer because callRoutine takes a pointer and a count.
    // Whatever var parameters write lands in this copy and is dropped, so the host's list is left
    // as it was.
    std::vector<Value> values(args.begin(), args.end());
    return rt.guarded([&] {
        return rt.callRoutine(
            *symbol->routine, nullptr, Value(), values.data(), int(values.size()), symbol->routine->pos);
    });
}

Value Engine::createInstance(const QString &className, const Value &hostBase)
{
    Runtime &rt = *m_runtime;
    const Symbol *symbol = globalSymbol(*m_symbols, className);
    if (!symbol || symbol->kind != Symbol::Kind::Type || !symbol->type->scriptClass)
        failUse(QStringLiteral("The script declares no class '%1'").arg(className));
    const ScriptClass &cls = *symbol->type->scriptClass;
    // The instance is wrapped in a Value right away, so if binding fails the object is released
    // when that Value goes away.
    Value object = Value::object(new ScriptInstance(cls, rt));
    auto *instance = static_cast<ScriptInstance *>(object.asObject());
    instance->base = hostBase;
    rt.guarded([&] {
        // Fields are bound inside guarded, so a failure in a field's binding reaches the host as a
        // script error.
        rt.bindComponentFields(*instance);
        return 0;
    });
    return object;
}

Value Engine::callMethod(const Value &object, const QString &method, const QList<Value> &args)
{
    Runtime &rt = *m_runtime;
    std::vector<Value> values(args.begin(), args.end());
    return rt.guarded([&] { return rt.getMember(object, method, values.data(), int(values.size()), {}); });
}

Value Engine::callMethodInOut(const Value &object, const QString &method, QList<Value> &args)
{
    Runtime &rt = *m_runtime;
    std::vector<Value> values(args.begin(), args.end());
    Value result
        = rt.guarded([&] { return rt.getMember(object, method, values.data(), int(values.size()), {}); });
    // Copied back only after the method returns normally; an exception leaves args as they were.
    for (qsizetype i = 0; i < args.size(); ++i)
        args[i] = values[size_t(i)];
    return result;
}

Value Engine::global(const QString &name) const
{
    const Symbol *symbol = globalSymbol(*m_symbols, name);
    if (!symbol || symbol->kind != Symbol::Kind::Variable)
        failUse(QStringLiteral("The script has no global variable '%1'").arg(name));
    // Returns the global's current value; no script code runs, so no guard is needed.
    return *symbol->global;
}

void Engine::setGlobal(const QString &name, const Value &value)
{
    Runtime &rt = *m_runtime;
    const Symbol *symbol = globalSymbol(*m_symbols, name);
    if (!symbol || symbol->kind != Symbol::Kind::Variable)
        failUse(QStringLiteral("The script has no global variable '%1'").arg(name));
    *symbol->global = rt.guarded([&] {
        try {
            // The value is converted to the declared type. A conversion RuntimeError becomes a
            // script exception of the same class, so guarded reports it like any other script
            // error, and the global changes only if the conversion succeeds.
            return coerceValue(value, *symbol->type, rt.settings);
        } catch (const RuntimeError &e) {
            throw ScriptException { rt.makeException(e.exceptionClass(), e.message()), SourcePos {} };
        }
    });
}

} // namespace vintrak::platform::pascal
