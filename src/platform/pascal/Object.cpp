/*
 * Implements script objects, the classes that describe them and the wrapper for host objects. Each
 * Object points at its ObjectClass. The class looks up members, constructors and the default
 * indexed property by lower-cased name, walking up the parent chain so that the nearest class
 * wins. Objects that hold script values join a ValueHolders set through joinValueHolders and leave
 * it in their destructor; at engine end releaseAll empties them all to break reference rings.
 * free() marks an object freed once and runs onFree, where HostObject drops only what it owns.
 */
#include "platform/pascal/Object.h"

#include "platform/pascal/ScriptError.h"

namespace vintrak::platform::pascal {

void ValueHolders::releaseAll()
{
    // Wrapping every pointer in a Value takes a reference to it. An object whose last other
    // reference sits in a ring partner therefore survives the loops below, and no destructor edits
    // m_live while it is being iterated.
    std::vector<Value> held;
    held.reserve(m_live.size());
    for (Object *object : std::as_const(m_live))
        held.push_back(Value::object(object));
    for (const Value &object : held)
        object.asObject()->dropValues();
    // Clearing m_holders first means the destructors that run as these Values are released skip
    // m_live. The clear that follows drops the entries of any survivors.
    for (const Value &object : held)
        object.asObject()->m_holders = nullptr;
    m_live.clear();
}

Object::Object(const ObjectClass &cls)
    : m_class(&cls)
{
}

Object::~Object()
{
    // Null when the object never joined a set, or after releaseAll detached it.
    if (m_holders)
        m_holders->m_live.remove(this);
}

void Object::joinValueHolders(ValueHolders &holders)
{
    m_holders = &holders;
    holders.m_live.insert(this);
}

QString Object::className() const
{
    return m_class->name();
}

bool Object::inheritsFrom(const ObjectClass &cls) const
{
    return m_class->inheritsFrom(cls);
}

void Object::free()
{
    // A second Free or Destroy does nothing, so onFree runs at most once per object.
    if (m_freed)
        return;
    m_freed = true;
    onFree();
}

void failObjectGone(const Object &self)
{
    throw RuntimeError(QStringLiteral("EAccessViolation"),
        QStringLiteral("The %1 object no longer exists").arg(self.className()));
}

void failWrongObject(const Object &self)
{
    throw RuntimeError(QStringLiteral("EInvalidCast"),
        QStringLiteral("Invalid class typecast: %1 is not the object expected").arg(self.className()));
}

ObjectClass::ObjectClass(const QString &name, const ObjectClass *parent)
    : m_name(name)
    , m_parent(parent)
{
}

ObjectClass::~ObjectClass() = default;

bool ObjectClass::inheritsFrom(const ObjectClass &other) const
{
    for (const ObjectClass *cls = this; cls; cls = cls->m_parent) {
        // A name-only class shares no identity with real classes, so it matches any class in the
        // chain with the same name in any case; a name-only TButton matches a chain holding
        // TBUTTON.
        if (cls == &other
            || (other.m_nameOnly && cls->m_name.compare(other.m_name, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

Member &ObjectClass::addMember(Member member)
{
    const QString key = member.name.toLower();
    // QHash::insert replaces an entry with the same lower-cased key, so a later member of one name
    // overrides an earlier one. The returned reference points into the hash and is only good until
    // the next insert.
    return *m_members.insert(key, std::move(member));
}

void ObjectClass::addProperty(const QString &name, MemberFunction read, MemberWriter write)
{
    Member member;
    member.name = name;
    member.kind = Member::Kind::Property;
    member.read = std::move(read);
    member.write = std::move(write);
    addMember(std::move(member));
}

void ObjectClass::addIndexedProperty(
    const QString &name, MemberFunction read, MemberWriter write, bool isDefault)
{
    Member member;
    member.name = name;
    member.kind = Member::Kind::Property;
    member.indexed = true;
    member.read = std::move(read);
    member.write = std::move(write);
    addMember(std::move(member));
    // Stored lower-cased so that defaultProperty can find it in m_members with no further
    // conversion.
    if (isDefault)
        m_defaultProperty = name.toLower();
}

void ObjectClass::addMethod(const QString &name, MemberFunction call)
{
    Member member;
    member.name = name;
    member.kind = Member::Kind::Method;
    member.read = std::move(call);
    addMember(std::move(member));
}

void ObjectClass::addConstructor(const QString &name, Constructor constructor)
{
    m_constructors.insert(name.toLower(), std::move(constructor));
}

const ObjectClass::Constructor *ObjectClass::findConstructor(QStringView name) const
{
    const QString key = name.toString().toLower();
    // The nearest class that defines the name wins, so a derived Create overrides its parent's.
    for (const ObjectClass *cls = this; cls; cls = cls->m_parent) {
        const auto found = cls->m_constructors.constFind(key);
        if (found != cls->m_constructors.constEnd())
            return &found.value();
    }
    return nullptr;
}

const Member *ObjectClass::ownMember(QStringView name) const
{
    const auto found = m_members.constFind(name.toString().toLower());
    return found == m_members.constEnd() ? nullptr : &found.value();
}

const Member *ObjectClass::findMember(QStringView name) const
{
    const QString key = name.toString().toLower();
    // A member in a derived class shadows a parent's member of the same name.
    for (const ObjectClass *cls = this; cls; cls = cls->m_parent) {
        const auto found = cls->m_members.constFind(key);
        if (found != cls->m_members.constEnd())
            return &found.value();
    }
    return nullptr;
}

const Member *ObjectClass::defaultProperty() const
{
    for (const ObjectClass *cls = this; cls; cls = cls->m_parent) {
        if (!cls->m_defaultProperty.isEmpty())
            return &cls->m_members.constFind(cls->m_defaultProperty).value();
    }
    return nullptr;
}

HostObject::HostObject(const ObjectClass &cls, QObject *target)
    : Object(cls)
    , m_qobject(target)
    , m_isQObject(true)
{
}

HostObject::HostObject(const ObjectClass &cls, void *target)
    : Object(cls)
    , m_raw(target)
{
}

HostObject::HostObject(const ObjectClass &cls, std::shared_ptr<void> owned)
    : Object(cls)
    , m_raw(owned.get())
    , m_owned(std::move(owned))
{
}

void *HostObject::target() const
{
    if (isFreed())
        return nullptr;
    // QPointer reads null once the QObject is destroyed, so a deleted host object shows up here as
    // null.
    return m_isQObject ? static_cast<void *>(m_qobject.data()) : m_raw;
}

void HostObject::onFree()
{
    // Only what the script was given to own goes; the host keeps its own objects.
    m_owned.reset();
    // Clearing m_raw makes target() of a freed non-QObject null even without the isFreed check; a
    // watched QObject is left to the host.
    m_raw = nullptr;
}

} // namespace vintrak::platform::pascal
