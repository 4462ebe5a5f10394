// The intrinsic routines: those whose node the compiler builds from the arguments as written
// (variables to change, types, formatted Write items) rather than calling a library routine.

#include "platform/pascal/Compiler.h"

#include <limits>

namespace vintrak::platform::pascal {

namespace {

    // Upper argument limit for routines that take any number of arguments; the count check casts
    // it to size_t, so it acts as "no limit".
    constexpr int kAny = std::numeric_limits<int>::max();

} // namespace

// In the order of enum Intrinsic.
const Compiler::IntrinsicRoutine Compiler::kIntrinsicRoutines[] = {
    { Intrinsic::Write, u"Write", 0, kAny, &Compiler::compileWrite },
    { Intrinsic::WriteLn, u"WriteLn", 0, kAny, &Compiler::compileWrite },
    { Intrinsic::Inc, u"Inc", 1, 2, &Compiler::compileIncrement },
    { Intrinsic::Dec, u"Dec", 1, 2, &Compiler::compileIncrement },
    { Intrinsic::SetLength, u"SetLength", 2, 4, &Compiler::compileSetLength },
    { Intrinsic::Length, u"Length", 1, 1, &Compiler::compileLength },
    { Intrinsic::High, u"High", 1, 1, &Compiler::compileBound },
    { Intrinsic::Low, u"Low", 1, 1, &Compiler::compileBound },
    { Intrinsic::Ord, u"Ord", 1, 1, &Compiler::compileOrd },
    { Intrinsic::Chr, u"Chr", 1, 1, &Compiler::compileChr },
    { Intrinsic::Succ, u"Succ", 1, 1, &Compiler::compileStep },
    { Intrinsic::Pred, u"Pred", 1, 1, &Compiler::compileStep },
    { Intrinsic::Exit, u"Exit", 0, 1, &Compiler::compileFlowIntrinsic },
    { Intrinsic::Break, u"Break", 0, 0, &Compiler::compileFlowIntrinsic },
    { Intrinsic::Continue, u"Continue", 0, 0, &Compiler::compileFlowIntrinsic },
    { Intrinsic::Assigned, u"Assigned", 1, 1, &Compiler::compileAssigned },
    { Intrinsic::Include, u"Include", 2, 2, &Compiler::compileIncludeExclude },
    { Intrinsic::Exclude, u"Exclude", 2, 2, &Compiler::compileIncludeExclude },
    { Intrinsic::Str, u"Str", 2, 2, &Compiler::compileStr },
    { Intrinsic::Halt, u"Halt", 0, 1, &Compiler::compileHalt },
    { Intrinsic::Copy, u"Copy", 1, 3, &Compiler::compileCopy },
    { Intrinsic::FreeAndNil, u"FreeAndNil", 1, 1, &Compiler::compileFreeAndNil },
    { Intrinsic::Concat, u"Concat", 1, kAny, &Compiler::compileConcat },
    { Intrinsic::Slice, u"Slice", 2, 2, &Compiler::compileSlice },
    { Intrinsic::SizeOf, u"SizeOf", 1, 1, &Compiler::compileSizeOf },
    { Intrinsic::Abs, u"Abs", 1, 1, &Compiler::compileAbsSqr },
    { Intrinsic::Sqr, u"Sqr", 1, 1, &Compiler::compileAbsSqr },
    { Intrinsic::Val, u"Val", 3, 3, &Compiler::compileVal },
    { Intrinsic::IntToHex, u"IntToHex", 2, 2, &Compiler::compileIntToHex },
};

// Registers one Intrinsic symbol in the system scope for each table row, under the row's name.
// Each symbol carries only the enum value; compileIntrinsic later finds the row from it.
void Compiler::declareIntrinsics()
{
    for (const IntrinsicRoutine &row : kIntrinsicRoutines) {
        // compileIntrinsic indexes the table by enum value, so each row must sit at its own enum's
        // index. For example, Inc is the third row, so Intrinsic::Inc must equal 2.
        Q_ASSERT(&row == &kIntrinsicRoutines[size_t(row.intrinsic)]);
        Symbol symbol;
        symbol.kind = Symbol::Kind::Intrinsic;
        symbol.intrinsic = row.intrinsic;
        addSymbol(m_symbols.system, QString::fromUtf16(row.name), symbol, {});
    }
}

// Finds the routine's row and checks the argument count against its least and most. It then
// dispatches through the row's member-function pointer. A call written without an argument list
// has null args and counts as zero arguments. For example, Inc(a, 1, 2) has 3 arguments, more than
// its most of 2, and fails.
Compiler::Typed Compiler::compileIntrinsic(Intrinsic intrinsic, const ast::ExprList *args, SourcePos pos)
{
    const IntrinsicRoutine &routine = kIntrinsicRoutines[size_t(intrinsic)];
    Q_ASSERT(routine.intrinsic == intrinsic);
    const IntrinsicCall call { intrinsic, args, args ? args->size() : 0, pos };
    if (call.count < size_t(routine.least) || call.count > size_t(routine.most))
        fail(QStringLiteral("Wrong number of arguments for %1").arg(QString::fromUtf16(routine.name)), pos);
    return (this->*routine.handler)(call);
}

// Wraps a statement node so it can be returned where a Typed is expected. noValue marks that the
// call gives no value, and callsScript is set unconditionally. The type is whatever the caller
// passes; every caller in this file passes the variant type.
Compiler::Typed Compiler::IntrinsicCall::procedure(ExprPtr node, const Type *variantType)
{
    Typed result;
    result.node = std::move(node);
    result.noValue = true;
    result.callsScript = true;
    result.type = variantType;
    return result;
}

// Compiles argument i, with expected as a type hint. The result may be a value node or a type
// reference (typeRef), which lets Length, High, Low and SizeOf take a type name. The call fails
// only when the argument yields neither.
Compiler::Typed Compiler::intrinsicArgument(const IntrinsicCall &call, size_t i, const Type *expected)
{
    Typed v = compileExpr(*(*call.args)[i], expected);
    if (!v.node && !v.typeRef)
        fail(QStringLiteral("Expression expected"), (*call.args)[i]->pos);
    return v;
}

// Compiles argument i with an Integer hint, then coerces it to Integer. Callers use the result's
// node as a count, index, amount or exit code.
Compiler::Typed Compiler::integerArgument(const IntrinsicCall &call, size_t i)
{
    return coerced(
        intrinsicArgument(call, i, m_symbols.integerType), m_symbols.integerType, (*call.args)[i]->pos);
}

// Builds one Write item. A formatted argument such as X:8:2 has its value unwrapped, and its width
// and optional precision are each coerced to Integer. A plain argument leaves width and precision
// unset.
nodes::WriteItem Compiler::writeItem(const ast::Expr &arg)
{
    nodes::WriteItem item;
    const ast::Expr *value = &arg;
    if (arg.kind == ast::ExprKind::Formatted) {
        const auto &formatted = static_cast<const ast::Formatted &>(arg);
        value = formatted.value.get();
        item.width = coerced(compileExpr(*formatted.width), m_symbols.integerType, arg.pos).node;
        if (formatted.precision)
            item.precision = coerced(compileExpr(*formatted.precision), m_symbols.integerType, arg.pos).node;
    }
    Typed typed = compileExpr(*value);
    // Must read typed.type before the next line moves typed. The flag records whether the value
    // was a Variant before coercion to no particular type.
    item.variant = typed.node && typed.type == m_symbols.variantType;
    item.value = coerced(std::move(typed), nullptr, arg.pos).node;
    return item;
}

// One item per argument, in order; WriteLn differs only by the flag passed to nodes::write. With
// zero arguments the item list is empty, which the table allows for both routines.
Compiler::Typed Compiler::compileWrite(const IntrinsicCall &call)
{
    std::vector<nodes::WriteItem> items;
    for (size_t i = 0; i < call.count; ++i)
        items.push_back(writeItem(*(*call.args)[i]));
    return call.procedure(nodes::write(std::move(items), call.intrinsic == Intrinsic::WriteLn, call.pos),
        m_symbols.variantType);
}

Compiler::Typed Compiler::compileStr(const IntrinsicCall &call)
{
    // The first argument is formatted exactly like a Write item, so Str(X:6, S) takes a width. The
    // second argument must compile as an assignable target.
    nodes::WriteItem item = writeItem(*(*call.args)[0]);
    Typed target = compileTarget(*(*call.args)[1]);
    return call.procedure(
        nodes::str(std::move(item), std::move(target.node), call.pos), m_symbols.variantType);
}

Compiler::Typed Compiler::compileIncrement(const IntrinsicCall &call)
{
    // The target must be ordinal, or a Variant whose kind is only known at run time.
    Typed target = compileTarget(*(*call.args)[0]);
    if (!target.type->isOrdinal() && target.type->cls != TypeClass::Variant)
        fail(QStringLiteral("Ordinal type required"), (*call.args)[0]->pos);
    // Without a second argument the amount node is null, and nodes::increment receives it that
    // way. The target's type is passed along for the step.
    ExprPtr amount = call.count > 1 ? integerArgument(call, 1).node : nullptr;
    return call.procedure(nodes::increment(std::move(target.node), std::move(amount),
                              call.intrinsic == Intrinsic::Dec, target.type, call.pos),
        m_symbols.variantType);
}

Compiler::Typed Compiler::compileSetLength(const IntrinsicCall &call)
{
    // A Variant target is let through here alongside strings and dynamic arrays.
    Typed target = compileTarget(*(*call.args)[0]);
    if (target.type->cls != TypeClass::String && target.type->cls != TypeClass::DynamicArray
        && target.type->cls != TypeClass::Variant)
        fail(QStringLiteral("SetLength needs a string or a dynamic array"), (*call.args)[0]->pos);
    // The target must have storage, so an expression that yields a string or array value is
    // rejected.
    if (!target.node->hasStorage())
        fail(QStringLiteral("Variable required"), (*call.args)[0]->pos);
    // Every argument after the target becomes one length, coerced to Integer. For example,
    // SetLength(A, 3, 4) gives the lengths [3, 4]; the table allows one to three.
    ExprList lengths;
    for (size_t i = 1; i < call.count; ++i)
        lengths.push_back(integerArgument(call, i).node);
    return call.procedure(nodes::setLength(std::move(target.node), std::move(lengths), target.type, call.pos),
        m_symbols.variantType);
}

Compiler::Typed Compiler::compileLength(const IntrinsicCall &call)
{
    Typed v = intrinsicArgument(call, 0);
    const Type *type = v.typeRef ? v.typeRef : v.type;
    // A static array's length comes from its bounds, whether a variable or a type name was given.
    // For example, array[2..5] gives 5 - 2 + 1 = 4, as a constant.
    if (type->cls == TypeClass::StaticArray)
        return constantTyped(qint64(type->high - type->low + 1), m_symbols.integerType, call.pos);
    // Past the static-array case a value is required, so a type name such as Length(TSomeRecord)
    // fails here.
    if (!v.node)
        fail(QStringLiteral("Expression expected"), call.pos);
    Typed result;
    result.callsScript = v.callsScript;
    // Read before v is moved into the node; a constant argument lets the whole call be folded at
    // compile time.
    const bool constant = v.isConstant;
    result.node = nodes::length(std::move(v.node), call.pos);
    result.type = m_symbols.integerType;
    return constant ? folded(std::move(result), call.pos) : std::move(result);
}

Compiler::Typed Compiler::compileBound(const IntrinsicCall &call)
{
    // High and Low share this handler and differ only in which bound they pick.
    const bool high = call.intrinsic == Intrinsic::High;
    Typed v = intrinsicArgument(call, 0);
    const Type *type = v.typeRef ? v.typeRef : v.type;
    // Turns a bound code into a constant of the bound's own kind. A Char bound becomes a character
    // and a Boolean bound becomes a bool, so High(Boolean) gives true rather than 1.
    auto ordinalConstant = [&](qint64 code, const Type *t) {
        switch (t->cls) {
        case TypeClass::Char:
            return constantTyped(Value(QChar(char16_t(code))), t, call.pos);
        case TypeClass::Boolean:
            return constantTyped(code != 0, t, call.pos);
        default:
            return constantTyped(code, t, call.pos);
        }
    };
    // A static array yields the bound of its index, typed by the index type.
    if (type->cls == TypeClass::StaticArray)
        return ordinalConstant(high ? type->high : type->low, type->index);
    // A type name, or a non-constant ordinal value, gives its type's declared bound as a constant.
    // Only the value's type matters here, not its contents. A type name that is not ordinal fails.
    if (v.typeRef || (type->isOrdinal() && !v.isConstant)) {
        if (!type->isOrdinal())
            fail(QStringLiteral("Ordinal type required"), call.pos);
        return ordinalConstant(high ? type->high : type->low, type);
    }
    // Other cases, such as strings, dynamic arrays and constant ordinal values, compute the bound
    // at run time as an Integer.
    Typed result;
    result.callsScript = v.callsScript;
    result.node = nodes::bound(std::move(v.node), high, call.pos);
    result.type = m_symbols.integerType;
    return result;
}

Compiler::Typed Compiler::compileOrd(const IntrinsicCall &call)
{
    Typed v = intrinsicArgument(call, 0);
    const bool constant = v.isConstant;
    Typed result;
    result.callsScript = v.callsScript;
    // The argument is coerced to no particular type, so any value reaches nodes::ordinal
    // unchanged. The result is an Integer, folded when the argument was constant.
    result.node = nodes::ordinal(coerced(std::move(v), nullptr, call.pos).node, call.pos);
    result.type = m_symbols.integerType;
    return constant ? folded(std::move(result), call.pos) : std::move(result);
}

Compiler::Typed Compiler::compileChr(const IntrinsicCall &call)
{
    // The code is coerced to Integer first; the result is a Char, folded when constant.
    Typed v = integerArgument(call, 0);
    const bool constant = v.isConstant;
    Typed result;
    result.callsScript = v.callsScript;
    result.node = nodes::character(std::move(v.node), call.pos);
    result.type = m_symbols.charType;
    return constant ? folded(std::move(result), call.pos) : std::move(result);
}

Compiler::Typed Compiler::compileStep(const IntrinsicCall &call)
{
    Typed v = intrinsicArgument(call, 0);
    const bool constant = v.isConstant;
    // Captured before v is moved. The step node and the result keep the argument's own type, so
    // Succ of a Char stays a Char.
    const Type *type = v.type;
    Typed result;
    result.callsScript = v.callsScript;
    result.node = nodes::step(
        coerced(std::move(v), nullptr, call.pos).node, call.intrinsic == Intrinsic::Succ, type, call.pos);
    result.type = type;
    return constant ? folded(std::move(result), call.pos) : std::move(result);
}

Compiler::Typed Compiler::compileFlowIntrinsic(const IntrinsicCall &call)
{
    // Every call that reaches this handler fails with "Statement expected". The table rows still
    // give their argument counts, so a wrong count is reported first.
    fail(QStringLiteral("Statement expected"), call.pos);
}

Compiler::Typed Compiler::compileAssigned(const IntrinsicCall &call)
{
    Typed v = intrinsicArgument(call, 0);
    Typed result;
    result.callsScript = v.callsScript;
    // The result is a Boolean and is never folded, even for a constant argument.
    result.node = nodes::assigned(coerced(std::move(v), nullptr, call.pos).node, call.pos);
    result.type = m_symbols.booleanType;
    return result;
}

Compiler::Typed Compiler::compileIncludeExclude(const IntrinsicCall &call)
{
    Typed target = compileTarget(*(*call.args)[0]);
    // One check covers both conditions: the target must be a set and must have storage.
    if (target.type->cls != TypeClass::Set || !target.node->hasStorage())
        fail(QStringLiteral("Set variable required"), (*call.args)[0]->pos);
    // The element is compiled with the set's element type as its hint.
    Typed element = intrinsicArgument(call, 1, target.type->element);
    return call.procedure(
        nodes::includeExclude(std::move(target.node), coerced(std::move(element), nullptr, call.pos).node,
            call.intrinsic == Intrinsic::Include, call.pos),
        m_symbols.variantType);
}

Compiler::Typed Compiler::compileHalt(const IntrinsicCall &call)
{
    // Without an argument the exit-code node is null.
    return call.procedure(
        nodes::halt(call.count ? integerArgument(call, 0).node : nullptr, call.pos), m_symbols.variantType);
}

Compiler::Typed Compiler::compileCopy(const IntrinsicCall &call)
{
    Typed first = intrinsicArgument(call, 0);
    // A type name or a non-array first argument falls back to the library routine named copy. That
    // call receives the original argument list and position.
    if (!first.node || !first.type->isArray())
        return compileLibraryCall(*m_symbols.library.value(QStringLiteral("copy")), call.args, call.pos);
    const Type *type = first.type;
    // Index and length are optional and become null when absent.
    ExprPtr index = call.count > 1 ? integerArgument(call, 1).node : nullptr;
    ExprPtr length = call.count > 2 ? integerArgument(call, 2).node : nullptr;
    Typed result;
    result.callsScript = true;
    result.node = nodes::copyArray(std::move(first.node), std::move(index), std::move(length), call.pos);
    // A dynamic array keeps its own type. A static or open array instead gets a new anonymous
    // dynamic array type with the same element type.
    if (type->cls == TypeClass::DynamicArray) {
        result.type = type;
    } else {
        Type &dynamic = newType(TypeClass::DynamicArray, QString());
        dynamic.element = type->element;
        dynamic.defaultValue = Value::array(nullptr);
        result.type = &dynamic;
    }
    return result;
}

Compiler::Typed Compiler::compileFreeAndNil(const IntrinsicCall &call)
{
    Typed target = compileTarget(*(*call.args)[0]);
    return call.procedure(nodes::freeAndNil(std::move(target.node), call.pos), m_symbols.variantType);
}

Compiler::Typed Compiler::compileConcat(const IntrinsicCall &call)
{
    Typed result;
    result.callsScript = true;
    // All arguments, at least one, are compiled together by compileValues; the result is a string.
    result.node = nodes::concatAll(compileValues(*call.args), call.pos);
    result.type = m_symbols.stringType;
    return result;
}

// Slice(A, n) passed by value: the first n elements, counted from 0.
Compiler::Typed Compiler::compileSlice(const IntrinsicCall &call)
{
    Typed array = intrinsicArgument(call, 0);
    if (!array.node || !array.type->isArray())
        fail(QStringLiteral("Array type required"), (*call.args)[0]->pos);
    Typed result;
    result.callsScript = array.callsScript;
    // Each call creates its own anonymous open-array type over the argument's element type.
    Type &type = newType(TypeClass::OpenArray, QString());
    type.element = array.type->element;
    type.defaultValue = Value::array(nullptr);
    result.type = &type;
    // Reuses the copy node with no start index and the count as its length, so Slice(A, 3) covers
    // elements 0, 1 and 2.
    result.node = nodes::copyArray(std::move(array.node), nullptr, integerArgument(call, 1).node, call.pos);
    return result;
}

Compiler::Typed Compiler::compileSizeOf(const IntrinsicCall &call)
{
    const Typed v = intrinsicArgument(call, 0);
    const Type *type = v.typeRef ? v.typeRef : v.type;
    // A type whose size is zero or negative is rejected. Otherwise the size is returned as a
    // compile-time Integer constant.
    if (type->size <= 0)
        fail(QStringLiteral("SizeOf is not known for this type"), (*call.args)[0]->pos);
    return constantTyped(qint64(type->size), m_symbols.integerType, call.pos);
}

Compiler::Typed Compiler::compileVal(const IntrinsicCall &call)
{
    // The text is compiled with a String hint and then coerced to String.
    Typed text = coerced(intrinsicArgument(call, 0, m_symbols.stringType), m_symbols.stringType, call.pos);
    Typed target = compileTarget(*(*call.args)[1]);
    Typed code = compileTarget(*(*call.args)[2]);
    const TypeClass cls = target.type->cls;
    // Only Integer, Real and Currency targets are accepted for the parsed value.
    if (cls != TypeClass::Integer && cls != TypeClass::Real && cls != TypeClass::Currency)
        fail(QStringLiteral("Val needs an integer or real variable"), (*call.args)[1]->pos);
    // The error-position variable must be of Integer class.
    if (code.type->cls != TypeClass::Integer)
        fail(QStringLiteral("Val needs an integer variable for the error position"), (*call.args)[2]->pos);
    // Both the value and the error position must be variables with storage.
    if (!target.node->hasStorage() || !code.node->hasStorage())
        fail(QStringLiteral("Variable required"), call.pos);
    return call.procedure(
        nodes::val(std::move(text.node), std::move(target.node), target.type, std::move(code.node), call.pos),
        m_symbols.variantType);
}

// IntToHex writes an Int64 with all its 64 bits and a narrower integer in 32.
Compiler::Typed Compiler::compileIntToHex(const IntrinsicCall &call)
{
    Typed v = intrinsicArgument(call, 0);
    // A type name or a non-integer value goes to the library routine named inttohex instead.
    if (!v.node || v.type->cls != TypeClass::Integer)
        return compileLibraryCall(*m_symbols.library.value(QStringLiteral("inttohex")), call.args, call.pos);
    // writtenAsInt64 decides the width from the type, together with the constant's value when the
    // argument is constant.
    const bool wide = writtenAsInt64(v.type, v.isConstant ? &v.constant : nullptr);
    Typed result;
    result.callsScript = v.callsScript;
    result.node = nodes::intToHex(std::move(v.node), integerArgument(call, 1).node, wide, call.pos);
    result.type = m_symbols.stringType;
    return result;
}

// Abs and Sqr of an integer keep the width the platform's compiler gives them: Integer and the
// narrower types wrap in 32 bits (Abs(Low(Integer)) stays negative), Cardinal and Int64 in 64.
// A constant is squared in 64 bits. Other arguments go to the library's routines.
Compiler::Typed Compiler::compileAbsSqr(const IntrinsicCall &call)
{
    // Sqr and Abs share this handler; the square flag selects the operation and, on fallback, the
    // library routine.
    const bool square = call.intrinsic == Intrinsic::Sqr;
    Typed v = intrinsicArgument(call, 0);
    if (!v.node || v.type->cls != TypeClass::Integer)
        return compileLibraryCall(
            *m_symbols.library.value(square ? QStringLiteral("sqr") : QStringLiteral("abs")), call.args,
            call.pos);
    const bool constant = v.isConstant;
    // For non-constant values, only I64 and U32 widths are computed in 64 bits.
    bool wide = v.type->width == IntWidth::I64 || v.type->width == IntWidth::U32;
    // A constant decides the width by itself. Every square is wide, and an Abs is wide only
    // outside the 32-bit range. For example, Abs(-5) stays I32, while Abs(3000000000) is I64.
    if (constant)
        wide = square || v.constant.asInteger() < -2147483648LL || v.constant.asInteger() > 2147483647LL;
    Typed result;
    result.callsScript = v.callsScript;
    result.node = nodes::intAbsSqr(std::move(v.node), square, wide ? IntWidth::I64 : IntWidth::I32, call.pos);
    // The result type follows the chosen width: Int64 when wide, Integer otherwise. It is folded
    // when the argument was constant.
    result.type = wide ? m_symbols.int64Type : m_symbols.integerType;
    return constant ? folded(std::move(result), call.pos) : std::move(result);
}

} // namespace vintrak::platform::pascal
