/*
 * Holds every kind of stream value in one record with a field per kind: each factory builds the
 * bare kind through the private constructor and fills only the fields that kind uses. Typed
 * accessors check the kind and otherwise give 0, false or empty, and equality compares all fields,
 * which works only because unused ones stay at their defaults. findProperty searches a property
 * list by name.
 */
#include "platform/dfm/DfmValue.h"

namespace vintrak::platform::dfm {

// Defaulted here rather than in the class, where DfmCollectionItem is only declared; the vector
// members need it complete once these are instantiated.
DfmValue::DfmValue() = default;
DfmValue::DfmValue(const DfmValue &other) = default;
DfmValue::DfmValue(DfmValue &&other) noexcept = default;
DfmValue &DfmValue::operator=(const DfmValue &other) = default;
DfmValue &DfmValue::operator=(DfmValue &&other) noexcept = default;
DfmValue::~DfmValue() = default;

DfmValue::DfmValue(DfmValueKind kind)
    : m_kind(kind)
{
}

DfmValue DfmValue::integer(qint64 value)
{
    DfmValue v(DfmValueKind::Integer);
    v.m_integer = value;
    return v;
}

DfmValue DfmValue::floating(double value, DfmFloatType type)
{
    DfmValue v(DfmValueKind::Float);
    v.m_float = value;
    v.m_floatType = type;
    return v;
}

DfmValue DfmValue::string(const QString &text, DfmStringType type)
{
    DfmValue v(DfmValueKind::String);
    v.m_text = text;
    v.m_stringType = type;
    return v;
}

DfmValue DfmValue::identifier(const QString &name)
{
    DfmValue v(DfmValueKind::Identifier);
    v.m_text = name;
    return v;
}

DfmValue DfmValue::boolean(bool value)
{
    DfmValue v(DfmValueKind::Boolean);
    // A Boolean keeps 0 or 1 in m_integer, yet toInteger still gives 0 for it because the kind is
    // not Integer.
    v.m_integer = value ? 1 : 0;
    return v;
}

DfmValue DfmValue::nil()
{
    return DfmValue(DfmValueKind::Nil);
}

DfmValue DfmValue::null()
{
    return DfmValue(DfmValueKind::Null);
}

DfmValue DfmValue::set(const QStringList &names)
{
    DfmValue v(DfmValueKind::Set);
    v.m_names = names;
    return v;
}

DfmValue DfmValue::list(std::vector<DfmValue> items)
{
    DfmValue v(DfmValueKind::List);
    v.m_items = std::move(items);
    return v;
}

DfmValue DfmValue::collection(std::vector<DfmCollectionItem> items)
{
    DfmValue v(DfmValueKind::Collection);
    v.m_collection = std::move(items);
    return v;
}

DfmValue DfmValue::binary(const QByteArray &data)
{
    DfmValue v(DfmValueKind::Binary);
    v.m_binary = data;
    return v;
}

qint64 DfmValue::toInteger() const
{
    return m_kind == DfmValueKind::Integer ? m_integer : 0;
}

double DfmValue::toFloat() const
{
    if (m_kind == DfmValueKind::Float)
        return m_float;
    // An Integer 3 gives 3.0; every other kind gives 0.0.
    return m_kind == DfmValueKind::Integer ? double(m_integer) : 0.0;
}

QString DfmValue::text() const
{
    return m_kind == DfmValueKind::String || m_kind == DfmValueKind::Identifier ? m_text : QString();
}

bool DfmValue::toBool() const
{
    return m_kind == DfmValueKind::Boolean && m_integer != 0;
}

QStringList DfmValue::setNames() const
{
    // No kind check is needed: only set() fills m_names, so other kinds return an empty list.
    return m_names;
}

const std::vector<DfmValue> &DfmValue::listItems() const
{
    return m_items;
}

const std::vector<DfmCollectionItem> &DfmValue::collectionItems() const
{
    return m_collection;
}

QByteArray DfmValue::binaryData() const
{
    return m_binary;
}

// Float fields compare as doubles, so a NaN value never equals itself and -0.0 equals 0.0; lists
// and collections compare item by item, recursively.
bool DfmValue::operator==(const DfmValue &other) const
{
    // The factories leave every member that a kind does not use at its default.
    return m_kind == other.m_kind && m_integer == other.m_integer && m_float == other.m_float
        && m_floatType == other.m_floatType && m_stringType == other.m_stringType && m_text == other.m_text
        && m_names == other.m_names && m_binary == other.m_binary && m_items == other.m_items
        && m_collection == other.m_collection;
}

const DfmValue *findProperty(const std::vector<DfmProperty> &properties, QStringView name)
{
    // A linear scan returning the first match, so "caption" finds Caption; the pointer stays valid
    // only while the vector is unchanged, and an empty or non-matching list gives nullptr.
    for (const DfmProperty &property : properties) {
        if (name.compare(property.name, Qt::CaseInsensitive) == 0)
            return &property.value;
    }
    return nullptr;
}

} // namespace vintrak::platform::dfm
