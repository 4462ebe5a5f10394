#pragma once

// The resolve pass: turns the syntax tree into the executable tree, giving every variable its
// slot (no lookup by name at run time), every expression its static type, and every name its
// meaning. Names it cannot settle become run-time lookups (with-objects of unknown classes, the
// host's value handler).

#include "platform/pascal/Ast.h"
#include "platform/pascal/Nodes.h"
#include "platform/pascal/Runtime.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>

namespace vintrak::platform::pascal {

enum class Intrinsic {
    Write,
    WriteLn,
    Inc,
    Dec,
    SetLength,
    Length,
    High,
    Low,
    Ord,
    Chr,
    Succ,
    Pred,
    Exit,
    Break,
    Continue,
    Assigned,
    Include,
    Exclude,
    Str,
    Halt,
    Copy,
    FreeAndNil,
    Concat,
    Slice,
    SizeOf,
    Abs,
    Sqr,
    Val,
    IntToHex,
};

// Whether an integer of this type (and this value, for a constant) is an Int64 as the platform
// writes it in hexadecimal, with all 64 bits: a constant is one only outside Integer's range.
bool writtenAsInt64(const Type *type, const Value *constant);

struct Symbol {
    enum class Kind { Variable, Constant, Type, Routine, Library, Intrinsic };
    enum class Storage { Local, Global, Reference };

    Kind kind = Kind::Constant;
    QString name;
    const Type *type = nullptr;
    // Variables
    Storage storage = Storage::Local;
    int slot = -1;
    int level = 0;
    Value *global = nullptr;
    bool readOnly = false;
    // Constants
    Value value;
    Routine *routine = nullptr;
    const LibraryFunction *function = nullptr;
    Intrinsic intrinsic = Intrinsic::Write;
};

class Scope {
public:
    enum class Kind { System, Global, Routine, Local, Class, With };

    Scope(Kind kind, Scope *parent)
        : kind(kind)
        , parent(parent)
    {
    }

    Symbol *find(const QString &lowerName)
    {
        auto found = symbols.find(lowerName);
        return found == symbols.end() ? nullptr : &found.value();
    }

    Kind kind;
    Scope *parent;
    QHash<QString, Symbol> symbols; // by lower-case name
    // Routine scopes
    Routine *routine = nullptr;
    int level = 0;
    // Class scopes: the class of Self. With scopes: the slot holding the object or the record's
    // reference, and its type (a Variant type: members known only at run time).
    const ScriptClass *cls = nullptr;
    int withSlot = -1;
    int withLevel = 0;
    const Type *withType = nullptr;
    bool withByReference = false;
};

// What the engine keeps between compilations: the system scope (types, library, built-in
// classes) and the script's global scope.
class SymbolTable {
public:
    SymbolTable();
    Scope system;
    Scope global;
    QHash<QString, const Type *> unknownTypes; // class names only the host knows, by lower-case name
    QHash<QString, const LibraryFunction *> library; // by lower-case name

    // Frequently needed types
    const Type *variantType = nullptr;
    // What only run time knows (members of host objects, names the host resolves): a variant
    // that Write shows as its value's own kind, not as a declared Variant's text.
    const Type *dynamicType = nullptr;
    const Type *integerType = nullptr;
    const Type *int64Type = nullptr;
    const Type *cardinalType = nullptr;
    const Type *realType = nullptr;
    const Type *booleanType = nullptr;
    const Type *charType = nullptr;
    const Type *stringType = nullptr;
    const Type *dateTimeType = nullptr;
    const Type *currencyType = nullptr;
    const Type *nilType = nullptr;
    const Type *objectType = nullptr;
    const Type *arrayOfConstType = nullptr;
    const Type *packetType = nullptr;
};

class Compiler {
public:
    Compiler(Runtime &runtime, SymbolTable &symbols);

    // The built-in types and intrinsic routines, once per engine, before anything else.
    void installSystem();
    // Declarations of the system scope written in Pascal: constants and types of the library.
    void compilePrelude(const QString &source);
    // A library routine from its declaration text; writtenBack as Engine::registerFunction.
    const LibraryFunction &declareFunction(const QString &declaration, HostFunction function,
        bool builtin = false, const QList<int> &writtenBack = {});
    // A class scripts may name: built-in or registered by the host.
    void declareClass(const ObjectClass &cls);
    // A constant of the library: Null, Unassigned, the FormatSettings object. Its type is the
    // class of an object value, else Variant.
    void declareConstant(const QString &name, const Value &value);
    // A program, unit or script: its globals, routines and main block.
    void compileModule(const ast::Module &module);

private:
    struct Typed {
        ExprPtr node;
        const Type *type = nullptr;
        bool isConstant = false;
        Value constant;
        const Symbol *variable = nullptr; // a plain variable
        bool callsScript = false; // calls script routines or the host
        const Type *typeRef = nullptr; // the expression names a type
        bool noValue = false; // a procedure call
        // A real literal (or its negation) in extended precision, as the platform reads its
        // digits: what it is as a Currency.
        std::optional<long double> literal;
    };

    struct Lookup {
        Symbol *symbol = nullptr;
        Scope *scope = nullptr;
        const Member *member = nullptr; // of Self's class or of a with-object
        int field = -1; // of a with-record
        Scope *memberScope = nullptr;
        std::vector<Scope *> dynamicScopes; // with-objects and Selves whose members only run time knows
    };

    // declarations
    void compileDeclarations(const ast::DeclList &declarations, bool global);
    void declareConst(const ast::ConstDecl &decl, bool global);
    void declareVar(const ast::VarDecl &decl, bool global);
    void declareType(const ast::TypeDecl &decl);
    Routine *declareRoutine(const ast::RoutineDecl &decl);
    void emptyManaged(
        const std::function<ExprPtr()> &target, const Type *type, StmtList &into, SourcePos pos);
    void compileRoutineBody(Routine &routine, const ast::RoutineDecl &decl);
    void fillSignature(Routine &routine, const ast::RoutineHeading &heading);
    std::vector<ParamInfo> parameters(const std::vector<ast::Param> &params);
    void declareScriptClass(const QString &name, const ast::ClassType &spec, SourcePos pos);
    void declareClassFields(ScriptClass &cls, const ast::ClassType &spec);
    void declareClassMethods(ScriptClass &cls, const ast::ClassType &spec, bool parentUnknown);
    void declareClassProperties(ScriptClass &cls, const ast::ClassType &spec);

    // types
    const Type *resolveType(const ast::TypeSpec &spec, bool parameter = false);
    const Type *subrangeType(const ast::SubrangeType &range);
    const Type *enumType(const ast::EnumType &e);
    const Type *setType(const ast::SetType &set);
    const Type *arrayType(const ast::ArrayType &array, bool parameter);
    const Type *recordType(const ast::RecordType &record);
    const Type *namedType(const QString &name, SourcePos pos);
    Type &newType(TypeClass cls, const QString &name);
    const Type *ordinalRange(const Value &low, const Value &high, const Type *lowType, SourcePos pos);
    Value constantValue(const ast::Expr &expr, const Type *type);

    // statements
    StmtPtr compileBlockOf(const ast::StmtList &statements, SourcePos pos);
    StmtList compileStatements(const ast::StmtList &statements);
    StmtPtr compileStatement(const ast::Stmt &stmt);
    StmtPtr compileAssign(const ast::Assign &stmt);
    StmtPtr compileCallStatement(const ast::ExpressionStmt &stmt);
    StmtPtr compileIf(const ast::If &stmt);
    StmtPtr compileCase(const ast::Case &stmt);
    StmtPtr compileFor(const ast::For &stmt);
    StmtPtr compileForIn(const ast::ForIn &stmt);
    StmtPtr compileWith(const ast::With &stmt);
    StmtPtr compileTryExcept(const ast::TryExcept &stmt);
    StmtPtr compileExit(const ast::ExprList &args, SourcePos pos);

    // expressions
    Typed compileExpr(const ast::Expr &expr, const Type *expected = nullptr);
    Typed compileName(const QString &name, const ast::ExprList *args, SourcePos pos, const Type *expected);
    Typed compileSymbol(const Lookup &lookup, const QString &name, const ast::ExprList *args, SourcePos pos,
        const Type *expected);
    Typed compileMember(const ast::Member &expr, const ast::ExprList *args);
    Typed compileCall(const ast::Call &expr, const Type *expected);
    Typed compileIndex(const ast::Index &expr);
    Typed compileUnary(const ast::Unary &expr);
    Typed compileBinary(const ast::Binary &expr);
    Typed compileBinaryStep(const ast::Binary &expr, Typed left);
    Typed compileClassTest(const ast::Binary &expr);
    Typed arithmetic(ast::BinaryOp op, Typed left, Typed right, SourcePos pos);
    Typed logical(ast::BinaryOp op, Typed left, Typed right, SourcePos pos);
    Typed membership(Typed element, Typed set, SourcePos pos);
    Typed comparison(ast::BinaryOp op, Typed left, Typed right, SourcePos pos);
    Typed variantOperation(ast::BinaryOp op, Typed left, Typed right, SourcePos pos);
    Typed compileSet(const ast::SetConstructor &expr, const Type *expected);
    // The type of a name that stands for an ordinal constant of the library or the script.
    const Type *ordinalConstantType(const ast::Expr &expr);
    Typed compileInherited(const ast::Inherited &expr);

    // intrinsic routines
    struct IntrinsicCall {
        Intrinsic intrinsic;
        const ast::ExprList *args;
        size_t count;
        SourcePos pos;
        static Typed procedure(ExprPtr node, const Type *variantType);
    };
    struct IntrinsicRoutine {
        Intrinsic intrinsic;
        const char16_t *name;
        int least; // arguments
        int most;
        Typed (Compiler::*handler)(const IntrinsicCall &call);
    };
    static const IntrinsicRoutine kIntrinsicRoutines[];
    void declareIntrinsics();
    Typed compileIntrinsic(Intrinsic intrinsic, const ast::ExprList *args, SourcePos pos);
    Typed intrinsicArgument(const IntrinsicCall &call, size_t i, const Type *expected = nullptr);
    Typed integerArgument(const IntrinsicCall &call, size_t i);
    nodes::WriteItem writeItem(const ast::Expr &arg);
    Typed compileWrite(const IntrinsicCall &call);
    Typed compileStr(const IntrinsicCall &call);
    Typed compileIncrement(const IntrinsicCall &call);
    Typed compileSetLength(const IntrinsicCall &call);
    Typed compileLength(const IntrinsicCall &call);
    Typed compileBound(const IntrinsicCall &call);
    Typed compileOrd(const IntrinsicCall &call);
    Typed compileChr(const IntrinsicCall &call);
    Typed compileStep(const IntrinsicCall &call);
    [[noreturn]] Typed compileFlowIntrinsic(const IntrinsicCall &call);
    Typed compileAssigned(const IntrinsicCall &call);
    Typed compileIncludeExclude(const IntrinsicCall &call);
    Typed compileHalt(const IntrinsicCall &call);
    Typed compileCopy(const IntrinsicCall &call);
    Typed compileFreeAndNil(const IntrinsicCall &call);
    Typed compileConcat(const IntrinsicCall &call);
    Typed compileSlice(const IntrinsicCall &call);
    Typed compileSizeOf(const IntrinsicCall &call);
    Typed compileAbsSqr(const IntrinsicCall &call);
    Typed compileVal(const IntrinsicCall &call);
    Typed compileIntToHex(const IntrinsicCall &call);

    Typed compileTypeCast(const Type *type, const ast::ExprList &args, SourcePos pos);
    Typed compileConstruct(
        const Type *type, const QString &constructor, const ast::ExprList *args, SourcePos pos);
    Typed compileMemberOf(Typed object, const QString &name, const ast::ExprList *args, SourcePos pos);
    Typed compileScriptMember(ExprPtr self, const ScriptClass &cls, const Member &member, const QString &name,
        const ast::ExprList *args, SourcePos pos);
    Typed compileRoutineCall(
        const Routine &routine, ExprPtr self, bool dispatchVirtual, const ast::ExprList *args, SourcePos pos);
    Typed compileLibraryCall(const LibraryFunction &function, const ast::ExprList *args, SourcePos pos);
    nodes::CallArgs compileArguments(const std::vector<ParamInfo> &params, const ast::ExprList *args,
        const QString &name, bool copyBack, SourcePos pos, bool &callsScript);
    nodes::CallArg openArrayArgument(const ast::Expr &arg, const ParamInfo &param, bool &callsScript);
    // A variable, field, element or property that can be assigned to or passed by reference.
    Typed compileTarget(const ast::Expr &expr);
    static bool receivesWriteBack(const ast::Expr &arg, const Typed &value);
    Typed coerced(Typed value, const Type *type, SourcePos pos);
    Typed folded(Typed value, SourcePos pos);
    void currencyMeetsConstant(Typed &left, Typed &right, SourcePos pos);
    Typed constantTyped(Value value, const Type *type, SourcePos pos);
    ExprPtr condition(const ast::Expr &expr);
    ExprList compileValues(const ast::ExprList &args);

    // names
    Lookup lookup(const QString &name);
    ExprPtr variableAccess(const Symbol &symbol, SourcePos pos);
    ExprPtr selfAccess(SourcePos pos);
    ExprPtr withObject(const Scope &scope, SourcePos pos);
    int currentLevel() const;
    Routine *currentRoutine() const;
    int allocateSlot();
    Scope &pushScope(Scope::Kind kind);
    void popScope();
    Symbol &addSymbol(Scope &scope, const QString &name, Symbol symbol, SourcePos pos);
    const Type *typeOfValue(const Value &value) const;
    const ObjectClass *classOf(const Type *type) const;

    [[noreturn]] void fail(const QString &message, SourcePos pos) const;

    Runtime &m_runtime;
    SymbolTable &m_symbols;
    std::vector<std::unique_ptr<Scope>> m_scopes; // pushed scopes above the global one
    Scope *m_scope = nullptr;
    int m_loopDepth = 0;
    // Routine bodies of the declaration list being compiled, compiled after its declarations.
    std::vector<std::pair<Routine *, const ast::RoutineDecl *>> m_pendingBodies;
};

} // namespace vintrak::platform::pascal
