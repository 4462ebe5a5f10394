// Arithmetic routines of the built-in library. Round rounds half to even, as the platform did.

#include "platform/pascal/Library.h"

#include <algorithm>
#include <cmath>

namespace vintrak::platform::pascal {

namespace {

    // Every failure of the math routines that is not a division by zero raises this one script
    // exception, so callers can catch it by its class name EInvalidOp.
    [[noreturn]] void invalidOperation()
    {
        throw RuntimeError(QStringLiteral("EInvalidOp"), QStringLiteral("Invalid floating point operation"));
    }

    // The test is written negated so that NaN, which fails every comparison, also raises
    // EInvalidOp. The bounds are -2^63 inclusive and 2^63 exclusive, so 1e19 throws while
    // -9223372036854775808.0 converts.
    qint64 toInt64(double d)
    {
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            invalidOperation();
        return qint64(d);
    }

    // The logarithms of 0 divide by zero, those of a negative number are invalid.
    double logarithm(double x, double (*log)(double))
    {
        // Negative zero compares equal to 0 here too, so Ln(-0.0) is a division by zero rather
        // than an invalid operation.
        if (x == 0)
            throw RuntimeError(
                QStringLiteral("EZeroDivide"), QStringLiteral("Floating point division by zero"));
        if (x < 0 || std::isnan(x))
            invalidOperation();
        return log(x);
    }

    // Only NaN is rejected; infinities pass through unchanged, so Exp(1000) returns infinity
    // without an exception.
    double checked(double d)
    {
        if (std::isnan(d))
            invalidOperation();
        return d;
    }

    // The random generator lives in the runtime reached through the engine, so Random, RandomRange
    // and Randomize all share one state that persists between calls.
    Runtime &runtimeOf(Arguments &a)
    {
        return a.engine().runtime();
    }

    double sumOf(const Value &array, const format::FormatSettings &settings)
    {
        double total = 0;
        if (array.kind() == ValueKind::Array && array.asArray()) {
            for (const Value &item : array.asArray()->items)
                total += item.toDouble(settings);
        }
        return total;
    }

    // Min and Max stay integers for integers.
    Value extreme(Arguments &a, bool largest)
    {
        const Value &x = a[0];
        const Value &y = a[1];
        // If either operand is not an Integer, both go through a.real, so Max(2, 2.5) gives the
        // real 2.5.
        if (x.kind() == ValueKind::Integer && y.kind() == ValueKind::Integer)
            return largest ? std::max(x.asInteger(), y.asInteger()) : std::min(x.asInteger(), y.asInteger());
        const double p = a.real(0);
        const double q = a.real(1);
        return largest ? std::max(p, q) : std::min(p, q);
    }

    double power(double base, double exponent)
    {
        // Exponent 0 is tested first, so 0^0 and NaN^0 both give 1. Zero to a negative power
        // becomes NaN and raises EInvalidOp. A negative base with a fractional exponent makes pow
        // return NaN, which checked also rejects.
        if (exponent == 0)
            return 1;
        if (base == 0)
            return exponent > 0 ? 0 : checked(NAN);
        return checked(std::pow(base, exponent));
    }

    // Each entry pairs the declaration text the engine parses with a lambda. Because the lambdas
    // capture nothing, they convert to the plain function pointer LibraryEntry stores, and the
    // whole table can be constexpr.
    constexpr LibraryEntry kMathRoutines[] = {
        { u"function Abs(X: Variant): Variant;",
            [](Arguments &a) {
                const Value &x = a[0];
                // A null argument gives null back instead of being converted to a number.
                if (x.isNull())
                    return Value::null();
                if (x.kind() == ValueKind::Integer)
                    return Value(x.asInteger() < 0 ? qint64(0 - quint64(x.asInteger())) : x.asInteger());
                return Value(std::fabs(a.real(0)));
            } },
        { u"function Round(X: Extended): Int64;",
            [](Arguments &a) { return Value(toInt64(std::nearbyint(a.real(0)))); } },
        { u"function Trunc(X: Extended): Int64;",
            [](Arguments &a) { return Value(toInt64(std::trunc(a.real(0)))); } },
        { u"function Int(X: Extended): Extended;",
            [](Arguments &a) { return Value(std::trunc(a.real(0))); } },
        { u"function Frac(X: Extended): Extended;",
            [](Arguments &a) {
                const double x = a.real(0);
                // The fraction keeps the sign of X: Frac(-2.75) is -0.75.
                return Value(x - std::trunc(x));
            } },
        { u"function Ceil(X: Extended): Integer;",
            [](Arguments &a) { return Value(toInt64(std::ceil(a.real(0)))); } },
        { u"function Floor(X: Extended): Integer;",
            [](Arguments &a) { return Value(toInt64(std::floor(a.real(0)))); } },
        { u"function Sqrt(X: Extended): Extended;",
            [](Arguments &a) {
                const double x = a.real(0);
                if (x < 0)
                    invalidOperation();
                return Value(std::sqrt(x));
            } },
        { u"function Sqr(X: Variant): Variant;",
            [](Arguments &a) {
                const Value &x = a[0];
                if (x.kind() == ValueKind::Integer)
                    return Value(qint64(quint64(x.asInteger()) * quint64(x.asInteger())));
                const double d = a.real(0);
                return Value(d * d);
            } },
        { u"function Power(const Base, Exponent: Extended): Extended;",
            [](Arguments &a) { return Value(power(a.real(0), a.real(1))); } },
        { u"function IntPower(const Base: Extended; const Exponent: Integer): Extended;",
            [](Arguments &a) { return Value(power(a.real(0), double(a.integer(1)))); } },
        { u"function Exp(X: Extended): Extended;", [](Arguments &a) { return Value(std::exp(a.real(0))); } },
        { u"function Ln(X: Extended): Extended;",
            [](Arguments &a) { return Value(logarithm(a.real(0), [](double x) { return std::log(x); })); } },
        { u"function Log10(X: Extended): Extended;",
            [](Arguments &a) {
                return Value(logarithm(a.real(0), [](double x) { return std::log10(x); }));
            } },
        { u"function Log2(X: Extended): Extended;",
            [](Arguments &a) { return Value(logarithm(a.real(0), [](double x) { return std::log2(x); })); } },
        { u"function Sin(X: Extended): Extended;", [](Arguments &a) { return Value(std::sin(a.real(0))); } },
        { u"function Cos(X: Extended): Extended;", [](Arguments &a) { return Value(std::cos(a.real(0))); } },
        { u"function Tan(X: Extended): Extended;", [](Arguments &a) { return Value(std::tan(a.real(0))); } },
        { u"function ArcTan(X: Extended): Extended;",
            [](Arguments &a) { return Value(std::atan(a.real(0))); } },
        { u"function ArcTan2(Y, X: Extended): Extended;",
            [](Arguments &a) { return Value(std::atan2(a.real(0), a.real(1))); } },
        { u"function Pi: Extended;", [](Arguments &) { return Value(M_PI); } },
        { u"function Min(A, B: Variant): Variant;", [](Arguments &a) { return extreme(a, false); } },
        { u"function Max(A, B: Variant): Variant;", [](Arguments &a) { return extreme(a, true); } },
        { u"function CompareValue(const A, B: Variant; Epsilon: Double = 0): Integer;",
            [](Arguments &a) {
                const double x = a.real(0);
                const double y = a.real(1);
                // Epsilon defaults to 0, so without it only exactly equal values give 0. With
                // Epsilon 0.1, CompareValue(1.05, 1) gives 0.
                if (std::fabs(x - y) <= a.real(2))
                    return Value(qint64(0));
                return Value(qint64(x < y ? -1 : (y < x ? 1 : 0)));
            } },
        { u"function InRange(const AValue, AMin, AMax: Variant): Boolean;",
            [](Arguments &a) { return Value(a.real(0) >= a.real(1) && a.real(0) <= a.real(2)); } },
        // Integers stay integers, as with Min and Max.
        { u"function EnsureRange(const AValue, AMin, AMax: Variant): Variant;",
            [](Arguments &a) {
                const bool integers = a[0].kind() == ValueKind::Integer && a[1].kind() == ValueKind::Integer
                    && a[2].kind() == ValueKind::Integer;
                if (integers)
                    return Value(
                        std::clamp(a.integer(0), a.integer(1), std::max(a.integer(1), a.integer(2))));
                return Value(std::clamp(a.real(0), a.real(1), std::max(a.real(1), a.real(2))));
            } },
        { u"function Sum(const Data: array of Double): Double;",
            [](Arguments &a) { return Value(sumOf(a[0], a.engine().formatSettings())); } },
        { u"function Mean(const Data: array of Double): Double;",
            [](Arguments &a) {
                const ArrayData *data = a[0].kind() == ValueKind::Array ? a[0].asArray() : nullptr;
                // A non-array or an empty array raises EInvalidOp before dividing by a zero count.
                if (!data || data->items.empty())
                    invalidOperation();
                return Value(sumOf(a[0], a.engine().formatSettings()) / double(data->items.size()));
            } },
        { u"function Odd(X: Int64): Boolean;", [](Arguments &a) { return Value((a.integer(0) & 1) != 0); } },
        { u"function Sign(const AValue: Extended): Integer;",
            [](Arguments &a) {
                const double x = a.real(0);
                return Value(qint64(x > 0 ? 1 : (x < 0 ? -1 : 0)));
            } },
        { u"function RoundTo(const AValue: Extended; const ADigit: Integer): Extended;",
            [](Arguments &a) {
                const double factor = std::pow(10.0, double(a.integer(1)));
                // This rounds half to even at the digit 10^ADigit. RoundTo(1250, 2) scales to
                // 12.5, rounds to 12 and gives 1200.
                return Value(std::nearbyint(a.real(0) / factor) * factor);
            } },
        { u"function SimpleRoundTo(const AValue: Extended; const ADigit: Integer = -2): Extended;",
            [](Arguments &a) {
                const double factor = std::pow(10.0, double(a.integer(1)));
                const double scaled = a.real(0) / factor;
                // This rounds half away from zero. With ADigit 0, 12.5 becomes trunc(13.0) = 13
                // and -12.5 becomes trunc(-13.0) = -13.
                return Value((scaled < 0 ? std::trunc(scaled - 0.5) : std::trunc(scaled + 0.5)) * factor);
            } },
        { u"function Random(Range: Integer = 0): Variant;",
            [](Arguments &a) {
                auto &random = runtimeOf(a).random;
                const qint64 range = a.integer(0);
                // A positive Range gives an Integer from 0 to Range-1. Zero or a negative Range
                // gives a real in [0, 1) instead.
                if (range > 0)
                    return Value(qint64(std::uniform_int_distribution<qint64>(0, range - 1)(random)));
                return Value(std::uniform_real_distribution<double>(0.0, 1.0)(random));
            } },
        { u"function RandomRange(const AFrom, ATo: Integer): Integer;",
            [](Arguments &a) {
                const qint64 from = std::min(a.integer(0), a.integer(1));
                const qint64 to = std::max(a.integer(0), a.integer(1));
                // The bounds are ordered first, and the upper one is excluded: RandomRange(5, 2)
                // draws from 2 to 4. Equal bounds return that value without touching the
                // generator.
                if (from == to)
                    return Value(from);
                return Value(std::uniform_int_distribution<qint64>(from, to - 1)(runtimeOf(a).random));
            } },
        { u"procedure Randomize;",
            [](Arguments &a) {
                // Reseeds the shared generator from std::random_device. Without this call, a new
                // runtime's sequence depends only on how the runtime seeded it.
                runtimeOf(a).random.seed(std::random_device {}());
                return Value();
            } },
    };

} // namespace

std::span<const LibraryEntry> mathRoutines()
{
    // The span views the static table, so it remains valid for the whole program.
    return kMathRoutines;
}

} // namespace vintrak::platform::pascal
