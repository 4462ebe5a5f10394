#pragma once

#include "platform/pascal/ScriptError.h"

#include <QString>

#include <memory>
#include <vector>

// The syntax tree that the parser builds and the compiler reads. It holds what was written, with
// names as spelled; nothing here is resolved.
namespace vintrak::platform::pascal::ast {

// ---- expressions

enum class ExprKind {
    Integer,
    Real,
    String,
    Nil,
    Name,
    Member,
    Call,
    Index,
    Unary,
    Binary,
    SetConstructor,
    Inherited,
    Formatted,
    ArrayConstant,
    RecordConstant,
};

struct Expr {
    explicit Expr(ExprKind k, SourcePos p)
        : kind(k)
        , pos(p)
    {
    }
    virtual ~Expr() = default;
    ExprKind kind;
    SourcePos pos;
    int depth = 1; // of the tree below, which the parser bounds
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

struct IntegerLiteral : Expr {
    IntegerLiteral(SourcePos p, qint64 v)
        : Expr(ExprKind::Integer, p)
        , value(v)
    {
    }
    qint64 value;
};

struct RealLiteral : Expr {
    RealLiteral(SourcePos p, double v, long double e)
        : Expr(ExprKind::Real, p)
        , value(v)
        , extended(e)
    {
    }
    double value;
    long double extended; // the digits as the platform's compiler reads them, for Currency
};

struct StringLiteral : Expr {
    StringLiteral(SourcePos p, QString v)
        : Expr(ExprKind::String, p)
        , value(std::move(v))
    {
    }
    QString value;
};

struct NilLiteral : Expr {
    explicit NilLiteral(SourcePos p)
        : Expr(ExprKind::Nil, p)
    {
    }
};

struct Name : Expr {
    Name(SourcePos p, QString n)
        : Expr(ExprKind::Name, p)
        , name(std::move(n))
    {
    }
    QString name;
};

// object.name
struct Member : Expr {
    Member(SourcePos p, ExprPtr o, QString n)
        : Expr(ExprKind::Member, p)
        , object(std::move(o))
        , name(std::move(n))
    {
    }
    ExprPtr object;
    QString name;
};

// callee(args); a name without parentheses stays a Name.
struct Call : Expr {
    Call(SourcePos p, ExprPtr c)
        : Expr(ExprKind::Call, p)
        , callee(std::move(c))
    {
    }
    ExprPtr callee;
    ExprList args;
};

// object[i, j]
struct Index : Expr {
    Index(SourcePos p, ExprPtr o)
        : Expr(ExprKind::Index, p)
        , object(std::move(o))
    {
    }
    ExprPtr object;
    ExprList indexes;
};

enum class UnaryOp { Negate, Plus, Not, AddressOf };

struct Unary : Expr {
    Unary(SourcePos p, UnaryOp o, ExprPtr e)
        : Expr(ExprKind::Unary, p)
        , op(o)
        , operand(std::move(e))
    {
    }
    UnaryOp op;
    ExprPtr operand;
};

enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    In,
    Is,
    As,
};

struct Binary : Expr {
    Binary(SourcePos p, BinaryOp o, ExprPtr l, ExprPtr r)
        : Expr(ExprKind::Binary, p)
        , op(o)
        , left(std::move(l))
        , right(std::move(r))
    {
    }
    // A long chain goes link by link, not by one recursion per term.
    ~Binary() override
    {
        ExprPtr next = std::move(left);
        while (next && next->kind == ExprKind::Binary)
            next = std::move(static_cast<Binary &>(*next).left);
    }
    BinaryOp op;
    ExprPtr left;
    ExprPtr right;
};

// One element of a set constructor or case label: a value or a range low..high.
struct Range {
    ExprPtr low;
    ExprPtr high; // null for a single value
};

// [a, b..c]: a set, or an open array when the context wants one.
struct SetConstructor : Expr {
    explicit SetConstructor(SourcePos p)
        : Expr(ExprKind::SetConstructor, p)
    {
    }
    std::vector<Range> elements;
};

// inherited [name [(args)]]
struct Inherited : Expr {
    explicit Inherited(SourcePos p)
        : Expr(ExprKind::Inherited, p)
    {
    }
    QString name; // empty: the routine being compiled, with its own arguments
    ExprList args;
    bool hasArgs = false;
};

// value:width[:precision], only as an argument of Write, WriteLn and Str.
struct Formatted : Expr {
    Formatted(SourcePos p, ExprPtr v)
        : Expr(ExprKind::Formatted, p)
        , value(std::move(v))
    {
    }
    ExprPtr value;
    ExprPtr width;
    ExprPtr precision;
};

// (1, 2, 3) as the value of a typed constant or an initialised variable.
struct ArrayConstant : Expr {
    explicit ArrayConstant(SourcePos p)
        : Expr(ExprKind::ArrayConstant, p)
    {
    }
    ExprList elements;
};

// (x: 1; y: 2)
struct RecordConstant : Expr {
    explicit RecordConstant(SourcePos p)
        : Expr(ExprKind::RecordConstant, p)
    {
    }
    std::vector<QString> names;
    ExprList values;
};

// ---- types

enum class TypeKind { Named, Subrange, Enum, Set, Array, Record, Class, Procedural };

struct TypeSpec {
    TypeSpec(TypeKind k, SourcePos p)
        : kind(k)
        , pos(p)
    {
    }
    virtual ~TypeSpec() = default;
    TypeKind kind;
    SourcePos pos;
};
using TypeSpecPtr = std::unique_ptr<TypeSpec>;

// A type name, "string" included; string[n] keeps no length.
struct NamedType : TypeSpec {
    NamedType(SourcePos p, QString n)
        : TypeSpec(TypeKind::Named, p)
        , name(std::move(n))
    {
    }
    QString name;
};

struct SubrangeType : TypeSpec {
    SubrangeType(SourcePos p, ExprPtr l, ExprPtr h)
        : TypeSpec(TypeKind::Subrange, p)
        , low(std::move(l))
        , high(std::move(h))
    {
    }
    ExprPtr low;
    ExprPtr high;
};

struct EnumType : TypeSpec {
    explicit EnumType(SourcePos p)
        : TypeSpec(TypeKind::Enum, p)
    {
    }
    std::vector<QString> names;
    std::vector<SourcePos> positions;
};

struct SetType : TypeSpec {
    SetType(SourcePos p, TypeSpecPtr e)
        : TypeSpec(TypeKind::Set, p)
        , element(std::move(e))
    {
    }
    TypeSpecPtr element;
};

// array[i1, i2] of element; no index types: a dynamic array; "array of const" as a parameter.
struct ArrayType : TypeSpec {
    explicit ArrayType(SourcePos p)
        : TypeSpec(TypeKind::Array, p)
    {
    }
    std::vector<TypeSpecPtr> indexes;
    TypeSpecPtr element; // null for array of const
};

struct FieldDecl {
    std::vector<QString> names;
    TypeSpecPtr type;
    SourcePos pos;
};

struct RecordType : TypeSpec {
    explicit RecordType(SourcePos p)
        : TypeSpec(TypeKind::Record, p)
    {
    }
    std::vector<FieldDecl> fields;
};

enum class ParamMode { Value, Var, Const, Out };

struct Param {
    std::vector<QString> names;
    ParamMode mode = ParamMode::Value;
    TypeSpecPtr type; // null: untyped
    ExprPtr defaultValue;
    SourcePos pos;
};

enum class RoutineKind { Procedure, Function, Constructor, Destructor };

struct RoutineHeading {
    RoutineKind kind = RoutineKind::Procedure;
    QString className; // TForm1 in "procedure TForm1.Button1Click"
    QString name;
    std::vector<Param> params;
    TypeSpecPtr result;
    bool isClassMethod = false;
    bool isVirtual = false;
    bool isOverride = false;
    bool isAbstract = false;
    bool isForward = false;
    bool isExternal = false;
    SourcePos pos;
};

struct PropertyDecl {
    QString name;
    std::vector<Param> indexParams;
    TypeSpecPtr type;
    QString reader;
    QString writer;
    ExprPtr index; // the index specifier, handed to the reader and writer after any array indexes
    bool isDefault = false;
    SourcePos pos;
};

struct ClassType : TypeSpec {
    explicit ClassType(SourcePos p)
        : TypeSpec(TypeKind::Class, p)
    {
    }
    QString parent; // empty: TObject
    bool isForward = false;
    std::vector<FieldDecl> fields;
    std::vector<std::unique_ptr<RoutineHeading>> methods;
    std::vector<PropertyDecl> properties;
};

struct ProceduralType : TypeSpec {
    ProceduralType(SourcePos p)
        : TypeSpec(TypeKind::Procedural, p)
    {
    }
    std::unique_ptr<RoutineHeading> heading;
    bool ofObject = false;
};

// ---- statements

enum class StmtKind {
    Empty,
    Compound,
    Assign,
    Expression,
    If,
    Case,
    For,
    ForIn,
    While,
    Repeat,
    With,
    TryExcept,
    TryFinally,
    Raise,
};

struct Stmt {
    Stmt(StmtKind k, SourcePos p)
        : kind(k)
        , pos(p)
    {
    }
    virtual ~Stmt() = default;
    StmtKind kind;
    SourcePos pos;
};
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

struct EmptyStmt : Stmt {
    explicit EmptyStmt(SourcePos p)
        : Stmt(StmtKind::Empty, p)
    {
    }
};

struct Compound : Stmt {
    explicit Compound(SourcePos p)
        : Stmt(StmtKind::Compound, p)
    {
    }
    StmtList statements;
};

struct Assign : Stmt {
    Assign(SourcePos p, ExprPtr t, ExprPtr v)
        : Stmt(StmtKind::Assign, p)
        , target(std::move(t))
        , value(std::move(v))
    {
    }
    ExprPtr target;
    ExprPtr value;
};

// A call (or a bare name) used as a statement.
struct ExpressionStmt : Stmt {
    ExpressionStmt(SourcePos p, ExprPtr e)
        : Stmt(StmtKind::Expression, p)
        , expr(std::move(e))
    {
    }
    ExprPtr expr;
};

struct If : Stmt {
    explicit If(SourcePos p)
        : Stmt(StmtKind::If, p)
    {
    }
    ExprPtr condition;
    StmtPtr thenBranch;
    StmtPtr elseBranch;
};

struct CaseBranch {
    std::vector<Range> labels;
    StmtPtr body;
};

struct Case : Stmt {
    explicit Case(SourcePos p)
        : Stmt(StmtKind::Case, p)
    {
    }
    ExprPtr selector;
    std::vector<CaseBranch> branches;
    StmtList otherwise;
};

struct For : Stmt {
    explicit For(SourcePos p)
        : Stmt(StmtKind::For, p)
    {
    }
    ExprPtr variable;
    ExprPtr from;
    ExprPtr to;
    bool downTo = false;
    StmtPtr body;
};

struct ForIn : Stmt {
    explicit ForIn(SourcePos p)
        : Stmt(StmtKind::ForIn, p)
    {
    }
    ExprPtr variable;
    ExprPtr collection;
    StmtPtr body;
};

struct While : Stmt {
    explicit While(SourcePos p)
        : Stmt(StmtKind::While, p)
    {
    }
    ExprPtr condition;
    StmtPtr body;
};

struct Repeat : Stmt {
    explicit Repeat(SourcePos p)
        : Stmt(StmtKind::Repeat, p)
    {
    }
    StmtList body;
    ExprPtr condition;
};

struct With : Stmt {
    explicit With(SourcePos p)
        : Stmt(StmtKind::With, p)
    {
    }
    ExprList objects;
    StmtPtr body;
};

struct ExceptHandler {
    QString variable; // may be empty
    QString typeName;
    SourcePos pos;
    StmtPtr body;
};

// try .. except [on E: T do ..; ...] [else ..] end; without handlers the except part is `otherwise`.
struct TryExcept : Stmt {
    explicit TryExcept(SourcePos p)
        : Stmt(StmtKind::TryExcept, p)
    {
    }
    StmtList body;
    std::vector<ExceptHandler> handlers;
    StmtList otherwise;
};

struct TryFinally : Stmt {
    explicit TryFinally(SourcePos p)
        : Stmt(StmtKind::TryFinally, p)
    {
    }
    StmtList body;
    StmtList finally;
};

struct Raise : Stmt {
    explicit Raise(SourcePos p)
        : Stmt(StmtKind::Raise, p)
    {
    }
    ExprPtr exception; // null: raise the exception being handled again
};

// ---- declarations

enum class DeclKind { Const, Var, Type, Routine };

struct Decl {
    Decl(DeclKind k, SourcePos p)
        : kind(k)
        , pos(p)
    {
    }
    virtual ~Decl() = default;
    DeclKind kind;
    SourcePos pos;
};
using DeclPtr = std::unique_ptr<Decl>;
using DeclList = std::vector<DeclPtr>;

struct ConstDecl : Decl {
    explicit ConstDecl(SourcePos p)
        : Decl(DeclKind::Const, p)
    {
    }
    QString name;
    TypeSpecPtr type; // typed constant when set
    ExprPtr value;
};

struct VarDecl : Decl {
    explicit VarDecl(SourcePos p)
        : Decl(DeclKind::Var, p)
    {
    }
    std::vector<QString> names;
    TypeSpecPtr type;
    ExprPtr initialValue;
};

struct TypeDecl : Decl {
    explicit TypeDecl(SourcePos p)
        : Decl(DeclKind::Type, p)
    {
    }
    QString name;
    TypeSpecPtr type;
};

struct Block;

struct RoutineDecl : Decl {
    explicit RoutineDecl(SourcePos p)
        : Decl(DeclKind::Routine, p)
    {
    }
    std::unique_ptr<RoutineHeading> heading;
    std::unique_ptr<Block> body; // null for forward and interface headings
};

struct Block {
    DeclList declarations;
    std::unique_ptr<Compound> statements;
};

enum class ModuleKind { Program, Unit, Script };

// A program, a unit (interface and implementation declarations in one list, the interface's
// routine headings as forward declarations) or a bare script of declarations and a main block.
struct Module {
    ModuleKind kind = ModuleKind::Script;
    QString name;
    DeclList declarations;
    std::unique_ptr<Compound> initialization; // the main block or the initialization section
    std::unique_ptr<Compound> finalization;
};

} // namespace vintrak::platform::pascal::ast
