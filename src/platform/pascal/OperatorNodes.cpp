// Operators: typed fast paths for integers, reals, texts and Booleans, the variant rules for the
// rest, sets and class tests.

#include "platform/pascal/Nodes.h"
#include "platform/pascal/Operations.h"

#include <cmath>

namespace vintrak::platform::pascal::nodes {

using ast::BinaryOp;

namespace {

    // Base for binary nodes that own both operands as plain nodes and evaluate them through the
    // generic Expr calls. The integer nodes do not derive from it because they hold IntOperand
    // instead.
    class BinaryBase : public Expr {
    public:
        // Takes ownership of both operands. pos goes to Expr and is the position every raise in
        // the subclasses reports.
        BinaryBase(ExprPtr left, ExprPtr right, SourcePos pos)
            : Expr(pos)
            , m_left(std::move(left))
            , m_right(std::move(right))
        {
        }

    protected:
        // Subclasses evaluate m_left before m_right, so an operand's side effects never run right
        // before left; And and Or may skip the right one entirely.
        ExprPtr m_left;
        ExprPtr m_right;
    };

    // An operand of the integer operators. A local or a global variable holding an integer, the
    // usual operand, is read where it lies rather than through a call of its node.
    class IntOperand {
    public:
        // The fields are initialized in declaration order (m_global, m_cell, m_expr), so
        // globalStorage and frameCell are asked of expr before it is moved into m_expr. Reordering
        // the fields would call them on a moved-from pointer.
        explicit IntOperand(ExprPtr expr)
            : m_global(expr->globalStorage())
            , m_cell(expr->frameCell())
            , m_expr(std::move(expr))
        {
        }
        // Reads the operand's current value on every call. The direct read is taken only while the
        // stored Value is of Integer kind; any other kind falls through to the node's own evalInt,
        // which does whatever conversion that node makes.
        qint64 operator()(Frame &f) const
        {
            // A frame cell takes precedence: when m_cell is non-negative the global pointer is not
            // consulted, even if the cell holds a non-integer.
            if (m_cell >= 0) {
                if (const Value &v = f.cells[m_cell]; v.kind() == ValueKind::Integer)
                    return v.asInteger();
            } else if (m_global && m_global->kind() == ValueKind::Integer) {
                return m_global->asInteger();
            }
            // The slow path, also used for any operand that is neither a frame cell nor a global,
            // such as a call or a constant.
            return m_expr->evalInt(f);
        }

    private:
        // Points at the global's storage, or is null when the operand is not a global; it is
        // dereferenced at each call, so it sees later assignments.
        Value *m_global;
        // Index into Frame::cells, negative when the operand is not a frame cell.
        int m_cell;
        ExprPtr m_expr;
    };

    // Integer arithmetic wraps as the unchecked types do; a divisor of 0 or -1 is the caller's.
    template <BinaryOp Op> qint64 intArithmetic(qint64 a, qint64 b)
    {
        // Add, Subtract and Multiply go through quint64 so overflow wraps modulo 2^64 instead of
        // being undefined: MaxInt64 + 1 gives MinInt64. Div and mod truncate toward zero: -7 div 2
        // is -3 and -7 mod 2 is -1. Shift counts are masked to 6 bits, so shl 64 equals shl 0. Shr
        // is logical: -1 shr 1 is MaxInt64. Any op not listed earlier is treated as Shr.
        if constexpr (Op == BinaryOp::Add)
            return qint64(quint64(a) + quint64(b));
        else if constexpr (Op == BinaryOp::Subtract)
            return qint64(quint64(a) - quint64(b));
        else if constexpr (Op == BinaryOp::Multiply)
            return qint64(quint64(a) * quint64(b));
        else if constexpr (Op == BinaryOp::IntDiv)
            return a / b;
        else if constexpr (Op == BinaryOp::Mod)
            return a % b;
        else if constexpr (Op == BinaryOp::And)
            return a & b;
        else if constexpr (Op == BinaryOp::Or)
            return a | b;
        else if constexpr (Op == BinaryOp::Xor)
            return a ^ b;
        else if constexpr (Op == BinaryOp::Shl)
            return qint64(quint64(a) << (b & 63));
        else
            return qint64(quint64(a) >> (b & 63));
    }

    // Integer operator with both operands known only at run time. This is the node that enforces
    // the divisor rules that IntOpConstant leaves to the factory.
    template <BinaryOp Op> class IntOp final : public Expr {
    public:
        IntOp(ExprPtr left, ExprPtr right, SourcePos pos)
            : Expr(pos)
            , m_left(std::move(left))
            , m_right(std::move(right))
        {
        }
        // The Value form and the real form both come from the integer result, so one evaluation
        // path serves every context.
        Value eval(Frame &f) const override { return evalInt(f); }
        double evalReal(Frame &f) const override { return double(evalInt(f)); }
        qint64 evalInt(Frame &f) const override
        {
            // The left operand is read before the right one, keeping evaluation order for operands
            // with side effects.
            const qint64 a = m_left(f);
            const qint64 b = m_right(f);
            // Only div and mod look at the divisor; the other ops cannot fail.
            if constexpr (Op == BinaryOp::IntDiv || Op == BinaryOp::Mod) {
                // A zero divisor raises EDivByZero at this node's position.
                if (b == 0)
                    f.runtime->raise(QStringLiteral("EDivByZero"), QStringLiteral("Division by zero"), pos());
                // MinInt64 div -1 would overflow the hardware division, so the quotient is formed
                // by wrapping negation, which gives MinInt64 back. Likewise 7 div -1 gives -7, and
                // every x mod -1 is 0.
                if (b == -1) // the one quotient that does not fit
                    return Op == BinaryOp::IntDiv ? qint64(0 - quint64(a)) : 0;
            }
            return intArithmetic<Op>(a, b);
        }

    private:
        IntOperand m_left;
        IntOperand m_right;
    };

    // The same with an integer constant on the right (i + 1, n mod 7), one call fewer.
    template <BinaryOp Op> class IntOpConstant final : public Expr {
    public:
        // right is the integer constant that intBinary read from the right operand's
        // constantValue; the constant's node itself is not kept.
        IntOpConstant(ExprPtr left, qint64 right, SourcePos pos)
            : Expr(pos)
            , m_left(std::move(left))
            , m_right(right)
        {
        }
        Value eval(Frame &f) const override { return evalInt(f); }
        double evalReal(Frame &f) const override { return double(evalInt(f)); }
        qint64 evalInt(Frame &f) const override
        {
            // Wraps exactly as IntOp does. For example, with n = 20, n mod 7 gives 6.
            return intArithmetic<Op>(m_left(f), m_right); // the factory keeps 0 and -1 out of div and mod
        }

    private:
        IntOperand m_left;
        qint64 m_right;
    };

    // Add, Subtract, Multiply and Divide of doubles. Operands are read through evalReal, so an
    // integer operand is converted there.
    template <BinaryOp Op> class RealOp final : public BinaryBase {
    public:
        using BinaryBase::BinaryBase;
        Value eval(Frame &f) const override { return evalReal(f); }
        double evalReal(Frame &f) const override
        {
            const double a = m_left->evalReal(f);
            const double b = m_right->evalReal(f);
            if constexpr (Op == BinaryOp::Add)
                return a + b;
            else if constexpr (Op == BinaryOp::Subtract)
                return a - b;
            else if constexpr (Op == BinaryOp::Multiply)
                return a * b;
            else {
                // Only a zero divisor (either sign of zero) is sent to realDivide, which raises
                // EZeroDivide, or EInvalidOp for 0/0. Its RuntimeError is re-raised here so the
                // error carries this node's position.
                if (b == 0) {
                    try {
                        return realDivide(a, b);
                    } catch (const RuntimeError &e) {
                        f.runtime->raise(e.exceptionClass(), e.message(), pos());
                    }
                }
                // A non-zero divisor uses plain division, so overflow to infinity is not checked
                // here.
                return a / b;
            }
        }
    };

    // The fallback when operand kinds are not known until run time. binaryOperation applies the
    // variant rules, such as Null propagation and text read as number, and any RuntimeError it
    // throws is re-raised at this operator's position.
    class VariantOp final : public BinaryBase {
    public:
        VariantOp(BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos)
            : BinaryBase(std::move(left), std::move(right), pos)
            , m_op(op)
        {
        }
        Value eval(Frame &f) const override
        {
            // Both operands are evaluated before the operation, left first, and neither is
            // short-circuited.
            const Value a = m_left->eval(f);
            const Value b = m_right->eval(f);
            try {
                return binaryOperation(m_op, a, b, f.runtime->settings);
            } catch (const RuntimeError &e) {
                f.runtime->raise(e.exceptionClass(), e.message(), pos());
            }
        }

    private:
        // The operator to apply, chosen when the node is built and passed unchanged to
        // binaryOperation.
        BinaryOp m_op;
    };

    // String concatenation. A String operand contributes its text directly; any other kind is
    // converted with toString under the runtime's format settings.
    class Concat final : public BinaryBase {
    public:
        using BinaryBase::BinaryBase;
        Value eval(Frame &f) const override
        {
            const Value a = m_left->eval(f);
            const Value b = m_right->eval(f);
            QString joined = a.kind() == ValueKind::String ? a.asString() : a.toString(f.runtime->settings);
            joined += b.kind() == ValueKind::String ? b.asString() : b.toString(f.runtime->settings);
            // Charges the runtime's step count in proportion to the result's length, one step per
            // 64 characters. A 200-character result counts 3 steps; one under 64 characters counts
            // none.
            f.runtime->countSteps(joined.size() / 64);
            return joined;
        }
    };

    // Comparison node where Compare reduces the operands to -1, 0 or 1 and Op picks the test at
    // compile time, so no run-time switch on the operator is made.
    template <class Compare, BinaryOp Op> class CompareOp final : public BinaryBase {
    public:
        using BinaryBase::BinaryBase;
        Value eval(Frame &f) const override { return evalBool(f); }
        bool evalBool(Frame &f) const override
        {
            // Compare::compare evaluates both operands; the relation is then decided on the sign
            // alone.
            const int c = Compare::compare(*m_left, *m_right, f);
            if constexpr (Op == BinaryOp::Equal)
                return c == 0;
            else if constexpr (Op == BinaryOp::NotEqual)
                return c != 0;
            else if constexpr (Op == BinaryOp::Less)
                return c < 0;
            else if constexpr (Op == BinaryOp::LessEqual)
                return c <= 0;
            else if constexpr (Op == BinaryOp::Greater)
                return c > 0;
            else
                return c >= 0;
        }
    };

    // Integer comparison against a constant taken from the right operand at build time; the left
    // operand gets IntOperand's direct read.
    template <BinaryOp Op> class IntCompareConstant final : public Expr {
    public:
        IntCompareConstant(ExprPtr left, qint64 right, SourcePos pos)
            : Expr(pos)
            , m_left(std::move(left))
            , m_right(right)
        {
        }
        Value eval(Frame &f) const override { return evalBool(f); }
        bool evalBool(Frame &f) const override
        {
            // Only the left side is evaluated at run time; m_right is fixed.
            const qint64 a = m_left(f);
            if constexpr (Op == BinaryOp::Equal)
                return a == m_right;
            else if constexpr (Op == BinaryOp::NotEqual)
                return a != m_right;
            else if constexpr (Op == BinaryOp::Less)
                return a < m_right;
            else if constexpr (Op == BinaryOp::LessEqual)
                return a <= m_right;
            else if constexpr (Op == BinaryOp::Greater)
                return a > m_right;
            else
                return a >= m_right;
        }

    private:
        IntOperand m_left;
        qint64 m_right;
    };

    // Maps a run-time comparison operator to the matching Node instance. Every op other than the
    // first five becomes GreaterEqual, so callers must pass only comparison operators.
    template <template <BinaryOp> class Node, class... Args>
    ExprPtr makeForComparison(BinaryOp op, Args &&...args)
    {
        switch (op) {
        case BinaryOp::Equal:
            return std::make_unique<Node<BinaryOp::Equal>>(std::forward<Args>(args)...);
        case BinaryOp::NotEqual:
            return std::make_unique<Node<BinaryOp::NotEqual>>(std::forward<Args>(args)...);
        case BinaryOp::Less:
            return std::make_unique<Node<BinaryOp::Less>>(std::forward<Args>(args)...);
        case BinaryOp::LessEqual:
            return std::make_unique<Node<BinaryOp::LessEqual>>(std::forward<Args>(args)...);
        case BinaryOp::Greater:
            return std::make_unique<Node<BinaryOp::Greater>>(std::forward<Args>(args)...);
        default:
            return std::make_unique<Node<BinaryOp::GreaterEqual>>(std::forward<Args>(args)...);
        }
    }

    // The same mapping for CompareOp with a given Compare policy; an unlisted op likewise becomes
    // GreaterEqual.
    template <class Compare> ExprPtr makeCompare(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
    {
        switch (op) {
        case BinaryOp::Equal:
            return std::make_unique<CompareOp<Compare, BinaryOp::Equal>>(std::move(l), std::move(r), pos);
        case BinaryOp::NotEqual:
            return std::make_unique<CompareOp<Compare, BinaryOp::NotEqual>>(std::move(l), std::move(r), pos);
        case BinaryOp::Less:
            return std::make_unique<CompareOp<Compare, BinaryOp::Less>>(std::move(l), std::move(r), pos);
        case BinaryOp::LessEqual:
            return std::make_unique<CompareOp<Compare, BinaryOp::LessEqual>>(std::move(l), std::move(r), pos);
        case BinaryOp::Greater:
            return std::make_unique<CompareOp<Compare, BinaryOp::Greater>>(std::move(l), std::move(r), pos);
        default:
            return std::make_unique<CompareOp<Compare, BinaryOp::GreaterEqual>>(
                std::move(l), std::move(r), pos);
        }
    }

    // Uses only operator<, so two values neither of which is less than the other give 0.
    template <class T> int sign(T a, T b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }

    // The left result is stored before the right is evaluated because the order in which function
    // arguments are evaluated is unspecified in C++. This fixes left-to-right evaluation.
    struct IntCompare {
        static int compare(const Expr &l, const Expr &r, Frame &f)
        {
            const qint64 a = l.evalInt(f);
            return sign(a, r.evalInt(f));
        }
    };

    // Same as IntCompare over doubles, with integer operands converted by evalReal.
    struct RealCompare {
        static int compare(const Expr &l, const Expr &r, Frame &f)
        {
            const double a = l.evalReal(f);
            return sign(a, r.evalReal(f));
        }
    };

    // Two Chars are compared by code directly. Anything else is turned into text and compared
    // case-sensitively by UTF-16 code unit, so 'B' (66) sorts before 'a' (97). Qt's default
    // QString ordering does not depend on locale.
    struct StringCompare {
        static int compare(const Expr &l, const Expr &r, Frame &f)
        {
            const Value a = l.eval(f);
            const Value b = r.eval(f);
            if (a.kind() == ValueKind::Char && b.kind() == ValueKind::Char)
                return sign(a.asChar(), b.asChar());
            const QString &x = a.kind() == ValueKind::String ? a.asString() : a.toString(f.runtime->settings);
            const QString &y = b.kind() == ValueKind::String ? b.asString() : b.toString(f.runtime->settings);
            // QString::compare gives any negative or positive number; sign folds it to -1, 0 or 1.
            return sign(x.compare(y, Qt::CaseSensitive), 0);
        }
    };

    // Boolean and, or and xor. The C++ && and || skip the right operand when the left already
    // decides, so side effects on the right may not run. Xor always evaluates both and is the
    // inequality of the two Booleans.
    template <BinaryOp Op> class LogicalOp final : public BinaryBase {
    public:
        using BinaryBase::BinaryBase;
        Value eval(Frame &f) const override { return evalBool(f); }
        bool evalBool(Frame &f) const override
        {
            if constexpr (Op == BinaryOp::And)
                return m_left->evalBool(f) && m_right->evalBool(f);
            else if constexpr (Op == BinaryOp::Or)
                return m_left->evalBool(f) || m_right->evalBool(f);
            else
                return m_left->evalBool(f) != m_right->evalBool(f);
        }
    };

    // Unary minus. The operand's type class, fixed at build time, picks a typed path; any other
    // class goes through negateValue with the variant rules.
    class Negate final : public Expr {
    public:
        Negate(ExprPtr operand, TypeClass cls, SourcePos pos)
            : Expr(pos)
            , m_operand(std::move(operand))
            , m_cls(cls)
        {
        }
        Value eval(Frame &f) const override
        {
            if (m_cls == TypeClass::Integer)
                return evalInt(f);
            if (m_cls == TypeClass::Real)
                return evalReal(f);
            return negateValue(m_operand->eval(f), f.runtime->settings);
        }
        // Negates through quint64 so that -MinInt64 wraps back to MinInt64 instead of overflowing.
        qint64 evalInt(Frame &f) const override { return qint64(0 - quint64(m_operand->evalInt(f))); }
        double evalReal(Frame &f) const override { return -m_operand->evalReal(f); }

    private:
        ExprPtr m_operand;
        TypeClass m_cls;
    };

    // Unary not. It is logical for Boolean operands, bitwise for Integer operands narrowed to the
    // operand's width, and notValue for any other class.
    class Not final : public Expr {
    public:
        Not(ExprPtr operand, TypeClass cls, IntWidth width, SourcePos pos)
            : Expr(pos)
            , m_operand(std::move(operand))
            , m_cls(cls)
            , m_width(width)
        {
        }
        Value eval(Frame &f) const override
        {
            if (m_cls == TypeClass::Boolean)
                return evalBool(f);
            if (m_cls == TypeClass::Integer)
                return evalInt(f);
            return notValue(m_operand->eval(f));
        }
        // The bitwise complement is computed in 64 bits and then narrowed to m_width. Non-integer
        // classes defer to the base class's evalInt.
        qint64 evalInt(Frame &f) const override
        {
            if (m_cls == TypeClass::Integer)
                return narrow(~m_operand->evalInt(f), m_width);
            return Expr::evalInt(f);
        }
        // Non-Boolean classes defer to the base class's evalBool instead of complementing.
        bool evalBool(Frame &f) const override
        {
            if (m_cls == TypeClass::Boolean)
                return !m_operand->evalBool(f);
            return Expr::evalBool(f);
        }

    private:
        ExprPtr m_operand;
        TypeClass m_cls;
        IntWidth m_width;
    };

    // shl and shr of an operand narrower than 64 bits work its 32 bits, the count taken modulo 32,
    // and the result keeps the operand's signedness: Integer(-1) shr 31 is 1.
    template <BinaryOp Op> class IntShift final : public Expr {
    public:
        // width picks the behaviour: I64 uses intArithmetic's 64-bit rules with counts masked to 6
        // bits, and every other width uses the 32-bit rules described above.
        IntShift(ExprPtr left, ExprPtr right, IntWidth width, SourcePos pos)
            : Expr(pos)
            , m_left(std::move(left))
            , m_right(std::move(right))
            , m_width(width)
        {
        }
        Value eval(Frame &f) const override { return evalInt(f); }
        double evalReal(Frame &f) const override { return double(evalInt(f)); }
        qint64 evalInt(Frame &f) const override
        {
            const qint64 a = m_left(f);
            const qint64 count = m_right(f);
            if (m_width == IntWidth::I64)
                return intArithmetic<Op>(a, count);
            // Keeps only the low 32 bits of the operand and masks the count to 5 bits, so a count
            // of 33 shifts by 1.
            const quint32 bits = quint32(a);
            const quint32 shifted = Op == BinaryOp::Shl ? bits << (count & 31) : bits >> (count & 31);
            // U32 results are zero-extended and all other widths are sign-extended from bit 31.
            // For example, 1 shl 31 gives 2147483648 for U32 but -2147483648 for a signed width.
            return m_width == IntWidth::U32 ? qint64(shifted) : qint64(qint32(shifted));
        }

    private:
        IntOperand m_left;
        IntOperand m_right;
        IntWidth m_width;
    };

    // Abs and Sqr of an integer, wrapping to the width the result is typed with.
    class IntAbsSqr final : public Expr {
    public:
        // square selects Sqr; otherwise the node computes Abs.
        IntAbsSqr(ExprPtr operand, bool square, IntWidth width, SourcePos pos)
            : Expr(pos)
            , m_operand(std::move(operand))
            , m_square(square)
            , m_width(width)
        {
        }
        Value eval(Frame &f) const override { return evalInt(f); }
        double evalReal(Frame &f) const override { return double(evalInt(f)); }
        qint64 evalInt(Frame &f) const override
        {
            const qint64 x = m_operand->evalInt(f);
            // Both are computed in quint64, so overflow wraps. Abs(MinInt64) stays MinInt64 after
            // the cast, and the square of 2^32 wraps to 0 before narrowing.
            const quint64 result = m_square ? quint64(x) * quint64(x) : (x < 0 ? 0 - quint64(x) : quint64(x));
            return narrow(qint64(result), m_width);
        }

    private:
        ExprPtr m_operand;
        bool m_square;
        IntWidth m_width;
    };

    // A Currency expression as the platform's floating-point unit carries it: ten-thousandths at
    // extended precision, rounded to a whole ten-thousandth (halves to even) only where the value
    // is stored, passed or shown. So C / 3 * 3 gives C back, and a real receives every digit.
    class CurrencyExpr : public Expr {
    public:
        using Expr::Expr;
        // The expression's value in ten-thousandths, not yet rounded; nested Currency nodes pass
        // this between themselves.
        virtual long double scaled(Frame &f) const = 0;
        // The only point where the value is rounded. nearbyintl follows the current rounding mode,
        // which by default sends halves to even: 2.5 ten-thousandths becomes 2 and 3.5 becomes 4.
        Value eval(Frame &f) const final
        {
            const long double rounded = std::nearbyintl(scaled(f));
            // Rejects anything outside [-2^63, 2^63), and also NaN, since every comparison with
            // NaN is false; both raise EOverflow.
            if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L))
                f.runtime->raise(
                    QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"), pos());
            return Value::currency(qint64(rounded));
        }
        // Divides the unrounded scaled value, so a real context receives every digit the extended
        // computation kept.
        double evalReal(Frame &f) const final { return double(scaled(f) / kCurrencyScale); }
    };

    // An operand of a Currency operation that is not one itself: a Currency variable, an integer
    // or a real, as ten-thousandths.
    class CurrencyOperand final : public CurrencyExpr {
    public:
        // Wraps a non-Currency node and reports errors at the wrapped node's position.
        CurrencyOperand(ExprPtr value, TypeClass cls)
            : CurrencyExpr(value->pos())
            , m_value(std::move(value))
            , m_cls(cls)
        {
        }
        long double scaled(Frame &f) const override
        {
            if (m_cls == TypeClass::Integer)
                return (long double)m_value->evalInt(f) * kCurrencyScale;
            if (m_cls == TypeClass::Real)
                return (long double)m_value->evalReal(f) * kCurrencyScale;
            const Value v = m_value->eval(f);
            if (v.kind() == ValueKind::Currency)
                return (long double)v.asCurrency();
            return (long double)v.toDouble(f.runtime->settings) * kCurrencyScale;
        }

    private:
        ExprPtr m_value;
        TypeClass m_cls;
    };

    // Reuses a node that already is a CurrencyExpr, so nested Currency operations keep the
    // unrounded value. This is what lets C / 3 * 3 give C back. release and re-wrap move ownership
    // so the pointer is owned exactly once; any other node is wrapped in a CurrencyOperand.
    std::unique_ptr<CurrencyExpr> asCurrency(ExprPtr value, TypeClass cls)
    {
        if (auto *currency = dynamic_cast<CurrencyExpr *>(value.get())) {
            value.release();
            return std::unique_ptr<CurrencyExpr>(currency);
        }
        return std::make_unique<CurrencyOperand>(std::move(value), cls);
    }

    template <BinaryOp Op> class CurrencyOp final : public CurrencyExpr {
    public:
        CurrencyOp(std::unique_ptr<CurrencyExpr> left, std::unique_ptr<CurrencyExpr> right, SourcePos pos)
            : CurrencyExpr(pos)
            , m_left(std::move(left))
            , m_right(std::move(right))
        {
        }
        // Both operands are in ten-thousandths. Addition and subtraction keep that scale. A
        // product has the scale squared and is divided once: 2.5 * 4 gives 25000 * 40000 / 10000 =
        // 100000, which is 10. For a quotient the ratio is unscaled and multiplied back: 10 / 4
        // gives 100000 / 40000 * 10000 = 25000.
        long double scaled(Frame &f) const override
        {
            const long double a = m_left->scaled(f);
            const long double b = m_right->scaled(f);
            if constexpr (Op == BinaryOp::Add)
                return a + b;
            else if constexpr (Op == BinaryOp::Subtract)
                return a - b;
            else if constexpr (Op == BinaryOp::Multiply)
                return a * b / kCurrencyScale;
            else {
                // A zero divisor raises at this node: EInvalidOp when the dividend is 0 or NaN,
                // otherwise EZeroDivide.
                if (b == 0) {
                    const bool invalid = a == 0 || std::isnan(a);
                    f.runtime->raise(invalid ? QStringLiteral("EInvalidOp") : QStringLiteral("EZeroDivide"),
                        invalid ? QStringLiteral("Invalid floating point operation")
                                : QStringLiteral("Floating point division by zero"),
                        pos());
                }
                return a / b * kCurrencyScale;
            }
        }

    private:
        std::unique_ptr<CurrencyExpr> m_left;
        std::unique_ptr<CurrencyExpr> m_right;
    };

    class CurrencyNegate final : public CurrencyExpr {
    public:
        CurrencyNegate(std::unique_ptr<CurrencyExpr> operand, SourcePos pos)
            : CurrencyExpr(pos)
            , m_operand(std::move(operand))
        {
        }
        // Negation keeps the value unrounded, like the other Currency nodes.
        long double scaled(Frame &f) const override { return -m_operand->scaled(f); }

    private:
        std::unique_ptr<CurrencyExpr> m_operand;
    };

    // The static_casts hold only because currencyCompare wraps both operands with asCurrency. The
    // unrounded scaled values are compared, not their stored Currency forms.
    struct CurrencyCompare {
        static int compare(const Expr &l, const Expr &r, Frame &f)
        {
            const long double a = static_cast<const CurrencyExpr &>(l).scaled(f);
            return sign(a, static_cast<const CurrencyExpr &>(r).scaled(f));
        }
    };

    // Any value that is not a Set, Empty among them, reads as the empty set. The returned
    // reference points into v's set data, or into a static, so it must not outlive v.
    const std::bitset<256> &bitsOf(const Value &v)
    {
        static const std::bitset<256> kEmpty;
        return v.kind() == ValueKind::Set ? v.asSet()->bits : kEmpty;
    }

    // Each call allocates its own SetData, so the result never shares bits with an operand.
    Value makeSet(const std::bitset<256> &bits)
    {
        auto *data = new SetData;
        data->bits = bits;
        return Value::set(data);
    }

    // Set union, difference, intersection and comparison are left entirely to setOperation,
    // including its error for other operators.
    class SetOp final : public BinaryBase {
    public:
        SetOp(BinaryOp op, ExprPtr left, ExprPtr right, SourcePos pos)
            : BinaryBase(std::move(left), std::move(right), pos)
            , m_op(op)
        {
        }
        Value eval(Frame &f) const override
        {
            const Value a = m_left->eval(f);
            const Value b = m_right->eval(f);
            return setOperation(m_op, a, b);
        }

    private:
        BinaryOp m_op;
    };

    class InSet final : public BinaryBase {
    public:
        using BinaryBase::BinaryBase;
        Value eval(Frame &f) const override { return evalBool(f); }
        // The element's ordinal is taken before the set is evaluated. A code outside 0..255 is
        // never a member instead of being an error, so 300 in S is False; a non-set right side
        // reads as empty.
        bool evalBool(Frame &f) const override
        {
            const qint64 code = ordinalOf(m_left->eval(f), f.runtime->settings);
            const Value set = m_right->eval(f);
            return code >= 0 && code < 256 && bitsOf(set).test(size_t(code));
        }
    };

    // Membership in a set fixed at build time; only the element is evaluated at run time.
    class InConstantSet final : public Expr {
    public:
        InConstantSet(ExprPtr element, const std::bitset<256> &bits, SourcePos pos)
            : Expr(pos)
            , m_element(std::move(element))
            , m_bits(bits)
        {
        }
        Value eval(Frame &f) const override { return evalBool(f); }
        bool evalBool(Frame &f) const override
        {
            // A Char skips ordinalOf and uses its code directly; every other kind goes through
            // ordinalOf with the runtime's settings.
            const Value v = m_element->eval(f);
            const qint64 code
                = v.kind() == ValueKind::Char ? qint64(v.asChar()) : ordinalOf(v, f.runtime->settings);
            return code >= 0 && code < 256 && m_bits.test(size_t(code));
        }

    private:
        ExprPtr m_element;
        std::bitset<256> m_bits;
    };

    class IsClass final : public Expr {
    public:
        IsClass(ExprPtr object, const ObjectClass &cls, SourcePos pos)
            : Expr(pos)
            , m_object(std::move(object))
            , m_class(cls)
        {
        }
        Value eval(Frame &f) const override { return evalBool(f); }
        // A nil object or a non-object value gives False instead of raising.
        bool evalBool(Frame &f) const override
        {
            const Value v = m_object->eval(f);
            return v.kind() == ValueKind::Object && v.asObject() && v.asObject()->inheritsFrom(m_class);
        }

    private:
        ExprPtr m_object;
        // Held by reference, so the class must outlive this node.
        const ObjectClass &m_class;
    };

    class AsClass final : public Expr {
    public:
        AsClass(ExprPtr object, const ObjectClass &cls, SourcePos pos)
            : Expr(pos)
            , m_object(std::move(object))
            , m_class(cls)
        {
        }
        // Nil passes through unchanged. Any other non-object, or an object whose class does not
        // inherit from m_class, raises EInvalidCast; the value itself is returned unchanged.
        Value eval(Frame &f) const override
        {
            Value v = m_object->eval(f);
            if (v.isNil())
                return v;
            if (v.kind() != ValueKind::Object || !v.asObject()->inheritsFrom(m_class))
                f.runtime->raise(
                    QStringLiteral("EInvalidCast"), QStringLiteral("Invalid class typecast"), pos());
            return v;
        }

    private:
        ExprPtr m_object;
        const ObjectClass &m_class;
    };

    class SetConstructor final : public Expr {
    public:
        SetConstructor(std::vector<SetRange> ranges, SourcePos pos)
            : Expr(pos)
            , m_ranges(std::move(ranges))
        {
        }
        // Each range adds low..high, and a single element has no high, so it adds just low. A
        // range with high below low adds nothing. ['a'..'c'] sets codes 97, 98 and 99.
        Value eval(Frame &f) const override
        {
            std::bitset<256> bits;
            const auto &settings = f.runtime->settings;
            for (const SetRange &range : m_ranges) {
                const qint64 low = ordinalOf(range.low->eval(f), settings);
                const qint64 high = range.high ? ordinalOf(range.high->eval(f), settings) : low;
                for (qint64 code = low; code <= high; ++code) {
                    // Every code is checked as it is added, so 250..300 sets 250 to 255 and then
                    // raises ERangeError at 256.
                    if (code < 0 || code > 255)
                        f.runtime->raise(QStringLiteral("ERangeError"),
                            QStringLiteral("Set element %1 out of range 0..255").arg(code), pos());
                    bits.set(size_t(code));
                }
            }
            return makeSet(bits);
        }

    private:
        std::vector<SetRange> m_ranges;
    };

    class ArrayConstructor final : public Expr {
    public:
        ArrayConstructor(ExprList elements, std::vector<bool> int64Items, SourcePos pos)
            : Expr(pos)
            , m_elements(std::move(elements))
            , m_int64Items(std::move(int64Items))
        {
        }
        // Elements are evaluated in order into a newly allocated ArrayData on each evaluation.
        Value eval(Frame &f) const override
        {
            auto *data = new ArrayData;
            Value result = Value::array(data);
            data->items.reserve(m_elements.size());
            for (const ExprPtr &e : m_elements)
                data->items.push_back(e->eval(f));
            // The per-element 64-bit flags fixed at build time are copied into each new array.
            data->int64Items = m_int64Items;
            return result;
        }

    private:
        ExprList m_elements;
        std::vector<bool> m_int64Items;
    };

    // Only Add, Subtract and Multiply are mapped; any other op returns null, which callers must
    // handle.
    template <template <BinaryOp> class Node>
    ExprPtr makeTyped(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
    {
        switch (op) {
        case BinaryOp::Add:
            return std::make_unique<Node<BinaryOp::Add>>(std::move(l), std::move(r), pos);
        case BinaryOp::Subtract:
            return std::make_unique<Node<BinaryOp::Subtract>>(std::move(l), std::move(r), pos);
        case BinaryOp::Multiply:
            return std::make_unique<Node<BinaryOp::Multiply>>(std::move(l), std::move(r), pos);
        default:
            return nullptr;
        }
    }

} // namespace

// With an integer constant on the right, add, subtract and multiply get IntOpConstant. Div and mod
// get it only when the constant is neither 0 nor -1. Those two values fall through to IntOp, whose
// run-time checks raise EDivByZero or handle the -1 quotient. Shl and Shr built here use
// intArithmetic's 64-bit masking; width-aware shifts come from intShift.
ExprPtr intBinary(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    if (const Value *c = r->constantValue(); c && c->kind() == ValueKind::Integer) {
        const qint64 k = c->asInteger();
        switch (op) {
        case BinaryOp::Add:
            return std::make_unique<IntOpConstant<BinaryOp::Add>>(std::move(l), k, pos);
        case BinaryOp::Subtract:
            return std::make_unique<IntOpConstant<BinaryOp::Subtract>>(std::move(l), k, pos);
        case BinaryOp::Multiply:
            return std::make_unique<IntOpConstant<BinaryOp::Multiply>>(std::move(l), k, pos);
        case BinaryOp::IntDiv:
            if (k != 0 && k != -1)
                return std::make_unique<IntOpConstant<BinaryOp::IntDiv>>(std::move(l), k, pos);
            break;
        case BinaryOp::Mod:
            if (k != 0 && k != -1)
                return std::make_unique<IntOpConstant<BinaryOp::Mod>>(std::move(l), k, pos);
            break;
        default:
            break;
        }
    }
    // Without a usable constant, every integer op gets IntOp. An op not listed and not add,
    // subtract or multiply yields null through makeTyped.
    switch (op) {
    case BinaryOp::IntDiv:
        return std::make_unique<IntOp<BinaryOp::IntDiv>>(std::move(l), std::move(r), pos);
    case BinaryOp::Mod:
        return std::make_unique<IntOp<BinaryOp::Mod>>(std::move(l), std::move(r), pos);
    case BinaryOp::And:
        return std::make_unique<IntOp<BinaryOp::And>>(std::move(l), std::move(r), pos);
    case BinaryOp::Or:
        return std::make_unique<IntOp<BinaryOp::Or>>(std::move(l), std::move(r), pos);
    case BinaryOp::Xor:
        return std::make_unique<IntOp<BinaryOp::Xor>>(std::move(l), std::move(r), pos);
    case BinaryOp::Shl:
        return std::make_unique<IntOp<BinaryOp::Shl>>(std::move(l), std::move(r), pos);
    case BinaryOp::Shr:
        return std::make_unique<IntOp<BinaryOp::Shr>>(std::move(l), std::move(r), pos);
    default:
        return makeTyped<IntOp>(op, std::move(l), std::move(r), pos);
    }
}

// Divide plus the ops that makeTyped maps; any other op yields null.
ExprPtr realBinary(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    if (op == BinaryOp::Divide)
        return std::make_unique<RealOp<BinaryOp::Divide>>(std::move(l), std::move(r), pos);
    return makeTyped<RealOp>(op, std::move(l), std::move(r), pos);
}

ExprPtr variantBinary(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    return std::make_unique<VariantOp>(op, std::move(l), std::move(r), pos);
}

ExprPtr concat(ExprPtr l, ExprPtr r, SourcePos pos)
{
    return std::make_unique<Concat>(std::move(l), std::move(r), pos);
}

// A constant integer on the right selects IntCompareConstant; otherwise both sides are evaluated
// at each comparison.
ExprPtr intCompare(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    if (const Value *c = r->constantValue(); c && c->kind() == ValueKind::Integer)
        return makeForComparison<IntCompareConstant>(op, std::move(l), c->asInteger(), pos);
    return makeCompare<IntCompare>(op, std::move(l), std::move(r), pos);
}

ExprPtr realCompare(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    return makeCompare<RealCompare>(op, std::move(l), std::move(r), pos);
}

// Both operands are brought to ten-thousandths. Any op other than add, subtract and multiply is
// built as Divide.
ExprPtr currencyBinary(BinaryOp op, ExprPtr l, TypeClass lcls, ExprPtr r, TypeClass rcls, SourcePos pos)
{
    auto a = asCurrency(std::move(l), lcls);
    auto b = asCurrency(std::move(r), rcls);
    switch (op) {
    case BinaryOp::Add:
        return std::make_unique<CurrencyOp<BinaryOp::Add>>(std::move(a), std::move(b), pos);
    case BinaryOp::Subtract:
        return std::make_unique<CurrencyOp<BinaryOp::Subtract>>(std::move(a), std::move(b), pos);
    case BinaryOp::Multiply:
        return std::make_unique<CurrencyOp<BinaryOp::Multiply>>(std::move(a), std::move(b), pos);
    default:
        return std::make_unique<CurrencyOp<BinaryOp::Divide>>(std::move(a), std::move(b), pos);
    }
}

// Both operands are wrapped with asCurrency, which CurrencyCompare's casts depend on.
ExprPtr currencyCompare(BinaryOp op, ExprPtr l, TypeClass lcls, ExprPtr r, TypeClass rcls, SourcePos pos)
{
    return makeCompare<CurrencyCompare>(
        op, asCurrency(std::move(l), lcls), asCurrency(std::move(r), rcls), pos);
}

ExprPtr stringCompare(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    return makeCompare<StringCompare>(op, std::move(l), std::move(r), pos);
}

// Any op other than And and Or is built as Xor.
ExprPtr logical(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    switch (op) {
    case BinaryOp::And:
        return std::make_unique<LogicalOp<BinaryOp::And>>(std::move(l), std::move(r), pos);
    case BinaryOp::Or:
        return std::make_unique<LogicalOp<BinaryOp::Or>>(std::move(l), std::move(r), pos);
    default:
        return std::make_unique<LogicalOp<BinaryOp::Xor>>(std::move(l), std::move(r), pos);
    }
}

// A Currency operand is negated in the unrounded scaled domain, so it can feed a larger Currency
// expression without rounding in between.
ExprPtr negate(ExprPtr operand, TypeClass cls, SourcePos pos)
{
    if (cls == TypeClass::Currency)
        return std::make_unique<CurrencyNegate>(asCurrency(std::move(operand), cls), pos);
    return std::make_unique<Negate>(std::move(operand), cls, pos);
}

ExprPtr logicalNot(ExprPtr operand, TypeClass cls, SourcePos pos, IntWidth width)
{
    return std::make_unique<Not>(std::move(operand), cls, width, pos);
}

// Any op other than Shl is built as Shr.
ExprPtr intShift(BinaryOp op, ExprPtr left, ExprPtr right, IntWidth width, SourcePos pos)
{
    if (op == BinaryOp::Shl)
        return std::make_unique<IntShift<BinaryOp::Shl>>(std::move(left), std::move(right), width, pos);
    return std::make_unique<IntShift<BinaryOp::Shr>>(std::move(left), std::move(right), width, pos);
}

ExprPtr intAbsSqr(ExprPtr operand, bool square, IntWidth width, SourcePos pos)
{
    return std::make_unique<IntAbsSqr>(std::move(operand), square, width, pos);
}

ExprPtr setBinary(BinaryOp op, ExprPtr l, ExprPtr r, SourcePos pos)
{
    return std::make_unique<SetOp>(op, std::move(l), std::move(r), pos);
}

ExprPtr inSet(ExprPtr element, ExprPtr set, SourcePos pos)
{
    return std::make_unique<InSet>(std::move(element), std::move(set), pos);
}

// The bit set is copied into the node, so the caller's bits need not outlive it.
ExprPtr inConstantSet(ExprPtr element, const std::bitset<256> &bits, SourcePos pos)
{
    return std::make_unique<InConstantSet>(std::move(element), bits, pos);
}

// cls is held by reference in the node.
ExprPtr isClass(ExprPtr object, const ObjectClass &cls, SourcePos pos)
{
    return std::make_unique<IsClass>(std::move(object), cls, pos);
}

ExprPtr asClass(ExprPtr object, const ObjectClass &cls, SourcePos pos)
{
    return std::make_unique<AsClass>(std::move(object), cls, pos);
}

ExprPtr setConstructor(std::vector<SetRange> ranges, SourcePos pos)
{
    return std::make_unique<SetConstructor>(std::move(ranges), pos);
}

// The arguments reach ArrayConstructor in a different order from this function's parameters;
// int64Items is copied into each array the node builds.
ExprPtr arrayConstructor(ExprList elements, SourcePos pos, std::vector<bool> int64Items)
{
    return std::make_unique<ArrayConstructor>(std::move(elements), std::move(int64Items), pos);
}

} // namespace vintrak::platform::pascal::nodes
