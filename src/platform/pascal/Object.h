#pragma once

#include "platform/pascal/Value.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace vintrak::platform::pascal {

class Arguments;
class Object;
class ObjectClass;
struct Routine;

// The objects of one engine that hold script values: instances of script classes, string lists
// with objects on their lines. They can keep each other alive in a ring, so the engine empties
// every one still alive when it ends.
class ValueHolders {
public:
    ValueHolders() = default;
    ValueHolders(const ValueHolders &) = delete;
    ValueHolders &operator=(const ValueHolders &) = delete;

    // Empties them all, each kept alive meanwhile so that none goes while a ring is taken apart;
    // what survives (held by the host) belongs here no longer.
    void releaseAll();

private:
    friend class Object;
    QSet<Object *> m_live;
};

// Anything a script holds by reference: a host object behind an adapter, a built-in object
// (TStringList, Exception), or an instance of a class that the script declares.
class Object : public RefCounted {
public:
    explicit Object(const ObjectClass &cls);
    ~Object() override;

    const ObjectClass &objectClass() const { return *m_class; }
    QString className() const;
    bool inheritsFrom(const ObjectClass &cls) const;

    // Free and Destroy from a script: the object lets go of what it holds; any later use is an
    // error rather than a crash, and the memory goes when the last reference does.
    void free();
    bool isFreed() const { return m_freed; }

protected:
    virtual void onFree() { }
    // From the constructor of an object that holds script values.
    void joinValueHolders(ValueHolders &holders);
    // Lets go of the script values the object holds, as its engine ends.
    virtual void dropValues() { }

private:
    friend class ValueHolders;
    const ObjectClass *m_class;
    ValueHolders *m_holders = nullptr;
    bool m_freed = false;
};

using MemberFunction = std::function<Value(Object &self, Arguments &args)>;
using MemberWriter = std::function<void(Object &self, Arguments &args, const Value &value)>;

// One member of a class as scripts see it. Host and built-in classes have properties (plain or
// indexed, whose read and write receive the index values as arguments) and methods; classes that
// a script declares have fields, methods and properties of their own, which the compiler fills.
struct Member {
    enum class Kind : std::uint8_t { Property, Method, Field, ScriptMethod, ScriptProperty };

    QString name;
    Kind kind = Kind::Property;
    bool indexed = false;
    MemberFunction read; // the getter, or the method itself
    MemberWriter write; // empty: read-only
    // Script classes
    int field = -1;
    const Routine *routine = nullptr;
    const Member *reader = nullptr; // a property's field or method
    const Member *writer = nullptr;
    Value propertyIndex; // a property's index specifier; Empty when it has none
};

// A class that scripts can name, create (when it has a constructor) and call members of. Names
// are matched without regard to case; a derived class sees its parents' members.
class ObjectClass {
public:
    // Receives the class being created, which may be a descendant of the one that declared it.
    using Constructor = std::function<Value(const ObjectClass &cls, Arguments &args)>;

    explicit ObjectClass(const QString &name, const ObjectClass *parent = nullptr);
    virtual ~ObjectClass();
    ObjectClass(const ObjectClass &) = delete;
    ObjectClass &operator=(const ObjectClass &) = delete;

    const QString &name() const { return m_name; }
    const ObjectClass *parent() const { return m_parent; }
    // This class or one of its parents is other; for a class known only by its name, one of
    // them has that name.
    bool inheritsFrom(const ObjectClass &other) const;
    // A class the script names that the engine was not given: only its name is known.
    void setNameOnly() { m_nameOnly = true; }
    bool isNameOnly() const { return m_nameOnly; }
    // True for classes that a script declares.
    virtual bool isScriptClass() const { return false; }

    void addProperty(const QString &name, MemberFunction read, MemberWriter write = {});
    void addIndexedProperty(
        const QString &name, MemberFunction read, MemberWriter write = {}, bool isDefault = false);
    void addMethod(const QString &name, MemberFunction call);
    Member &addMember(Member member);

    // What "TName.Create(args)" (or another named constructor) makes; a class without its own
    // constructor of a name inherits its parent's.
    void setConstructor(Constructor constructor)
    {
        addConstructor(QStringLiteral("Create"), std::move(constructor));
    }
    void addConstructor(const QString &name, Constructor constructor);
    const Constructor *findConstructor(QStringView name) const;

    // This class's member of that name, else its parent's.
    const Member *findMember(QStringView name) const;
    // The member of this class itself only.
    const Member *ownMember(QStringView name) const;
    // The indexed property that obj[i] reaches.
    const Member *defaultProperty() const;
    void setDefaultProperty(const QString &name) { m_defaultProperty = name.toLower(); }
    // The holders of script values that the objects of this class join; null when they hold none.
    void setValueHolders(ValueHolders *holders) { m_valueHolders = holders; }
    ValueHolders *valueHolders() const { return m_valueHolders; }

private:
    QString m_name;
    const ObjectClass *m_parent;
    QHash<QString, Member> m_members; // by lower-case name
    QString m_defaultProperty;
    QHash<QString, Constructor> m_constructors; // by lower-case name
    ValueHolders *m_valueHolders = nullptr;
    bool m_nameOnly = false;
};

// A host's object handed to scripts. A QObject is watched, so a script that keeps one after the
// host deleted it gets an error instead of a crash; other objects must outlive the engine's use,
// or be handed over owned.
class HostObject final : public Object {
public:
    HostObject(const ObjectClass &cls, QObject *target);
    HostObject(const ObjectClass &cls, void *target);
    HostObject(const ObjectClass &cls, std::shared_ptr<void> owned);

    // Null when the QObject is gone or the object was freed.
    void *target() const;
    QObject *qobject() const { return m_qobject.data(); }

protected:
    void onFree() override;

private:
    QPointer<QObject> m_qobject;
    bool m_isQObject = false;
    void *m_raw = nullptr;
    std::shared_ptr<void> m_owned;
};

// The target of a member call, checked: T is either an Object subclass or what a HostObject holds.
[[noreturn]] void failObjectGone(const Object &self);
[[noreturn]] void failWrongObject(const Object &self);

template <class T> T &memberTarget(Object &self)
{
    if constexpr (std::is_base_of_v<Object, T>) {
        auto *target = dynamic_cast<T *>(&self);
        if (!target)
            failWrongObject(self);
        return *target;
    } else {
        auto *host = dynamic_cast<HostObject *>(&self);
        T *target = nullptr;
        if (host) {
            if constexpr (std::is_base_of_v<QObject, T>)
                target = dynamic_cast<T *>(host->qobject());
            else
                target = static_cast<T *>(host->target());
        }
        if (!target)
            failObjectGone(self);
        return *target;
    }
}

// Fills an ObjectClass from functions over the host type, so adapters read as tables:
//   ClassBuilder<QLabel>(cls).property("Caption", [](QLabel &l) { return Value(l.text()); },
//                                      [](QLabel &l, const Value &v) { l.setText(v.toString()); });
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ObjectClass &cls)
        : m_class(cls)
    {
    }

    ClassBuilder &property(const QString &name, std::function<Value(T &)> read,
        std::function<void(T &, const Value &)> write = {})
    {
        MemberWriter writer;
        if (write) {
            writer = [write](Object &self, Arguments &, const Value &value) {
                write(memberTarget<T>(self), value);
            };
        }
        m_class.addProperty(
            name, [read](Object &self, Arguments &) { return read(memberTarget<T>(self)); }, writer);
        return *this;
    }

    ClassBuilder &indexedProperty(const QString &name, std::function<Value(T &, Arguments &)> read,
        std::function<void(T &, Arguments &, const Value &)> write = {}, bool isDefault = false)
    {
        MemberWriter writer;
        if (write) {
            writer = [write](Object &self, Arguments &args, const Value &value) {
                write(memberTarget<T>(self), args, value);
            };
        }
        m_class.addIndexedProperty(
            name, [read](Object &self, Arguments &args) { return read(memberTarget<T>(self), args); }, writer,
            isDefault);
        return *this;
    }

    ClassBuilder &method(const QString &name, std::function<Value(T &, Arguments &)> call)
    {
        m_class.addMethod(
            name, [call](Object &self, Arguments &args) { return call(memberTarget<T>(self), args); });
        return *this;
    }

private:
    ObjectClass &m_class;
};

} // namespace vintrak::platform::pascal
