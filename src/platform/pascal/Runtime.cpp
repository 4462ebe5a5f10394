/*
 * Runtime state and the interpreter's core paths: default expression evaluation, pins, the chunked
 * value stack, script objects, exception conversion, routine calls, construction, member access
 * and indexing. callRoutine fills a CallScope's cells from the arguments, binds self and runs the
 * body. construct builds a ScriptInstance, runs the script constructor, then makes the native
 * part. getMember and setMember go through objectOf and findMember, which may step into an
 * instance's native base, then through invoke or invokeWrite, which dispatch on the member's kind
 * and send host members through hostCall. Errors travel as ScriptException, and translate turns
 * other C++ exceptions into one.
 */
#include "platform/pascal/Runtime.h"

#include "platform/format/ConvertError.h"
#include "platform/pascal/Operations.h"

namespace vintrak::platform::pascal {

// ---- Expr defaults

qint64 Expr::evalInt(Frame &f) const
{
    // Fast path: an Integer is returned as it is; any other kind is converted with the runtime's
    // settings.
    const Value v = eval(f);
    return v.kind() == ValueKind::Integer ? v.asInteger() : v.toInteger(f.runtime->settings);
}

double Expr::evalReal(Frame &f) const
{
    const Value v = eval(f);
    return v.kind() == ValueKind::Double ? v.asDouble() : v.toDouble(f.runtime->settings);
}

bool Expr::evalBool(Frame &f) const
{
    const Value v = eval(f);
    // Boolean conversion needs no settings, unlike the integer and real paths.
    return v.kind() == ValueKind::Boolean ? v.asBoolean() : v.toBoolean();
}

// Reached by any expression that has no ref of its own; it raises EScriptError, so assigning to
// such an expression fails at run time.
Value *Expr::ref(Frame &f, Pins *) const
{
    f.runtime->raise(
        QStringLiteral("EScriptError"), QStringLiteral("Left side cannot be assigned to"), pos());
}

// With no pins passed, the cell returned by ref is written at once; the value is moved in, not
// copied.
void Expr::assign(Frame &f, Value value) const
{
    *ref(f, nullptr) = std::move(value);
}

// ---- Pins

Pins::~Pins()
{
    // Each owner pinned through this object is unpinned exactly once here, so pins stay balanced
    // even when a call unwinds by exception.
    for (RefCounted *owner : m_pinned)
        owner->unpin();
}

void Pins::pin(RefCounted *owner)
{
    owner->pin();
    m_pinned.push_back(owner);
}

// ---- value stack and frames

Value *ValueStack::pushOnNewChunk(std::uint32_t count)
{
    // A request larger than a whole chunk can never fit, so it is reported as EStackOverflow, a
    // RuntimeError that translate later turns into a script exception.
    if (count > kChunkSize)
        throw RuntimeError(QStringLiteral("EStackOverflow"), QStringLiteral("Stack overflow"));
    // m_base is null only before the first chunk is used; after that, the request moves on to the
    // next chunk, starting at its beginning.
    if (m_base) {
        ++m_chunk;
        m_top = 0;
    }
    // Chunks are kept once made, so a new one is allocated only when the index reaches the end of
    // the list; earlier ones are reused.
    if (m_chunk == m_chunks.size())
        m_chunks.push_back(std::make_unique<Value[]>(kChunkSize));
    m_base = m_chunks[m_chunk].get();
    // Example: count 10 on a fresh chunk returns the chunk's first cell and leaves m_top at 10.
    Value *base = m_base + m_top;
    m_top += count;
    return base;
}

void CallScope::failStackOverflow(Runtime &runtime, SourcePos pos)
{
    // Raised as a ScriptException, so a script's try block can catch it.
    runtime.raise(QStringLiteral("EStackOverflow"), QStringLiteral("Stack overflow"), pos);
}

// ---- objects of script classes

ScriptInstance::ScriptInstance(const ScriptClass &cls, Runtime &runtime)
    : Object(cls)
    , fields(cls.fieldDefaults)
{
    // The fields start as a copy of the class's defaults; joining valueHolders puts the object in
    // the set that the Runtime destructor releases.
    joinValueHolders(runtime.valueHolders);
}

void ScriptInstance::dropValues()
{
    // Only drops the values; unlike onFree, it does not free the native part.
    fields.clear();
    base = Value();
}

void ScriptInstance::onFree()
{
    // The native part is freed first, and only when base holds a non-nil object.
    if (base.kind() == ValueKind::Object && base.asObject())
        base.asObject()->free();
    fields.clear();
    base = Value();
}

// ---- the engine's state

Runtime::Runtime(Engine &owner, const format::Clock &clock)
    : engine(owner)
    , clock(clock)
    , random(std::random_device {}())
{
}

Runtime::~Runtime()
{
    // Globals are cleared before releaseAll, so their references are dropped first.
    for (Value &v : globals)
        v = Value();
    // What is still alive keeps itself alive through references in a ring.
    valueHolders.releaseAll();
}

void Runtime::addBuiltinClass(std::unique_ptr<ObjectClass> cls)
{
    // Keyed by the lower-cased name so lookups ignore case; the class itself is owned by classes.
    m_builtinClasses.insert(cls->name().toLower(), cls.get());
    classes.push_back(std::move(cls));
}

const ObjectClass *Runtime::builtinClass(const QString &name) const
{
    return m_builtinClasses.value(name.toLower());
}

const ObjectClass &Runtime::exceptionClass(const QString &name) const
{
    if (const ObjectClass *cls = builtinClass(name))
        return *cls;
    // An unknown class name falls back to Exception.
    return *builtinClass(QStringLiteral("Exception"));
}

Value Runtime::makeException(const QString &exceptionClassName, const QString &message) const
{
    return Value::object(new ExceptionObject(exceptionClass(exceptionClassName), message));
}

void Runtime::raise(const QString &exceptionClassName, const QString &message, SourcePos pos) const
{
    throw ScriptException { makeException(exceptionClassName, message), pos };
}

// Rethrows the stored error to sort it by type; a ScriptHalted is thrown on, so a halt never
// becomes a script exception.
ScriptException Runtime::translate(std::exception_ptr error, SourcePos pos) const
{
    try {
        std::rethrow_exception(error);
    } catch (const ScriptHalted &) {
        throw;
    } catch (const ScriptException &exception) {
        return exception;
    } catch (const RuntimeError &e) {
        // A RuntimeError keeps its own exception class; the position comes from the caller.
        return { makeException(e.exceptionClass(), e.message()), pos };
    } catch (const format::ConvertError &e) {
        return { makeException(QStringLiteral("EConvertError"), e.message()), pos };
    } catch (const ScriptError &e) {
        // A ScriptError with no exception class becomes a plain Exception.
        return { makeException(
                     e.exceptionClass().isEmpty() ? QStringLiteral("Exception") : e.exceptionClass(),
                     e.message()),
            pos };
    } catch (const std::bad_alloc &) {
        return { makeException(QStringLiteral("EOutOfMemory"), QStringLiteral("Out of memory")), pos };
    } catch (const std::exception &e) {
        return { makeException(QStringLiteral("Exception"), QString::fromUtf8(e.what())), pos };
    }
}

// A non-object is shown as text; an ExceptionObject gives its message; a script instance defers to
// its native base; any other object gives its class name.
QString Runtime::exceptionMessage(const Value &exception)
{
    if (exception.kind() != ValueKind::Object || !exception.asObject())
        return exception.toString();
    Object *object = exception.asObject();
    if (auto *error = dynamic_cast<ExceptionObject *>(object))
        return error->message;
    if (auto *instance = dynamic_cast<ScriptInstance *>(object)) {
        if (instance->base.kind() == ValueKind::Object && instance->base.asObject())
            return exceptionMessage(instance->base);
    }
    return object->className();
}

ScriptError Runtime::unhandled(const ScriptException &exception)
{
    const Value &e = exception.exception;
    // A nil or non-object exception is reported as class Exception.
    const QString cls = e.kind() == ValueKind::Object && e.asObject() ? e.asObject()->className()
                                                                      : QStringLiteral("Exception");
    return ScriptError(exceptionMessage(e), exception.pos, cls);
}

// ---- calls

Value Runtime::callRoutine(
    const Routine &routine, Frame *outer, const Value &self, Value *args, int count, SourcePos pos)
{
    // A routine with no body, such as an abstract method, raises EAbstractError instead of
    // running.
    if (!routine.hasBody)
        raise(QStringLiteral("EAbstractError"),
            QStringLiteral("Abstract method %1 called").arg(routine.qualifiedName), pos);
    // Too many arguments fail here; too few are handled per parameter below, where defaults may
    // fill them.
    if (count > int(routine.params.size()))
        raise(QStringLiteral("EArgumentException"),
            QStringLiteral("Too many arguments for '%1'").arg(routine.name), pos);
    countSteps();
    CallScope scope(*this, routine, pos);
    Value *cells = scope.cells();
    for (size_t i = 0; i < routine.params.size(); ++i) {
        const ParamInfo &param = routine.params[i];
        Value &slot = cells[param.slot];
        if (int(i) < count) {
            // An argument that is already a Reference is passed on, so a var parameter handed to
            // another var parameter still points at the caller's variable; otherwise the slot
            // refers to args[i] itself, and writes land in the caller's argument array.
            if (param.byReference())
                slot = args[i].kind() == ValueKind::Reference ? args[i] : Value::reference(&args[i]);
            else
                slot = param.type ? coerceValue(args[i], *param.type, settings) : args[i];
        } else if (param.hasDefault) {
            slot = param.defaultValue;
        } else {
            raise(QStringLiteral("EArgumentException"),
                QStringLiteral("Not enough arguments for '%1'").arg(routine.name), pos);
        }
    }
    // Self is stored after the parameters, in its own slot.
    if (routine.selfSlot >= 0)
        cells[routine.selfSlot] = self;
    Frame frame { cells, outer, this };
    runBody(routine, frame);
    // The result is moved out of its cell before the scope releases the frame.
    Value result = routine.resultSlot >= 0 ? std::move(cells[routine.resultSlot]) : Value();
    // A destructor frees its object only after the body has run.
    if (routine.kind == ast::RoutineKind::Destructor && self.kind() == ValueKind::Object && self.asObject())
        self.asObject()->free();
    return result;
}

Value Runtime::construct(const ScriptClass &cls, const Routine *constructor, QStringView nativeConstructor,
    Value *args, int count, SourcePos pos)
{
    // A class that is only forward-declared cannot be instantiated.
    if (!cls.declared)
        raise(QStringLiteral("EScriptError"), QStringLiteral("Class %1 is not defined").arg(cls.name()), pos);
    Value object = Value::object(new ScriptInstance(cls, *this));
    auto *instance = static_cast<ScriptInstance *>(object.asObject());
    if (constructor) {
        // A constructor that raises leaves no half-built object: its destructor runs first.
        try {
            // The constructor runs with the new object as self and no outer frame.
            callRoutine(*constructor, nullptr, object, args, count, pos);
        } catch (const ScriptException &) {
            // Free is looked up like any member, so the script's destructor chain runs before the
            // exception goes on.
            getMember(object, u"Free", nullptr, 0, pos);
            throw;
        }
    }
    // The native part is made only if the constructor did not set it, the class is not
    // host-derived and there is a native base. With a script constructor, only a parameterless
    // Create is used, since the arguments belong to the script constructor; without one, the
    // arguments go to the native constructor named by nativeConstructor.
    if (instance->base.isEmpty() && !cls.hostDerived && cls.nativeBase) {
        if (constructor && cls.nativeBase->findConstructor(u"Create"))
            instance->base = constructNative(*cls.nativeBase, u"Create", nullptr, 0, pos);
        else if (!constructor && cls.nativeBase->findConstructor(nativeConstructor))
            instance->base = constructNative(*cls.nativeBase, nativeConstructor, args, count, pos);
        // Returns at once when no native part exists.
        bindComponentFields(*instance);
    }
    return object;
}

void Runtime::bindComponentFields(ScriptInstance &instance)
{
    const Value &base = instance.base;
    if (base.kind() != ValueKind::Object || !base.asObject())
        return;
    const ScriptClass &cls = instance.scriptClass();
    for (size_t i = 0; i < cls.fields.size(); ++i) {
        // Only class-typed fields are bound: each takes the value of a host property of the same
        // name on the native part, such as a form's component.
        if (cls.fields[i].type->cls != TypeClass::Class)
            continue;
        Object *target = base.asObject();
        if (const Member *member = findMember(target, cls.fields[i].name);
            member && member->kind == Member::Kind::Property)
            instance.fields[i] = invoke(*target, *member, nullptr, 0, {});
    }
}

Value Runtime::constructNative(
    const ObjectClass &cls, QStringView name, Value *args, int count, SourcePos pos)
{
    const ObjectClass::Constructor *constructor = cls.findConstructor(name);
    if (!constructor)
        raise(QStringLiteral("EScriptError"),
            QStringLiteral("Class %1 has no constructor %2").arg(cls.name(), name), pos);
    Arguments arguments(engine, name, args, count);
    return hostCall(pos, [&] { return (*constructor)(cls, arguments); });
}

// ---- members

Object &Runtime::objectOf(const Value &value, SourcePos pos) const
{
    // Three checks in order: not an object gives EInvalidCast, nil gives an access violation, and
    // a freed object gives another.
    if (value.kind() != ValueKind::Object)
        raise(QStringLiteral("EInvalidCast"),
            QStringLiteral("Object expected but %1 found").arg(value.typeName()), pos);
    Object *object = value.asObject();
    if (!object)
        raise(QStringLiteral("EAccessViolation"), QStringLiteral("Access violation: the object is nil"), pos);
    if (object->isFreed())
        raise(QStringLiteral("EAccessViolation"),
            QStringLiteral("The %1 object no longer exists").arg(object->className()), pos);
    return *object;
}

// Walks from the object into each script instance's native base; object is updated to the owner of
// the member found.
const Member *Runtime::findMember(Object *&object, QStringView name) const
{
    const ObjectClass *root = builtinClass(QStringLiteral("TObject"));
    Object *const original = object;
    for (;;) {
        const Member *member = object->objectClass().findMember(name);
        const bool scriptInstance = object->objectClass().isScriptClass();
        // On a native object any member found answers at once.
        if (member && !scriptInstance)
            return member;
        if (member) {
            const bool native
                = member->kind == Member::Kind::Property || member->kind == Member::Kind::Method;
            // TObject's members work on any object; other native members belong to the native part.
            if (!native || (root && root->ownMember(name) == member))
                return member;
        }
        if (!scriptInstance)
            break;
        const Value &base = static_cast<ScriptInstance *>(object)->base;
        // The walk stops at a native object or at a missing or freed base.
        if (base.kind() != ValueKind::Object || !base.asObject() || base.asObject()->isFreed())
            break;
        object = base.asObject();
    }
    // Every object answers ClassName, Free and Destroy, whatever its adapter declares.
    object = original;
    return root ? root->ownMember(name) : nullptr;
}

Value Runtime::getMember(const Value &value, QStringView name, Value *args, int count, SourcePos pos)
{
    // Free on nil does nothing, so "finally X.Free" holds when X was never created.
    if (value.isNil() && count == 0 && name.compare(u"Free", Qt::CaseInsensitive) == 0)
        return Value();
    Object &object = objectOf(value, pos);
    Object *target = &object;
    const Member *member = findMember(target, name);
    if (!member)
        raise(QStringLiteral("EScriptError"),
            QStringLiteral("Class %1 has no member '%2'").arg(object.className(), name), pos);
    // target may be the native base that findMember stepped into, not the object passed in.
    return invoke(*target, *member, args, count, pos);
}

void Runtime::setMember(
    const Value &value, QStringView name, Value *args, int count, const Value &newValue, SourcePos pos)
{
    Object &object = objectOf(value, pos);
    Object *target = &object;
    const Member *member = findMember(target, name);
    if (!member)
        raise(QStringLiteral("EScriptError"),
            QStringLiteral("Class %1 has no member '%2'").arg(object.className(), name), pos);
    invokeWrite(*target, *member, args, count, newValue, pos);
}

Value Runtime::invoke(Object &self, const Member &member, Value *args, int count, SourcePos pos)
{
    const Value selfValue = Value::object(&self);
    switch (member.kind) {
    case Member::Kind::Field: {
        // Only script instances have Field members; any arguments index into the field's value.
        const Value &field = static_cast<ScriptInstance &>(self).fields[size_t(member.field)];
        if (count == 0)
            return field;
        return index(field, args, count, pos);
    }
    case Member::Kind::ScriptMethod: {
        const Routine *routine = member.routine;
        // Virtual dispatch goes through the instance's own vtable, so a subclass override runs
        // even when the member was found on an ancestor.
        if (routine->vtableIndex >= 0)
            routine = static_cast<ScriptInstance &>(self).scriptClass().vtable[size_t(routine->vtableIndex)];
        return callRoutine(*routine, nullptr, selfValue, args, count, pos);
    }
    case Member::Kind::ScriptProperty: {
        if (!member.reader)
            raise(QStringLiteral("EScriptError"),
                QStringLiteral("Property '%1' cannot be read").arg(member.name), pos);
        // An index specifier is appended after the arguments: a property Items[i] with index 2
        // calls its reader with (i, 2).
        if (member.propertyIndex.isEmpty())
            return invoke(self, *member.reader, args, count, pos);
        std::vector<Value> withIndex(args, args + count);
        withIndex.push_back(member.propertyIndex);
        return invoke(self, *member.reader, withIndex.data(), int(withIndex.size()), pos);
    }
    case Member::Kind::Property:
    case Member::Kind::Method:
        break;
    }
    return hostCall(pos, [&] {
        // A host property that is not indexed but is given arguments is read with none, and the
        // result is then indexed: Lines[3] reads Lines, then item 3.
        if (member.kind == Member::Kind::Property && !member.indexed && count > 0) {
            Arguments none(engine, member.name, nullptr, 0);
            const Value container = member.read(self, none);
            return index(container, args, count, pos);
        }
        Arguments arguments(engine, member.name, args, count);
        return member.read(self, arguments);
    });
}

void Runtime::invokeWrite(
    Object &self, const Member &member, Value *args, int count, const Value &value, SourcePos pos)
{
    switch (member.kind) {
    case Member::Kind::Field: {
        auto &instance = static_cast<ScriptInstance &>(self);
        const Type *type = instance.scriptClass().fields[size_t(member.field)].type;
        // A write to a field is coerced to the field's declared type when it has one.
        instance.fields[size_t(member.field)] = type ? coerceValue(value, *type, settings) : value;
        return;
    }
    case Member::Kind::ScriptProperty: {
        if (!member.writer)
            raise(QStringLiteral("EScriptError"),
                QStringLiteral("Property '%1' is read-only").arg(member.name), pos);
        // A writer that is a field is written directly; the property's arguments are not used.
        if (member.writer->kind == Member::Kind::Field) {
            invokeWrite(self, *member.writer, nullptr, 0, value, pos);
            return;
        }
        // The writer receives the arguments, then the index specifier if any, then the new value.
        std::vector<Value> withValue(args, args + count);
        if (!member.propertyIndex.isEmpty())
            withValue.push_back(member.propertyIndex);
        withValue.push_back(value);
        invoke(self, *member.writer, withValue.data(), int(withValue.size()), pos);
        return;
    }
    case Member::Kind::ScriptMethod:
    case Member::Kind::Method:
        raise(QStringLiteral("EScriptError"),
            QStringLiteral("'%1' is a method and cannot be assigned").arg(member.name), pos);
    case Member::Kind::Property:
        break;
    }
    // A host property with no write function is read-only.
    if (!member.write)
        raise(QStringLiteral("EScriptError"), QStringLiteral("Property '%1' is read-only").arg(member.name),
            pos);
    hostCall(pos, [&] {
        Arguments arguments(engine, member.name, args, count);
        member.write(self, arguments, value);
    });
}

Value Runtime::index(const Value &container, Value *args, int count, SourcePos pos)
{
    Value current = container;
    // Arguments are applied one at a time, left to right, each step narrowing current.
    for (int i = 0; i < count; ++i) {
        switch (current.kind()) {
        case ValueKind::Array: {
            ArrayData *array = current.asArray();
            // Arrays are offset by their low bound: with low 1, argument 3 gives position 2, the
            // third item.
            const qint64 at = args[i].toInteger(settings) - (array ? array->low : 0);
            if (!array || at < 0 || at >= qint64(array->items.size()))
                raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"), pos);
            current = Value(array->items[size_t(at)]);
            break;
        }
        case ValueKind::String:
        case ValueKind::Char: {
            const QString text = current.toString();
            const qint64 at = args[i].toInteger(settings);
            // Strings and chars are indexed from 1 up to their length.
            if (at < 1 || at > text.size())
                raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"), pos);
            current = Value(text[at - 1]);
            break;
        }
        case ValueKind::Object: {
            Object *target = &objectOf(current, pos);
            // An object's default property is looked for on it, then on each native part in turn;
            // it receives all remaining arguments, and its result ends the loop.
            const Member *member = target->objectClass().defaultProperty();
            for (Object *o = target; !member && o->objectClass().isScriptClass();) {
                const Value &base = static_cast<ScriptInstance *>(o)->base;
                if (base.kind() != ValueKind::Object || !base.asObject())
                    break;
                o = base.asObject();
                member = o->objectClass().defaultProperty();
                target = o;
            }
            if (!member)
                raise(QStringLiteral("EScriptError"),
                    QStringLiteral("Class %1 has no default property").arg(target->className()), pos);
            return invoke(*target, *member, args + i, count - i, pos);
        }
        default:
            raise(QStringLiteral("EScriptError"),
                QStringLiteral("A value of type %1 cannot be indexed").arg(current.typeName()), pos);
        }
    }
    return current;
}

bool Runtime::askHost(const QString &name, Value *args, int count, Value &result, SourcePos pos)
{
    // Without a value handler, false tells the caller the host did not answer.
    if (!valueHandler)
        return false;
    Arguments arguments(engine, name, args, count);
    return hostCall(pos, [&] { return valueHandler(name, arguments, result); });
}

void Runtime::write(const QString &text) const
{
    // Output is silently dropped when no handler is set.
    if (outputHandler)
        outputHandler(text);
}

int Runtime::showDialog(const DialogRequest &request, SourcePos pos) const
{
    // A host with no dialog handler makes every dialog raise a script Exception.
    if (!dialogHandler)
        raise(QStringLiteral("Exception"), QStringLiteral("This host shows no dialogs"), pos);
    return dialogHandler(request);
}

} // namespace vintrak::platform::pascal
