// The compiler's expressions: names, members, calls and operators.

#include "platform/pascal/Compiler.h"
#include "platform/pascal/Library.h"
#include "platform/pascal/Operations.h"

namespace vintrak::platform::pascal {

using ast::BinaryOp;

namespace {

    // Families of type classes that the operator compilers use to pick a node kind. Enumerations
    // count as Integer, DateTime and Currency count as Real, and Char counts as Text. Every class
    // not listed here falls into Other, which sends an operation down the variant path.
    enum class Category { Integer, Real, Boolean, Text, Set, Object, Other };

    // The type must not be null. Records, arrays, variants, packets and any other unlisted class
    // all map to Other.
    Category categoryOf(const Type *type)
    {
        switch (type->cls) {
        case TypeClass::Integer:
        case TypeClass::Enum:
            return Category::Integer;
        case TypeClass::Real:
        case TypeClass::DateTime:
        case TypeClass::Currency:
            return Category::Real;
        case TypeClass::Boolean:
            return Category::Boolean;
        case TypeClass::String:
        case TypeClass::Char:
            return Category::Text;
        case TypeClass::Set:
            return Category::Set;
        case TypeClass::Class:
            return Category::Object;
        default:
            return Category::Other;
        }
    }

    // Where an expression begins: operators and suffixes keep their own place, which runtime errors want.
    SourcePos startOf(const ast::Expr &expr)
    {
        // The loop walks down the left operand, object or callee until it reaches a node of
        // another kind. A loop is used instead of recursion, so a long left-leaning chain costs no
        // stack. For a.b[1] + c the walk goes Binary, then Index, then Member, then the Name a,
        // and returns a's position. A Unary node stops the walk and keeps its own position.
        const ast::Expr *e = &expr;
        for (;;) {
            switch (e->kind) {
            case ast::ExprKind::Binary:
                e = static_cast<const ast::Binary &>(*e).left.get();
                break;
            case ast::ExprKind::Member:
                e = static_cast<const ast::Member &>(*e).object.get();
                break;
            case ast::ExprKind::Call:
                e = static_cast<const ast::Call &>(*e).callee.get();
                break;
            case ast::ExprKind::Index:
                e = static_cast<const ast::Index &>(*e).object.get();
                break;
            default:
                return e->pos;
            }
        }
    }

    bool isNumeric(Category c)
    {
        return c == Category::Integer || c == Category::Real;
    }

    // Currency with Currency, an integer or a real stays Currency; a date stays a real.
    bool isCurrencyOperation(const Type *left, const Type *right)
    {
        // Currency + Integer and Currency * Real give true. Currency + DateTime gives false even
        // though DateTime is numeric, so it falls to the real path. Currency + String gives false
        // and goes to the variant path.
        const bool currency = left->cls == TypeClass::Currency || right->cls == TypeClass::Currency;
        const bool dates = left->cls == TypeClass::DateTime || right->cls == TypeClass::DateTime;
        return currency && !dates && isNumeric(categoryOf(left)) && isNumeric(categoryOf(right));
    }

    // Tells a currency node how to read each operand: Integer and Enum as integers, Currency as
    // scaled currency, and Real or DateTime as reals. The callers only pass operands that
    // isCurrencyOperation has already found numeric.
    TypeClass numericClass(const Type *type)
    {
        switch (categoryOf(type)) {
        case Category::Integer:
            return TypeClass::Integer;
        default:
            return type->cls == TypeClass::Currency ? TypeClass::Currency : TypeClass::Real;
        }
    }

    // Used by variantOperation to type the result: a comparison gives Boolean and any other
    // operator gives Variant.
    bool isComparison(BinaryOp op)
    {
        return op == BinaryOp::Equal || op == BinaryOp::NotEqual || op == BinaryOp::Less
            || op == BinaryOp::LessEqual || op == BinaryOp::Greater || op == BinaryOp::GreaterEqual;
    }

    // Whether a value of the first type can stand where the second is expected without conversion.
    bool sameRepresentation(const Type *from, const Type *to)
    {
        // The pointer test covers identical types, including open arrays, which match nothing
        // else. Any integer fits an Int64 target, but an Int32 going to an Int16 needs a
        // conversion node. Any other pair of the same class, for example two distinct record
        // types, counts as matching.
        if (from == to)
            return true;
        if (from->cls != to->cls)
            return false;
        switch (to->cls) {
        case TypeClass::Integer:
            return to->width == IntWidth::I64 || from->width == to->width;
        case TypeClass::OpenArray:
            return false;
        default:
            return true;
        }
    }

} // namespace

// True for an Int64-typed item that is either not a constant or an integer constant outside the
// 32-bit range. For example, the constant 3000000000 gives true, the constant 5 typed Int64 gives
// false, and a non-integer constant gives false. compileSet uses this to mark array-of-const
// items.
bool writtenAsInt64(const Type *type, const Value *constant)
{
    if (!type || type->cls != TypeClass::Integer || type->width != IntWidth::I64)
        return false;
    if (!constant || constant->kind() != ValueKind::Integer)
        return !constant;
    return constant->asInteger() < -2147483648LL || constant->asInteger() > 2147483647LL;
}

// Keeps the value twice: as a constant node for run time and as the compile-time constant.
// Coercion, folding and membership can then read it without evaluating the node.
Compiler::Typed Compiler::constantTyped(Value value, const Type *type, SourcePos pos)
{
    Typed result;
    result.node = nodes::constant(value, pos);
    result.type = type;
    result.isConstant = true;
    result.constant = std::move(value);
    return result;
}

// Evaluates the node at once with a frame that has no locals or Self, only the compiler's runtime.
// So it must only be used on trees built entirely from constants. A script exception or runtime
// error raised while folding becomes a compile error at pos.
Compiler::Typed Compiler::folded(Typed value, SourcePos pos)
{
    Frame frame { nullptr, nullptr, &m_runtime };
    try {
        Value constant = value.node->eval(frame);
        return constantTyped(std::move(constant), value.type, pos);
    } catch (const ScriptException &e) {
        fail(Runtime::exceptionMessage(e.exception), pos);
    } catch (const RuntimeError &e) {
        fail(e.message(), pos);
    }
}

// The checks run in this order. A procedure call or bare type name is rejected. No target type, or
// a matching representation, returns the value unchanged. A Variant target takes anything but a
// Char as it is. A constant is converted now. Anything else is wrapped in a coerce node. The
// result of the last two keeps no variable or literal information, so it no longer counts as a
// designator for write-back.
Compiler::Typed Compiler::coerced(Typed value, const Type *type, SourcePos pos)
{
    // noValue marks a procedure call, and typeRef marks a type name. The message depends on which
    // of the two is present.
    if (!value.node || value.noValue)
        fail(value.typeRef
                ? QStringLiteral("Expression expected but type '%1' found").arg(value.typeRef->name)
                : QStringLiteral("Expression expected but procedure found"),
            pos);
    if (!type || sameRepresentation(value.type, type))
        return value;
    if (type->cls == TypeClass::Variant && value.type->cls != TypeClass::Char)
        return value;
    if (value.isConstant) {
        try {
            // A real literal going to Currency is converted from its extended-precision source
            // value when one was kept. This avoids rounding through the double. Otherwise the
            // double itself is converted.
            if (type->cls == TypeClass::Currency && value.constant.kind() == ValueKind::Double) {
                const std::optional<qint64> exact
                    = value.literal ? literalToCurrency(*value.literal) : std::nullopt;
                return constantTyped(
                    Value::currency(exact ? *exact : constantToCurrency(value.constant.asDouble())), type,
                    pos);
            }
            // Other constant conversions go through the runtime's coerceValue with the current
            // settings.
            Typed result = constantTyped(coerceValue(value.constant, *type, m_runtime.settings), type, pos);
            return result;
        } catch (const RuntimeError &) {
            fail(QStringLiteral("Incompatible types: '%1' and '%2'")
                     .arg(type->name.isEmpty() ? QStringLiteral("?") : type->name, value.type->name),
                pos);
        }
    }
    Typed result;
    result.node = nodes::coerce(std::move(value.node), type, pos);
    result.type = type;
    result.callsScript = value.callsScript;
    return result;
}

// Arguments of calls without declared parameters (native members, the host): a bracket list is
// an open array there, as Format-like routines expect.
ExprList Compiler::compileValues(const ast::ExprList &args)
{
    // Each argument is compiled without an expected type, except bracket lists. These expect array
    // of const, so compileSet builds an array instead of a set. Argument order is kept, and no
    // argument may be a procedure call or a type.
    ExprList values;
    for (const ast::ExprPtr &arg : args) {
        Typed value = compileExpr(
            *arg, arg->kind == ast::ExprKind::SetConstructor ? m_symbols.arrayOfConstType : nullptr);
        if (!value.node || value.noValue)
            fail(QStringLiteral("Expression expected"), arg->pos);
        values.push_back(std::move(value.node));
    }
    return values;
}

// Dispatches on the node kind. Only names, calls and bracket lists get the expected type passed
// down.
Compiler::Typed Compiler::compileExpr(const ast::Expr &expr, const Type *expected)
{
    switch (expr.kind) {
    case ast::ExprKind::Integer: {
        const qint64 v = static_cast<const ast::IntegerLiteral &>(expr).value;
        // For example, 2147483647 is typed Integer and 2147483648 is typed Int64. Negative
        // literals reach here positive, and compileUnary narrows them again.
        const bool small = v >= -2147483648LL && v <= 2147483647LL;
        return constantTyped(v, small ? m_symbols.integerType : m_symbols.int64Type, expr.pos);
    }
    case ast::ExprKind::Real: {
        const auto &literal = static_cast<const ast::RealLiteral &>(expr);
        Typed result = constantTyped(literal.value, m_symbols.realType, expr.pos);
        // The literal's extended value travels with the constant, for exact Currency conversion
        // and for negation.
        result.literal = literal.extended;
        return result;
    }
    case ast::ExprKind::String: {
        const QString &text = static_cast<const ast::StringLiteral &>(expr).value;
        // A one-character literal is a Char unless a String is expected. For example, 'a' alone is
        // a Char, but in s + 'a' compileBinaryStep expects a String on the right, so it stays a
        // String.
        if (text.size() == 1 && !(expected && expected->cls == TypeClass::String))
            return constantTyped(Value(text[0]), m_symbols.charType, expr.pos);
        return constantTyped(text, m_symbols.stringType, expr.pos);
    }
    case ast::ExprKind::Nil:
        return constantTyped(Value::nil(), m_symbols.nilType, expr.pos);
    case ast::ExprKind::Name:
        return compileName(static_cast<const ast::Name &>(expr).name, nullptr, expr.pos, expected);
    case ast::ExprKind::Member:
        return compileMember(static_cast<const ast::Member &>(expr), nullptr);
    case ast::ExprKind::Call:
        return compileCall(static_cast<const ast::Call &>(expr), expected);
    case ast::ExprKind::Index:
        return compileIndex(static_cast<const ast::Index &>(expr));
    case ast::ExprKind::Unary:
        return compileUnary(static_cast<const ast::Unary &>(expr));
    case ast::ExprKind::Binary:
        return compileBinary(static_cast<const ast::Binary &>(expr));
    case ast::ExprKind::SetConstructor:
        return compileSet(static_cast<const ast::SetConstructor &>(expr), expected);
    case ast::ExprKind::Inherited:
        return compileInherited(static_cast<const ast::Inherited &>(expr));
    case ast::ExprKind::Formatted:
        fail(QStringLiteral("Formatting with ':' is only allowed in Write, WriteLn and Str"), expr.pos);
    case ast::ExprKind::ArrayConstant:
    case ast::ExprKind::RecordConstant:
        // Array and record constants take their shape from the expected type, so without one they
        // cannot be built.
        if (!expected)
            fail(QStringLiteral("Constant of unknown type"), expr.pos);
        return constantTyped(constantValue(expr, expected), expected, expr.pos);
    }
    // Reached only for an expression kind that the switch above does not handle.
    fail(QStringLiteral("Expression expected"), expr.pos);
}

// ---- names

Compiler::Typed Compiler::compileName(
    const QString &name, const ast::ExprList *args, SourcePos pos, const Type *expected)
{
    // A symbol found in a routine or local scope is local. Locals win over with-objects and
    // runtime Self members, and everything else found behind a dynamic scope is resolved at run
    // time.
    const Lookup found = lookup(name);
    const bool local = found.symbol
        && (found.scope->kind == Scope::Kind::Routine || found.scope->kind == Scope::Kind::Local);
    const bool known = found.symbol || found.member || found.field >= 0;
    // The node gets one object expression for each dynamic scope, in the order the lookup lists
    // them. The result's type is only known at run time.
    if (!found.dynamicScopes.empty() && !local) {
        // Members of with-objects and Selves that only run time knows come before what the
        // name means outside them.
        ExprList objects;
        for (const Scope *scope : found.dynamicScopes)
            objects.push_back(withObject(*scope, pos));
        ExprPtr fallback;
        // The static meaning is compiled here with the same arguments. Errors in it are therefore
        // reported at compile time even where run time would find a member instead.
        if (known)
            fallback = compileSymbol(found, name, args, pos, expected).node;
        Typed result;
        result.node = nodes::dynamicName(
            name, args ? compileValues(*args) : ExprList {}, std::move(objects), std::move(fallback), pos);
        result.type = m_symbols.dynamicType;
        result.callsScript = true;
        return result;
    }
    if (!known) {
        // Neither the script nor the library knows it: the host's value handler at run time.
        Typed result;
        // An unknown name builds a node with no objects and no fallback. Its arguments are still
        // compiled as plain values.
        result.node = nodes::dynamicName(name, args ? compileValues(*args) : ExprList {}, {}, nullptr, pos);
        result.type = m_symbols.dynamicType;
        result.callsScript = true;
        return result;
    }
    return compileSymbol(found, name, args, pos, expected);
}

// Precedence follows the lookup: a field of a with-record first, then a member of the class or
// with-object, then an ordinary symbol.
Compiler::Typed Compiler::compileSymbol(
    const Lookup &found, const QString &name, const ast::ExprList *args, SourcePos pos, const Type *)
{
    if (found.field >= 0) {
        if (args)
            fail(QStringLiteral("'%1' is not a routine").arg(name), pos);
        Typed result;
        // withObject gives the record value that the with statement holds. The field index points
        // into that record type's field list.
        result.node = nodes::recordField(withObject(*found.memberScope, pos), found.field, pos);
        result.type = found.memberScope->withType->fields[size_t(found.field)].type;
        return result;
    }
    if (found.member) {
        const Scope &scope = *found.memberScope;
        // In a class scope the owning script class is used. In a with scope the with-type's script
        // class is used, which may be null for a host class. Without a script class, every member
        // goes through a dynamic member node.
        const ScriptClass *cls = scope.kind == Scope::Kind::Class ? scope.cls : scope.withType->scriptClass;
        ExprPtr self = withObject(scope, pos);
        const bool scriptMember = found.member->kind == Member::Kind::Field
            || found.member->kind == Member::Kind::ScriptMethod
            || found.member->kind == Member::Kind::ScriptProperty;
        if (scriptMember && cls)
            return compileScriptMember(std::move(self), *cls, *found.member, name, args, pos);
        Typed result;
        result.node = nodes::member(std::move(self), name, args ? compileValues(*args) : ExprList {}, pos);
        result.type = m_symbols.dynamicType;
        result.callsScript = true;
        return result;
    }
    const Symbol &symbol = *found.symbol;
    switch (symbol.kind) {
    case Symbol::Kind::Variable: {
        if (args)
            fail(QStringLiteral("'%1' is not a routine").arg(name), pos);
        Typed result;
        result.node = variableAccess(symbol, pos);
        result.type = symbol.type;
        // Keeping the symbol lets compileTarget and receivesWriteBack refuse read-only variables.
        result.variable = &symbol;
        return result;
    }
    case Symbol::Kind::Constant:
        if (args)
            fail(QStringLiteral("'%1' is not a routine").arg(name), pos);
        return constantTyped(symbol.value, symbol.type, pos);
    case Symbol::Kind::Type: {
        // A type name with arguments, T(x), is a cast. Without arguments the result has a typeRef
        // and no node. coerced and compileTarget then reject it as a value, and compileMember
        // turns T.Name into construction.
        if (args)
            return compileTypeCast(symbol.type, *args, pos);
        Typed result;
        result.type = symbol.type;
        result.typeRef = symbol.type;
        return result;
    }
    case Symbol::Kind::Routine:
        // A null Self is passed here. compileRoutineCall supplies the current Self when the
        // routine belongs to a class.
        return compileRoutineCall(*symbol.routine, nullptr, false, args, pos);
    case Symbol::Kind::Library:
        return compileLibraryCall(*symbol.function, args, pos);
    case Symbol::Kind::Intrinsic:
        return compileIntrinsic(symbol.intrinsic, args, pos);
    }
    fail(QStringLiteral("Unknown identifier '%1'").arg(name), pos);
}

Compiler::Typed Compiler::compileTarget(const ast::Expr &expr)
{
    // Assignment targets and var arguments come through here. A name is resolved first against the
    // results of enclosing functions and only then as an ordinary name.
    if (expr.kind == ast::ExprKind::Name) {
        const QString &name = static_cast<const ast::Name &>(expr).name;
        // A function's own name on the left is its result.
        for (const Scope *s = m_scope; s; s = s->parent) {
            // The search is case-insensitive and walks outward. A nested routine can therefore
            // assign the result of any enclosing function, reached over currentLevel() - s->level
            // frames. For example, inside function F, "F := 1" writes F's result slot.
            if (s->kind == Scope::Kind::Routine && s->routine && s->routine->resultSlot >= 0
                && s->routine->name.compare(name, Qt::CaseInsensitive) == 0) {
                Typed result;
                result.node = nodes::outer(currentLevel() - s->level, s->routine->resultSlot, expr.pos);
                result.type = s->routine->resultType;
                return result;
            }
        }
        Typed target = compileName(name, nullptr, expr.pos, nullptr);
        // Constants, type names and procedure calls cannot be assigned.
        if (target.isConstant || target.typeRef || target.noValue)
            fail(QStringLiteral("Left side cannot be assigned to"), expr.pos);
        if (target.variable && target.variable->readOnly)
            fail(QStringLiteral("Cannot assign to a read-only variable"), expr.pos);
        return target;
    }
    // Members and indexes only need a node that is not a constant. compileArguments and
    // openArrayArgument check separately that a var argument has storage.
    Typed target = compileExpr(expr);
    if (!target.node || target.isConstant || target.noValue)
        fail(QStringLiteral("Left side cannot be assigned to"), expr.pos);
    return target;
}

// ---- calls

nodes::CallArgs Compiler::compileArguments(const std::vector<ParamInfo> &params, const ast::ExprList *args,
    const QString &name, bool copyBack, SourcePos pos, bool &callsScript)
{
    // copyBack is true for library functions. It relaxes the var checks and turns off integer
    // narrowing. The result holds only the actual arguments, and missing trailing ones must have
    // defaults.
    const size_t count = args ? args->size() : 0;
    // The error points at the first surplus argument. For example, with two parameters and three
    // arguments it points at the third.
    if (count > params.size())
        fail(QStringLiteral("Too many actual parameters for '%1'").arg(name), (*args)[params.size()]->pos);
    nodes::CallArgs result;
    for (size_t i = 0; i < count; ++i) {
        const ParamInfo &param = params[i];
        const ast::Expr &arg = *(*args)[i];
        if (param.byReference()) {
            // An open-array var parameter of a script routine also accepts Slice(array, count).
            const bool openArray = !copyBack && param.type && param.type->cls == TypeClass::OpenArray;
            if (openArray) {
                result.push_back(openArrayArgument(arg, param, callsScript));
                continue;
            }
            const bool designator = arg.kind == ast::ExprKind::Name || arg.kind == ast::ExprKind::Member
                || arg.kind == ast::ExprKind::Index;
            if (!designator)
                fail(
                    QStringLiteral("Variable required for var parameter '%1'").arg(param.name), startOf(arg));
            Typed target = compileTarget(arg);
            // Script routines need real storage and the same type class, so an Integer variable
            // passed to a var Real parameter fails. Library calls skip both checks.
            if (!copyBack) {
                if (!target.node->hasStorage())
                    fail(QStringLiteral("Variable required for var parameter '%1'").arg(param.name), arg.pos);
                if (param.type && param.type->cls != target.type->cls)
                    fail(QStringLiteral("Types of actual and formal var parameters must be identical"),
                        arg.pos);
            }
            callsScript = callsScript || target.callsScript;
            result.push_back({ std::move(target.node), true, target.type });
        } else {
            Typed value = compileExpr(arg, param.type);
            // A written-back value parameter whose actual is an assignable designator is passed
            // like a var argument, uncoerced. Any other actual falls through to the value path
            // below.
            if (param.writtenBack && receivesWriteBack(arg, value)) {
                callsScript = callsScript || value.callsScript;
                result.push_back({ std::move(value.node), true, value.type });
                continue;
            }
            // A non-constant integer going to an Integer parameter of a script routine is not
            // coerced now. It is flagged so the call narrows it to the parameter's width. For
            // example, an Int64 variable passed to a Byte parameter gets narrowInteger with width
            // U8. Constants and other types are coerced at once.
            const bool integer = !copyBack && param.type && param.type->cls == TypeClass::Integer
                && value.node && !value.noValue && value.type->cls == TypeClass::Integer && !value.isConstant;
            if (!integer)
                value = coerced(std::move(value), param.type, arg.pos);
            callsScript = callsScript || value.callsScript;
            nodes::CallArg callArg { std::move(value.node), false, nullptr };
            callArg.narrowInteger = integer;
            callArg.width = integer ? param.type->width : IntWidth::I64;
            result.push_back(std::move(callArg));
        }
    }
    // All parameters past the last actual must have defaults.
    for (size_t i = count; i < params.size(); ++i) {
        if (!params[i].hasDefault)
            fail(QStringLiteral("Not enough actual parameters for '%1'").arg(name), pos);
    }
    return result;
}

// Whether an actual of a written-back value parameter is a variable, field or array element;
// anything else (a literal, Date, an expression) is passed as a value and receives nothing.
bool Compiler::receivesWriteBack(const ast::Expr &arg, const Typed &value)
{
    // Literals, constants, read-only variables and results without storage, such as a call to
    // Date, get false. Such actuals are passed by value and receive nothing back.
    const bool designator = arg.kind == ast::ExprKind::Name || arg.kind == ast::ExprKind::Member
        || arg.kind == ast::ExprKind::Index;
    return designator && value.node && !value.isConstant && value.node->hasStorage()
        && !(value.variable && value.variable->readOnly);
}

// An array variable, or Slice(variable, count), for a var open-array parameter.
nodes::CallArg Compiler::openArrayArgument(const ast::Expr &arg, const ParamInfo &param, bool &callsScript)
{
    const ast::Expr *array = &arg;
    ExprPtr count;
    // Slice is only recognised when the name resolves to the intrinsic, so a script's own routine
    // named Slice is compiled as an ordinary call. The count is coerced to Integer.
    if (arg.kind == ast::ExprKind::Call) {
        const auto &call = static_cast<const ast::Call &>(arg);
        if (call.callee->kind == ast::ExprKind::Name) {
            const Lookup found = lookup(static_cast<const ast::Name &>(*call.callee).name);
            if (found.symbol && found.symbol->kind == Symbol::Kind::Intrinsic
                && found.symbol->intrinsic == Intrinsic::Slice) {
                if (call.args.size() != 2)
                    fail(QStringLiteral("Wrong number of arguments for Slice"), arg.pos);
                array = call.args[0].get();
                count = coerced(compileExpr(*call.args[1], m_symbols.integerType), m_symbols.integerType,
                    call.args[1]->pos)
                            .node;
            }
        }
    }
    const bool designator = array->kind == ast::ExprKind::Name || array->kind == ast::ExprKind::Member
        || array->kind == ast::ExprKind::Index;
    if (!designator)
        fail(QStringLiteral("Variable required for var parameter '%1'").arg(param.name), startOf(*array));
    Typed target = compileTarget(*array);
    if (!target.node->hasStorage())
        fail(QStringLiteral("Variable required for var parameter '%1'").arg(param.name), array->pos);
    // Any array type or a Variant is accepted. sliceCount stays null when the whole array is
    // passed.
    if (!target.type->isArray() && target.type->cls != TypeClass::Variant)
        fail(QStringLiteral("Types of actual and formal var parameters must be identical"), array->pos);
    callsScript = callsScript || target.callsScript;
    nodes::CallArg result { std::move(target.node), true, target.type };
    result.openArray = true;
    result.sliceCount = std::move(count);
    return result;
}

Compiler::Typed Compiler::compileRoutineCall(
    const Routine &routine, ExprPtr self, bool dispatchVirtual, const ast::ExprList *args, SourcePos pos)
{
    Typed result;
    // Script routines are always marked as calling script, whatever their arguments do.
    result.callsScript = true;
    nodes::CallArgs callArgs
        = compileArguments(routine.params, args, routine.name, false, pos, result.callsScript);
    // A method needs a Self, and the current method's Self is used when none was given.
    if (routine.owner) {
        if (!self)
            self = selfAccess(pos);
        result.node = nodes::methodCall(routine, std::move(self), dispatchVirtual, std::move(callArgs), pos);
    } else {
        // A routine with level 1 or less gets -1 as its hop count. Otherwise the count is
        // currentLevel() - (routine.level - 1). For example, a routine of level 3 called from code
        // at level 4 gives 4 - 2 = 2.
        const int hops = routine.level <= 1 ? -1 : currentLevel() - (routine.level - 1);
        result.node = nodes::scriptCall(routine, hops, std::move(callArgs), pos);
    }
    // A procedure gets the Variant type only as a placeholder. noValue makes any use of its result
    // as a value fail.
    result.type = routine.resultType ? routine.resultType : m_symbols.variantType;
    result.noValue = !routine.resultType;
    return result;
}

Compiler::Typed Compiler::compileLibraryCall(
    const LibraryFunction &function, const ast::ExprList *args, SourcePos pos)
{
    Typed result;
    // Only non-builtin library functions are marked as calling script. copyBack relaxes the
    // argument checks as described above.
    result.callsScript = !function.builtin;
    nodes::CallArgs callArgs
        = compileArguments(function.params, args, function.name, true, pos, result.callsScript);
    result.node = nodes::libraryCall(function, std::move(callArgs), pos);
    result.type = function.resultType ? function.resultType : m_symbols.variantType;
    result.noValue = !function.resultType;
    return result;
}

Compiler::Typed Compiler::compileCall(const ast::Call &call, const Type *expected)
{
    const ast::Expr &callee = *call.callee;
    // Only a name or a member access can be called. Calling the result of another call or of an
    // index is rejected.
    switch (callee.kind) {
    case ast::ExprKind::Name:
        return compileName(static_cast<const ast::Name &>(callee).name, &call.args, call.pos, expected);
    case ast::ExprKind::Member:
        return compileMember(static_cast<const ast::Member &>(callee), &call.args);
    default:
        fail(QStringLiteral("Routine expected"), call.pos);
    }
}

Compiler::Typed Compiler::compileTypeCast(const Type *type, const ast::ExprList &args, SourcePos pos)
{
    if (args.size() != 1)
        fail(QStringLiteral("A type cast takes one value"), pos);
    Typed value = compileExpr(*args[0]);
    if (!value.node || value.noValue)
        fail(QStringLiteral("Expression expected"), args[0]->pos);
    // A cast of a constant is evaluated once at compile time through folded. Any error the cast
    // raises is then reported at the cast's position.
    const bool constant = value.isConstant;
    Typed result;
    result.node = nodes::typeCast(std::move(value.node), type, pos);
    result.type = type;
    result.callsScript = value.callsScript;
    return constant ? folded(std::move(result), pos) : std::move(result);
}

Compiler::Typed Compiler::compileConstruct(
    const Type *type, const QString &name, const ast::ExprList *args, SourcePos pos)
{
    // Name lookup goes as follows for a script class. A script constructor is called with checked
    // arguments, and a class method with a nil Self. Then a constructor of the native base or the
    // name Create builds the object with unchecked values. A host class needs the constructor to
    // exist unless its class is unknown.
    if (type->cls != TypeClass::Class)
        fail(QStringLiteral("'%1' is not a class").arg(type->name), pos);
    Typed result;
    result.type = type;
    result.callsScript = true;
    if (const ScriptClass *cls = type->scriptClass) {
        const Member *member = cls->findMember(name);
        if (member && member->kind == Member::Kind::ScriptMethod) {
            const Routine &routine = *member->routine;
            if (routine.kind == ast::RoutineKind::Constructor) {
                // Argument checking and conversion follow the constructor's declared parameters,
                // like a routine call.
                nodes::CallArgs callArgs
                    = compileArguments(routine.params, args, routine.name, false, pos, result.callsScript);
                result.node = nodes::construct(*cls, &routine, QString(), std::move(callArgs), pos);
                return result;
            }
            if (routine.isClassMethod)
                return compileRoutineCall(routine, nodes::constant(Value::nil(), pos), false, args, pos);
        }
        const bool native = cls->nativeBase && cls->nativeBase->findConstructor(name);
        // Create is accepted on any script class, with any arguments, even when no constructor of
        // that name is declared.
        if (native || name.compare(u"Create", Qt::CaseInsensitive) == 0) {
            nodes::CallArgs callArgs;
            if (args) {
                for (ExprPtr &value : compileValues(*args))
                    callArgs.push_back({ std::move(value), false, nullptr });
            }
            result.node = nodes::construct(*cls, nullptr, name, std::move(callArgs), pos);
            return result;
        }
        fail(QStringLiteral("'%1' is not a constructor of %2").arg(name, type->name), pos);
    }
    // Classes marked unknownClass accept any constructor name, and it is resolved at run time.
    if (!type->unknownClass && !type->objectClass->findConstructor(name))
        fail(QStringLiteral("Class %1 has no constructor %2").arg(type->name, name), pos);
    result.node
        = nodes::constructNative(*type->objectClass, name, args ? compileValues(*args) : ExprList {}, pos);
    return result;
}

Compiler::Typed Compiler::compileMember(const ast::Member &expr, const ast::ExprList *args)
{
    if (expr.object->kind == ast::ExprKind::Name) {
        const Lookup found = lookup(static_cast<const ast::Name &>(*expr.object).name);
        // A class name stays the class inside the methods of a form class too, where other names
        // are first looked for on the host's form (TStringList.Create).
        const bool typeName = found.symbol && found.symbol->kind == Symbol::Kind::Type
            && (found.dynamicScopes.empty() || found.symbol->type->cls == TypeClass::Class);
        if (typeName) {
            const Type *type = found.symbol->type;
            const bool classQuery = expr.name.compare(u"ClassName", Qt::CaseInsensitive) == 0
                || expr.name.compare(u"ClassParent", Qt::CaseInsensitive) == 0;
            // ClassName and ClassParent on a host class are asked of a class reference held as a
            // Variant. Any other name after a class is taken as construction.
            if (type->cls == TypeClass::Class && type->objectClass && classQuery) {
                Typed reference;
                reference.node = nodes::constant(classReference(m_runtime, *type->objectClass), expr.pos);
                reference.type = m_symbols.variantType;
                return compileMemberOf(std::move(reference), expr.name, args, expr.pos);
            }
            return compileConstruct(type, expr.name, args, expr.pos);
        }
    }
    Typed object = compileExpr(*expr.object);
    // An expression that compiles to a type reference also constructs.
    if (object.typeRef)
        return compileConstruct(object.typeRef, expr.name, args, expr.pos);
    return compileMemberOf(std::move(object), expr.name, args, expr.pos);
}

Compiler::Typed Compiler::compileMemberOf(
    Typed object, const QString &name, const ast::ExprList *args, SourcePos pos)
{
    if (!object.node || object.noValue)
        fail(QStringLiteral("Record or object expected"), pos);
    const Type *type = object.type;
    switch (type->cls) {
    case TypeClass::Record: {
        // Field names are matched case-insensitively through the lowercased key.
        const int field = type->fieldIndex.value(name.toLower(), -1);
        if (field < 0)
            fail(QStringLiteral("Record has no field '%1'").arg(name), pos);
        if (args)
            fail(QStringLiteral("'%1' is not a routine").arg(name), pos);
        Typed result;
        result.node = nodes::recordField(std::move(object.node), field, pos);
        result.type = type->fields[size_t(field)].type;
        result.callsScript = object.callsScript;
        return result;
    }
    case TypeClass::Class: {
        // Members that every object has are looked up on the base object type when the class
        // itself has no such member.
        const Member *member = type->objectClass->findMember(name);
        if (!member)
            member = m_symbols.objectType->objectClass->ownMember(name);
        if (type->scriptClass && member
            && (member->kind == Member::Kind::Field || member->kind == Member::Kind::ScriptMethod
                || member->kind == Member::Kind::ScriptProperty))
            return compileScriptMember(std::move(object.node), *type->scriptClass, *member, name, args, pos);
        // Host-derived script classes, classes of unknown shape and nil accept any member name,
        // and it is resolved at run time. Other classes must declare the member. A found member
        // that is not a script member goes through the dynamic member node.
        const bool open = type->unknownClass || (type->scriptClass && type->scriptClass->hostDerived)
            || type == m_symbols.nilType;
        if (!member && !open)
            fail(QStringLiteral("'%1' is not a member of %2").arg(name, type->name), pos);
        break;
    }
    case TypeClass::Variant:
    case TypeClass::Packet:
        break;
    default:
        fail(QStringLiteral("Record, object or class type required"), pos);
    }
    Typed result;
    result.node = nodes::member(std::move(object.node), name, args ? compileValues(*args) : ExprList {}, pos);
    result.type = m_symbols.dynamicType;
    result.callsScript = true;
    return result;
}

Compiler::Typed Compiler::compileScriptMember(ExprPtr self, const ScriptClass &cls, const Member &member,
    const QString &name, const ast::ExprList *args, SourcePos pos)
{
    // Fields are read directly and methods dispatch virtually. Properties and any other member go
    // through a dynamic member node.
    switch (member.kind) {
    case Member::Kind::Field: {
        if (args)
            fail(QStringLiteral("'%1' is not a routine").arg(name), pos);
        Typed result;
        // The field index comes from the member. The class type is passed along with it.
        result.node = nodes::instanceField(std::move(self), member.field, cls.type, pos);
        result.type = cls.fields[size_t(member.field)].type;
        return result;
    }
    case Member::Kind::ScriptMethod:
        return compileRoutineCall(*member.routine, std::move(self), true, args, pos);
    default: {
        Typed result;
        result.node = nodes::member(std::move(self), name, args ? compileValues(*args) : ExprList {}, pos);
        result.type = m_symbols.dynamicType;
        // A property's static type comes from its reader: a field's type or a reader method's
        // result type. Otherwise it stays dynamic.
        if (member.kind == Member::Kind::ScriptProperty && member.reader) {
            if (member.reader->kind == Member::Kind::Field)
                result.type = cls.fields[size_t(member.reader->field)].type;
            else if (member.reader->routine && member.reader->routine->resultType)
                result.type = member.reader->routine->resultType;
        }
        result.callsScript = true;
        return result;
    }
    }
}

Compiler::Typed Compiler::compileIndex(const ast::Index &expr)
{
    // Prop[i] on a bare name passes the indexes as the property's arguments, but only when no
    // dynamic scope could claim the name. Otherwise the name is indexed like any value.
    if (expr.object->kind == ast::ExprKind::Name) {
        // Prop[i] inside a method of its class or a with statement: the indexes are the property's.
        const QString &name = static_cast<const ast::Name &>(*expr.object).name;
        const Lookup found = lookup(name);
        const bool indexedProperty = found.member && found.member->indexed
            && (found.member->kind == Member::Kind::ScriptProperty
                || found.member->kind == Member::Kind::Property);
        if (indexedProperty && found.dynamicScopes.empty())
            return compileSymbol(found, name, &expr.indexes, expr.pos, nullptr);
    }
    Typed base;
    bool haveBase = false;
    if (expr.object->kind == ast::ExprKind::Member) {
        // obj.Prop[i]: an indexed property receives the indexes as arguments.
        const auto &memberExpr = static_cast<const ast::Member &>(*expr.object);
        bool classAccess = false;
        if (memberExpr.object->kind == ast::ExprKind::Name) {
            const Lookup found = lookup(static_cast<const ast::Name &>(*memberExpr.object).name);
            // A type name before the dot means construction or a class query, so the indexes apply
            // to its result.
            classAccess = found.symbol && found.symbol->kind == Symbol::Kind::Type;
        }
        if (!classAccess) {
            Typed object = compileExpr(*memberExpr.object);
            const Type *type = object.node ? object.type : nullptr;
            // Variant or class objects may take obj.Prop[i] as one member call. For a script class
            // this holds only for an indexed script property or a host property. For a host class
            // it always holds, but the member must exist unless the class is unknown.
            bool viaMember = type && (type->cls == TypeClass::Variant || type->cls == TypeClass::Class);
            if (viaMember && type->scriptClass) {
                const Member *member = type->scriptClass->findMember(memberExpr.name);
                viaMember = member
                    && ((member->kind == Member::Kind::ScriptProperty && member->indexed)
                        || member->kind == Member::Kind::Property);
            }
            if (viaMember && type->cls == TypeClass::Class && !type->scriptClass && !type->unknownClass) {
                const Member *member = type->objectClass->findMember(memberExpr.name);
                if (!member)
                    fail(QStringLiteral("'%1' is not a member of %2").arg(memberExpr.name, type->name),
                        memberExpr.pos);
            }
            if (viaMember) {
                Typed result;
                result.node = nodes::member(
                    std::move(object.node), memberExpr.name, compileValues(expr.indexes), memberExpr.pos);
                result.type = m_symbols.dynamicType;
                result.callsScript = true;
                return result;
            }
            // Otherwise obj.Prop is compiled on its own, and the loop below indexes its value.
            base = compileMemberOf(std::move(object), memberExpr.name, nullptr, memberExpr.pos);
            haveBase = true;
        }
    }
    if (!haveBase)
        base = compileExpr(*expr.object);
    if (!base.node || base.noValue)
        fail(QStringLiteral("Array type required"), expr.pos);
    // Each index is applied in turn. Arrays and strings take one index each. A class, variant or
    // packet takes all remaining indexes in one dynamic access. For example, a[1, 2] where a is an
    // array of Variant selects element 1, then indexes that variant with [2] at run time.
    for (size_t i = 0; i < expr.indexes.size(); ++i) {
        const Type *type = base.type;
        const ast::Expr &indexExpr = *expr.indexes[i];
        if (type->isArray()) {
            Typed index = compileExpr(indexExpr);
            if (!index.node)
                fail(QStringLiteral("Expression expected"), indexExpr.pos);
            // Indexes that are not integers or enumerations, such as Char or Boolean, are
            // converted to their ordinal.
            ExprPtr indexNode = index.type->cls == TypeClass::Integer || index.type->cls == TypeClass::Enum
                ? std::move(index.node)
                : nodes::ordinal(std::move(index.node), indexExpr.pos);
            Typed element;
            element.node = nodes::arrayElement(std::move(base.node), std::move(indexNode), expr.pos);
            // An array type without an element type gives Variant elements.
            element.type = type->element ? type->element : m_symbols.variantType;
            element.callsScript = base.callsScript || index.callsScript;
            base = std::move(element);
        } else if (type->isText()) {
            // A string index is coerced to Integer and yields a Char.
            Typed index = coerced(compileExpr(indexExpr), m_symbols.integerType, indexExpr.pos);
            Typed character;
            character.node = nodes::stringChar(std::move(base.node), std::move(index.node), expr.pos);
            character.type = m_symbols.charType;
            character.callsScript = base.callsScript || index.callsScript;
            base = std::move(character);
        } else if (type->cls == TypeClass::Class || type->cls == TypeClass::Variant
            || type->cls == TypeClass::Packet) {
            ExprList indexes;
            for (size_t j = i; j < expr.indexes.size(); ++j) {
                Typed index = compileExpr(*expr.indexes[j]);
                if (!index.node)
                    fail(QStringLiteral("Expression expected"), expr.indexes[j]->pos);
                indexes.push_back(std::move(index.node));
            }
            Typed result;
            result.node = nodes::dynamicIndex(std::move(base.node), std::move(indexes), expr.pos);
            result.type = m_symbols.dynamicType;
            result.callsScript = true;
            return result;
        } else {
            fail(QStringLiteral("Array type required"), expr.pos);
        }
    }
    return base;
}

// ---- operators

Compiler::Typed Compiler::compileUnary(const ast::Unary &expr)
{
    Typed operand = compileExpr(*expr.operand);
    if (!operand.node || operand.noValue)
        fail(QStringLiteral("Expression expected"), expr.operand->pos);
    const Category category = categoryOf(operand.type);
    Typed result;
    result.callsScript = operand.callsScript;
    switch (expr.op) {
    case ast::UnaryOp::Plus:
        // Unary plus returns the operand untouched, with no type check.
        return operand;
    case ast::UnaryOp::Negate:
        // Integer negation always yields Int64. Currency stays Currency. Real and DateTime yield
        // Real, with the extended literal negated too. Anything else is negated as a variant.
        if (category == Category::Integer) {
            result.node = nodes::negate(std::move(operand.node), TypeClass::Integer, expr.pos);
            result.type = m_symbols.int64Type;
        } else if (operand.type->cls == TypeClass::Currency) {
            result.node = nodes::negate(std::move(operand.node), TypeClass::Currency, expr.pos);
            result.type = m_symbols.currencyType;
        } else if (category == Category::Real) {
            // The literal is copied over because folding builds a new result that would otherwise
            // lose it.
            if (operand.literal)
                result.literal = -*operand.literal;
            result.node = nodes::negate(std::move(operand.node), TypeClass::Real, expr.pos);
            result.type = m_symbols.realType;
        } else {
            result.node = nodes::negate(std::move(operand.node), TypeClass::Variant, expr.pos);
            result.type = m_symbols.variantType;
        }
        break;
    case ast::UnaryOp::Not:
        if (category == Category::Boolean) {
            result.node = nodes::logicalNot(std::move(operand.node), TypeClass::Boolean, expr.pos);
            result.type = m_symbols.booleanType;
        } else if (category == Category::Integer) {
            // A variable keeps its type's width (not of a Byte is a Byte); a constant is folded in 64 bits.
            const bool typed = !operand.isConstant && operand.type->cls == TypeClass::Integer;
            result.type = typed ? operand.type : m_symbols.int64Type;
            result.node = nodes::logicalNot(
                std::move(operand.node), TypeClass::Integer, expr.pos, result.type->width);
        } else {
            result.node = nodes::logicalNot(std::move(operand.node), TypeClass::Variant, expr.pos);
            result.type = m_symbols.variantType;
        }
        break;
    case ast::UnaryOp::AddressOf:
        fail(QStringLiteral("The @ operator is not supported"), expr.pos);
    }
    // Only a constant operand is folded, and its extended literal is restored afterwards.
    if (!operand.isConstant)
        return result;
    const std::optional<long double> literal = result.literal;
    Typed constant = folded(std::move(result), expr.pos);
    constant.literal = literal;
    // -1 is an Integer constant, as 1 is: a shift of it works 32 bits.
    if (constant.type == m_symbols.int64Type && constant.constant.kind() == ValueKind::Integer
        && constant.constant.asInteger() >= -2147483648LL && constant.constant.asInteger() <= 2147483647LL)
        constant.type = m_symbols.integerType;
    return constant;
}

// A chain a + b - c ... compiles from its left end without recursing along it. Every kChainSpan
// terms its running value goes into a cell of the frame, so that no later pass over the executable
// tree recurses once per term either.
Compiler::Typed Compiler::compileBinary(const ast::Binary &expr)
{
    constexpr int kChainSpan = 128;
    // is and as never join a chain. They also end the walk down the left side, and that left
    // operand is compiled on its own.
    if (expr.op == BinaryOp::Is || expr.op == BinaryOp::As)
        return compileClassTest(expr);
    std::vector<const ast::Binary *> chain;
    const ast::Expr *leftmost = &expr;
    // Only the left spine is collected. Right operands are compiled through compileExpr, so chains
    // nested to the right still recurse.
    while (leftmost->kind == ast::ExprKind::Binary) {
        const auto &link = static_cast<const ast::Binary &>(*leftmost);
        if (link.op == BinaryOp::Is || link.op == BinaryOp::As)
            break;
        chain.push_back(&link);
        leftmost = link.left.get();
    }
    Typed running = compileExpr(*leftmost);
    std::vector<std::pair<int, ExprPtr>> spilled;
    int spillSlot = -1;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        running = compileBinaryStep(**link, std::move(running));
        // Spills happen at steps 127, 255 and so on of the chain, counted from its innermost link.
        // They need a non-constant value, an enclosing routine and at least one step still to
        // come. For example, 300 terms make 299 steps and spill after steps 127 and 255. Outside
        // routines nothing spills.
        const bool spill = (link - chain.rbegin()) % kChainSpan == kChainSpan - 1 && !running.isConstant
            && currentRoutine() && std::next(link) != chain.rend();
        if (spill) {
            // One slot serves every spill of this chain. Each spilled value is stored there and
            // read back as a local at the next step.
            if (spillSlot < 0)
                spillSlot = allocateSlot();
            spilled.emplace_back(spillSlot, std::move(running.node));
            running.node = nodes::local(spillSlot, (*link)->pos);
        }
    }
    if (!spilled.empty())
        running.node = nodes::sequence(std::move(spilled), std::move(running.node), expr.pos);
    return running;
}

Compiler::Typed Compiler::compileBinaryStep(const ast::Binary &expr, Typed left)
{
    const BinaryOp op = expr.op;
    const Type *rightExpected = nullptr;
    // For "in", the right side expects an anonymous set whose element is the left type, so a
    // bracket list there compiles as a set of it. After text, the right side expects a String, so
    // 'x' stays a String.
    if (op == BinaryOp::In && left.node) {
        Type &setType = newType(TypeClass::Set, QString());
        setType.element = left.type;
        setType.defaultValue = Value::set(new SetData);
        rightExpected = &setType;
    } else if (left.node && left.type->isText()) {
        rightExpected = m_symbols.stringType;
    }
    // The right side is compiled before either side is checked. An error inside the right operand
    // is therefore reported before a missing left value.
    Typed right = compileExpr(*expr.right, rightExpected);
    if (!left.node || left.noValue)
        fail(QStringLiteral("Expression expected"), expr.left->pos);
    if (!right.node || right.noValue)
        fail(QStringLiteral("Expression expected"), expr.right->pos);
    // Currency rounding of real constants does not apply to membership tests.
    if (op != BinaryOp::In)
        currencyMeetsConstant(left, right, expr.pos);
    const bool constant = left.isConstant && right.isConstant;
    const bool callsScript = left.callsScript || right.callsScript;
    Typed result;
    switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::Divide:
    case BinaryOp::IntDiv:
    case BinaryOp::Mod:
    case BinaryOp::Shl:
    case BinaryOp::Shr:
        result = arithmetic(op, std::move(left), std::move(right), expr.pos);
        break;
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
        result = logical(op, std::move(left), std::move(right), expr.pos);
        break;
    case BinaryOp::In:
        result = membership(std::move(left), std::move(right), expr.pos);
        break;
    default:
        result = comparison(op, std::move(left), std::move(right), expr.pos);
        break;
    }
    // The operator helpers do not track script calls, so the flag is set here from both operands.
    result.callsScript = callsScript;
    // An operation whose operands are both constants is evaluated now. For example, 2 * 3 becomes
    // the constant 6.
    return constant ? folded(std::move(result), expr.pos) : std::move(result);
}

// As the platform compiles it, a real constant that meets a Currency in an operation is rounded to
// Currency first, and so is every constant further along (the result is Currency too): C * 1.00001
// is C, and C = 1.23451 is true for C = 1.2345. Variables of a real type keep their digits.
void Compiler::currencyMeetsConstant(Typed &left, Typed &right, SourcePos pos)
{
    // Only constants of class Real are converted. Integer and DateTime constants keep their type.
    if (left.type->cls != TypeClass::Currency && right.type->cls != TypeClass::Currency)
        return;
    for (Typed *side : { &left, &right }) {
        if (side->isConstant && side->type->cls == TypeClass::Real)
            *side = coerced(std::move(*side), m_symbols.currencyType, pos);
    }
}

// is / as: the right side names a class, perhaps one only the host knows.
Compiler::Typed Compiler::compileClassTest(const ast::Binary &expr)
{
    Typed left = compileExpr(*expr.left);
    Typed right;
    // A right-hand name that lookup does not know is resolved through namedType, which can name a
    // host class. A known type name compiles to a typeRef.
    if (expr.right->kind == ast::ExprKind::Name
        && !lookup(static_cast<const ast::Name &>(*expr.right).name).symbol)
        right.typeRef = namedType(static_cast<const ast::Name &>(*expr.right).name, expr.right->pos);
    else
        right = compileExpr(*expr.right);
    // A right side that gives no class is rejected. This covers any value expression and any type
    // that is not a class.
    const ObjectClass *cls = right.typeRef ? classOf(right.typeRef) : nullptr;
    if (!cls)
        fail(QStringLiteral("Class type expected"), expr.right->pos);
    if (!left.node)
        fail(QStringLiteral("Object expected"), expr.left->pos);
    Typed result;
    result.callsScript = left.callsScript;
    if (expr.op == BinaryOp::Is) {
        result.node = nodes::isClass(std::move(left.node), *cls, expr.pos);
        result.type = m_symbols.booleanType;
    } else {
        result.node = nodes::asClass(std::move(left.node), *cls, expr.pos);
        // as yields the named class type. is yields Boolean.
        result.type = right.typeRef;
    }
    return result;
}

Compiler::Typed Compiler::variantOperation(BinaryOp op, Typed left, Typed right, SourcePos pos)
{
    Typed result;
    // The fallback for every operand pair the typed paths do not cover. The caller sets
    // callsScript afterwards.
    result.node = nodes::variantBinary(op, std::move(left.node), std::move(right.node), pos);
    result.type = isComparison(op) ? m_symbols.booleanType : m_symbols.variantType;
    return result;
}

Compiler::Typed Compiler::arithmetic(BinaryOp op, Typed left, Typed right, SourcePos pos)
{
    const Category l = categoryOf(left.type);
    const Category r = categoryOf(right.type);
    const bool integers = l == Category::Integer && r == Category::Integer;
    const bool additive = op == BinaryOp::Add || op == BinaryOp::Subtract || op == BinaryOp::Multiply;
    Typed result;
    const bool shift = op == BinaryOp::Shl || op == BinaryOp::Shr;
    // A shift of a non-64-bit integer that is not between two constants works in 32 bits. An
    // unsigned left operand shifts as Cardinal and a signed one as Integer. For example, a Byte
    // shl 4 is a Cardinal shift. An Int64 operand, or two constants, take the 64-bit path below.
    if (integers && shift && !(left.isConstant && right.isConstant) && left.type->width != IntWidth::I64) {
        // As the platform's compiler shifts: an operand below 64 bits in 32, keeping its sign.
        const IntWidth w = left.type->width;
        const bool unsignedLeft = w == IntWidth::U8 || w == IntWidth::U16 || w == IntWidth::U32;
        result.type = unsignedLeft ? m_symbols.cardinalType : m_symbols.integerType;
        result.node
            = nodes::intShift(op, std::move(left.node), std::move(right.node), result.type->width, pos);
    } else if (integers && op != BinaryOp::Divide) {
        result.node = nodes::intBinary(op, std::move(left.node), std::move(right.node), pos);
        result.type = m_symbols.int64Type;
    } else if ((additive || op == BinaryOp::Divide) && isCurrencyOperation(left.type, right.type)) {
        result.node = nodes::currencyBinary(op, std::move(left.node), numericClass(left.type),
            std::move(right.node), numericClass(right.type), pos);
        result.type = m_symbols.currencyType;
    } else if ((additive || op == BinaryOp::Divide) && isNumeric(l) && isNumeric(r)) {
        // A date moved by a number stays a date, so that it reaches a variant or SQL text as one.
        const bool leftDate = left.type->cls == TypeClass::DateTime;
        const bool rightDate = right.type->cls == TypeClass::DateTime;
        // Date + number and number + date give a DateTime, and so does date - number. Date - date
        // stays Real, a count of days.
        const bool datePlus = op == BinaryOp::Add && leftDate != rightDate;
        const bool dateMinus = op == BinaryOp::Subtract && leftDate && !rightDate;
        result.node = nodes::realBinary(op, std::move(left.node), std::move(right.node), pos);
        result.type = m_symbols.realType;
        if (datePlus || dateMinus) {
            result.node = nodes::coerce(std::move(result.node), m_symbols.dateTimeType, pos);
            result.type = m_symbols.dateTimeType;
        }
    } else if (op == BinaryOp::Add && l == Category::Text && r == Category::Text) {
        result.node = nodes::concat(std::move(left.node), std::move(right.node), pos);
        result.type = m_symbols.stringType;
    } else if (additive && l == Category::Set && r == Category::Set) {
        result.type = left.type;
        result.node = nodes::setBinary(op, std::move(left.node), std::move(right.node), pos);
    } else {
        // Mixed cases, such as string + number, go to the variant path.
        return variantOperation(op, std::move(left), std::move(right), pos);
    }
    return result;
}

Compiler::Typed Compiler::logical(BinaryOp op, Typed left, Typed right, SourcePos pos)
{
    const Category l = categoryOf(left.type);
    const Category r = categoryOf(right.type);
    Typed result;
    // Two booleans give a logical operation. Two integers or enumerations give a bitwise one typed
    // Int64. Anything else goes to the variant path.
    if (l == Category::Boolean && r == Category::Boolean) {
        result.node = nodes::logical(op, std::move(left.node), std::move(right.node), pos);
        result.type = m_symbols.booleanType;
    } else if (l == Category::Integer && r == Category::Integer) {
        result.node = nodes::intBinary(op, std::move(left.node), std::move(right.node), pos);
        result.type = m_symbols.int64Type;
    } else {
        return variantOperation(op, std::move(left), std::move(right), pos);
    }
    return result;
}

Compiler::Typed Compiler::membership(Typed element, Typed set, SourcePos pos)
{
    Typed result;
    result.type = m_symbols.booleanType;
    // A constant set's bits are built into the node, so the set is not evaluated at run time.
    if (set.isConstant && set.constant.kind() == ValueKind::Set)
        result.node = nodes::inConstantSet(std::move(element.node), set.constant.asSet()->bits, pos);
    else
        result.node = nodes::inSet(std::move(element.node), std::move(set.node), pos);
    return result;
}

Compiler::Typed Compiler::comparison(BinaryOp op, Typed left, Typed right, SourcePos pos)
{
    const Category l = categoryOf(left.type);
    const Category r = categoryOf(right.type);
    Typed result;
    result.type = m_symbols.booleanType;
    // The order matters: integers, then currency, then other numbers, text and sets. Booleans,
    // objects and nil have no typed path and are compared as variants.
    if (l == Category::Integer && r == Category::Integer)
        result.node = nodes::intCompare(op, std::move(left.node), std::move(right.node), pos);
    else if (isCurrencyOperation(left.type, right.type))
        result.node = nodes::currencyCompare(op, std::move(left.node), numericClass(left.type),
            std::move(right.node), numericClass(right.type), pos);
    else if (isNumeric(l) && isNumeric(r))
        result.node = nodes::realCompare(op, std::move(left.node), std::move(right.node), pos);
    else if (l == Category::Text && r == Category::Text)
        result.node = nodes::stringCompare(op, std::move(left.node), std::move(right.node), pos);
    else if (l == Category::Set && r == Category::Set)
        result.node = nodes::setBinary(op, std::move(left.node), std::move(right.node), pos);
    else
        return variantOperation(op, std::move(left), std::move(right), pos);
    return result;
}

const Type *Compiler::ordinalConstantType(const ast::Expr &expr)
{
    // Only a plain name naming a constant of ordinal type qualifies. Any other expression yields
    // null.
    if (expr.kind != ast::ExprKind::Name)
        return nullptr;
    const Lookup found = lookup(static_cast<const ast::Name &>(expr).name);
    const bool ordinal = found.symbol && found.symbol->kind == Symbol::Kind::Constant && found.symbol->type
        && found.symbol->type->isOrdinal();
    return ordinal ? found.symbol->type : nullptr;
}

Compiler::Typed Compiler::compileSet(const ast::SetConstructor &expr, const Type *expected)
{
    // A bracket list becomes an array when the expected type is an array of const, an open array
    // or a dynamic array. It also does when any element is not ordinal. Otherwise it is a set.
    bool wantArray = expected
        && (expected->cls == TypeClass::ArrayOfConst || expected->cls == TypeClass::OpenArray
            || expected->cls == TypeClass::DynamicArray);
    std::vector<Typed> lows;
    std::vector<Typed> highs;
    const Type *firstElement = nullptr;
    for (const ast::Range &range : expr.elements) {
        // Each bound is compiled with the expected type's element type, when there is one.
        const Type *elementType = expected && expected->element ? expected->element : nullptr;
        Typed low = compileExpr(*range.low, elementType);
        if (!low.node || low.noValue)
            fail(QStringLiteral("Expression expected"), range.low->pos);
        // In a method of a form class a name is first looked for on the host's form at run
        // time; an enumeration value of the library (fsBold) still makes this a set.
        const Type *ordinal = low.type->isOrdinal() ? low.type : ordinalConstantType(*range.low);
        if (!ordinal)
            wantArray = true;
        // The first ordinal element fixes the element type of a set built here.
        if (!firstElement)
            firstElement = ordinal;
        lows.push_back(std::move(low));
        Typed high;
        if (range.high) {
            high = compileExpr(*range.high, elementType);
            if (!high.node)
                fail(QStringLiteral("Expression expected"), range.high->pos);
        }
        highs.push_back(std::move(high));
    }
    Typed result;
    if (wantArray) {
        ExprList elements;
        std::vector<bool> int64Items;
        for (size_t i = 0; i < lows.size(); ++i) {
            // Ranges are meaningful only in sets, so an array rejects them.
            if (highs[i].node)
                fail(QStringLiteral("Ranges are only allowed in sets"), expr.elements[i].low->pos);
            if (writtenAsInt64(lows[i].type, lows[i].isConstant ? &lows[i].constant : nullptr)) {
                // The flags vector stays empty unless some item needs 64-bit writing. It is then
                // sized to the item count.
                int64Items.resize(lows.size());
                int64Items[i] = true;
            }
            Typed element = std::move(lows[i]);
            if (expected && expected->element)
                element = coerced(std::move(element), expected->element, expr.elements[i].low->pos);
            result.callsScript = result.callsScript || element.callsScript;
            elements.push_back(std::move(element.node));
        }
        result.node = nodes::arrayConstructor(std::move(elements), expr.pos, std::move(int64Items));
        // Without an expected type, the array is typed array of const.
        result.type = expected ? expected : m_symbols.arrayOfConstType;
        return result;
    }
    bool constant = true;
    std::vector<nodes::SetRange> ranges;
    for (size_t i = 0; i < lows.size(); ++i) {
        // The set is a constant only when every bound is constant. For example, [1..3] folds to a
        // set constant at compile time.
        constant = constant && lows[i].isConstant && (!highs[i].node || highs[i].isConstant);
        result.callsScript = result.callsScript || lows[i].callsScript || highs[i].callsScript;
        ranges.push_back({ std::move(lows[i].node), std::move(highs[i].node) });
    }
    // Without an expected set type, an anonymous set is made. Its element is the first ordinal
    // element's type, or Integer for the empty list [].
    if (expected && expected->cls == TypeClass::Set) {
        result.type = expected;
    } else {
        Type &setType = newType(TypeClass::Set, QString());
        setType.element = firstElement ? firstElement : m_symbols.integerType;
        setType.defaultValue = Value::set(new SetData);
        result.type = &setType;
    }
    result.node = nodes::setConstructor(std::move(ranges), expr.pos);
    return constant ? folded(std::move(result), expr.pos) : std::move(result);
}

Compiler::Typed Compiler::compileInherited(const ast::Inherited &expr)
{
    const Routine *method = nullptr;
    // The nearest enclosing method is used, so inherited also works from a routine nested inside a
    // method.
    for (const Scope *s = m_scope; s; s = s->parent) {
        if (s->kind == Scope::Kind::Routine && s->routine && s->routine->owner) {
            method = s->routine;
            break;
        }
    }
    if (!method)
        fail(QStringLiteral("inherited is only allowed in methods"), expr.pos);
    // Without a name, the current method's own name is used. With a name but no parentheses, no
    // argument list is passed.
    const QString name = expr.name.isEmpty() ? method->name : expr.name;
    // A bare "inherited" passes the method's own parameters on.
    ast::ExprList ownParams;
    const ast::ExprList *args = expr.hasArgs ? &expr.args : nullptr;
    // A bare inherited builds Name nodes for the method's parameters, which are compiled by
    // ordinary lookup. The call is compiled before this function returns, while ownParams still
    // exists.
    if (expr.name.isEmpty()) {
        for (const ParamInfo &param : method->params)
            ownParams.push_back(std::make_unique<ast::Name>(expr.pos, param.name));
        args = &ownParams;
    }
    const ScriptClass &cls = *method->owner;
    const ObjectClass *parent = cls.parent();
    // A script method of the parent is called directly with the current Self, without virtual
    // dispatch. Any other name goes to the native base class with unchecked values.
    const Member *member = parent ? parent->findMember(name) : nullptr;
    if (member && member->kind == Member::Kind::ScriptMethod) {
        Typed result = compileRoutineCall(*member->routine, selfAccess(expr.pos), false, args, expr.pos);
        return result;
    }
    Typed result;
    result.node = nodes::inheritedNative(
        selfAccess(expr.pos), *cls.nativeBase, name, args ? compileValues(*args) : ExprList {}, expr.pos);
    result.type = m_symbols.dynamicType;
    result.callsScript = true;
    return result;
}

} // namespace vintrak::platform::pascal
