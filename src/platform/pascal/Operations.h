#pragma once

#include "platform/pascal/Runtime.h"

// Operators on values whose kinds are known only at run time, with the variant rules of the
// original platform:
// - Null in arithmetic, logic and concatenation gives Null; converting Null to a number, text or
//   Boolean (an if condition, a typed variable) is an EVariantTypeCastError.
// - Null equals only Null; in ordering Null comes before every other value.
// - Empty (Unassigned) acts as 0, '' or False.
// - A text meeting a number is read as a number; integer division and mod by zero raise
//   EDivByZero, real division by zero EZeroDivide (0/0 EInvalidOp).
namespace vintrak::platform::pascal {

Value binaryOperation(
    ast::BinaryOp op, const Value &a, const Value &b, const format::FormatSettings &settings);
// + - * = <> <= >= of two sets (Empty counts as []); anything else is an EVariantTypeCastError.
Value setOperation(ast::BinaryOp op, const Value &a, const Value &b);
Value negateValue(const Value &v, const format::FormatSettings &settings);
Value notValue(const Value &v);

// -1, 0 or 1.
int compareValues(const Value &a, const Value &b, const format::FormatSettings &settings);
bool valuesEqual(const Value &a, const Value &b, const format::FormatSettings &settings);
bool comparisonHolds(ast::BinaryOp op, int comparison);

// The conversion that storing into a variable of the type makes.
Value coerceValue(const Value &v, const Type &type, const format::FormatSettings &settings);

qint64 integerDivide(qint64 a, qint64 b);
qint64 integerModulo(qint64 a, qint64 b);
double realDivide(double a, double b);

// The code of an ordinal value: integers, Boolean, Char, a one-character text.
qint64 ordinalOf(const Value &v, const format::FormatSettings &settings);

} // namespace vintrak::platform::pascal
