/*
 * Compiles parsed Pascal modules into runtime node trees, resolving names through a chain of
 * scopes that runs from the innermost routine, class or with block out to the global scope and
 * then the system scope. installSystem fills the system scope with the built-in types and
 * constants, and callers add host classes, constants, library functions and a prelude there before
 * compileModule compiles a script into globals, routines and a main body. All declarations of a
 * list are entered before any routine body of that list is compiled. Each body pushes its own
 * class and routine scopes, whose levels and frame slots decide how variable accesses are built.
 * Types are created through newType into the runtime's type list and referenced by pointer from
 * symbols, classes and other types, and every error is thrown as a ScriptError carrying a source
 * position.
 */
#include "platform/pascal/Compiler.h"

#include "platform/pascal/Operations.h"
#include "platform/pascal/Parser.h"

#include <limits>

namespace vintrak::platform::pascal {

namespace {

    // The built-in scalar types: name, class, width, range, and the bytes SizeOf reports, which are
    // those of the desktop platform the scripts were written for. Aliases share a row's meaning.
    struct ScalarType {
        const char16_t *name;
        TypeClass cls;
        // Only the Integer rows use a narrower width; every other row keeps I64.
        IntWidth width;
        // Non-ordinal rows (strings, reals, variants, dates and times) leave both bounds at 0.
        qint64 low;
        qint64 high;
        int size;
    };

    constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
    constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

    // installSystem makes a separate Type for each row, so aliases such as Integer and LongInt
    // become distinct Type objects with equal contents.
    constexpr ScalarType kScalarTypes[] = {
        { u"Integer", TypeClass::Integer, IntWidth::I32, -2147483648LL, 2147483647LL, 4 },
        { u"LongInt", TypeClass::Integer, IntWidth::I32, -2147483648LL, 2147483647LL, 4 },
        { u"Cardinal", TypeClass::Integer, IntWidth::U32, 0, 4294967295LL, 4 },
        { u"LongWord", TypeClass::Integer, IntWidth::U32, 0, 4294967295LL, 4 },
        { u"DWORD", TypeClass::Integer, IntWidth::U32, 0, 4294967295LL, 4 },
        { u"Int64", TypeClass::Integer, IntWidth::I64, kInt64Min, kInt64Max, 8 },
        { u"UInt64", TypeClass::Integer, IntWidth::I64, 0, kInt64Max, 8 },
        { u"NativeInt", TypeClass::Integer, IntWidth::I64, kInt64Min, kInt64Max, 4 },
        { u"Byte", TypeClass::Integer, IntWidth::U8, 0, 255, 1 },
        { u"ShortInt", TypeClass::Integer, IntWidth::I8, -128, 127, 1 },
        { u"Word", TypeClass::Integer, IntWidth::U16, 0, 65535, 2 },
        { u"SmallInt", TypeClass::Integer, IntWidth::I16, -32768, 32767, 2 },
        { u"Boolean", TypeClass::Boolean, IntWidth::I64, 0, 1, 1 },
        { u"ByteBool", TypeClass::Boolean, IntWidth::I64, 0, 1, 1 },
        { u"WordBool", TypeClass::Boolean, IntWidth::I64, 0, 1, 2 },
        { u"LongBool", TypeClass::Boolean, IntWidth::I64, 0, 1, 4 },
        { u"Char", TypeClass::Char, IntWidth::I64, 0, 65535, 2 },
        { u"WideChar", TypeClass::Char, IntWidth::I64, 0, 65535, 2 },
        { u"AnsiChar", TypeClass::Char, IntWidth::I64, 0, 65535, 1 },
        { u"string", TypeClass::String, IntWidth::I64, 0, 0, 4 },
        { u"AnsiString", TypeClass::String, IntWidth::I64, 0, 0, 4 },
        { u"WideString", TypeClass::String, IntWidth::I64, 0, 0, 4 },
        { u"UnicodeString", TypeClass::String, IntWidth::I64, 0, 0, 4 },
        { u"ShortString", TypeClass::String, IntWidth::I64, 0, 0, 256 },
        { u"PChar", TypeClass::String, IntWidth::I64, 0, 0, 4 },
        { u"Double", TypeClass::Real, IntWidth::I64, 0, 0, 8 },
        { u"Real", TypeClass::Real, IntWidth::I64, 0, 0, 8 },
        { u"Single", TypeClass::Real, IntWidth::I64, 0, 0, 4 },
        { u"Extended", TypeClass::Real, IntWidth::I64, 0, 0, 10 },
        { u"Currency", TypeClass::Currency, IntWidth::I64, 0, 0, 8 },
        { u"Comp", TypeClass::Real, IntWidth::I64, 0, 0, 8 },
        { u"TDateTime", TypeClass::DateTime, IntWidth::I64, 0, 0, 8 },
        { u"TDate", TypeClass::DateTime, IntWidth::I64, 0, 0, 8 },
        { u"TTime", TypeClass::DateTime, IntWidth::I64, 0, 0, 8 },
        { u"Variant", TypeClass::Variant, IntWidth::I64, 0, 0, 16 },
        { u"OleVariant", TypeClass::Variant, IntWidth::I64, 0, 0, 16 },
        { u"Pointer", TypeClass::Variant, IntWidth::I64, 0, 0, 4 },
    };

    // Storage bytes for an integer width: I8 and U8 give 1, I16 and U16 give 2, I32 and U32 give
    // 4, I64 gives 8, and a value outside the enumeration also falls back to 8.
    int widthBytes(IntWidth width)
    {
        switch (width) {
        case IntWidth::I8:
        case IntWidth::U8:
            return 1;
        case IntWidth::I16:
        case IntWidth::U16:
            return 2;
        case IntWidth::I32:
        case IntWidth::U32:
            return 4;
        case IntWidth::I64:
            return 8;
        }
        return 8;
    }

    // Picks the narrowest width that holds every value of low..high, trying each unsigned width
    // before the signed one of the same size. 0..200 gives U8, -5..100 gives I8, -1..200 gives I16
    // (negative for U8 and U16, too wide for I8), and 0..3000000000 gives U32.
    IntWidth widthFor(qint64 low, qint64 high)
    {
        if (low >= 0 && high <= 255)
            return IntWidth::U8;
        if (low >= -128 && high <= 127)
            return IntWidth::I8;
        if (low >= 0 && high <= 65535)
            return IntWidth::U16;
        if (low >= -32768 && high <= 32767)
            return IntWidth::I16;
        if (low >= 0 && high <= 4294967295LL)
            return IntWidth::U32;
        if (low >= -2147483648LL && high <= 2147483647LL)
            return IntWidth::I32;
        return IntWidth::I64;
    }

    // Upper bound on the element count of one static array dimension (16777216); arrayType rejects
    // a larger dimension before it builds the default value.
    constexpr qint64 kMaxStaticElements = 1 << 24;

} // namespace

// The global scope's parent is the system scope, so a lookup that misses in global code falls
// through to the built-ins.
SymbolTable::SymbolTable()
    : system(Scope::Kind::System, nullptr)
    , global(Scope::Kind::Global, &system)
{
}

// Compilation starts in the global scope; compilePrelude and declareFunction switch to the system
// scope for their work and then set it back to global.
Compiler::Compiler(Runtime &runtime, SymbolTable &symbols)
    : m_runtime(runtime)
    , m_symbols(symbols)
    , m_scope(&symbols.global)
{
}

// Throws and never returns, so callers use it to end a branch, as resolveType does after its
// switch and constantValue does inside its catch.
void Compiler::fail(const QString &message, SourcePos pos) const
{
    throw ScriptError(message, pos);
}

// ---- scopes and symbols

Scope &Compiler::pushScope(Scope::Kind kind)
{
    // The new scope hangs off the current one and is owned by m_scopes. popScope must undo pushes
    // in reverse order, because it both restores the parent and destroys the last scope pushed.
    m_scopes.push_back(std::make_unique<Scope>(kind, m_scope));
    m_scope = m_scopes.back().get();
    return *m_scope;
}

void Compiler::popScope()
{
    m_scope = m_scope->parent;
    m_scopes.pop_back();
}

Symbol &Compiler::addSymbol(Scope &scope, const QString &name, Symbol symbol, SourcePos pos)
{
    // Identifiers are case-insensitive: each scope keys its symbols by the lowered name, while the
    // symbol keeps the spelling given here for messages.
    const QString key = name.toLower();
    // Redeclaration is an error in every scope but the system scope, where a symbol of an existing
    // name is inserted under the same key instead of failing.
    if (scope.symbols.contains(key) && scope.kind != Scope::Kind::System)
        fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), pos);
    symbol.name = name;
    return *scope.symbols.insert(key, std::move(symbol));
}

int Compiler::currentLevel() const
{
    // Gives the level of the nearest enclosing routine scope; class and with scopes in between
    // don't change it. Outside any routine, as in global declarations, the level is 0.
    for (const Scope *s = m_scope; s; s = s->parent) {
        if (s->kind == Scope::Kind::Routine)
            return s->level;
    }
    return 0;
}

Routine *Compiler::currentRoutine() const
{
    // Same walk as currentLevel; returns null when no routine scope encloses the current one.
    for (const Scope *s = m_scope; s; s = s->parent) {
        if (s->kind == Scope::Kind::Routine)
            return s->routine;
    }
    return nullptr;
}

int Compiler::allocateSlot()
{
    // Only called while a routine scope is open, because the result is used without a null check.
    // Slot numbers follow the parameters, the result and Self, which fillSignature and
    // declareClassMethods count into frameSize first.
    Routine *routine = currentRoutine();
    return routine->frameSize++;
}

Type &Compiler::newType(TypeClass cls, const QString &name)
{
    // Types live in the runtime's list and are referred to by pointer from symbols, classes and
    // other types, so callers keep the address returned here.
    Type &type = m_runtime.types.emplace_back();
    type.cls = cls;
    type.name = name;
    // Each type starts as its own ordinal base; ordinalRange instead points a subrange at the type
    // it narrows.
    type.ordinal = &type;
    // References take a pointer of the desktop platform; other types set their own size.
    switch (cls) {
    case TypeClass::String:
    case TypeClass::Class:
    case TypeClass::DynamicArray:
    case TypeClass::OpenArray:
    case TypeClass::ArrayOfConst:
        type.size = 4;
        break;
    case TypeClass::Variant:
        type.size = 16;
        break;
    default:
        break;
    }
    // Alignment follows the size set so far, capped at 8. Callers that change the size afterwards,
    // such as installSystem and setType, set the alignment again.
    type.alignment = std::min(type.size, 8);
    return type;
}

Compiler::Lookup Compiler::lookup(const QString &name)
{
    // Searches from the innermost scope outwards and stops at the first scope that knows the name.
    // Ordinary scopes answer with a symbol, class scopes with a member, and with scopes with a
    // field or member. Scopes passed on the way whose members are only known at run time are
    // collected in dynamicScopes. That list stays filled even when an outer scope then supplies
    // the hit, so the caller can see that an inner with or class might also answer.
    Lookup result;
    const QString key = name.toLower();
    for (Scope *s = m_scope; s; s = s->parent) {
        switch (s->kind) {
        case Scope::Kind::Routine:
        case Scope::Kind::Local:
        case Scope::Kind::Global:
        case Scope::Kind::System:
            // The key is lowered for symbol tables, while class members below are looked up by the
            // name as written.
            if (Symbol *symbol = s->find(key)) {
                result.symbol = symbol;
                result.scope = s;
                return result;
            }
            break;
        case Scope::Kind::Class:
            if (const Member *member = s->cls->findMember(name)) {
                result.member = member;
                result.memberScope = s;
                return result;
            }
            // A class derived from a host-only class may have members the compiler cannot list, so
            // its scope is kept as a candidate and the search goes on.
            if (s->cls->hostDerived)
                result.dynamicScopes.push_back(s);
            break;
        case Scope::Kind::With: {
            const Type *type = s->withType;
            // In with R do X, a record field X is resolved to its index at compile time;
            // memberScope tells the caller which with value to read it from.
            if (type->cls == TypeClass::Record) {
                const int field = type->fieldIndex.value(key, -1);
                if (field >= 0) {
                    result.field = field;
                    result.memberScope = s;
                    return result;
                }
            } else if (type->cls == TypeClass::Class && !type->unknownClass) {
                // Only a class with a known member list resolves members now. An unknown host
                // class, or any other type such as a variant, is left to be searched when the code
                // runs.
                if (const Member *member = type->objectClass->findMember(name)) {
                    result.member = member;
                    result.memberScope = s;
                    return result;
                }
                if (type->scriptClass && type->scriptClass->hostDerived)
                    result.dynamicScopes.push_back(s);
            } else {
                result.dynamicScopes.push_back(s);
            }
            break;
        }
        }
    }
    return result;
}

ExprPtr Compiler::variableAccess(const Symbol &symbol, SourcePos pos)
{
    // Locals and parameters are reached by how many routine levels lie between the use and the
    // declaration. A variable of a level-1 routine used inside its nested level-2 routine gives
    // outer(1, slot); a use in its own routine gives outer(0, slot).
    switch (symbol.storage) {
    case Symbol::Storage::Global:
        return nodes::global(symbol.global, pos);
    case Symbol::Storage::Local:
        return nodes::outer(currentLevel() - symbol.level, symbol.slot, pos);
    // Parameters passed by reference hold a reference in their slot, so the node reads through it.
    case Symbol::Storage::Reference:
        return nodes::reference(currentLevel() - symbol.level, symbol.slot, pos);
    }
    return nullptr;
}

ExprPtr Compiler::selfAccess(SourcePos pos)
{
    // Keeps the outermost routine scope seen before the class scope, which is the method itself. A
    // routine nested in a method therefore still reaches the method's Self: from a level-2 routine
    // inside a level-1 method the access is outer(1, selfSlot).
    const Scope *method = nullptr;
    for (const Scope *s = m_scope; s; s = s->parent) {
        if (s->kind == Scope::Kind::Routine)
            method = s;
        if (s->kind == Scope::Kind::Class)
            break;
    }
    // Without a class scope the walk reaches the outermost routine, whose selfSlot is negative
    // unless it is a method, so plain routines fail here.
    if (!method || method->routine->selfSlot < 0)
        fail(QStringLiteral("Self is only known in methods"), pos);
    return nodes::outer(currentLevel() - method->level, method->routine->selfSlot, pos);
}

ExprPtr Compiler::withObject(const Scope &scope, SourcePos pos)
{
    // A class scope stands for the implicit Self of a method body.
    if (scope.kind == Scope::Kind::Class)
        return selfAccess(pos);
    // The with value was stored in withSlot of the routine at withLevel, so it is reached by hops
    // like any local, through a reference when the scope holds one.
    const int hops = currentLevel() - scope.withLevel;
    return scope.withByReference ? nodes::reference(hops, scope.withSlot, pos)
                                 : nodes::outer(hops, scope.withSlot, pos);
}

const Type *Compiler::typeOfValue(const Value &value) const
{
    // Maps a run-time value to a static type: integers become Int64, any object becomes the nil
    // type whatever its class, and kinds without a case here become Variant.
    switch (value.kind()) {
    case ValueKind::Boolean:
        return m_symbols.booleanType;
    case ValueKind::Integer:
        return m_symbols.int64Type;
    case ValueKind::Double:
        return m_symbols.realType;
    case ValueKind::DateTime:
        return m_symbols.dateTimeType;
    case ValueKind::Char:
        return m_symbols.charType;
    case ValueKind::String:
        return m_symbols.stringType;
    case ValueKind::Object:
        return m_symbols.nilType;
    default:
        return m_symbols.variantType;
    }
}

const ObjectClass *Compiler::classOf(const Type *type) const
{
    // Returns null both for a null type and for any type that is not a class, so callers test the
    // result instead of checking the class first.
    return type && type->cls == TypeClass::Class ? type->objectClass : nullptr;
}

// ---- the system scope

void Compiler::installSystem()
{
    // The system scope gets one Type and one type symbol per table row, then the shared types the
    // compiler uses by pointer, then the intrinsics and the True and False constants.
    Scope &system = m_symbols.system;
    for (const ScalarType &row : kScalarTypes) {
        const QString name = QString::fromUtf16(row.name);
        Type &type = newType(row.cls, name);
        type.width = row.width;
        type.low = row.low;
        type.high = row.high;
        type.size = row.size;
        // SizeOf bytes above 8 don't give the alignment: ShortString (256) aligns to 1, while
        // Extended (10) and Variant (16) align to 8. Smaller sizes align to themselves.
        type.alignment = row.size <= 8 ? row.size : (row.cls == TypeClass::String ? 1 : 8);
        // Classes without a case here, Variant and Pointer among them, keep the default value the
        // Type already had.
        switch (row.cls) {
        case TypeClass::Integer:
            type.defaultValue = qint64(0);
            break;
        case TypeClass::Real:
            type.defaultValue = 0.0;
            break;
        case TypeClass::Boolean:
            type.defaultValue = false;
            break;
        case TypeClass::Char:
            type.defaultValue = Value(QChar(0));
            break;
        case TypeClass::String:
            type.defaultValue = Value(QString());
            break;
        case TypeClass::DateTime:
            type.defaultValue = Value::dateTime(0);
            break;
        case TypeClass::Currency:
            type.defaultValue = Value::currency(0);
            break;
        default:
            break;
        }
        Symbol symbol;
        symbol.kind = Symbol::Kind::Type;
        symbol.type = &type;
        addSymbol(system, name, symbol, {});
    }
    // Every name passed below is a row of kScalarTypes, so each find has a result.
    auto typeNamed
        = [&](const char16_t *name) { return system.find(QString::fromUtf16(name).toLower())->type; };
    m_symbols.variantType = typeNamed(u"Variant");
    // A second Variant-class type, also named Variant but entered into no scope, so its pointer
    // differs from the declared Variant's; it takes the declared type's default value.
    Type &dynamic = newType(TypeClass::Variant, QStringLiteral("Variant"));
    dynamic.defaultValue = m_symbols.variantType->defaultValue;
    m_symbols.dynamicType = &dynamic;
    m_symbols.integerType = typeNamed(u"Integer");
    m_symbols.int64Type = typeNamed(u"Int64");
    m_symbols.cardinalType = typeNamed(u"Cardinal");
    m_symbols.realType = typeNamed(u"Double");
    m_symbols.booleanType = typeNamed(u"Boolean");
    m_symbols.charType = typeNamed(u"Char");
    m_symbols.stringType = typeNamed(u"string");
    m_symbols.dateTimeType = typeNamed(u"TDateTime");
    m_symbols.currencyType = typeNamed(u"Currency");
    // The type that typeOfValue gives every object value, whatever its class; its values default
    // to nil.
    Type &nil = newType(TypeClass::Class, QStringLiteral("nil"));
    nil.defaultValue = Value::nil();
    m_symbols.nilType = &nil;
    // Shared by all array-of-const parameters: arrayType returns this same pointer for an array
    // declared without an element type.
    Type &arrayOfConst = newType(TypeClass::ArrayOfConst, QStringLiteral("array of const"));
    arrayOfConst.defaultValue = Value::array(nullptr);
    m_symbols.arrayOfConstType = &arrayOfConst;
    Type &packet = newType(TypeClass::Packet, QStringLiteral("Packet"));
    m_symbols.packetType = &packet;

    // Intrinsics are declared only once the scalar and shared types exist.
    declareIntrinsics();
    Symbol yes;
    yes.kind = Symbol::Kind::Constant;
    yes.type = m_symbols.booleanType;
    yes.value = true;
    addSymbol(system, QStringLiteral("True"), yes, {});
    Symbol no = yes;
    no.value = false;
    addSymbol(system, QStringLiteral("False"), no, {});
}

void Compiler::declareClass(const ObjectClass &cls)
{
    // Registers a class supplied by the host as a type name in the system scope; variables of it
    // default to nil.
    Type &type = newType(TypeClass::Class, cls.name());
    type.objectClass = &cls;
    type.defaultValue = Value::nil();
    Symbol symbol;
    symbol.kind = Symbol::Kind::Type;
    symbol.type = &type;
    addSymbol(m_symbols.system, cls.name(), symbol, {});
    // TObject must be declared this way before any script class or unknown class name is compiled,
    // because declareScriptClass and namedType read objectType's class as their default parent.
    if (cls.name().compare(u"TObject", Qt::CaseInsensitive) == 0)
        m_symbols.objectType = &type;
}

void Compiler::declareConstant(const QString &name, const Value &value)
{
    Symbol symbol;
    symbol.kind = Symbol::Kind::Constant;
    // An object constant is typed by its class's system type, so that class must already be
    // declared through declareClass. A nil object or any other value is typed as Variant.
    symbol.type = value.kind() == ValueKind::Object && value.asObject()
        ? m_symbols.system.find(value.asObject()->className().toLower())->type
        : m_symbols.variantType;
    symbol.value = value;
    addSymbol(m_symbols.system, name, symbol, {});
}

void Compiler::compilePrelude(const QString &source)
{
    // The prelude's declarations land in the system scope, so every script sees them like
    // built-ins. Its variables become globals because the list is compiled as global.
    const ast::Module module = Parser(source).parseModule();
    m_scope = &m_symbols.system;
    compileDeclarations(module.declarations, true);
    m_scope = &m_symbols.global;
}

const LibraryFunction &Compiler::declareFunction(
    const QString &declaration, HostFunction function, bool builtin, const QList<int> &writtenBack)
{
    // The heading is parsed from source text, and its parameter and result types are resolved in
    // the system scope, so only system names are visible to it.
    const auto heading = Parser(declaration).parseRoutineDeclaration();
    m_scope = &m_symbols.system;
    std::vector<ParamInfo> params = parameters(heading->params);
    // writtenBack lists parameter positions counted from 0 over the flattened list, and each must
    // be a value parameter. For A, B: string; var C: Integer, the list {1} marks B, while {2}
    // fails because C is var.
    for (const int i : writtenBack) {
        if (i < 0 || size_t(i) >= params.size() || params[size_t(i)].mode != ast::ParamMode::Value)
            fail(QStringLiteral("'%1' has no value parameter %2 to write back").arg(heading->name).arg(i),
                heading->pos);
        params[size_t(i)].writtenBack = true;
    }
    LibraryFunction &entry = m_runtime.library.emplace_back();
    entry.name = heading->name;
    entry.params = std::move(params);
    entry.resultType = heading->result ? resolveType(*heading->result) : nullptr;
    entry.function = std::move(function);
    entry.builtin = builtin;
    m_scope = &m_symbols.global;
    // The library map is keyed by the lowered name and gets the entry even when no symbol is added
    // below.
    const QString key = entry.name.toLower();
    m_symbols.library.insert(key, &entry);
    // An intrinsic of the same name (Copy) keeps its place and falls back to the library entry.
    Symbol *existing = m_symbols.system.find(key);
    if (!existing || existing->kind != Symbol::Kind::Intrinsic) {
        Symbol symbol;
        symbol.kind = Symbol::Kind::Library;
        symbol.function = &entry;
        addSymbol(m_symbols.system, entry.name, symbol, heading->pos);
    }
    return entry;
}

// ---- modules and declarations

void Compiler::compileModule(const ast::Module &module)
{
    // Main sits at level 0, the same level as global declarations.
    Routine &main = m_runtime.routines.emplace_back();
    main.name = QStringLiteral("main");
    main.qualifiedName = module.name.isEmpty() ? QStringLiteral("main") : module.name;
    main.level = 0;
    main.hasBody = true;

    m_scope = &m_symbols.global;
    // Global declarations come first, so the initialization and finalization code below can use
    // every global and routine.
    compileDeclarations(module.declarations, true);

    // Initialization and finalization are both compiled under main's routine scope, so
    // currentLevel and currentRoutine there are those of main.
    Scope &scope = pushScope(Scope::Kind::Routine);
    scope.routine = &main;
    scope.level = 0;
    const SourcePos start = module.initialization ? module.initialization->pos : SourcePos { 1, 1 };
    main.body = module.initialization ? compileBlockOf(module.initialization->statements, start)
                                      : nodes::block({}, start);
    if (module.finalization)
        m_runtime.finalization = compileBlockOf(module.finalization->statements, module.finalization->pos);
    popScope();
    m_runtime.mainRoutine = &main;
}

void Compiler::compileDeclarations(const ast::DeclList &declarations, bool global)
{
    // compileDeclarations is entered again for each routine body's declarations, so the enclosing
    // list's pending bodies are set aside and restored once this list has collected its own.
    auto pending = std::move(m_pendingBodies);
    m_pendingBodies.clear();
    for (const ast::DeclPtr &decl : declarations) {
        switch (decl->kind) {
        case ast::DeclKind::Const:
            declareConst(static_cast<const ast::ConstDecl &>(*decl), global);
            break;
        case ast::DeclKind::Var:
            declareVar(static_cast<const ast::VarDecl &>(*decl), global);
            break;
        case ast::DeclKind::Type:
            declareType(static_cast<const ast::TypeDecl &>(*decl));
            break;
        case ast::DeclKind::Routine:
            declareRoutine(static_cast<const ast::RoutineDecl &>(*decl));
            break;
        }
    }
    // Bodies come after all declarations of the list, so routines may call each other in any order.
    auto bodies = std::move(m_pendingBodies);
    m_pendingBodies = std::move(pending);
    for (auto &[routine, decl] : bodies)
        compileRoutineBody(*routine, *decl);
    // Checks every routine symbol of the current scope for a missing body, not only those of this
    // list. The system scope is exempt, so prelude declarations aren't checked.
    for (auto it = m_scope->symbols.cbegin(); it != m_scope->symbols.cend(); ++it) {
        const Symbol &symbol = it.value();
        if (symbol.kind == Symbol::Kind::Routine && !symbol.routine->hasBody
            && m_scope->kind != Scope::Kind::System)
            fail(QStringLiteral("Unsatisfied forward or external declaration: '%1'").arg(symbol.name),
                symbol.routine->pos);
    }
}

void Compiler::declareConst(const ast::ConstDecl &decl, bool)
{
    Symbol symbol;
    symbol.kind = Symbol::Kind::Constant;
    // A typed constant is converted to its declared type through constantValue. An untyped one
    // must fold to a constant and takes the type compileExpr gives the expression.
    if (decl.type) {
        symbol.type = resolveType(*decl.type);
        symbol.value = constantValue(*decl.value, symbol.type);
    } else {
        Typed value = compileExpr(*decl.value);
        if (!value.isConstant)
            fail(QStringLiteral("Constant expression expected"), decl.value->pos);
        symbol.type = value.type;
        symbol.value = value.constant;
    }
    addSymbol(*m_scope, decl.name, symbol, decl.pos);
}

void Compiler::declareVar(const ast::VarDecl &decl, bool global)
{
    const Type *type = resolveType(*decl.type);
    // The initial value is computed once and used for every name of the declaration.
    Value initial = decl.initialValue ? constantValue(*decl.initialValue, type) : type->defaultValue;
    for (const QString &name : decl.names) {
        Symbol symbol;
        symbol.kind = Symbol::Kind::Variable;
        symbol.type = type;
        if (global) {
            symbol.storage = Symbol::Storage::Global;
            // A global gets its own cell holding the initial value, and the symbol keeps that
            // cell's address.
            symbol.global = &m_runtime.globals.emplace_back(initial);
        } else {
            symbol.storage = Symbol::Storage::Local;
            symbol.slot = allocateSlot();
            symbol.level = currentLevel();
            if (!initial.isEmpty())
                currentRoutine()->slotInits.emplace_back(symbol.slot, initial);
        }
        addSymbol(*m_scope, name, symbol, decl.pos);
    }
}

void Compiler::declareType(const ast::TypeDecl &decl)
{
    // Classes go through declareScriptClass and are never resolved as plain types.
    if (decl.type->kind == ast::TypeKind::Class) {
        declareScriptClass(decl.name, static_cast<const ast::ClassType &>(*decl.type), decl.pos);
        return;
    }
    // Types built without a name (records, arrays, enums, subranges, sets) take the declared name.
    // A type that already has a name keeps it, so type TCount = Integer still reports Integer.
    const Type *resolved = resolveType(*decl.type);
    Symbol symbol;
    symbol.kind = Symbol::Kind::Type;
    // A new name for a structured type names that type; for a scalar it is an alias.
    if (resolved->name.isEmpty())
        const_cast<Type *>(resolved)->name = decl.name;
    symbol.type = resolved;
    addSymbol(*m_scope, decl.name, symbol, decl.pos);
}

std::vector<ParamInfo> Compiler::parameters(const std::vector<ast::Param> &params)
{
    std::vector<ParamInfo> result;
    for (const ast::Param &param : params) {
        // In a parameter list, array of T resolves to an open array instead of a dynamic one. An
        // untyped parameter has a null type and is bound as Variant in compileRoutineBody.
        const Type *type = param.type ? resolveType(*param.type, true) : nullptr;
        for (const QString &name : param.names) {
            ParamInfo info;
            info.name = name;
            info.mode = param.mode;
            info.type = type;
            // Slots follow the flattened order of names: (A, B: Integer; var C: string) gives A
            // slot 0, B slot 1 and C slot 2.
            info.slot = int(result.size());
            if (param.defaultValue) {
                info.hasDefault = true;
                // Default values are folded and converted to the parameter type at declaration.
                info.defaultValue = constantValue(*param.defaultValue, type);
            }
            result.push_back(std::move(info));
        }
    }
    return result;
}

void Compiler::fillSignature(Routine &routine, const ast::RoutineHeading &heading)
{
    routine.kind = heading.kind;
    routine.pos = heading.pos;
    routine.params = parameters(heading.params);
    // The frame starts with one slot per parameter, the result takes the next one, and
    // declareClassMethods adds Self after that. function F(A, B: Integer): string gets result slot
    // 2 and frameSize 3.
    routine.frameSize = int(routine.params.size());
    if (heading.result) {
        routine.resultType = resolveType(*heading.result);
        routine.resultSlot = routine.frameSize++;
        // The result gets an entry in slotInits only when its type has a non-empty default.
        if (!routine.resultType->defaultValue.isEmpty())
            routine.slotInits.emplace_back(routine.resultSlot, routine.resultType->defaultValue);
    }
    routine.isClassMethod = heading.isClassMethod;
    routine.isAbstract = heading.isAbstract;
}

Routine *Compiler::declareRoutine(const ast::RoutineDecl &decl)
{
    const ast::RoutineHeading &heading = *decl.heading;
    Routine *routine = nullptr;
    // Three cases: the body of a method declared in its class, the body of an earlier forward
    // declaration in this scope, or a new routine.
    if (!heading.className.isEmpty()) {
        // procedure TForm1.Button1Click(...): the body of a method the class declared.
        const Symbol *symbol = lookup(heading.className).symbol;
        // Only script classes qualify. The member must be declared in that class itself rather
        // than inherited, and it must be a method.
        const Type *type = symbol && symbol->kind == Symbol::Kind::Type ? symbol->type : nullptr;
        if (!type || !type->scriptClass)
            fail(QStringLiteral("Undeclared class '%1'").arg(heading.className), heading.pos);
        const Member *member = type->scriptClass->ownMember(heading.name);
        if (!member || member->kind != Member::Kind::ScriptMethod)
            fail(QStringLiteral("Method '%1' is not declared in class %2")
                     .arg(heading.name, heading.className),
                heading.pos);
        routine = const_cast<Routine *>(member->routine);
    } else if (Symbol *existing = m_scope->find(heading.name.toLower()); existing
               && existing->kind == Symbol::Kind::Routine && !existing->routine->hasBody && decl.body) {
        // A forward match needs a routine symbol in the current scope that still has no body, and
        // this declaration must carry one. Otherwise a new routine is made, and addSymbol reports
        // a same-named one as redeclared.
        routine = existing->routine; // the body of a forward or interface declaration
    } else {
        routine = &m_runtime.routines.emplace_back();
        routine->name = heading.name;
        routine->qualifiedName = heading.name;
        // A routine sits one level below its declaring scope: declared globally it is level 1, and
        // nested in such a routine it is level 2.
        routine->level = currentLevel() + 1;
        fillSignature(*routine, heading);
        Symbol symbol;
        symbol.kind = Symbol::Kind::Routine;
        symbol.routine = routine;
        addSymbol(*m_scope, heading.name, symbol, heading.pos);
    }
    if (heading.isExternal)
        fail(QStringLiteral("External routines are not supported"), heading.pos);
    // Only the routine and its declaration are recorded here; compileDeclarations compiles queued
    // bodies after its whole list. A second body for a routine that already has one fails.
    if (decl.body) {
        if (routine->hasBody)
            fail(QStringLiteral("Routine '%1' is already defined").arg(heading.name), heading.pos);
        routine->hasBody = true;
        m_pendingBodies.emplace_back(routine, &decl);
    }
    return routine;
}

// An out parameter starts empty where its type is managed: texts, dynamic arrays, variants and
// the fields of those types in a record. Ordinals, reals and objects keep what the caller held.
void Compiler::emptyManaged(
    const std::function<ExprPtr()> &target, const Type *type, StmtList &into, SourcePos pos)
{
    // target builds a fresh access expression for each assignment, and record fields wrap it once
    // more. For a record of Name: string and Age: Integer, only Name is reset.
    switch (type->cls) {
    case TypeClass::String:
    case TypeClass::DynamicArray:
    case TypeClass::Variant:
        into.push_back(nodes::assign(target(), nodes::constant(type->defaultValue, pos), pos));
        break;
    case TypeClass::Record:
        // Recurses with a target that wraps the caller's target in a field access. It captures
        // target by reference, and the recursion ends before this call returns.
        for (size_t i = 0; i < type->fields.size(); ++i) {
            emptyManaged([&target, i, pos] { return nodes::recordField(target(), int(i), pos); },
                type->fields[i].type, into, pos);
        }
        break;
    default:
        break;
    }
}

void Compiler::compileRoutineBody(Routine &routine, const ast::RoutineDecl &decl)
{
    const Scope *saved = m_scope;
    int scopesPushed = 0;
    // A method body first gets a class scope, so its members resolve after the routine's own names
    // and before the enclosing scopes.
    if (routine.owner) {
        Scope &cls = pushScope(Scope::Kind::Class);
        cls.cls = routine.owner;
        ++scopesPushed;
    }
    Scope &scope = pushScope(Scope::Kind::Routine);
    ++scopesPushed;
    scope.routine = &routine;
    scope.level = routine.level;
    // Parameters are bound at the routine's level, using the slots that parameters assigned.
    // Untyped ones become Variant, by-reference ones are read through their reference, and const
    // ones are read-only.
    for (const ParamInfo &param : routine.params) {
        Symbol symbol;
        symbol.kind = Symbol::Kind::Variable;
        symbol.type = param.type ? param.type : m_symbols.variantType;
        symbol.storage = param.byReference() ? Symbol::Storage::Reference : Symbol::Storage::Local;
        symbol.slot = param.slot;
        symbol.level = routine.level;
        symbol.readOnly = param.mode == ast::ParamMode::Const;
        addSymbol(scope, param.name, symbol, decl.heading->pos);
    }
    // Result and Self share the routine scope with the parameters, so a parameter named Result or
    // Self is reported as redeclared.
    if (routine.resultSlot >= 0) {
        Symbol result;
        result.kind = Symbol::Kind::Variable;
        result.type = routine.resultType;
        result.slot = routine.resultSlot;
        result.level = routine.level;
        addSymbol(scope, QStringLiteral("Result"), result, decl.heading->pos);
    }
    if (routine.selfSlot >= 0) {
        Symbol self;
        self.kind = Symbol::Kind::Variable;
        self.type = routine.owner->type;
        self.slot = routine.selfSlot;
        self.level = routine.level;
        self.readOnly = true;
        addSymbol(scope, QStringLiteral("Self"), self, decl.heading->pos);
    }
    // Local declarations and nested routines are compiled into this scope before the statements,
    // with their bodies compiled at the end of that list.
    compileDeclarations(decl.body->declarations, false);
    const int savedLoops = m_loopDepth;
    // The loop depth is counted afresh for this body and restored afterwards.
    m_loopDepth = 0;
    StmtList statements;
    // Out parameters of managed types are emptied before the body's own statements. The access
    // uses 0 hops because it runs at the routine's own level.
    for (const ParamInfo &param : routine.params) {
        if (param.mode == ast::ParamMode::Out && param.type) {
            const int slot = param.slot;
            const SourcePos pos = decl.heading->pos;
            emptyManaged([slot, pos] { return nodes::reference(0, slot, pos); }, param.type, statements, pos);
        }
    }
    for (StmtPtr &statement : compileStatements(decl.body->statements->statements))
        statements.push_back(std::move(statement));
    // A body of one statement runs without a block around it, a call fewer on every call of the
    // routine: Runtime::runBody gives its errors the statement's place, as the block would.
    routine.body = statements.size() == 1 ? std::move(statements.front())
                                          : nodes::block(std::move(statements), decl.body->statements->pos);
    m_loopDepth = savedLoops;
    // Pops exactly the class and routine scopes pushed above, returning to the scope that was
    // current on entry.
    while (scopesPushed-- > 0)
        popScope();
    Q_ASSERT(m_scope == saved);
}

void Compiler::declareScriptClass(const QString &name, const ast::ClassType &spec, SourcePos pos)
{
    // A class already declared forward in this scope is completed on the same Type, so variables
    // and fields typed with it earlier keep pointing at the finished class.
    const QString key = name.toLower();
    Symbol *existing = m_scope->find(key);
    Type *type = nullptr;
    if (existing && existing->kind == Symbol::Kind::Type && existing->type->cls == TypeClass::Class
        && existing->type->scriptClass && !existing->type->scriptClass->declared) {
        type = const_cast<Type *>(existing->type);
    }
    if (spec.isForward) {
        // A second forward declaration of a class still waiting for its body changes nothing.
        if (type)
            return;
    }
    // The parent: a class of the script, a built-in or host class, or a name only the host knows.
    const ObjectClass *parent = m_symbols.objectType->objectClass;
    // Without a parent name the class derives from TObject. A parent that is itself only
    // forward-declared is refused, because its fields and vtable are copied below.
    const ScriptClass *scriptParent = nullptr;
    bool parentUnknown = false;
    if (!spec.parent.isEmpty()) {
        const Type *parentType = namedType(spec.parent, pos);
        if (parentType->cls != TypeClass::Class)
            fail(QStringLiteral("'%1' is not a class").arg(spec.parent), pos);
        if (parentType->scriptClass && !parentType->scriptClass->declared)
            fail(QStringLiteral("Class %1 is not yet defined").arg(spec.parent), pos);
        parent = parentType->objectClass;
        scriptParent = parentType->scriptClass;
        parentUnknown = parentType->unknownClass;
    }
    // A fresh Type and symbol are made only when no forward declaration supplied them.
    if (!type) {
        type = &newType(TypeClass::Class, name);
        type->defaultValue = Value::nil();
        Symbol symbol;
        symbol.kind = Symbol::Kind::Type;
        symbol.type = type;
        addSymbol(*m_scope, name, symbol, pos);
    }
    // Each declaration, forward or full, makes a new ScriptClass owned by the runtime; completing
    // a forward class repoints the existing Type at the new one.
    auto owned = std::make_unique<ScriptClass>(name, parent);
    ScriptClass *cls = owned.get();
    m_runtime.classes.push_back(std::move(owned));
    type->objectClass = cls;
    type->scriptClass = cls;
    cls->type = type;
    // A forward declaration stops here without setting declared, which is what lets the full
    // declaration find and reuse this Type.
    if (spec.isForward)
        return;

    // A script parent's fields, their defaults and its vtable are copied. New fields then take
    // indexes after the inherited ones, and overrides replace vtable entries only in this class.
    if (scriptParent) {
        cls->fields = scriptParent->fields;
        cls->fieldDefaults = scriptParent->fieldDefaults;
        cls->vtable = scriptParent->vtable;
        cls->nativeBase = scriptParent->nativeBase;
        cls->hostDerived = scriptParent->hostDerived;
    } else {
        // Over a host or built-in parent, that parent is the native base, and a parent known only
        // by name makes the class host-derived.
        cls->nativeBase = parent;
        cls->hostDerived = parentUnknown;
    }
    // Fields and methods are declared before properties, so a property's reader and writer can
    // name any field or method of the class, whatever their order in the source.
    declareClassFields(*cls, spec);
    declareClassMethods(*cls, spec, parentUnknown);
    declareClassProperties(*cls, spec);
    cls->declared = true;
}

void Compiler::declareClassFields(ScriptClass &cls, const ast::ClassType &spec)
{
    for (const ast::FieldDecl &field : spec.fields) {
        const Type *fieldType = resolveType(*field.type);
        for (const QString &fieldName : field.names) {
            Member member;
            member.name = fieldName;
            member.kind = Member::Kind::Field;
            // Field indexes continue after the inherited fields: under a parent with two fields,
            // the first new field is index 2.
            member.field = int(cls.fields.size());
            cls.fields.push_back({ fieldName, fieldType });
            cls.fieldDefaults.push_back(fieldType->defaultValue);
            // The clash check covers only members declared in this class itself.
            if (cls.ownMember(fieldName))
                fail(QStringLiteral("Identifier redeclared: '%1'").arg(fieldName), field.pos);
            cls.addMember(std::move(member));
        }
    }
}

void Compiler::declareClassMethods(ScriptClass &cls, const ast::ClassType &spec, bool parentUnknown)
{
    for (const auto &heading : spec.methods) {
        Routine &routine = m_runtime.routines.emplace_back();
        routine.name = heading->name;
        routine.qualifiedName = cls.name() + u'.' + heading->name;
        // Methods are always level 1, and Self takes the slot after the parameters and the result.
        routine.level = 1;
        routine.owner = &cls;
        fillSignature(routine, *heading);
        routine.selfSlot = routine.frameSize++;
        // An override of a virtual script method takes over its vtable index, and the inherited
        // entry in this class's copied vtable is replaced by this routine.
        if (heading->isOverride) {
            const Member *inherited = cls.parent()->findMember(heading->name);
            // Any other override is accepted only for Destroy, Create and ToString, or when the
            // class derives from a host class; such a routine gets no vtable index here.
            if (!inherited || inherited->kind != Member::Kind::ScriptMethod
                || inherited->routine->vtableIndex < 0) {
                // Overriding a native class's method (Destroy, Create, ToString) keeps the script's own.
                if (heading->name.compare(u"Destroy", Qt::CaseInsensitive) != 0
                    && heading->name.compare(u"Create", Qt::CaseInsensitive) != 0
                    && heading->name.compare(u"ToString", Qt::CaseInsensitive) != 0 && !parentUnknown
                    && !cls.hostDerived)
                    fail(QStringLiteral("Method '%1' not found in base class").arg(heading->name),
                        heading->pos);
            } else {
                routine.vtableIndex = inherited->routine->vtableIndex;
                cls.vtable[size_t(routine.vtableIndex)] = &routine;
            }
        } else if (heading->isVirtual) {
            // A new virtual method is appended, so with an inherited vtable of 3 entries it gets
            // index 3.
            routine.vtableIndex = int(cls.vtable.size());
            cls.vtable.push_back(&routine);
        }
        routine.isVirtual = routine.vtableIndex >= 0;
        // An abstract method is marked as having no body.
        if (heading->isAbstract)
            routine.hasBody = false;
        Member member;
        member.name = heading->name;
        member.kind = Member::Kind::ScriptMethod;
        member.routine = &routine;
        // A second member of the same name in this class fails, so overloads can't be declared.
        if (cls.ownMember(heading->name))
            fail(QStringLiteral("Overloaded methods are not supported: '%1'").arg(heading->name),
                heading->pos);
        cls.addMember(std::move(member));
    }
}

void Compiler::declareClassProperties(ScriptClass &cls, const ast::ClassType &spec)
{
    for (const ast::PropertyDecl &property : spec.properties) {
        Member member;
        member.name = property.name;
        member.kind = Member::Kind::ScriptProperty;
        // A property with index parameters is marked indexed. An index specifier must fold to an
        // ordinal constant, whose value is stored on the member.
        member.indexed = !property.indexParams.empty();
        if (property.index) {
            const Typed index = compileExpr(*property.index);
            if (!index.isConstant || !index.type->isOrdinal())
                fail(QStringLiteral("Ordinal constant expected"), property.index->pos);
            member.propertyIndex = index.constant;
        }
        if (!property.reader.isEmpty()) {
            // Reader and writer must be members already added to the class and are found by name;
            // a missing one fails as undeclared.
            member.reader = cls.findMember(property.reader);
            if (!member.reader)
                fail(QStringLiteral("Undeclared identifier: '%1'").arg(property.reader), property.pos);
        }
        if (!property.writer.isEmpty()) {
            member.writer = cls.findMember(property.writer);
            if (!member.writer)
                fail(QStringLiteral("Undeclared identifier: '%1'").arg(property.writer), property.pos);
        }
        cls.addMember(std::move(member));
        // The default property is recorded by name only after its member has been added.
        if (property.isDefault)
            cls.setDefaultProperty(property.name);
    }
}

// ---- types

const Type *Compiler::namedType(const QString &name, SourcePos pos)
{
    // A name found as a symbol must be a type. A name found nowhere, or found only as a member or
    // field, is taken as a class known only to the host.
    const Lookup found = lookup(name);
    if (found.symbol) {
        if (found.symbol->kind != Symbol::Kind::Type)
            fail(QStringLiteral("'%1' is not a type").arg(name), pos);
        return found.symbol->type;
    }
    // A class that only the host knows (TButton, TClientDataSet): an object of unknown members.
    const QString key = name.toLower();
    // Placeholders are cached by lowered name, so every use of the same unknown class name shares
    // one Type.
    if (const Type *known = m_symbols.unknownTypes.value(key))
        return known;
    // The placeholder derives from TObject and is marked name-only, and its Type is flagged
    // unknownClass, so lookup leaves with scopes over it to be searched at run time.
    auto placeholder = std::make_unique<ObjectClass>(name, m_symbols.objectType->objectClass);
    placeholder->setNameOnly();
    Type &type = newType(TypeClass::Class, name);
    type.objectClass = placeholder.get();
    type.unknownClass = true;
    type.defaultValue = Value::nil();
    m_runtime.classes.push_back(std::move(placeholder));
    m_symbols.unknownTypes.insert(key, &type);
    return &type;
}

const Type *Compiler::ordinalRange(const Value &low, const Value &high, const Type *lowType, SourcePos pos)
{
    // Both bounds are reduced to ordinal numbers with ordinalOf, and a low bound above the high
    // one fails.
    const qint64 from = ordinalOf(low, m_runtime.settings);
    const qint64 to = ordinalOf(high, m_runtime.settings);
    if (from > to)
        fail(QStringLiteral("Low bound exceeds high bound"), pos);
    // The new type narrows the root ordinal type: a subrange of a subrange points at the type the
    // first one narrowed, not at the first subrange.
    const Type *base = lowType->ordinal ? lowType->ordinal : lowType;
    Type &type = newType(base->cls == TypeClass::Integer ? TypeClass::Integer : base->cls, QString());
    type.ordinal = base;
    type.enumNames = base->enumNames;
    type.low = from;
    type.high = to;
    // Integer subranges get the narrowest width and its byte count, so 1..100 is U8 of size 1 and
    // -1000..1000 is I16 of size 2. Other classes keep the base type's size.
    type.width = type.cls == TypeClass::Integer ? widthFor(from, to) : IntWidth::I64;
    type.size = type.cls == TypeClass::Integer ? widthBytes(type.width) : base->size;
    type.alignment = type.size;
    // A Char subrange defaults to its low bound, so 'A'..'Z' starts at 'A'. Integer and enum
    // subranges default to 0, and any other class takes the base default.
    type.defaultValue = type.cls == TypeClass::Char ? Value(QChar(char16_t(from))) : base->defaultValue;
    if (type.cls == TypeClass::Integer || type.cls == TypeClass::Enum)
        type.defaultValue = qint64(0);
    return &type;
}

const Type *Compiler::resolveType(const ast::TypeSpec &spec, bool parameter)
{
    switch (spec.kind) {
    case ast::TypeKind::Named:
        return namedType(static_cast<const ast::NamedType &>(spec).name, spec.pos);
    case ast::TypeKind::Subrange:
        return subrangeType(static_cast<const ast::SubrangeType &>(spec));
    case ast::TypeKind::Enum:
        return enumType(static_cast<const ast::EnumType &>(spec));
    case ast::TypeKind::Set:
        return setType(static_cast<const ast::SetType &>(spec));
    case ast::TypeKind::Array:
        return arrayType(static_cast<const ast::ArrayType &>(spec), parameter);
    case ast::TypeKind::Record:
        return recordType(static_cast<const ast::RecordType &>(spec));
    // fail throws, so neither of these cases falls through into the next.
    case ast::TypeKind::Class:
        fail(QStringLiteral("Classes must be declared in a type section"), spec.pos);
    case ast::TypeKind::Procedural:
        fail(QStringLiteral("Procedural types and variables are not supported: call the routine by its name"),
            spec.pos);
    }
    return m_symbols.variantType;
}

const Type *Compiler::subrangeType(const ast::SubrangeType &range)
{
    // Both bounds are compiled as expressions and must fold to constants; the low bound's type
    // decides the base.
    const Typed low = compileExpr(*range.low);
    const Typed high = compileExpr(*range.high);
    if (!low.isConstant || !high.isConstant)
        fail(QStringLiteral("Constant expression expected"), range.pos);
    return ordinalRange(low.constant, high.constant, low.type, range.pos);
}

const Type *Compiler::enumType(const ast::EnumType &e)
{
    Type &type = newType(TypeClass::Enum, QString());
    type.enumNames = e.names;
    // Storage grows with the name count: up to 256 names take 1 byte, up to 65536 take 2, and more
    // take 4.
    type.size = e.names.size() <= 256 ? 1 : (e.names.size() <= 65536 ? 2 : 4);
    type.alignment = type.size;
    type.low = 0;
    type.high = qint64(e.names.size()) - 1;
    type.defaultValue = qint64(0);
    // Each name becomes a constant of the new type in the current scope, numbered from 0: (Red,
    // Green, Blue) gives 0, 1, 2 and a high bound of 2.
    for (size_t i = 0; i < e.names.size(); ++i) {
        Symbol symbol;
        symbol.kind = Symbol::Kind::Constant;
        symbol.type = &type;
        symbol.value = qint64(i);
        addSymbol(*m_scope, e.names[i], symbol, e.positions[i]);
    }
    return &type;
}

const Type *Compiler::setType(const ast::SetType &set)
{
    const Type *element = resolveType(*set.element);
    // Elements must be ordinal with a low bound of 0 or above; the 255 ceiling doesn't apply to
    // Char elements.
    if (!element->isOrdinal() || element->low < 0 || (element->cls != TypeClass::Char && element->high > 255))
        fail(QStringLiteral("Sets may only hold ordinal values from 0 to 255"), set.pos);
    Type &type = newType(TypeClass::Set, QString());
    type.element = element;
    type.defaultValue = Value::set(new SetData);
    // Takes one byte per group of 8 values between the bounds: 0..255 takes 32 bytes, 65..90 takes
    // 90/8 - 65/8 + 1 = 11 - 8 + 1 = 4, and 0..20 takes 3, which is stored as 4.
    const int bytes = int(element->high / 8 - element->low / 8 + 1);
    type.size = bytes == 3 ? 4 : bytes;
    // Sets of up to 4 bytes align to their size; larger ones align to 1.
    type.alignment = type.size <= 4 ? type.size : 1;
    return &type;
}

const Type *Compiler::arrayType(const ast::ArrayType &array, bool parameter)
{
    // An array of const has no element type and always resolves to the one shared type from
    // installSystem.
    if (!array.element)
        return m_symbols.arrayOfConstType;
    const Type *element = resolveType(*array.element);
    // Without indexes the array is open when it is a parameter and dynamic otherwise; both start
    // as a null array value.
    if (array.indexes.empty()) {
        Type &type = newType(parameter ? TypeClass::OpenArray : TypeClass::DynamicArray, QString());
        type.element = element;
        type.defaultValue = Value::array(nullptr);
        return &type;
    }
    // array[a, b] of T is array[a] of array[b] of T.
    const Type *current = element;
    // Dimensions are built from the last index to the first, each wrapping the type built so far.
    // array[1..2, 0..9] of Byte first gives array[0..9] of Byte of size 10, then an outer array of
    // two such rows, of size 20.
    for (auto it = array.indexes.rbegin(); it != array.indexes.rend(); ++it) {
        const Type *index = resolveType(**it);
        if (!index->isOrdinal())
            fail(QStringLiteral("Ordinal type required"), (*it)->pos);
        const qint64 count = index->high - index->low + 1;
        // A count of 0 or less fails in the same way as one above kMaxStaticElements.
        if (count <= 0 || count > kMaxStaticElements)
            fail(QStringLiteral("Array is too large"), (*it)->pos);
        Type &type = newType(TypeClass::StaticArray, QString());
        type.element = current;
        type.index = index;
        // SizeOf bytes are clamped to the largest int instead of wrapping for very large nested
        // arrays.
        type.size = int(std::min<qint64>(count * current->size, std::numeric_limits<int>::max()));
        type.alignment = current->alignment;
        type.low = index->low;
        type.high = index->high;
        // The default value is a filled array with value semantics and the index's low bound,
        // holding one copy of the element's default per position.
        auto *data = new ArrayData;
        data->valueSemantics = true;
        data->low = index->low;
        data->items.assign(size_t(count), current->defaultValue);
        type.defaultValue = Value::array(data);
        current = &type;
    }
    return current;
}

const Type *Compiler::recordType(const ast::RecordType &record)
{
    Type &type = newType(TypeClass::Record, QString());
    auto *data = new RecordData;
    type.defaultValue = Value::record(data);
    // Fields are numbered in order and looked up by lowered name, so names that differ only in
    // case clash.
    for (const ast::FieldDecl &field : record.fields) {
        const Type *fieldType = resolveType(*field.type);
        for (const QString &name : field.names) {
            if (type.fieldIndex.contains(name.toLower()))
                fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), field.pos);
            type.fieldIndex.insert(name.toLower(), int(type.fields.size()));
            type.fields.push_back({ name, fieldType });
            data->fields.push_back(fieldType->defaultValue);
            // Each field starts at a multiple of its alignment, as the platform laid records out.
            const int align = std::max(fieldType->alignment, 1);
            type.size = (type.size + align - 1) / align * align + fieldType->size;
            type.alignment = std::max(type.alignment, align);
        }
    }
    // The total is padded to the record's alignment, so the record above ends at 12; a record
    // whose alignment stays 0 skips the padding.
    if (type.alignment > 0)
        type.size = (type.size + type.alignment - 1) / type.alignment * type.alignment;
    return &type;
}

Value Compiler::constantValue(const ast::Expr &expr, const Type *type)
{
    // Array constants build a new array element by element, converting each to the element type.
    if (expr.kind == ast::ExprKind::ArrayConstant) {
        const auto &list = static_cast<const ast::ArrayConstant &>(expr);
        if (!type || !type->isArray()) {
            // For a type that isn't an array, a one-element list is unwrapped, so (5) serves as
            // the plain constant 5.
            if (list.elements.size() == 1)
                return constantValue(*list.elements[0], type);
            fail(QStringLiteral("Array constant for a type that is not an array"), expr.pos);
        }
        auto *data = new ArrayData;
        Value result = Value::array(data);
        if (type->cls == TypeClass::StaticArray) {
            data->valueSemantics = true;
            data->low = type->low;
            // A static array needs exactly as many elements as its range, so array[1..3] takes
            // three, and the array records its low bound. A dynamic array takes any count.
            if (qint64(list.elements.size()) != type->high - type->low + 1)
                fail(QStringLiteral("Number of elements differs from declaration"), expr.pos);
        }
        for (const ast::ExprPtr &element : list.elements)
            data->items.push_back(constantValue(*element, type->element));
        return result;
    }
    if (expr.kind == ast::ExprKind::RecordConstant) {
        const auto &record = static_cast<const ast::RecordConstant &>(expr);
        if (!type || type->cls != TypeClass::Record)
            fail(QStringLiteral("Record constant for a type that is not a record"), expr.pos);
        // A record constant starts from the type's default, so fields it doesn't name keep their
        // default values; each named field is converted to its own type.
        Value result = type->defaultValue;
        RecordData *data = result.mutableRecord();
        for (size_t i = 0; i < record.names.size(); ++i) {
            const int field = type->fieldIndex.value(record.names[i].toLower(), -1);
            if (field < 0)
                fail(QStringLiteral("Unknown record field '%1'").arg(record.names[i]), record.values[i]->pos);
            data->fields[size_t(field)] = constantValue(*record.values[i], type->fields[size_t(field)].type);
        }
        return result;
    }
    // Any other expression is compiled with the expected type and must fold to a constant. It is
    // converted to that type when one is given.
    Typed value = compileExpr(expr, type);
    if (!value.isConstant)
        fail(QStringLiteral("Constant expression expected"), expr.pos);
    if (!type)
        return value.constant;
    // Conversion failures raised as run-time errors become compile errors at the expression's
    // position; fail throws, so nothing is returned after it.
    try {
        return coerceValue(value.constant, *type, m_runtime.settings);
    } catch (const RuntimeError &e) {
        fail(e.message(), expr.pos);
    }
}

} // namespace vintrak::platform::pascal
