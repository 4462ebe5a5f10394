/*
 * Implements the variant operators that scripts apply to Values at run time: arithmetic, set,
 * logical, shift and comparison operators, negation, not, reading an ordinal, and coercing a value
 * to a declared type. binaryOperation dispatches in a fixed order: sets first, then comparisons,
 * which accept Null, then Null propagation, string concatenation and arithmetic. Arithmetic in
 * turn picks scaled currency math, wrapping 64-bit integer math or double math. valuesEqual is
 * built on compareValues. Every failure is thrown as a RuntimeError carrying an exception class
 * name such as EDivByZero.
 */
#include "platform/pascal/Operations.h"

#include <cmath>
#include <limits>

namespace vintrak::platform::pascal {

using ast::BinaryOp;

namespace {

    // The largest whole amount whose scaled currency form still fits in a qint64.
    constexpr qint64 kLargestWholeAmount = std::numeric_limits<qint64>::max() / kCurrencyScale;

    bool isIntegral(const Value &v)
    {
        // Empty counts as integral, so a mix of Empty, Boolean and Integer takes the integer path.
        return v.kind() == ValueKind::Integer || v.kind() == ValueKind::Boolean
            || v.kind() == ValueKind::Empty;
    }

    bool isTextual(const Value &v)
    {
        return v.kind() == ValueKind::String || v.kind() == ValueKind::Char;
    }

    [[noreturn]] void failOperator(BinaryOp, const Value &a, const Value &b)
    {
        throw RuntimeError(QStringLiteral("EVariantTypeCastError"),
            QStringLiteral("Invalid variant operation (%1, %2)").arg(a.typeName(), b.typeName()));
    }

    bool isCurrencyPair(const Value &a, const Value &b)
    {
        auto number = [](const Value &v) {
            return v.kind() == ValueKind::Currency || v.kind() == ValueKind::Integer
                || v.kind() == ValueKind::Double;
        };
        // Currency math applies only when at least one side is Currency and both are Currency,
        // Integer or Double. Currency met by a string or a Boolean falls through to the general
        // path.
        return (a.kind() == ValueKind::Currency || b.kind() == ValueKind::Currency) && number(a) && number(b);
    }

    long double scaledCurrency(const Value &v)
    {
        // Brings every operand to the common currency scale; an Integer 3 becomes 3 *
        // kCurrencyScale.
        if (v.kind() == ValueKind::Currency)
            return (long double)v.asCurrency();
        if (v.kind() == ValueKind::Integer)
            return (long double)v.asInteger() * kCurrencyScale;
        return (long double)v.asDouble() * kCurrencyScale;
    }

    // Variants holding a Currency compute as the compiled operators do (OperatorNodes.cpp).
    Value currencyArithmetic(BinaryOp op, const Value &a, const Value &b)
    {
        const long double x = scaledCurrency(a);
        const long double y = scaledCurrency(b);
        long double result = 0;
        switch (op) {
        case BinaryOp::Add:
            result = x + y;
            break;
        case BinaryOp::Subtract:
            result = x - y;
            break;
        case BinaryOp::Multiply:
            // Both factors carry the scale, so one scale is divided out; division below multiplies
            // one back in. With scale S, 2.5 * 4 is (2.5S)(4S)/S = 10S.
            result = x * y / kCurrencyScale;
            break;
        default:
            // Called only for its checks: 0/0 raises EInvalidOp and x/0 raises EZeroDivide. Its
            // result is discarded.
            realDivide(double(x), double(y)); // raises for a divisor of 0
            result = x / y * kCurrencyScale;
            break;
        }
        // The range test spans all of qint64, and a NaN fails it as well, so both overflow and NaN
        // raise EOverflow.
        const long double rounded = std::nearbyintl(result);
        if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L))
            throw RuntimeError(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
        return Value::currency(qint64(rounded));
    }

    Value arithmetic(BinaryOp op, const Value &a, const Value &b, const format::FormatSettings &settings)
    {
        if (isCurrencyPair(a, b))
            return currencyArithmetic(op, a, b);
        const bool aText = isTextual(a);
        const bool bText = isTextual(b);
        // Texts that meet a number are read as reals, as the platform did.
        const bool integral = isIntegral(a) && isIntegral(b) && !aText && !bText;
        // Divide always goes to doubles, so 7 / 2 gives 3.5 rather than 3.
        if (integral && op != BinaryOp::Divide) {
            const qint64 x = a.toInteger(settings);
            const qint64 y = b.toInteger(settings);
            switch (op) {
            case BinaryOp::Add:
                // Adding through quint64 wraps instead of overflowing a signed integer; the
                // largest qint64 plus 1 gives the smallest.
                return qint64(quint64(x) + quint64(y));
            case BinaryOp::Subtract:
                return qint64(quint64(x) - quint64(y));
            case BinaryOp::Multiply:
                return qint64(quint64(x) * quint64(y));
            default:
                break;
            }
        }
        const double x = a.toDouble(settings);
        const double y = b.toDouble(settings);
        const bool aDate = a.kind() == ValueKind::DateTime;
        const bool bDate = b.kind() == ValueKind::DateTime;
        switch (op) {
        case BinaryOp::Add:
            // Adding anything to a DateTime yields a DateTime. Subtraction yields a DateTime only
            // when exactly one side is one, so date minus date is a plain double.
            return aDate || bDate ? Value::dateTime(x + y) : Value(x + y);
        case BinaryOp::Subtract:
            return aDate != bDate ? Value::dateTime(x - y) : Value(x - y);
        case BinaryOp::Multiply:
            return x * y;
        case BinaryOp::Divide:
            return realDivide(x, y);
        default:
            // Only Add, Subtract, Multiply and Divide reach this function, so this branch is a
            // fallback.
            failOperator(op, a, b);
        }
    }

    // Sets held by variants (a host's set property): Empty stands for [].
    bool setBits(const Value &v, std::bitset<256> &bits)
    {
        // A value that is neither a Set nor Empty makes this return false, leaving bits untouched.
        if (v.kind() == ValueKind::Set)
            bits = v.asSet()->bits;
        else if (!v.isEmpty())
            return false;
        return true;
    }

} // namespace

Value setOperation(BinaryOp op, const Value &a, const Value &b)
{
    std::bitset<256> x;
    std::bitset<256> y;
    // Null is rejected here too, which matters when callers reach this function without going
    // through binaryOperation.
    if (!setBits(a, x) || !setBits(b, y))
        failOperator(op, a, b);
    auto made = [](std::bitset<256> bits) {
        auto *set = new SetData;
        set->bits = bits;
        return Value::set(set);
    };
    switch (op) {
    case BinaryOp::Add:
        return made(x | y);
    case BinaryOp::Subtract:
        return made(x & ~y);
    case BinaryOp::Multiply:
        return made(x & y);
    case BinaryOp::Equal:
        return x == y;
    case BinaryOp::NotEqual:
        return x != y;
    case BinaryOp::LessEqual:
        // a <= b is the subset test, meaning no bit of a lies outside b; [1] <= [1, 2] holds.
        return (x & ~y).none();
    case BinaryOp::GreaterEqual:
        return (y & ~x).none();
    default:
        failOperator(op, a, b);
    }
}

qint64 integerDivide(qint64 a, qint64 b)
{
    if (b == 0)
        throw RuntimeError(QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"));
    // Handled as a wrapping negation because the smallest qint64 div -1 overflows; that case gives
    // the smallest qint64 back.
    if (b == -1)
        return qint64(0 - quint64(a));
    return a / b;
}

qint64 integerModulo(qint64 a, qint64 b)
{
    if (b == 0)
        throw RuntimeError(QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"));
    // The smallest qint64 mod -1 would trap as well, and any remainder by -1 is 0.
    if (b == -1)
        return 0;
    return a % b;
}

double realDivide(double a, double b)
{
    if (b == 0) {
        // 0/0 and NaN/0 are invalid operations; any other dividend over 0, infinity included, is a
        // division by zero.
        if (a == 0 || std::isnan(a))
            throw RuntimeError(
                QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
        throw RuntimeError(QStringLiteral("EZeroDivide"), QStringLiteral("Floating point division by zero"));
    }
    return a / b;
}

Value binaryOperation(BinaryOp op, const Value &a, const Value &b, const format::FormatSettings &settings)
{
    // A Set on either side goes to the set operators unless a side is Null, in which case the Null
    // rules below apply.
    if ((a.kind() == ValueKind::Set || b.kind() == ValueKind::Set) && !a.isNull() && !b.isNull())
        return setOperation(op, a, b);
    switch (op) {
    case BinaryOp::Equal:
        return valuesEqual(a, b, settings);
    case BinaryOp::NotEqual:
        return !valuesEqual(a, b, settings);
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual:
        // Comparisons run before the Null check, so Null is ordered (below everything else)
        // instead of propagating.
        return comparisonHolds(op, compareValues(a, b, settings));
    default:
        break;
    }
    // Every remaining operator yields Null when either side is Null.
    if (a.isNull() || b.isNull())
        return Value::null();
    switch (op) {
    case BinaryOp::Add:
        // Concatenates when each side is text or Empty but not both are Empty, so Empty + 'a' is
        // text; Empty + Empty falls through to arithmetic.
        if ((isTextual(a) || a.isEmpty()) && (isTextual(b) || b.isEmpty()) && !(a.isEmpty() && b.isEmpty()))
            return a.toString(settings) + b.toString(settings);
        [[fallthrough]];
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::Divide:
        return arithmetic(op, a, b, settings);
    case BinaryOp::IntDiv:
        return integerDivide(a.toInteger(settings), b.toInteger(settings));
    case BinaryOp::Mod:
        return integerModulo(a.toInteger(settings), b.toInteger(settings));
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor: {
        // Two Booleans give a Boolean; any other mix works bitwise on the integer forms.
        if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean) {
            const bool x = a.asBoolean();
            const bool y = b.asBoolean();
            return op == BinaryOp::And ? (x && y) : op == BinaryOp::Or ? (x || y) : (x != y);
        }
        const qint64 x = a.toInteger(settings);
        const qint64 y = b.toInteger(settings);
        return op == BinaryOp::And ? (x & y) : op == BinaryOp::Or ? (x | y) : (x ^ y);
    }
    case BinaryOp::Shl:
        // The shift count is masked to 0..63, so shl 64 shifts by 0. Shr shifts a quint64, so
        // zeros come in at the top even for negative values.
        return qint64(quint64(a.toInteger(settings)) << (b.toInteger(settings) & 63));
    case BinaryOp::Shr:
        return qint64(quint64(a.toInteger(settings)) >> (b.toInteger(settings) & 63));
    default:
        failOperator(op, a, b);
    }
}

Value negateValue(const Value &v, const format::FormatSettings &settings)
{
    switch (v.kind()) {
    case ValueKind::Null:
        return Value::null();
    case ValueKind::Integer:
        // Negated through quint64 so that the smallest qint64 wraps to itself instead of
        // overflowing.
        return qint64(0 - quint64(v.asInteger()));
    case ValueKind::DateTime:
        return Value::dateTime(-v.asDouble());
    case ValueKind::Empty:
        return qint64(0);
    case ValueKind::Boolean:
        return qint64(v.asBoolean() ? 1 : 0);
    case ValueKind::Currency:
        // The smallest currency has no positive counterpart, so negating it raises EOverflow.
        if (v.asCurrency() == std::numeric_limits<qint64>::min())
            throw RuntimeError(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
        return Value::currency(-v.asCurrency());
    default:
        return -v.toDouble(settings);
    }
}

Value notValue(const Value &v)
{
    switch (v.kind()) {
    case ValueKind::Null:
        return Value::null();
    case ValueKind::Boolean:
        return !v.asBoolean();
    case ValueKind::Empty:
        // not Empty is True; any other non-Boolean kind gives the bitwise complement of its
        // integer.
        return true;
    default:
        return ~v.toInteger();
    }
}

int compareValues(const Value &a, const Value &b, const format::FormatSettings &settings)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (isTextual(a) && isTextual(b)) {
        if (a.kind() == ValueKind::Char && b.kind() == ValueKind::Char)
            return sign(a.asChar(), b.asChar());
        return sign(a.toString().compare(b.toString(), Qt::CaseSensitive), 0);
    }
    if ((isTextual(a) && b.isEmpty()) || (a.isEmpty() && isTextual(b)))
        return sign(a.toString().compare(b.toString(), Qt::CaseSensitive), 0);
    // An object met by a non-object raises an error. Two objects are only equal (0) or unequal
    // (1), never ordered.
    if (a.kind() == ValueKind::Object || b.kind() == ValueKind::Object) {
        if (a.kind() != b.kind())
            failOperator(BinaryOp::Equal, a, b);
        return a.asObject() == b.asObject() ? 0 : 1;
    }
    if (a.kind() == ValueKind::Set && b.kind() == ValueKind::Set)
        return a.asSet()->bits == b.asSet()->bits ? 0 : 1;
    // Compound values are tested only with Value's operator==; any difference reads as 1.
    if (a.kind() == ValueKind::Packet || b.kind() == ValueKind::Packet || a.kind() == ValueKind::Array
        || b.kind() == ValueKind::Array || a.kind() == ValueKind::Record || b.kind() == ValueKind::Record)
        return a == b ? 0 : 1;
    if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean)
        return sign(int(a.asBoolean()), int(b.asBoolean()));
    if (isIntegral(a) && isIntegral(b) && !isTextual(a) && !isTextual(b))
        return sign(a.toInteger(), b.toInteger());
    if (isCurrencyPair(a, b))
        return sign(scaledCurrency(a), scaledCurrency(b));
    // A one-character literal met by a number is a text ('5' = 5), as a variant holds it.
    return sign(a.toDouble(settings), b.toDouble(settings));
}

bool valuesEqual(const Value &a, const Value &b, const format::FormatSettings &settings)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // An empty dynamic array is nil, however it became empty.
    if ((a.isNil() && b.kind() == ValueKind::Array) || (b.isNil() && a.kind() == ValueKind::Array)) {
        const ArrayData *array = (a.isNil() ? b : a).asArray();
        return !array || array->items.empty();
    }
    if (a.kind() == ValueKind::Object || b.kind() == ValueKind::Object)
        return a.kind() == b.kind() && a.asObject() == b.asObject();
    return compareValues(a, b, settings) == 0;
}

bool comparisonHolds(BinaryOp op, int c)
{
    switch (op) {
    case BinaryOp::Equal:
        return c == 0;
    case BinaryOp::NotEqual:
        return c != 0;
    case BinaryOp::Less:
        return c < 0;
    case BinaryOp::LessEqual:
        return c <= 0;
    case BinaryOp::Greater:
        return c > 0;
    case BinaryOp::GreaterEqual:
        return c >= 0;
    default:
        // Any operator that is not a comparison gives false.
        return false;
    }
}

qint64 ordinalOf(const Value &v, const format::FormatSettings &settings)
{
    switch (v.kind()) {
    case ValueKind::Char:
        return v.asChar();
    case ValueKind::Boolean:
        return v.asBoolean() ? 1 : 0;
    case ValueKind::String:
        // A one-character string counts as a Char and gives its code unit; longer strings go to
        // toInteger.
        if (v.asString().size() == 1)
            return v.asString()[0].unicode();
        break;
    default:
        break;
    }
    return v.toInteger(settings);
}

Value coerceValue(const Value &v, const Type &type, const format::FormatSettings &settings)
{
    // Raises a conversion error naming the target type; the return type only lets it sit in the
    // ternaries below.
    auto mismatch = [&]() -> Value { failConversion(v, type.name); };
    switch (type.cls) {
    case TypeClass::Variant:
        // A Char stored into a Variant becomes a one-character string.
        return v.kind() == ValueKind::Char ? Value(QString(QChar(v.asChar()))) : v;
    case TypeClass::Integer:
    case TypeClass::Enum:
        if (v.kind() == ValueKind::Integer)
            return narrow(v.asInteger(), type.width);
        return narrow(v.toInteger(settings), type.width);
    case TypeClass::Real:
        return v.kind() == ValueKind::Double ? v : Value(v.toDouble(settings));
    case TypeClass::DateTime:
        return v.kind() == ValueKind::DateTime ? v : Value::dateTime(v.toDateTime(settings));
    case TypeClass::Currency:
        if (v.kind() == ValueKind::Currency)
            return v;
        // Every whole amount that fits is exact, the largest (High(Int64) div 10000) too.
        if (v.kind() == ValueKind::Integer && v.asInteger() >= -kLargestWholeAmount
            && v.asInteger() <= kLargestWholeAmount)
            return Value::currency(v.asInteger() * kCurrencyScale);
        // Integers outside that range, and all other kinds, go through a double.
        return Value::currency(toCurrency(v.toDouble(settings)));
    case TypeClass::Boolean:
        return v.kind() == ValueKind::Boolean ? v : Value(v.toBoolean());
    case TypeClass::Char:
        return v.kind() == ValueKind::Char ? v : Value(QChar(v.toChar()));
    case TypeClass::String:
        return v.kind() == ValueKind::String ? v : Value(v.toString(settings));
    case TypeClass::Class:
        if (v.kind() == ValueKind::Object)
            return v;
        // Empty becomes nil; any other non-object raises.
        return v.isEmpty() ? Value::nil() : mismatch();
    case TypeClass::Set:
        if (v.kind() == ValueKind::Set)
            return v;
        // Empty becomes the type's default value; any other non-set raises.
        return v.isEmpty() ? type.defaultValue : mismatch();
    case TypeClass::OpenArray:
        // An open array counts from 0 whatever the array passed.
        if (v.kind() == ValueKind::Array && v.asArray() && v.asArray()->low != 0) {
            // A new ArrayData holds a copy of the items, leaving the caller's array and its low
            // bound as they are.
            auto *copy = new ArrayData;
            copy->items = v.asArray()->items;
            return Value::array(copy);
        }
        [[fallthrough]];
    case TypeClass::StaticArray:
    case TypeClass::DynamicArray:
    case TypeClass::ArrayOfConst:
        if (v.kind() == ValueKind::Array)
            return v;
        // nil becomes a null array pointer, which valuesEqual treats as an empty dynamic array.
        if (v.isNil())
            return Value::array(nullptr);
        return v.isEmpty() ? type.defaultValue : mismatch();
    case TypeClass::Record:
        // Records accept only records; Empty also raises here.
        return v.kind() == ValueKind::Record ? v : mismatch();
    case TypeClass::Packet:
        return v;
    }
    return v;
}

} // namespace vintrak::platform::pascal
