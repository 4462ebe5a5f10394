// Routines the compiler treats itself because they take variables, types or any kind of value:
// Write, Str, Inc, SetLength, Length, High, Low, Ord, Chr, Succ, Pred, Include, Assigned ...

#include "platform/format/IntText.h"
#include "platform/pascal/Nodes.h"
#include "platform/pascal/Operations.h"
#include "platform/pascal/WriteFormat.h"

#include <cmath>
#include <cstdlib>

namespace vintrak::platform::pascal::nodes {

namespace {

    // Width and precision are -1 when the item has none. A non-null variant item without a
    // precision is turned into its text first, so it is written as a string; with a precision it
    // goes through writeText as it stands.
    QString itemText(const WriteItem &item, Frame &f)
    {
        const Value v = item.value->eval(f);
        const int width = int(evalIntOr(item.width, f, -1));
        const int precision = int(evalIntOr(item.precision, f, -1));
        if (item.variant && precision < 0 && !v.isNull())
            return writeText(Value(v.toString(f.runtime->settings)), width, precision, f.runtime->settings);
        return writeText(v, width, precision, f.runtime->settings);
    }

    class Write final : public Expr {
    public:
        Write(std::vector<WriteItem> items, bool newLine, SourcePos pos)
            : Expr(pos)
            , m_items(std::move(items))
            , m_newLine(newLine)
        {
        }
        Value eval(Frame &f) const override
        {
            // Each item goes out as it is evaluated: what came before an error, or before an item
            // that writes itself, is written first.
            for (size_t i = 0; i < m_items.size(); ++i) {
                QString text = itemText(m_items[i], f);
                // WriteLn's line break is added to the last item's text, so it is written in the
                // same call as that item.
                if (m_newLine && i + 1 == m_items.size())
                    text += u'\n';
                f.runtime->write(text);
            }
            // A WriteLn with no items still writes the line break.
            if (m_newLine && m_items.empty())
                f.runtime->write(QStringLiteral("\n"));
            return Value();
        }

    private:
        std::vector<WriteItem> m_items;
        bool m_newLine;
    };

    // Formats one item exactly as Write would, then stores the text in the target instead of
    // writing it.
    class Str final : public Expr {
    public:
        Str(WriteItem item, ExprPtr target, SourcePos pos)
            : Expr(pos)
            , m_item(std::move(item))
            , m_target(std::move(target))
        {
        }
        Value eval(Frame &f) const override
        {
            m_target->assign(f, itemText(m_item, f));
            return Value();
        }

    private:
        WriteItem m_item;
        ExprPtr m_target;
    };

    // What Val reads: the number, or the place (from 1) of the first character that does not fit.
    struct ValReading {
        Value value;
        // 0 means the whole text was read; otherwise it is the 1-based place Val reports in Code.
        qint64 errorAt = 0;
    };

    // Tabs count as blanks only for integers; valReal passes false.
    bool isSpace(QChar c, bool tabs)
    {
        return c == u' ' || (tabs && c == u'\t');
    }

    // Anything that is not a hex digit gives 99, which is above every base, so the digit >= base
    // test rejects it.
    int digitValue(QChar c)
    {
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        const QChar upper = c.toUpper();
        return upper >= u'A' && upper <= u'F' ? upper.unicode() - u'A' + 10 : 99;
    }

    // An integer as the platform's Val reads it: blanks before, a sign, a base prefix ($, x, 0x
    // hexadecimal, & octal, % binary) and digits, nothing after. A signed target reads 64 bits;
    // an unsigned one reads 64 unsigned bits and refuses a sign on anything but 0. The value is
    // then cut to the target's width.
    ValReading valInteger(const QString &s, const Type &target)
    {
        // A type is treated as unsigned when its low bound is not negative.
        const bool unsignedTarget = target.low >= 0;
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n && isSpace(s[i], true))
            ++i;
        // The sign is noted before it is skipped, so a '+' is accepted and ignored.
        const bool negative = i < n && s[i] == u'-';
        if (i < n && (s[i] == u'-' || s[i] == u'+'))
            ++i;
        int base = 10;
        if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
            base = 16;
            ++i;
        } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
            base = 16;
            i += 2;
        } else if (i < n && s[i] == u'&') {
            base = 8;
            ++i;
        } else if (i < n && s[i] == u'%') {
            base = 2;
            ++i;
        }
        // Nothing after the blanks, sign and prefix is an error just past the end: "  -" has n = 3
        // and i = 3, so Code is 4.
        if (i >= n)
            return { Value(), i + 1 };
        // Unsigned targets and non-decimal bases take all 64 unsigned bits. Signed decimal text
        // takes up to 2^63 when negative and 2^63 - 1 otherwise, so '-9223372036854775808' reads
        // and '9223372036854775808' fails at its last digit.
        const quint64 limit
            = unsignedTarget || base != 10 ? ~quint64(0) : (negative ? quint64(1) << 63 : ~quint64(0) >> 1);
        quint64 magnitude = 0;
        for (; i < n; ++i) {
            const int digit = digitValue(s[i]);
            if (digit >= base)
                return { Value(), i + 1 };
            // Overflow is tested before the multiply: magnitude * base + digit exceeds limit
            // exactly when magnitude > (limit - digit) / base.
            if (magnitude > (limit - quint64(digit)) / quint64(base))
                return { Value(), i + 1 };
            magnitude = magnitude * quint64(base) + quint64(digit);
            // For an unsigned target a minus is tolerated only while the value is still zero, so
            // '-0' reads 0 and '-5' fails at the 5.
            if (negative && unsignedTarget && magnitude != 0)
                return { Value(), i + 1 };
        }
        // The negation is done in unsigned arithmetic and wraps, so a magnitude of 2^63 becomes
        // the lowest Int64, and '$FFFFFFFFFFFFFFFF' reads as -1 before being cut to the target's
        // width.
        const qint64 value = negative ? qint64(0 - magnitude) : qint64(magnitude);
        return { Value(narrow(value, target.width)), 0 };
    }

    // A real: blanks before, a sign, digits with a decimal point (digits on one side of it are
    // enough) and an exponent, nothing after.
    ValReading valReal(const QString &s)
    {
        const qsizetype n = s.size();
        qsizetype i = 0;
        // Only spaces are skipped before a real, not tabs.
        while (i < n && isSpace(s[i], false))
            ++i;
        // The start is taken before the sign, so strtod sees the sign too.
        const qsizetype start = i;
        auto digits = [&] {
            const qsizetype from = i;
            while (i < n && s[i] >= u'0' && s[i] <= u'9')
                ++i;
            return i - from;
        };
        if (i < n && (s[i] == u'-' || s[i] == u'+'))
            ++i;
        // Digits on both sides are counted together, so '5.' and '.5' read and '.' alone fails.
        qsizetype mantissa = digits();
        if (i < n && s[i] == u'.') {
            ++i;
            mantissa += digits();
        }
        if (mantissa == 0)
            return { Value(), i + 1 };
        if (i < n && (s[i] == u'e' || s[i] == u'E')) {
            ++i;
            if (i < n && (s[i] == u'-' || s[i] == u'+'))
                ++i;
            // An exponent needs at least one digit: '1e' fails just past its end, at 3.
            if (digits() == 0)
                return { Value(), i + 1 };
        }
        // Any character left over fails at its own place: '1.5x' gives Code 4.
        if (i < n)
            return { Value(), i + 1 };
        // Only checked ASCII digits, signs, a point and an exponent reach strtod. A magnitude too
        // large for a Double comes back as infinity, which eval turns into EOverflow.
        return { Value(std::strtod(s.mid(start).toLatin1().constData(), nullptr)), 0 };
    }

    // Val(S, V, Code): V receives the number and Code 0, or V 0 and Code the place of the error.
    class Val final : public Expr {
    public:
        Val(ExprPtr text, ExprPtr target, const Type *type, ExprPtr code, SourcePos pos)
            : Expr(pos)
            , m_text(std::move(text))
            , m_target(std::move(target))
            , m_type(type)
            , m_code(std::move(code))
        {
        }
        Value eval(Frame &f) const override
        {
            const QString text = m_text->eval(f).toString(f.runtime->settings);
            // Integer targets use the integer reader; every other target type is read as a real.
            ValReading reading
                = m_type->cls == TypeClass::Integer ? valInteger(text, *m_type) : valReal(text);
            // When reading fails the target gets 0. An infinite real raises before anything is
            // assigned, so neither the target nor Code changes.
            if (reading.errorAt > 0)
                reading.value = Value(qint64(0));
            else if (reading.value.kind() == ValueKind::Double && !std::isfinite(reading.value.asDouble()))
                f.runtime->raise(
                    QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"), pos());
            // The target is assigned before Code, and the value is converted to the target's
            // declared type first.
            m_target->assign(f, coerceValue(reading.value, *m_type, f.runtime->settings));
            m_code->assign(f, Value(reading.errorAt));
            return Value();
        }

    private:
        ExprPtr m_text;
        ExprPtr m_target;
        const Type *m_type;
        ExprPtr m_code;
    };

    class IntToHex final : public Expr {
    public:
        IntToHex(ExprPtr value, ExprPtr digits, bool int64, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
            , m_digits(std::move(digits))
            , m_int64(int64)
        {
        }
        Value eval(Frame &f) const override
        {
            const qint64 value = m_value->evalInt(f);
            const int digits = int(m_digits->evalInt(f));
            return Value(m_int64 ? format::int64ToHex(value, digits) : format::intToHex(value, digits));
        }

    private:
        ExprPtr m_value;
        ExprPtr m_digits;
        bool m_int64;
    };

    class Increment final : public Expr {
    public:
        Increment(ExprPtr target, ExprPtr amount, bool decrement, const Type *type, SourcePos pos)
            : Expr(pos)
            , m_target(std::move(target))
            , m_amount(std::move(amount))
            , m_decrement(decrement)
            , m_type(type)
        {
        }
        Value eval(Frame &f) const override
        {
            // Inc and Dec without an amount step by 1; Dec negates the amount.
            qint64 amount = evalIntOr(m_amount, f, 1);
            if (m_decrement)
                amount = -amount;
            // An integer variable with storage is changed in place. The sum is formed in unsigned
            // arithmetic so overflow wraps instead of being undefined, then it is cut to the
            // type's width.
            if (m_target->hasStorage() && m_type->cls == TypeClass::Integer) {
                Value *v = m_target->ref(f, nullptr);
                v->setInteger(narrow(qint64(quint64(v->asInteger()) + quint64(amount)), m_type->width));
                return Value();
            }
            const Value current = m_target->eval(f);
            Value next;
            switch (m_type->cls) {
            case TypeClass::Char:
                // A Char moves by its code; char16_t keeps the low 16 bits, so the result wraps
                // within UTF-16 units.
                next = Value(QChar(char16_t(current.asChar() + amount)));
                break;
            case TypeClass::Integer:
            case TypeClass::Enum:
                next = narrow(current.toInteger() + amount, m_type->width);
                break;
            default:
                // Any other type goes through the general Add and is converted back to the
                // variable's declared type.
                next = coerceValue(binaryOperation(ast::BinaryOp::Add, current, amount, f.runtime->settings),
                    *m_type, f.runtime->settings);
            }
            m_target->assign(f, std::move(next));
            return Value();
        }

    private:
        ExprPtr m_target;
        ExprPtr m_amount;
        bool m_decrement;
        const Type *m_type;
    };

    // Builds a fresh array of lengths[level] items. Dynamic-array elements recurse with the next
    // length; all others get the element type's default. SetLength(a, 2, 3) on an array of arrays
    // of Integer makes two arrays of three defaults each.
    Value sizedArray(const Type &type, const std::vector<qint64> &lengths, size_t level)
    {
        auto *data = new ArrayData;
        Value result = Value::array(data);
        const qint64 length = lengths[level];
        const Type *element = type.element;
        data->items.reserve(size_t(length));
        for (qint64 i = 0; i < length; ++i) {
            if (level + 1 < lengths.size() && element && element->cls == TypeClass::DynamicArray)
                data->items.push_back(sizedArray(*element, lengths, level + 1));
            else
                data->items.push_back(element ? element->defaultValue : Value());
        }
        return result;
    }

    class SetLength final : public Expr {
    public:
        SetLength(ExprPtr target, ExprList lengths, const Type *type, SourcePos pos)
            : Expr(pos)
            , m_target(std::move(target))
            , m_lengths(std::move(lengths))
            , m_type(type)
        {
        }
        Value eval(Frame &f) const override
        {
            Runtime &rt = *f.runtime;
            Value *target = m_target->ref(f, nullptr);
            // The target is handled as text when its declared type is String or it currently holds
            // a string.
            const bool isText = m_type->cls == TypeClass::String || target->kind() == ValueKind::String;
            std::vector<qint64> lengths;
            qint64 elements = 1;
            for (const ExprPtr &e : m_lengths) {
                qint64 n = e->evalInt(f);
                // A string given a negative length becomes empty, as the platform's did.
                if (isText && n < 0)
                    n = 0;
                // Array lengths must lie from 0 to 2^31; anything else raises ERangeError.
                if (n < 0 || n > (qint64(1) << 31))
                    rt.raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"), pos());
                lengths.push_back(n);
                // A zero length counts as 1 so it does not hide later dimensions, and the product
                // is capped at 2^40 so it cannot overflow. A 1000 by 1000 array charges 1000000 /
                // 64 = 15625 steps.
                elements = std::min(elements * std::max<qint64>(n, 1), qint64(1) << 40);
            }
            rt.countSteps(elements / 64);
            if (isText) {
                QString text = target->kind() == ValueKind::String ? target->asString() : QString();
                // Only the first length applies to a string. Growing pads it with #0 characters
                // and shrinking truncates it.
                text.resize(lengths[0], QChar(0));
                *target = Value(std::move(text));
                return Value();
            }
            ArrayData *old = target->kind() == ValueKind::Array ? target->asArray() : nullptr;
            if (old && old->isPinned())
                rt.raise(QStringLiteral("EInvalidOperation"),
                    QStringLiteral(
                        "An array cannot be resized while a var parameter refers to one of its elements"),
                    pos());
            // A new array, so other variables that shared the old one keep it, as the platform did.
            Value resized = sizedArray(*m_type, lengths, 0);
            // Old items are kept up to the shorter of the two lengths. In more than one dimension
            // each kept inner array is copied item by item into its new inner array; items below
            // that level are assigned as they stand.
            if (old) {
                ArrayData *data = resized.asArray();
                const size_t keep = std::min(old->items.size(), data->items.size());
                for (size_t i = 0; i < keep; ++i) {
                    if (lengths.size() > 1 && old->items[i].kind() == ValueKind::Array) {
                        // Inner dimensions keep their old elements as well.
                        ArrayData *inner = data->items[i].asArray();
                        ArrayData *oldInner = old->items[i].asArray();
                        if (inner && oldInner) {
                            const size_t innerKeep = std::min(inner->items.size(), oldInner->items.size());
                            for (size_t j = 0; j < innerKeep; ++j)
                                inner->items[j] = oldInner->items[j];
                        }
                    } else {
                        data->items[i] = old->items[i];
                    }
                }
            }
            *target = lengths[0] == 0 ? Value::array(nullptr) : std::move(resized);
            return Value();
        }

    private:
        ExprPtr m_target;
        ExprList m_lengths;
        const Type *m_type;
    };

    // Strings count UTF-16 units, a Char is 1, and a nil array or an empty value is 0; any other
    // kind raises EInvalidCast.
    qint64 lengthOf(const Value &v, Frame &f, SourcePos pos)
    {
        switch (v.kind()) {
        case ValueKind::String:
            return v.asString().size();
        case ValueKind::Char:
            return 1;
        case ValueKind::Array:
            return v.asArray() ? qint64(v.asArray()->items.size()) : 0;
        case ValueKind::Empty:
            return 0;
        default:
            f.runtime->raise(QStringLiteral("EInvalidCast"),
                QStringLiteral("Length of a value of type %1").arg(v.typeName()), pos);
        }
    }

    class Length final : public Expr {
    public:
        Length(ExprPtr value, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
        {
        }
        Value eval(Frame &f) const override { return evalInt(f); }
        qint64 evalInt(Frame &f) const override
        {
            // When the operand can be read in place, its value is measured without being copied.
            if (const Value *v = m_value->peek(f))
                return lengthOf(*v, f, pos());
            return lengthOf(m_value->eval(f), f, pos());
        }

    private:
        ExprPtr m_value;
    };

    class Bound final : public Expr {
    public:
        Bound(ExprPtr value, bool high, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
            , m_high(high)
        {
        }
        Value eval(Frame &f) const override { return evalInt(f); }
        // For an array, Low is its low bound (0 when nil) and High is low + length - 1, so an
        // empty array has High -1. For anything else Low is 1 and High is the length: 'abc' gives
        // 1 and 3.
        qint64 evalInt(Frame &f) const override
        {
            const Value v = m_value->eval(f);
            if (v.kind() == ValueKind::Array) {
                const qint64 low = v.asArray() ? v.asArray()->low : 0;
                return m_high ? low + lengthOf(v, f, pos()) - 1 : low;
            }
            return m_high ? lengthOf(v, f, pos()) : 1;
        }

    private:
        ExprPtr m_value;
        bool m_high;
    };

    class Ordinal final : public Expr {
    public:
        Ordinal(ExprPtr value, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
        {
        }
        Value eval(Frame &f) const override { return evalInt(f); }
        qint64 evalInt(Frame &f) const override { return ordinalOf(m_value->eval(f), f.runtime->settings); }

    private:
        ExprPtr m_value;
    };

    class Character final : public Expr {
    public:
        Character(ExprPtr code, SourcePos pos)
            : Expr(pos)
            , m_code(std::move(code))
        {
        }
        // The code keeps its low 16 bits: 65601 gives 65, 'A'.
        Value eval(Frame &f) const override { return Value(QChar(char16_t(m_code->evalInt(f)))); }

    private:
        ExprPtr m_code;
    };

    class Step final : public Expr {
    public:
        Step(ExprPtr value, bool forward, const Type *type, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
            , m_delta(forward ? 1 : -1)
            , m_type(type)
        {
        }
        Value eval(Frame &f) const override
        {
            const Value v = m_value->eval(f);
            // A Char wraps within 16 bits. A Boolean flips in either direction, so Succ(True) is
            // False. Other values step their ordinal; only integer types are cut back to their
            // width.
            switch (v.kind()) {
            case ValueKind::Char:
                return Value(QChar(char16_t(v.asChar() + m_delta)));
            case ValueKind::Boolean:
                return Value(!v.asBoolean());
            default: {
                const qint64 next = ordinalOf(v, f.runtime->settings) + m_delta;
                return m_type && m_type->cls == TypeClass::Integer ? narrow(next, m_type->width) : next;
            }
            }
        }

    private:
        ExprPtr m_value;
        int m_delta;
        const Type *m_type;
    };

    class IncludeExclude final : public Expr {
    public:
        IncludeExclude(ExprPtr set, ExprPtr element, bool include, SourcePos pos)
            : Expr(pos)
            , m_set(std::move(set))
            , m_element(std::move(element))
            , m_include(include)
        {
        }
        Value eval(Frame &f) const override
        {
            // Only ordinals from 0 to 255 fit a set; others raise ERangeError.
            const qint64 code = ordinalOf(m_element->eval(f), f.runtime->settings);
            if (code < 0 || code > 255)
                f.runtime->raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"), pos());
            Value *set = m_set->ref(f, nullptr);
            // A target that does not yet hold a set starts as an empty one.
            if (set->kind() != ValueKind::Set)
                *set = Value::set(new SetData);
            set->mutableSet()->bits.set(size_t(code), m_include);
            return Value();
        }

    private:
        ExprPtr m_set;
        ExprPtr m_element;
        bool m_include;
    };

    class Assigned final : public Expr {
    public:
        Assigned(ExprPtr value, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
        {
        }
        Value eval(Frame &f) const override { return evalBool(f); }
        bool evalBool(Frame &f) const override
        {
            // Only a nil object, a nil array, an empty value or a null is unassigned; any other
            // value, even 0 or '', counts as assigned.
            const Value v = m_value->eval(f);
            switch (v.kind()) {
            case ValueKind::Object:
                return v.asObject() != nullptr;
            case ValueKind::Array:
                return v.asArray() != nullptr;
            case ValueKind::Empty:
            case ValueKind::Null:
                return false;
            default:
                return true;
            }
        }

    private:
        ExprPtr m_value;
    };

    class FreeAndNil final : public Expr {
    public:
        FreeAndNil(ExprPtr target, SourcePos pos)
            : Expr(pos)
            , m_target(std::move(target))
        {
        }
        Value eval(Frame &f) const override
        {
            const Value v = m_target->eval(f);
            // The variable is set to nil before Free runs, so code run by Free sees it nil. An
            // object already freed is not freed again.
            m_target->assign(f, Value::nil());
            if (v.kind() == ValueKind::Object && v.asObject() && !v.asObject()->isFreed())
                f.runtime->getMember(v, u"Free", nullptr, 0, pos());
            return Value();
        }

    private:
        ExprPtr m_target;
    };

    class Halt final : public Expr {
    public:
        Halt(ExprPtr code, SourcePos pos)
            : Expr(pos)
            , m_code(std::move(code))
        {
        }
        // Without a code Halt exits with 0. It ends the script by throwing ScriptHalted rather
        // than returning.
        Value eval(Frame &f) const override { throw ScriptHalted(int(evalIntOr(m_code, f, 0))); }

    private:
        ExprPtr m_code;
    };

    class CopyArray final : public Expr {
    public:
        CopyArray(ExprPtr array, ExprPtr index, ExprPtr count, SourcePos pos)
            : Expr(pos)
            , m_array(std::move(array))
            , m_index(std::move(index))
            , m_count(std::move(count))
        {
        }
        Value eval(Frame &f) const override
        {
            const Value source = m_array->eval(f);
            const ArrayData *from = source.kind() == ValueKind::Array ? source.asArray() : nullptr;
            const qint64 size = from ? qint64(from->items.size()) : 0;
            // The start is clamped to 0..size and the count to what remains after it, defaulting
            // to all of it. For size 5, Copy(a, 3, 10) gives items 3 and 4, and a negative index
            // starts at 0.
            const qint64 start = std::clamp<qint64>(evalIntOr(m_index, f, 0), 0, size);
            const qint64 count = std::clamp<qint64>(evalIntOr(m_count, f, size), 0, size - start);
            // An empty result is a nil array, as SetLength leaves for length 0.
            if (count == 0)
                return Value::array(nullptr);
            auto *data = new ArrayData;
            Value result = Value::array(data);
            data->items.assign(from->items.begin() + start, from->items.begin() + start + count);
            return result;
        }

    private:
        ExprPtr m_array;
        ExprPtr m_index;
        ExprPtr m_count;
    };

    class ConcatAll final : public Expr {
    public:
        ConcatAll(ExprList parts, SourcePos pos)
            : Expr(pos)
            , m_parts(std::move(parts))
        {
        }
        Value eval(Frame &f) const override
        {
            // Each part is turned into text with the engine's format settings and appended in
            // order.
            QString text;
            for (const ExprPtr &part : m_parts)
                text += part->eval(f).toString(f.runtime->settings);
            return text;
        }

    private:
        ExprList m_parts;
    };

} // namespace

// Each factory moves its parts into a new node of the matching class; the node classes stay in the
// unnamed namespace.
ExprPtr write(std::vector<WriteItem> items, bool newLine, SourcePos pos)
{
    return std::make_unique<Write>(std::move(items), newLine, pos);
}

ExprPtr intToHex(ExprPtr value, ExprPtr digits, bool int64, SourcePos pos)
{
    return std::make_unique<IntToHex>(std::move(value), std::move(digits), int64, pos);
}

ExprPtr val(ExprPtr text, ExprPtr target, const Type *type, ExprPtr code, SourcePos pos)
{
    return std::make_unique<Val>(std::move(text), std::move(target), type, std::move(code), pos);
}

ExprPtr str(WriteItem item, ExprPtr target, SourcePos pos)
{
    return std::make_unique<Str>(std::move(item), std::move(target), pos);
}

ExprPtr increment(ExprPtr target, ExprPtr amount, bool decrement, const Type *type, SourcePos pos)
{
    return std::make_unique<Increment>(std::move(target), std::move(amount), decrement, type, pos);
}

ExprPtr setLength(ExprPtr target, ExprList lengths, const Type *type, SourcePos pos)
{
    return std::make_unique<SetLength>(std::move(target), std::move(lengths), type, pos);
}

ExprPtr length(ExprPtr value, SourcePos pos)
{
    return std::make_unique<Length>(std::move(value), pos);
}

ExprPtr bound(ExprPtr value, bool high, SourcePos pos)
{
    return std::make_unique<Bound>(std::move(value), high, pos);
}

ExprPtr ordinal(ExprPtr value, SourcePos pos)
{
    return std::make_unique<Ordinal>(std::move(value), pos);
}

ExprPtr character(ExprPtr code, SourcePos pos)
{
    return std::make_unique<Character>(std::move(code), pos);
}

ExprPtr step(ExprPtr value, bool forward, const Type *type, SourcePos pos)
{
    return std::make_unique<Step>(std::move(value), forward, type, pos);
}

ExprPtr includeExclude(ExprPtr set, ExprPtr element, bool include, SourcePos pos)
{
    return std::make_unique<IncludeExclude>(std::move(set), std::move(element), include, pos);
}

ExprPtr assigned(ExprPtr value, SourcePos pos)
{
    return std::make_unique<Assigned>(std::move(value), pos);
}

ExprPtr freeAndNil(ExprPtr target, SourcePos pos)
{
    return std::make_unique<FreeAndNil>(std::move(target), pos);
}

ExprPtr halt(ExprPtr code, SourcePos pos)
{
    return std::make_unique<Halt>(std::move(code), pos);
}

ExprPtr copyArray(ExprPtr array, ExprPtr index, ExprPtr count, SourcePos pos)
{
    return std::make_unique<CopyArray>(std::move(array), std::move(index), std::move(count), pos);
}

ExprPtr concatAll(ExprList parts, SourcePos pos)
{
    return std::make_unique<ConcatAll>(std::move(parts), pos);
}

} // namespace vintrak::platform::pascal::nodes
