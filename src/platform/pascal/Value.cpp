/*
 * Implements the script's tagged value. Booleans, integers, reals, dates, currency and chars live
 * inline in the Value, while strings, arrays, records, sets, packets and objects live in a
 * reference-counted heap block that the Value retains. Writers go through the mutable* accessors,
 * which first copy a shared string, record or set block, and a shared array only when it has value
 * semantics. The conversions to text, integer, real, boolean, date, char and QVariant follow
 * variant rules and throw EVariantTypeCastError through failConversion when a kind or a text
 * cannot convert. Currency is held as a scaled integer, and the free helpers here move it to and
 * from text and reals.
 */
#include "platform/pascal/Value.h"

#include "platform/format/DateTime.h"
#include "platform/format/DateTimeText.h"
#include "platform/format/FloatText.h"
#include "platform/format/FormatSettings.h"
#include "platform/format/IntText.h"
#include "platform/pascal/Object.h"
#include "platform/pascal/ScriptError.h"

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <iterator>

namespace vintrak::platform::pascal {

namespace {

    // Built once, on the first call, as a default-constructed FormatSettings. It is shared by
    // every conversion that is not given settings, and the function-local static avoids any
    // dependence on initialisation order across files.
    const format::FormatSettings &defaultSettings()
    {
        static const format::FormatSettings settings;
        return settings;
    }

    // Variant conversions of reals to integers round half to even, as the platform's did.
    qint64 roundedInteger(const Value &from, double d)
    {
        // std::nearbyint uses the current rounding mode, which is round-to-nearest-even by
        // default, so 2.5 gives 2 and 3.5 gives 4.
        const double rounded = std::nearbyint(d);
        // The test is written negated so that NaN, for which both comparisons are false, also
        // fails. The upper bound 2^63 is excluded because qint64 stops one below it.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            failConversion(from, QStringLiteral("Integer"));
        return qint64(rounded);
    }

} // namespace

// Char and String share the name String, and DateTime reports as Date; these names fill the type
// slots of failConversion's message. The final empty return covers a kind value outside the
// enumeration.
QString kindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Empty:
        return QStringLiteral("Empty");
    case ValueKind::Null:
        return QStringLiteral("Null");
    case ValueKind::Boolean:
        return QStringLiteral("Boolean");
    case ValueKind::Integer:
        return QStringLiteral("Integer");
    case ValueKind::Double:
        return QStringLiteral("Double");
    case ValueKind::DateTime:
        return QStringLiteral("Date");
    case ValueKind::Currency:
        return QStringLiteral("Currency");
    case ValueKind::Char:
    case ValueKind::String:
        return QStringLiteral("String");
    case ValueKind::Object:
        return QStringLiteral("Object");
    case ValueKind::Array:
        return QStringLiteral("Array");
    case ValueKind::Record:
        return QStringLiteral("Record");
    case ValueKind::Set:
        return QStringLiteral("Set");
    case ValueKind::Packet:
        return QStringLiteral("Packet");
    case ValueKind::Reference:
        return QStringLiteral("Reference");
    }
    return {};
}

// Always throws. For example, converting the text abc to Integer ends here with the message Could
// not convert variant of type (String) into type (Integer).
void failConversion(const Value &from, const QString &toType)
{
    throw RuntimeError(QStringLiteral("EVariantTypeCastError"),
        QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(from.typeName(), toType));
}

Value::Value(const QString &s)
    : m_kind(ValueKind::String)
{
    // The new StringData is retained here, so this Value holds a reference to it from the start.
    m_heap = new StringData(s);
    m_heap->retain();
}

Value::Value(QString &&s)
    : m_kind(ValueKind::String)
{
    m_heap = new StringData(std::move(s));
    m_heap->retain();
}

Value::Value(const char *utf8)
    : Value(QString::fromUtf8(utf8))
{
}

// Shared by the object, array, record, set and packet factories, it takes one reference on a
// non-null block. A null block is allowed and gives, for instance, the nil object.
Value Value::fromHeap(ValueKind kind, RefCounted *heap)
{
    Value v;
    v.m_kind = kind;
    v.m_heap = heap;
    if (heap)
        heap->retain();
    return v;
}

Value Value::nil()
{
    return fromHeap(ValueKind::Object, nullptr);
}

Value Value::object(Object *object)
{
    return fromHeap(ValueKind::Object, object);
}

Value Value::array(ArrayData *data)
{
    return fromHeap(ValueKind::Array, data);
}

Value Value::record(RecordData *data)
{
    return fromHeap(ValueKind::Record, data);
}

Value Value::set(SetData *data)
{
    return fromHeap(ValueKind::Set, data);
}

Value Value::packet(const QVariant &data)
{
    return fromHeap(ValueKind::Packet, new PacketData(data));
}

Object *Value::asObject() const
{
    // Unchecked cast: callers must already know that the kind is Object. For nil the result is
    // null.
    return static_cast<Object *>(m_heap);
}

void Value::appendText(QStringView piece)
{
    // Appends in place only when this Value holds the sole reference to its string block.
    // Otherwise, and for a Char value, it builds the joined text and replaces itself, which
    // releases the old block and leaves other holders untouched.
    if (m_kind == ValueKind::String && !m_heap->isShared()) {
        static_cast<StringData *>(m_heap)->text.append(piece);
        return;
    }
    QString joined = m_kind == ValueKind::Char ? QString(QChar(m_char)) : asString();
    joined.append(piece);
    *this = Value(std::move(joined));
}

QString &Value::mutableString()
{
    // Copy-on-write: a shared block is replaced by a private copy before the reference is handed
    // out, so writes through it do not reach other holders.
    if (m_heap->isShared())
        *this = Value(QString(asString()));
    return static_cast<StringData *>(m_heap)->text;
}

ArrayData *Value::mutableArray()
{
    ArrayData *data = asArray();
    // Arrays without valueSemantics are written in place even when shared, so every holder sees
    // the change. Value-semantic arrays are copied, with their items, low bound and int64Items
    // flags, before the write.
    if (data->valueSemantics && data->isShared()) {
        auto *copy = new ArrayData;
        copy->items = data->items;
        copy->low = data->low;
        copy->valueSemantics = true;
        copy->int64Items = data->int64Items;
        *this = Value::array(copy);
        return copy;
    }
    return data;
}

RecordData *Value::mutableRecord()
{
    RecordData *data = asRecord();
    // A shared record gets a private copy of its field list before the caller writes to it.
    if (data->isShared()) {
        auto *copy = new RecordData;
        copy->fields = data->fields;
        *this = Value::record(copy);
        return copy;
    }
    return data;
}

SetData *Value::mutableSet()
{
    SetData *data = asSet();
    if (data->isShared()) {
        auto *copy = new SetData;
        copy->bits = data->bits;
        *this = Value::set(copy);
        return copy;
    }
    return data;
}

QString Value::typeName() const
{
    return kindName(m_kind);
}

QString Value::toString() const
{
    return toString(defaultSettings());
}

QString currencyToStr(qint64 tenThousandths, const format::FormatSettings &settings)
{
    const bool negative = tenThousandths < 0;
    // The magnitude is computed in unsigned arithmetic because negating the most negative qint64
    // would overflow, whereas 0 - quint64(x) wraps to the right value.
    const quint64 magnitude = negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    QString text = QString::number(magnitude / kCurrencyScale);
    // The fraction is padded to four digits and its trailing zeros are dropped. With a scale of
    // 10000, -12500 gives magnitude 12500, whole part 1 and fraction 2500, cut to 25, so the text
    // is -1.25 with a point separator; 30000 gives 3 with no separator.
    QString fraction = QString::number(magnitude % kCurrencyScale).rightJustified(4, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += settings.decimalSeparator + fraction;
    return negative ? u'-' + text : text;
}

namespace {
    template <class Real> qint64 checkedCurrency(Real scaled)
    {
        // Uses the same negated range test as roundedInteger, so NaN and infinities also raise
        // EOverflow.
        if (!(scaled >= Real(-9223372036854775808.0) && scaled < Real(9223372036854775808.0)))
            throw RuntimeError(QStringLiteral("EOverflow"), QStringLiteral("Floating point overflow"));
        return qint64(scaled);
    }
}

qint64 constantToCurrency(double value)
{
    char digits[32];
    // std::to_chars writes the shortest text that reads back as the same double. Parsing that text
    // as long double makes the scaling and rounding follow the decimal digits as written rather
    // than the double's binary approximation.
    const char *end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    long double exact = 0;
    std::from_chars(digits, end, exact);
    return checkedCurrency(std::nearbyintl(exact * kCurrencyScale));
}

std::optional<qint64> literalToCurrency(long double value)
{
    // Unlike constantToCurrency, an out-of-range literal yields nullopt, so the caller decides how
    // to report it.
    const long double scaled = std::nearbyintl(value * kCurrencyScale);
    if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L))
        return std::nullopt;
    return qint64(scaled);
}

qint64 toCurrency(double value)
{
    // Halves go to the even neighbour, as the platform's floating-point unit rounds.
    return checkedCurrency(std::nearbyint(value * kCurrencyScale));
}

QString Value::toString(const format::FormatSettings &settings) const
{
    // Null, objects, arrays, records, sets, packets and references have no text form and fail.
    switch (m_kind) {
    case ValueKind::Empty:
        return QString();
    case ValueKind::Boolean:
        return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::Integer:
        return QString::number(m_int);
    case ValueKind::Double:
        return format::floatToStr(m_double, settings);
    case ValueKind::DateTime:
        return format::dateTimeToStr(m_double, settings);
    case ValueKind::Currency:
        return currencyToStr(m_int, settings);
    case ValueKind::Char:
        return QString(QChar(m_char));
    case ValueKind::String:
        return asString();
    default:
        failConversion(*this, QStringLiteral("String"));
    }
}

qint64 Value::toInteger() const
{
    return toInteger(defaultSettings());
}

qint64 Value::toInteger(const format::FormatSettings &settings) const
{
    switch (m_kind) {
    case ValueKind::Empty:
        return 0;
    case ValueKind::Boolean:
        // Booleans follow the variant convention that True is -1.
        return m_bool ? -1 : 0;
    case ValueKind::Integer:
        return m_int;
    case ValueKind::Double:
    case ValueKind::DateTime:
        return roundedInteger(*this, m_double);
    case ValueKind::Currency:
        // Currency is scaled back to a real first, then rounded half to even as a Double is.
        return roundedInteger(*this, double(m_int) / kCurrencyScale);
    case ValueKind::Char:
    case ValueKind::String: {
        // Text is tried as a whole integer first, so large values keep every digit, and then as a
        // real that is rounded. For example, 42 gives 42, 2.5 gives 2, and text that is neither
        // fails.
        const QString text = toString();
        qint64 i = 0;
        if (format::tryStrToInt64(text, i))
            return i;
        double d = 0;
        if (format::tryStrToFloat(text, d, settings))
            return roundedInteger(*this, d);
        failConversion(*this, QStringLiteral("Integer"));
    }
    default:
        failConversion(*this, QStringLiteral("Integer"));
    }
}

double Value::toDouble() const
{
    return toDouble(defaultSettings());
}

double Value::toDouble(const format::FormatSettings &settings) const
{
    switch (m_kind) {
    case ValueKind::Empty:
        return 0;
    case ValueKind::Boolean:
        return m_bool ? -1 : 0;
    case ValueKind::Integer:
        return double(m_int);
    case ValueKind::Double:
    case ValueKind::DateTime:
        return m_double;
    case ValueKind::Currency:
        return double(m_int) / kCurrencyScale;
    case ValueKind::Char:
    case ValueKind::String: {
        double d = 0;
        if (format::tryStrToFloat(toString(), d, settings))
            return d;
        failConversion(*this, QStringLiteral("Double"));
    }
    default:
        failConversion(*this, QStringLiteral("Double"));
    }
}

bool Value::toBoolean() const
{
    switch (m_kind) {
    case ValueKind::Empty:
        return false;
    case ValueKind::Boolean:
        return m_bool;
    case ValueKind::Integer:
    case ValueKind::Currency:
        // Currency is tested on its scaled integer, so any non-zero amount is true.
        return m_int != 0;
    case ValueKind::Double:
    case ValueKind::DateTime:
        return m_double != 0;
    case ValueKind::Char:
    case ValueKind::String: {
        // The text is trimmed, matched against true and false ignoring case, and then read as a
        // number where any non-zero value is true. So ' TRUE ' gives true, 0.0 gives false and yes
        // fails. The default settings decide the decimal separator here.
        const QString text = toString().trimmed();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (format::tryStrToFloat(text, d, defaultSettings()))
            return d != 0;
        failConversion(*this, QStringLiteral("Boolean"));
    }
    default:
        failConversion(*this, QStringLiteral("Boolean"));
    }
}

double Value::toDateTime(const format::FormatSettings &settings) const
{
    // Booleans and Currency are not accepted here and fail as Date.
    switch (m_kind) {
    case ValueKind::Empty:
        return 0;
    case ValueKind::Integer:
        return double(m_int);
    case ValueKind::Double:
    case ValueKind::DateTime:
        return m_double;
    case ValueKind::Char:
    case ValueKind::String: {
        // A value converts without its engine at hand, so a text without a year takes the
        // year of the system clock here.
        static const format::SystemClock systemClock;
        double d = 0;
        if (format::tryStrToDateTime(toString(), d, settings, systemClock))
            return d;
        failConversion(*this, QStringLiteral("Date"));
    }
    default:
        failConversion(*this, QStringLiteral("Date"));
    }
}

char16_t Value::toChar() const
{
    // Only a Char or a one-character String converts; the empty string and longer text fail.
    if (m_kind == ValueKind::Char)
        return m_char;
    if (m_kind == ValueKind::String && asString().size() == 1)
        return asString()[0].unicode();
    failConversion(*this, QStringLiteral("Char"));
}

QVariant Value::toVariant() const
{
    // Currency leaves as a double and DateTime as a QDateTime. Null gives a QVariant holding
    // nullptr, while Empty and the heap kinds other than strings and packets give an invalid
    // QVariant.
    switch (m_kind) {
    case ValueKind::Null:
        return QVariant::fromValue(nullptr);
    case ValueKind::Boolean:
        return m_bool;
    case ValueKind::Integer:
        return m_int;
    case ValueKind::Double:
        return m_double;
    case ValueKind::Currency:
        return double(m_int) / kCurrencyScale;
    case ValueKind::DateTime:
        return format::toQDateTime(m_double);
    case ValueKind::Char:
        return QString(QChar(m_char));
    case ValueKind::String:
        return asString();
    case ValueKind::Packet:
        return asPacket();
    default:
        return QVariant();
    }
}

Value Value::fromVariant(const QVariant &value)
{
    // An invalid variant maps to Empty and a null one to Null before its type is examined. Types
    // that are not listed below are kept whole as a Packet.
    if (!value.isValid())
        return Value();
    if (value.isNull())
        return Value::null();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return qint64(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QChar:
        return value.toChar();
    case QMetaType::QDate:
        return Value::dateTime(format::fromQDate(value.toDate()));
    case QMetaType::QTime:
        return Value::dateTime(format::fromQTime(value.toTime()));
    case QMetaType::QDateTime:
        return Value::dateTime(format::fromQDateTime(value.toDateTime()));
    default:
        return Value::packet(value);
    }
}

bool Value::operator==(const Value &other) const
{
    // Values of different kinds are never equal, so Integer 1 and Double 1.0, or the Char a and
    // the one-letter String a, compare unequal.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case ValueKind::Empty:
    case ValueKind::Null:
        return true;
    case ValueKind::Boolean:
        return m_bool == other.m_bool;
    case ValueKind::Integer:
    case ValueKind::Currency:
        return m_int == other.m_int;
    case ValueKind::Double:
    case ValueKind::DateTime:
        return m_double == other.m_double;
    case ValueKind::Char:
        return m_char == other.m_char;
    case ValueKind::String:
        return asString() == other.asString();
    case ValueKind::Packet:
        return asPacket() == other.asPacket();
    case ValueKind::Set:
        return asSet()->bits == other.asSet()->bits;
    case ValueKind::Array:
    case ValueKind::Record:
    case ValueKind::Object:
    case ValueKind::Reference:
        // Arrays, records, objects and references compare by identity, so two separately built
        // arrays with the same items are unequal.
        return m_heap == other.m_heap;
    }
    return false;
}

} // namespace vintrak::platform::pascal
