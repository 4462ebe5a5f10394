#pragma once

// Factories of the executable tree. The compiler builds the tree only through these; the node
// classes stay private to their files. Nodes for typed operands (integers, reals, Booleans) skip
// the variant rules and building values.

#include "platform/pascal/Runtime.h"

#include <bitset>

namespace vintrak::platform::pascal::nodes {

// ---- values and storage

ExprPtr constant(Value value, SourcePos pos);
ExprPtr local(int slot, SourcePos pos);
ExprPtr outer(int hops, int slot, SourcePos pos);
ExprPtr global(Value *slot, SourcePos pos);
// A slot that holds a Value::reference (var parameters, records of with statements).
ExprPtr reference(int hops, int slot, SourcePos pos);
ExprPtr recordField(ExprPtr record, int index, SourcePos pos);
ExprPtr arrayElement(ExprPtr array, ExprPtr index, SourcePos pos);
ExprPtr stringChar(ExprPtr text, ExprPtr index, SourcePos pos);
ExprPtr instanceField(ExprPtr object, int index, const Type *type, SourcePos pos);
// object.name[(args)] resolved at run time: properties, indexed properties, methods.
ExprPtr member(ExprPtr object, QString name, ExprList args, SourcePos pos);
// container[indexes] when the container's kind is known only at run time.
ExprPtr dynamicIndex(ExprPtr container, ExprList indexes, SourcePos pos);
// A name the compiler could not resolve for certain: it is tried as a member of each of the
// objects (innermost with first, Self last), then as the fallback (what the name means outside
// the with statements, may be null), then through the host's value handler; otherwise
// "Unknown identifier".
ExprPtr dynamicName(QString name, ExprList args, ExprList objects, ExprPtr fallback, SourcePos pos);
ExprPtr coerce(ExprPtr value, const Type *type, SourcePos pos);
// Stores each step's value in its cell of the frame in turn, then gives the last expression's.
ExprPtr sequence(std::vector<std::pair<int, ExprPtr>> steps, ExprPtr last, SourcePos pos);
// Integer(x), Char(x), TFoo(x) ...
ExprPtr typeCast(ExprPtr value, const Type *type, SourcePos pos);

// ---- calls

struct CallArg {
    ExprPtr value; // by reference: the variable
    bool byReference = false;
    const Type *variableType = nullptr; // by reference: how a library routine's result is stored
    // An integer value for an integer parameter, narrowed to its width when bound.
    bool narrowInteger = false;
    IntWidth width = IntWidth::I64;
    // A var open-array parameter: it sees the array from index 0, or the first sliceCount elements.
    bool openArray = false;
    ExprPtr sliceCount;
};
using CallArgs = std::vector<CallArg>;

// hops: how many static links lead from the caller's frame to the callee's outer frame; -1 when
// the callee is a routine of the unit and needs none.
ExprPtr scriptCall(const Routine &routine, int hops, CallArgs args, SourcePos pos);
ExprPtr methodCall(const Routine &routine, ExprPtr self, bool dispatchVirtual, CallArgs args, SourcePos pos);
ExprPtr libraryCall(const LibraryFunction &function, CallArgs args, SourcePos pos);
// TFoo.Create(args) for a class the script declares; without a constructor of its own the native
// base's constructor of that name gets the arguments.
ExprPtr construct(const ScriptClass &cls, const Routine *constructor, QString nativeConstructor,
    CallArgs args, SourcePos pos);
// TStringList.Create, Exception.CreateFmt(...) ...
ExprPtr constructNative(const ObjectClass &cls, QString constructor, ExprList args, SourcePos pos);
// inherited Create(args) inside a constructor whose parent class is native: makes Self's base.
ExprPtr inheritedNative(ExprPtr self, const ObjectClass &cls, QString name, ExprList args, SourcePos pos);

// ---- operators

ExprPtr intBinary(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
ExprPtr realBinary(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
ExprPtr variantBinary(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
ExprPtr concat(ExprPtr left, ExprPtr right, SourcePos pos);
ExprPtr intCompare(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
ExprPtr realCompare(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
// + - * / and comparisons where one operand is a Currency and the other a number (leftClass and
// rightClass: Currency, Integer or Real): the result is Currency.
ExprPtr currencyBinary(
    ast::BinaryOp op, ExprPtr left, TypeClass leftClass, ExprPtr right, TypeClass rightClass, SourcePos pos);
ExprPtr currencyCompare(
    ast::BinaryOp op, ExprPtr left, TypeClass leftClass, ExprPtr right, TypeClass rightClass, SourcePos pos);
ExprPtr stringCompare(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
// and, or (short-circuit) and xor of Booleans.
ExprPtr logical(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
// cls: Integer, Real, Currency or Variant.
ExprPtr negate(ExprPtr operand, TypeClass cls, SourcePos pos);
// An integer not keeps the operand's width: not of a Byte is a Byte.
ExprPtr logicalNot(ExprPtr operand, TypeClass cls, SourcePos pos, IntWidth width = IntWidth::I64);
// shl and shr in the width the left operand gives them: I32, U32 or I64.
ExprPtr intShift(ast::BinaryOp op, ExprPtr left, ExprPtr right, IntWidth width, SourcePos pos);
// Abs (square false) and Sqr of an integer, wrapped to width.
ExprPtr intAbsSqr(ExprPtr operand, bool square, IntWidth width, SourcePos pos);
// + - * = <> <= >= of sets.
ExprPtr setBinary(ast::BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos);
ExprPtr inSet(ExprPtr element, ExprPtr set, SourcePos pos);
ExprPtr inConstantSet(ExprPtr element, const std::bitset<256> &bits, SourcePos pos);
ExprPtr isClass(ExprPtr object, const ObjectClass &cls, SourcePos pos);
ExprPtr asClass(ExprPtr object, const ObjectClass &cls, SourcePos pos);
struct SetRange {
    ExprPtr low;
    ExprPtr high; // may be null
};
ExprPtr setConstructor(std::vector<SetRange> ranges, SourcePos pos);
// int64Items: an array of const's items whose type is Int64 (empty when none is).
ExprPtr arrayConstructor(ExprList elements, SourcePos pos, std::vector<bool> int64Items = {});

// ---- intrinsic routines

struct WriteItem {
    ExprPtr value;
    ExprPtr width; // may be null
    ExprPtr precision; // may be null
    bool variant = false; // written in its text form, as a variant converts to a string
};
ExprPtr write(std::vector<WriteItem> items, bool newLine, SourcePos pos);
// IntToHex of an integer: int64 writes all 64 bits, else a negative Integer's 32.
ExprPtr intToHex(ExprPtr value, ExprPtr digits, bool int64, SourcePos pos);
// Val(S, V, Code) for an integer or real V of the given type.
ExprPtr val(ExprPtr text, ExprPtr target, const Type *type, ExprPtr code, SourcePos pos);
// Str(x:w:p, s)
ExprPtr str(WriteItem item, ExprPtr target, SourcePos pos);
ExprPtr increment(ExprPtr target, ExprPtr amount, bool decrement, const Type *type, SourcePos pos);
ExprPtr setLength(ExprPtr target, ExprList lengths, const Type *type, SourcePos pos);
ExprPtr length(ExprPtr value, SourcePos pos);
// High/Low of an array or a text value.
ExprPtr bound(ExprPtr value, bool high, SourcePos pos);
ExprPtr ordinal(ExprPtr value, SourcePos pos);
ExprPtr character(ExprPtr code, SourcePos pos);
// Succ/Pred, keeping the kind (Char stays Char).
ExprPtr step(ExprPtr value, bool forward, const Type *type, SourcePos pos);
ExprPtr includeExclude(ExprPtr set, ExprPtr element, bool include, SourcePos pos);
ExprPtr assigned(ExprPtr value, SourcePos pos);
ExprPtr freeAndNil(ExprPtr target, SourcePos pos);
ExprPtr halt(ExprPtr code, SourcePos pos);
ExprPtr copyArray(ExprPtr array, ExprPtr index, ExprPtr count, SourcePos pos);
ExprPtr concatAll(ExprList parts, SourcePos pos);

// ---- statements

StmtPtr block(StmtList statements, SourcePos pos);
StmtPtr assign(ExprPtr target, ExprPtr value, SourcePos pos);
// An integer variable: the value is narrowed to the width without building a Value.
StmtPtr assignInteger(ExprPtr target, ExprPtr value, IntWidth width, SourcePos pos);
// n := n + k (or n - k) for an integer variable that is a local or a global (target has a
// frameCell() or a globalStorage()).
StmtPtr addToInteger(const Expr &target, ExprPtr amount, bool subtract, IntWidth width, SourcePos pos);
// s := s + a + b ... appending in place.
StmtPtr append(ExprPtr target, ExprList pieces, SourcePos pos);
StmtPtr evaluate(ExprPtr expr, SourcePos pos);
StmtPtr ifThen(ExprPtr condition, StmtPtr thenBranch, StmtPtr elseBranch, SourcePos pos);

struct CaseLabel {
    Value low;
    Value high;
};
struct CaseBranch {
    std::vector<CaseLabel> labels;
    StmtPtr body;
};
// ordinal: the selector and the labels are ordinal values, compared by code.
StmtPtr caseOf(
    ExprPtr selector, bool ordinal, std::vector<CaseBranch> branches, StmtPtr otherwise, SourcePos pos);
// variable: an ordinal variable of the given type class (Integer, Char, Boolean, Enum).
StmtPtr forLoop(ExprPtr variable, TypeClass cls, IntWidth width, ExprPtr from, ExprPtr to, bool downTo,
    StmtPtr body, SourcePos pos);
StmtPtr forIn(ExprPtr variable, const Type *variableType, ExprPtr collection, StmtPtr body, SourcePos pos);
StmtPtr whileDo(ExprPtr condition, StmtPtr body, SourcePos pos);
StmtPtr repeatUntil(StmtPtr body, ExprPtr condition, SourcePos pos);

struct WithBinding {
    int slot;
    ExprPtr value;
    bool byReference; // a record: the slot refers to its storage
};
StmtPtr with(std::vector<WithBinding> bindings, StmtPtr body, SourcePos pos);

struct ExceptHandler {
    const ObjectClass *cls = nullptr; // null: any exception
    int slot = -1; // where E goes, -1 for none
    StmtPtr body;
};
StmtPtr tryExcept(StmtPtr body, std::vector<ExceptHandler> handlers, StmtPtr otherwise, SourcePos pos);
StmtPtr tryFinally(StmtPtr body, StmtPtr finally, SourcePos pos);
StmtPtr raise(ExprPtr exception, SourcePos pos);
StmtPtr flow(Flow flow, SourcePos pos);

} // namespace vintrak::platform::pascal::nodes
