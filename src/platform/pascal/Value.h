#pragma once

#include <QString>
#include <QVariant>

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace vintrak::platform::format {
struct FormatSettings;
}

namespace vintrak::platform::pascal {

// The heap kinds (String to Packet) come last; Value relies on it.
enum class ValueKind : std::uint8_t {
    Empty, // Unassigned
    Null,
    Boolean,
    Integer, // 64 bits; typed variables narrow to their declared width
    Double,
    DateTime, // days since 1899-12-30, the fraction the time of day
    Currency, // fixed point: ten-thousandths in 64 bits, as money must be
    Char, // one UTF-16 code unit
    Reference, // inside the engine only: the storage of a var parameter
    String,
    Object, // a reference to an Object, or nil
    Array,
    Record,
    Set,
    Packet, // a host value the engine carries unchanged (a data packet)
};

// Currency values are held in ten-thousandths.
constexpr qint64 kCurrencyScale = 10000;
// CurrToStr: every digit, without trailing zeros in the fraction.
QString currencyToStr(qint64 tenThousandths, const format::FormatSettings &settings);
// The nearest ten-thousandth, halves to even; EOverflow outside 64 bits.
qint64 toCurrency(double value);
// A real constant of the program as the platform's compiler makes it Currency: from its decimal
// digits in extended precision, so that 0.00015 is a half and goes to 0.0002.
qint64 constantToCurrency(double value);
// A literal's extended value as Currency; nothing when it lies outside Currency's range.
std::optional<qint64> literalToCurrency(long double value);

// Reference counting without atomics: an engine and its values live on one thread.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted &) = delete;
    RefCounted &operator=(const RefCounted &) = delete;
    virtual ~RefCounted() = default;

    void retain() { ++m_refs; }
    void release()
    {
        if (--m_refs == 0)
            delete this;
    }
    int refCount() const { return m_refs; }

    // A pin keeps the object alive while a var parameter or a with statement points into it,
    // without making it count as shared for copy-on-write.
    void pin()
    {
        ++m_refs;
        ++m_pins;
    }
    void unpin()
    {
        --m_pins;
        release();
    }
    bool isPinned() const { return m_pins > 0; }
    bool isShared() const { return m_refs - m_pins > 1; }

private:
    int m_refs = 0;
    int m_pins = 0;
};

class Object;
class Value;

struct StringData final : RefCounted {
    explicit StringData(QString s)
        : text(std::move(s))
    {
    }
    QString text;
};

struct ArrayData;
struct RecordData;

struct SetData final : RefCounted {
    std::bitset<256> bits;
};

struct PacketData final : RefCounted {
    explicit PacketData(QVariant v)
        : data(std::move(v))
    {
    }
    QVariant data;
};

// A script value: 16 bytes, numbers inline, texts and structures reference-counted.
class Value {
public:
    Value() noexcept { m_bits = 0; }
    Value(bool b) noexcept
        : m_kind(ValueKind::Boolean)
    {
        m_bits = 0;
        m_bool = b;
    }
    Value(int i) noexcept
        : m_kind(ValueKind::Integer)
    {
        m_int = i;
    }
    Value(qint64 i) noexcept
        : m_kind(ValueKind::Integer)
    {
        m_int = i;
    }
    Value(double d) noexcept
        : m_kind(ValueKind::Double)
    {
        m_double = d;
    }
    Value(QChar c) noexcept
        : m_kind(ValueKind::Char)
    {
        m_bits = 0;
        m_char = c.unicode();
    }
    Value(const QString &s);
    Value(QString &&s);
    Value(const char *utf8);
    Value(const char16_t *) = delete;

    static Value null()
    {
        Value v;
        v.m_kind = ValueKind::Null;
        return v;
    }
    static Value dateTime(double days)
    {
        Value v(days);
        v.m_kind = ValueKind::DateTime;
        return v;
    }
    static Value currency(qint64 tenThousandths)
    {
        Value v(tenThousandths);
        v.m_kind = ValueKind::Currency;
        return v;
    }
    static Value nil();
    static Value object(Object *object);
    static Value array(ArrayData *data);
    static Value record(RecordData *data);
    static Value set(SetData *data);
    static Value packet(const QVariant &data);
    static Value reference(Value *target)
    {
        Value v;
        v.m_kind = ValueKind::Reference;
        v.m_ref = target;
        return v;
    }

    Value(const Value &other) noexcept
        : m_kind(other.m_kind)
    {
        m_bits = other.m_bits;
        if (isHeap())
            m_heap->retain();
    }
    Value(Value &&other) noexcept
        : m_kind(other.m_kind)
    {
        m_bits = other.m_bits;
        other.m_kind = ValueKind::Empty;
    }
    Value &operator=(const Value &other) noexcept
    {
        if (other.isHeap())
            other.m_heap->retain();
        if (isHeap())
            m_heap->release();
        m_kind = other.m_kind;
        m_bits = other.m_bits;
        return *this;
    }
    Value &operator=(Value &&other) noexcept
    {
        if (this != &other) {
            if (isHeap())
                m_heap->release();
            m_kind = other.m_kind;
            m_bits = other.m_bits;
            other.m_kind = ValueKind::Empty;
        }
        return *this;
    }
    ~Value()
    {
        if (isHeap())
            m_heap->release();
    }

    ValueKind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == ValueKind::Empty; }
    bool isNull() const { return m_kind == ValueKind::Null; }
    bool isNumber() const
    {
        return m_kind == ValueKind::Integer || m_kind == ValueKind::Double || m_kind == ValueKind::DateTime
            || m_kind == ValueKind::Currency;
    }
    bool isText() const { return m_kind == ValueKind::String || m_kind == ValueKind::Char; }
    bool isNil() const { return m_kind == ValueKind::Object && !m_heap; }

    // Raw access; the kind must be the one asked for.
    bool asBoolean() const { return m_bool; }
    qint64 asInteger() const { return m_int; }
    qint64 asCurrency() const { return m_int; } // ten-thousandths
    double asDouble() const { return m_double; }
    char16_t asChar() const { return m_char; }
    const QString &asString() const { return static_cast<StringData *>(m_heap)->text; }
    Object *asObject() const;
    ArrayData *asArray() const;
    RecordData *asRecord() const;
    SetData *asSet() const { return static_cast<SetData *>(m_heap); }
    const QVariant &asPacket() const { return static_cast<PacketData *>(m_heap)->data; }
    Value *asReference() const { return m_ref; }

    // In-place updates of the engine's hot paths.
    void clear()
    {
        if (isHeap())
            m_heap->release();
        m_kind = ValueKind::Empty;
    }
    void setInteger(qint64 i)
    {
        if (isHeap())
            m_heap->release();
        m_kind = ValueKind::Integer;
        m_int = i;
    }
    qint64 &integerRef() { return m_int; }
    double &doubleRef() { return m_double; }
    // Appends to the text in place when no other value shares it; the value must hold text.
    void appendText(QStringView piece);
    // Copy-on-write access for the value kinds: made unique when shared.
    QString &mutableString();
    ArrayData *mutableArray();
    RecordData *mutableRecord();
    SetData *mutableSet();

    // Variant conversions as the original platform made them. Null converts only to Variant
    // (a RuntimeError of class EVariantTypeCastError otherwise); Empty reads as 0, '' or False.
    QString toString(const format::FormatSettings &settings) const;
    QString toString() const;
    qint64 toInteger(const format::FormatSettings &settings) const;
    qint64 toInteger() const;
    double toDouble(const format::FormatSettings &settings) const;
    double toDouble() const;
    bool toBoolean() const;
    double toDateTime(const format::FormatSettings &settings) const;
    char16_t toChar() const;
    QVariant toVariant() const; // for hosts: Null and Empty give an invalid QVariant
    static Value fromVariant(const QVariant &value);

    // The variant type name for messages: "Integer", "String", "Null", ...
    QString typeName() const;

    // Exact identity of kind and content, for tests and the host.
    bool operator==(const Value &other) const;

private:
    bool isHeap() const { return m_kind >= ValueKind::String && m_heap != nullptr; }
    static Value fromHeap(ValueKind kind, RefCounted *heap);

    ValueKind m_kind = ValueKind::Empty;
    union {
        quint64 m_bits;
        bool m_bool;
        qint64 m_int;
        double m_double;
        char16_t m_char;
        RefCounted *m_heap;
        Value *m_ref;
    };
};

static_assert(sizeof(Value) == 16);

// Dynamic arrays are shared by reference; static arrays (valueSemantics) are copied on write.
struct ArrayData final : RefCounted {
    std::vector<Value> items;
    qint64 low = 0;
    bool valueSemantics = false;
    // An array of const: the items whose type is Int64, which Format's %x and %u write in 64 bits.
    std::vector<bool> int64Items;
};

// Records are values: shared until written, then copied.
struct RecordData final : RefCounted {
    std::vector<Value> fields;
};

inline ArrayData *Value::asArray() const
{
    return static_cast<ArrayData *>(m_heap);
}

inline RecordData *Value::asRecord() const
{
    return static_cast<RecordData *>(m_heap);
}

// The variant type name of a kind, as conversion messages show it.
QString kindName(ValueKind kind);
// The RuntimeError of a variant conversion that cannot be made.
[[noreturn]] void failConversion(const Value &from, const QString &toType);

} // namespace vintrak::platform::pascal
