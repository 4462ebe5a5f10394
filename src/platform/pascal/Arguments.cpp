/*
 * Reads the arguments of one host call by position, converting each through Value's own
 * conversions with the engine's format settings. Any conversion error is thrown again with the
 * same exception class and a message prefixed by the 1-based argument number and the function
 * name. A position outside the array reads a shared default Value instead of failing. The class
 * does not own the values array; set writes into it so the engine can copy var and out results
 * back after the call.
 */
#include "platform/pascal/Arguments.h"

#include "platform/pascal/Engine.h"
#include "platform/pascal/Object.h"
#include "platform/pascal/ScriptError.h"

namespace vintrak::platform::pascal {

namespace {
    // One default Value for every out-of-range read; it is static, so the reference handed out
    // stays valid after the call.
    const Value kMissing;
}

Arguments::Arguments(Engine &engine, QStringView function, Value *values, int count)
    : m_engine(engine)
    , m_function(function)
    , m_values(values)
    , m_count(count)
{
}

const Value &Arguments::operator[](int i) const
{
    // A negative index or one at or past count gives kMissing; e.g. with count 2, index 2 and
    // index -1 both read the default Value.
    return i >= 0 && i < m_count ? m_values[i] : kMissing;
}

void Arguments::set(int i, Value value)
{
    // A write to a position outside the array is dropped without error.
    if (i >= 0 && i < m_count)
        m_values[i] = std::move(value);
}

void Arguments::fail(int i, const QString &message) const
{
    // The number is i + 1, so fail(0, "x") in 'Foo' reads "Bad argument 1 to 'Foo': x".
    throw RuntimeError(QStringLiteral("EArgumentException"),
        QStringLiteral("Bad argument %1 to '%2': %3").arg(i + 1).arg(m_function, message));
}

template <class F>
auto Arguments::converted(int i, F convert) const -> decltype(convert(std::declval<const Value &>()))
{
    // The conversion's own exception class is kept; only its message gets the argument prefix.
    try {
        return convert((*this)[i]);
    } catch (const RuntimeError &error) {
        throw RuntimeError(error.exceptionClass(),
            QStringLiteral("Bad argument %1 to '%2': %3").arg(i + 1).arg(m_function, error.message()));
    }
}

QString Arguments::text(int i) const
{
    return converted(i, [&](const Value &v) { return v.toString(m_engine.formatSettings()); });
}

QString Arguments::textOrEmpty(int i) const
{
    // Null is checked before converting, since text() would report Null as an error.
    return (*this)[i].isNull() ? QString() : text(i);
}

qint64 Arguments::integer(int i) const
{
    return converted(i, [&](const Value &v) { return v.toInteger(m_engine.formatSettings()); });
}

double Arguments::real(int i) const
{
    return converted(i, [&](const Value &v) { return v.toDouble(m_engine.formatSettings()); });
}

bool Arguments::boolean(int i) const
{
    return converted(i, [](const Value &v) { return v.toBoolean(); });
}

double Arguments::dateTime(int i) const
{
    return converted(i, [&](const Value &v) { return v.toDateTime(m_engine.formatSettings()); });
}

char16_t Arguments::character(int i) const
{
    return converted(i, [](const Value &v) { return v.toChar(); });
}

Object *Arguments::objectOrNil(int i) const
{
    const Value &v = (*this)[i];
    // Any kind other than Object fails here; nil passes as an Object value whose pointer is null.
    if (v.kind() != ValueKind::Object)
        fail(i, QStringLiteral("object expected, got %1").arg(v.typeName()));
    Object *object = v.asObject();
    // A freed object goes to failObjectGone instead of being returned.
    if (object && object->isFreed())
        failObjectGone(*object);
    return object;
}

Object &Arguments::object(int i) const
{
    Object *object = objectOrNil(i);
    // The kind and freed checks in objectOrNil come first, so only a real nil reaches this
    // message.
    if (!object)
        fail(i, QStringLiteral("object expected, got nil"));
    return *object;
}

} // namespace vintrak::platform::pascal
