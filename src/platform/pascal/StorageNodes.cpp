// Constants, variables, fields, elements, members and names resolved at run time.

#include "platform/pascal/Nodes.h"
#include "platform/pascal/Operations.h"

#include <algorithm>

namespace vintrak::platform::pascal::nodes {

namespace {

    // Raises the script-level ERangeError at pos through the runtime. It is marked noreturn, so
    // callers can carry on after a failed bounds check without returning a value.
    [[noreturn]] void failRange(Frame &f, SourcePos pos)
    {
        f.runtime->raise(QStringLiteral("ERangeError"), QStringLiteral("Range check error"), pos);
    }

    // Holds a literal of any kind. Each typed method returns the stored value directly when its
    // kind matches and otherwise defers to the Expr base conversions.
    class Constant final : public Expr {
    public:
        Constant(Value value, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
        {
        }
        Value eval(Frame &) const override { return m_value; }
        qint64 evalInt(Frame &f) const override
        {
            // Only an Integer value is returned as is; any other kind goes through Expr::evalInt
            // and its conversion rules.
            return m_value.kind() == ValueKind::Integer ? m_value.asInteger() : Expr::evalInt(f);
        }
        double evalReal(Frame &f) const override
        {
            // A Double is returned unchanged and an Integer is widened, e.g. 3 becomes 3.0; other
            // kinds fall back to the base conversion.
            if (m_value.kind() == ValueKind::Double)
                return m_value.asDouble();
            if (m_value.kind() == ValueKind::Integer)
                return double(m_value.asInteger());
            return Expr::evalReal(f);
        }
        bool evalBool(Frame &f) const override
        {
            return m_value.kind() == ValueKind::Boolean ? m_value.asBoolean() : Expr::evalBool(f);
        }
        // Both peek and constantValue return the address of the member, so callers can read the
        // literal without copying it while this node lives.
        const Value *peek(Frame &) const override { return &m_value; }
        const Value *constantValue() const override { return &m_value; }

    private:
        Value m_value;
    };

    // Literal used only for integers. It keeps the raw qint64 for evalInt and evalReal and a boxed
    // Value for eval, peek and constantValue, so no path converts at run time; constant() below
    // picks this class for every Integer value.
    class IntegerConstant final : public Expr {
    public:
        IntegerConstant(qint64 value, SourcePos pos)
            : Expr(pos)
            , m_value(value)
            , m_boxed(value)
        {
        }
        Value eval(Frame &) const override { return m_boxed; }
        qint64 evalInt(Frame &) const override { return m_value; }
        double evalReal(Frame &) const override { return double(m_value); }
        const Value *peek(Frame &) const override { return &m_boxed; }
        const Value *constantValue() const override { return &m_boxed; }

    private:
        qint64 m_value;
        Value m_boxed;
    };

    // Access policies for Variable: each functor maps a Frame to the Value cell that holds the
    // variable. LocalAccess indexes the current frame's cells by slot.
    struct LocalAccess {
        int slot;
        Value &operator()(Frame &f) const { return f.cells[slot]; }
    };

    // Walks hops links through Frame::outer before indexing, e.g. hops 2 reads
    // outer->outer->cells[slot]; outer() sends hops 0 to LocalAccess instead.
    struct OuterAccess {
        int hops;
        int slot;
        Value &operator()(Frame &f) const
        {
            Frame *frame = &f;
            for (int i = 0; i < hops; ++i)
                frame = frame->outer;
            return frame->cells[slot];
        }
    };

    // Binds a fixed Value address captured when the node is built; the Frame argument is ignored.
    struct GlobalAccess {
        Value *slot;
        Value &operator()(Frame &) const { return *slot; }
    };

    // Walks frames like OuterAccess, but the cell holds a reference, and the functor returns the
    // Value it points to, so reads and writes reach the referred variable.
    struct ReferenceAccess {
        int hops;
        int slot;
        Value &operator()(Frame &f) const
        {
            Frame *frame = &f;
            for (int i = 0; i < hops; ++i)
                frame = frame->outer;
            return *frame->cells[slot].asReference();
        }
    };

    // One node class serves all four access policies: the policy finds the cell, and every method
    // reads or writes that cell in place.
    template <class Access> class Variable final : public Expr {
    public:
        Variable(Access access, SourcePos pos)
            : Expr(pos)
            , m_access(access)
        {
        }
        Value eval(Frame &f) const override { return m_access(f); }
        qint64 evalInt(Frame &f) const override
        {
            const Value &v = m_access(f);
            // An Integer is read directly; other kinds convert with the runtime settings.
            return v.kind() == ValueKind::Integer ? v.asInteger() : v.toInteger(f.runtime->settings);
        }
        double evalReal(Frame &f) const override
        {
            const Value &v = m_access(f);
            if (v.kind() == ValueKind::Double)
                return v.asDouble();
            if (v.kind() == ValueKind::Integer)
                return double(v.asInteger());
            return v.toDouble(f.runtime->settings);
        }
        bool evalBool(Frame &f) const override
        {
            const Value &v = m_access(f);
            return v.kind() == ValueKind::Boolean ? v.asBoolean() : v.toBoolean();
        }
        // The Pins argument is not used, because the cell belongs to a frame or a global slot
        // rather than to a shared container.
        Value *ref(Frame &f, Pins *) const override { return &m_access(f); }
        // Assignment replaces the whole cell, moving the new value in.
        void assign(Frame &f, Value value) const override { m_access(f) = std::move(value); }
        const Value *peek(Frame &f) const override { return &m_access(f); }
        bool hasStorage() const override { return true; }
        // Only GlobalAccess exposes its slot address. Because this is a template member, the
        // discarded if constexpr branch is not instantiated, so m_access.slot is named only when
        // it is a Value pointer.
        Value *globalStorage() const override
        {
            if constexpr (std::is_same_v<Access, GlobalAccess>)
                return m_access.slot;
            return nullptr;
        }
        // Only LocalAccess reports a cell index. OuterAccess and ReferenceAccess return -1 even
        // though they have a slot, since their cell is not in the current frame.
        int frameCell() const override
        {
            if constexpr (std::is_same_v<Access, LocalAccess>)
                return m_access.slot;
            return -1;
        }

    private:
        Access m_access;
    };

    // Reads a container through peek() when it has storage, else through a held copy.
    class ContainerRead {
    public:
        // When peek yields null, the expression is evaluated into m_held and m_value points at it,
        // so the returned reference stays valid as long as this object lives.
        ContainerRead(const Expr &expr, Frame &f)
        {
            m_value = expr.peek(f);
            if (!m_value) {
                m_held = expr.eval(f);
                m_value = &m_held;
            }
        }
        const Value &operator*() const { return *m_value; }
        const Value *operator->() const { return m_value; }

    private:
        // Points either into the container expression's storage or at m_held below.
        const Value *m_value;
        Value m_held;
    };

    // Reads or writes one record field by a position fixed when the node is built.
    class RecordFieldNode final : public Expr {
    public:
        RecordFieldNode(ExprPtr record, int index, SourcePos pos)
            : Expr(pos)
            , m_record(std::move(record))
            , m_index(size_t(index))
        {
        }
        Value eval(Frame &f) const override { return field(f); }
        qint64 evalInt(Frame &f) const override
        {
            const ContainerRead record(*m_record, f);
            // No bounds check is made on m_index here; the field is taken directly from the
            // record's fields.
            const Value &v = record->asRecord()->fields[m_index];
            return v.kind() == ValueKind::Integer ? v.asInteger() : v.toInteger(f.runtime->settings);
        }
        Value *ref(Frame &f, Pins *pins) const override
        {
            // The record is reached through the parent's ref, so writes land in the variable's own
            // record data. That data is registered with the caller's Pins when they are given.
            RecordData *data = m_record->ref(f, pins)->mutableRecord();
            if (pins)
                pins->pin(data);
            return &data->fields[m_index];
        }
        const Value *peek(Frame &f) const override
        {
            // Null propagates: a record without storage gives no field address, and the caller has
            // to use eval instead.
            const Value *record = m_record->peek(f);
            return record ? &record->asRecord()->fields[m_index] : nullptr;
        }
        // Storage depends on the record expression, so a field of a temporary record has none.
        bool hasStorage() const override { return m_record->hasStorage(); }

    private:
        Value field(Frame &f) const
        {
            const ContainerRead record(*m_record, f);
            return record->asRecord()->fields[m_index];
        }

        ExprPtr m_record;
        size_t m_index;
    };

    // Reads or writes one element of an array whose first index is data->low.
    class ArrayElement final : public Expr {
    public:
        ArrayElement(ExprPtr array, ExprPtr index, SourcePos pos)
            : Expr(pos)
            , m_array(std::move(array))
            , m_index(std::move(index))
        {
        }
        Value eval(Frame &f) const override
        {
            // The index is evaluated before the container is read, so any side effects of the
            // index expression happen first.
            const qint64 i = m_index->evalInt(f);
            const ContainerRead array(*m_array, f);
            return *element(f, array->asArray(), i);
        }
        qint64 evalInt(Frame &f) const override
        {
            const qint64 i = m_index->evalInt(f);
            const ContainerRead array(*m_array, f);
            const Value &v = *element(f, array->asArray(), i);
            return v.kind() == ValueKind::Integer ? v.asInteger() : v.toInteger(f.runtime->settings);
        }
        Value *ref(Frame &f, Pins *pins) const override
        {
            const qint64 i = m_index->evalInt(f);
            ArrayData *data;
            // Arrays with storage are reached through ref so writes go into the variable. A value
            // that is not an array, or a null array, raises a range error.
            if (m_array->hasStorage()) {
                Value *array = m_array->ref(f, pins);
                if (array->kind() != ValueKind::Array || !array->asArray())
                    failRange(f, pos());
                data = array->mutableArray();
            } else {
                // A dynamic array that a function returned: shared, so writable in place.
                const Value array = m_array->eval(f);
                data = array.asArray();
                // Here data belongs to the local copy named array, which ends when this method
                // returns. Without Pins to register it, the element address would rest on nothing,
                // so that case is refused with a range error.
                if (!data || !pins)
                    failRange(f, pos());
            }
            if (pins)
                pins->pin(data);
            return element(f, data, i);
        }
        void assign(Frame &f, Value value) const override
        {
            // A local Pins keeps the array data registered while the element is written and is
            // released after the assignment.
            Pins pins;
            *ref(f, &pins) = std::move(value);
        }
        const Value *peek(Frame &f) const override
        {
            const Value *array = m_array->peek(f);
            if (!array)
                return nullptr;
            // Unlike eval, the container is peeked before the index is evaluated.
            return element(f, array->asArray(), m_index->evalInt(f));
        }
        bool hasStorage() const override { return true; }

    private:
        // Converts a script index to a zero-based position. With low 1 and 3 items, index 1 maps
        // to 0, and index 4 gives 3, which raises ERangeError. A null array also raises.
        Value *element(Frame &f, ArrayData *data, qint64 i) const
        {
            if (!data)
                failRange(f, pos());
            const qint64 at = i - data->low;
            if (at < 0 || at >= qint64(data->items.size()))
                failRange(f, pos());
            return &data->items[size_t(at)];
        }

        ExprPtr m_array;
        ExprPtr m_index;
    };

    // Reads or writes one character of a string using 1-based indexes.
    class StringChar final : public Expr {
    public:
        StringChar(ExprPtr text, ExprPtr index, SourcePos pos)
            : Expr(pos)
            , m_text(std::move(text))
            , m_index(std::move(index))
        {
        }
        Value eval(Frame &f) const override
        {
            const qint64 i = m_index->evalInt(f);
            const ContainerRead text(*m_text, f);
            // A Char value acts as a one-character string, so only index 1 is accepted.
            if (text->kind() == ValueKind::Char) {
                if (i != 1)
                    failRange(f, pos());
                return *text;
            }
            const QString &s = text->asString();
            // For "abc", indexes 1 to 3 are valid; 0 or 4 raise a range error, and s[i - 1]
            // converts to zero-based.
            if (i < 1 || i > s.size())
                failRange(f, pos());
            return Value(s[i - 1]);
        }
        void assign(Frame &f, Value value) const override
        {
            const qint64 i = m_index->evalInt(f);
            // The text is written in place through its storage, with no Pins.
            Value *text = m_text->ref(f, nullptr);
            // A Char variable is first widened to a one-character String, so it can then be
            // changed through mutableString.
            if (text->kind() == ValueKind::Char)
                *text = Value(QString(QChar(text->asChar())));
            QString &s = text->mutableString();
            if (i < 1 || i > s.size())
                failRange(f, pos());
            // The assigned value is converted with toChar before it is stored.
            s[i - 1] = QChar(value.toChar());
        }

    private:
        ExprPtr m_text;
        ExprPtr m_index;
    };

    // Reads or writes a field of a script-class instance by position. m_class, taken from the
    // type's scriptClass, limits which objects are accepted.
    class InstanceField final : public Expr {
    public:
        InstanceField(ExprPtr object, int index, const Type *type, SourcePos pos)
            : Expr(pos)
            , m_object(std::move(object))
            , m_index(size_t(index))
            , m_class(type ? type->scriptClass : nullptr)
        {
        }
        Value eval(Frame &f) const override
        {
            const ContainerRead object(*m_object, f);
            return instance(f, *object).fields[m_index];
        }
        qint64 evalInt(Frame &f) const override
        {
            const ContainerRead object(*m_object, f);
            const Value &v = instance(f, *object).fields[m_index];
            return v.kind() == ValueKind::Integer ? v.asInteger() : v.toInteger(f.runtime->settings);
        }
        Value *ref(Frame &f, Pins *pins) const override
        {
            // The object value is evaluated rather than referenced. The field lives in the
            // instance that objectOf resolves, and that instance is pinned when Pins are given.
            const Value object = m_object->eval(f);
            ScriptInstance &target = instance(f, object);
            if (pins)
                pins->pin(&target);
            return &target.fields[m_index];
        }
        void assign(Frame &f, Value value) const override
        {
            const Value object = m_object->eval(f);
            instance(f, object).fields[m_index] = std::move(value);
        }
        const Value *peek(Frame &f) const override
        {
            const Value *object = m_object->peek(f);
            return object ? &instance(f, *object).fields[m_index] : nullptr;
        }
        bool hasStorage() const override { return true; }

    private:
        ScriptInstance &instance(Frame &f, const Value &value) const
        {
            Object &object = f.runtime->objectOf(value, pos());
            // Raises EInvalidCast when the object is not a script-class instance, or when a class
            // is known and the object does not inherit from it. With no class, any script instance
            // passes. The static_cast below relies on this check.
            if (!object.objectClass().isScriptClass() || (m_class && !object.inheritsFrom(*m_class)))
                f.runtime->raise(
                    QStringLiteral("EInvalidCast"), QStringLiteral("Invalid class typecast"), pos());
            return static_cast<ScriptInstance &>(object);
        }

        ExprPtr m_object;
        size_t m_index;
        const ScriptClass *m_class;
    };

    // Evaluates each expression in order into a new vector reserved to the list's size; an empty
    // list gives an empty vector.
    std::vector<Value> evaluateAll(const ExprList &exprs, Frame &f)
    {
        std::vector<Value> values;
        values.reserve(exprs.size());
        for (const ExprPtr &e : exprs)
            values.push_back(e->eval(f));
        return values;
    }

    // Reads or writes a named member of an object through the runtime, passing the evaluated
    // arguments.
    class MemberNode final : public Expr {
    public:
        MemberNode(ExprPtr object, QString name, ExprList args, SourcePos pos)
            : Expr(pos)
            , m_object(std::move(object))
            , m_name(std::move(name))
            , m_args(std::move(args))
            , m_variableArguments(std::any_of(
                  m_args.begin(), m_args.end(), [](const ExprPtr &arg) { return arg->hasStorage(); }))
        {
        }
        Value eval(Frame &f) const override
        {
            const Value object = m_object->eval(f);
            std::vector<Value> args = evaluateAll(m_args, f);
            // With no storage arguments there is nothing to write back, so the call is made
            // directly without the extra copy.
            if (!m_variableArguments)
                return f.runtime->getMember(object, m_name, args.data(), int(args.size()), pos());
            // A native method's var parameters (TStringList.Find's Index) go back into the variables.
            const std::vector<Value> before = args;
            Value result = f.runtime->getMember(object, m_name, args.data(), int(args.size()), pos());
            for (size_t i = 0; i < args.size(); ++i) {
                // Only changed storage arguments are assigned, e.g. an Index passed as 0 and set
                // to 5 by the call is written to its variable; unchanged ones are left alone.
                if (m_args[i]->hasStorage() && !(args[i] == before[i]))
                    m_args[i]->assign(f, std::move(args[i]));
            }
            return result;
        }
        void assign(Frame &f, Value value) const override
        {
            const Value object = m_object->eval(f);
            std::vector<Value> args = evaluateAll(m_args, f);
            // Writes go through setMember; this path copies no arguments back.
            f.runtime->setMember(object, m_name, args.data(), int(args.size()), value, pos());
        }

    private:
        ExprPtr m_object;
        QString m_name;
        ExprList m_args;
        bool m_variableArguments;
    };

    // Indexes a value whose kind is known only at run time. Reads go to Runtime::index, and writes
    // pick among an object's default property, an array element and a string character.
    class DynamicIndex final : public Expr {
    public:
        DynamicIndex(ExprPtr container, ExprList indexes, SourcePos pos)
            : Expr(pos)
            , m_container(std::move(container))
            , m_indexes(std::move(indexes))
        {
        }
        Value eval(Frame &f) const override
        {
            const Value container = m_container->eval(f);
            std::vector<Value> indexes = evaluateAll(m_indexes, f);
            return f.runtime->index(container, indexes.data(), int(indexes.size()), pos());
        }
        void assign(Frame &f, Value value) const override
        {
            // For writes, the indexes are evaluated before the container, the reverse of the order
            // in eval.
            std::vector<Value> indexes = evaluateAll(m_indexes, f);
            const Value container = m_container->eval(f);
            Runtime &rt = *f.runtime;
            if (container.kind() == ValueKind::Object) {
                // The last index goes to the default property of what the others reach.
                const Value target = rt.index(container, indexes.data(), 0, pos());
                Object *object = &rt.objectOf(target, pos());
                // The write goes to the class's default property; a class without one raises
                // EScriptError naming the class.
                const Member *member = object->objectClass().defaultProperty();
                if (!member)
                    rt.raise(QStringLiteral("EScriptError"),
                        QStringLiteral("Class %1 has no default property").arg(object->className()), pos());
                // Every evaluated index is passed to the property writer along with the value.
                rt.invokeWrite(*object, *member, indexes.data(), int(indexes.size()), value, pos());
                return;
            }
            // Containers that are not objects need storage and exactly one index; anything else
            // raises the left-side error.
            if (!m_container->hasStorage() || indexes.size() != 1)
                rt.raise(
                    QStringLiteral("EScriptError"), QStringLiteral("Left side cannot be assigned to"), pos());
            Value *storage = m_container->ref(f, nullptr);
            const qint64 i = indexes[0].toInteger(rt.settings);
            // Arrays use the same low-based bounds check as ArrayElement: with low 0 and 2 items,
            // index 2 raises a range error.
            if (storage->kind() == ValueKind::Array && storage->asArray()) {
                ArrayData *data = storage->mutableArray();
                const qint64 at = i - data->low;
                if (at < 0 || at >= qint64(data->items.size()))
                    failRange(f, pos());
                data->items[size_t(at)] = std::move(value);
            } else if (storage->kind() == ValueKind::String) {
                QString &s = storage->mutableString();
                if (i < 1 || i > s.size())
                    failRange(f, pos());
                s[i - 1] = QChar(value.toChar());
            } else {
                rt.raise(QStringLiteral("EScriptError"),
                    QStringLiteral("A value of type %1 cannot be indexed").arg(storage->typeName()), pos());
            }
        }

    private:
        ExprPtr m_container;
        ExprList m_indexes;
    };

    // Resolves a bare name at run time. It first looks for a member on each object in m_objects in
    // order, then uses the fallback expression, then asks the host; if all of these fail it raises
    // Unknown identifier.
    class DynamicName final : public Expr {
    public:
        DynamicName(QString name, ExprList args, ExprList objects, ExprPtr fallback, SourcePos pos)
            : Expr(pos)
            , m_name(std::move(name))
            , m_args(std::move(args))
            , m_objects(std::move(objects))
            , m_fallback(std::move(fallback))
        {
        }

        Value eval(Frame &f) const override
        {
            Runtime &rt = *f.runtime;
            Object *target = nullptr;
            // findOnObjects sets target to the object that owns the member it returns.
            if (const Member *member = findOnObjects(f, target)) {
                std::vector<Value> args = evaluateAll(m_args, f);
                // Arguments are evaluated only after a member is found, and the fallback path
                // never evaluates them here.
                return rt.invoke(*target, *member, args.data(), int(args.size()), pos());
            }
            if (m_fallback)
                return m_fallback->eval(f);
            std::vector<Value> args = evaluateAll(m_args, f);
            Value result;
            // The host receives the name and arguments; a true return means it filled in result.
            if (rt.askHost(m_name, args.data(), int(args.size()), result, pos()))
                return result;
            rt.raise(
                QStringLiteral("EScriptError"), QStringLiteral("Unknown identifier '%1'").arg(m_name), pos());
        }

        void assign(Frame &f, Value value) const override
        {
            Runtime &rt = *f.runtime;
            Object *target = nullptr;
            if (const Member *member = findOnObjects(f, target)) {
                std::vector<Value> args = evaluateAll(m_args, f);
                rt.invokeWrite(*target, *member, args.data(), int(args.size()), value, pos());
                return;
            }
            // Assignment has no host step: after the objects and the fallback it raises directly.
            if (m_fallback) {
                m_fallback->assign(f, std::move(value));
                return;
            }
            rt.raise(
                QStringLiteral("EScriptError"), QStringLiteral("Unknown identifier '%1'").arg(m_name), pos());
        }

    private:
        // Null, non-object and freed values are skipped, and the first object with a matching
        // member wins. target is updated for each live object tried, so it is only meaningful when
        // a member is returned.
        const Member *findOnObjects(Frame &f, Object *&target) const
        {
            for (const ExprPtr &objectExpr : m_objects) {
                const Value object = objectExpr->eval(f);
                if (object.kind() != ValueKind::Object || !object.asObject() || object.asObject()->isFreed())
                    continue;
                target = object.asObject();
                if (const Member *member = f.runtime->findMember(target, m_name))
                    return member;
            }
            return nullptr;
        }

        QString m_name;
        ExprList m_args;
        ExprList m_objects;
        ExprPtr m_fallback;
    };

    // Converts a value to a declared type. The typed methods take the direct path for Integer and
    // Real targets and otherwise use the base conversions.
    class Coerce final : public Expr {
    public:
        Coerce(ExprPtr value, const Type *type, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
            , m_type(type)
        {
        }
        Value eval(Frame &f) const override
        {
            // Through evalReal, so that a real receives every digit of a Currency expression.
            if (m_type->cls == TypeClass::Real)
                return m_value->evalReal(f);
            return coerceValue(m_value->eval(f), *m_type, f.runtime->settings);
        }
        qint64 evalInt(Frame &f) const override
        {
            // Integer targets are evaluated as integers and narrowed to the type's width; other
            // classes use the base conversion.
            if (m_type->cls == TypeClass::Integer)
                return narrow(m_value->evalInt(f), m_type->width);
            return Expr::evalInt(f);
        }
        double evalReal(Frame &f) const override
        {
            if (m_type->cls == TypeClass::Real)
                return m_value->evalReal(f);
            return Expr::evalReal(f);
        }

    private:
        ExprPtr m_value;
        const Type *m_type;
    };

    // Explicit cast that converts by the target's type class; several classes get their own rules
    // before the general coerceValue path.
    class TypeCast final : public Expr {
    public:
        TypeCast(ExprPtr value, const Type *type, SourcePos pos)
            : Expr(pos)
            , m_value(std::move(value))
            , m_type(type)
        {
        }
        Value eval(Frame &f) const override
        {
            const Value v = m_value->eval(f);
            const auto &settings = f.runtime->settings;
            switch (m_type->cls) {
            case TypeClass::Integer:
            case TypeClass::Enum:
                // A Char or Boolean cast to an ordinal type uses its ordinal value; other values
                // convert with toInteger. Both are then narrowed to the width.
                if (v.kind() == ValueKind::Char || v.kind() == ValueKind::Boolean)
                    return narrow(ordinalOf(v, settings), m_type->width);
                return narrow(v.toInteger(settings), m_type->width);
            case TypeClass::Char:
                // Integer to Char keeps the low 16 bits as one UTF-16 unit through char16_t, e.g.
                // 65 gives 'A' and 65601 wraps to 65.
                if (v.kind() == ValueKind::Integer)
                    return Value(QChar(char16_t(v.asInteger())));
                return Value(QChar(v.toChar()));
            case TypeClass::Boolean:
                // An integer is true when it is nonzero, e.g. 2 gives True; other kinds use
                // toBoolean.
                return v.kind() == ValueKind::Integer ? Value(v.asInteger() != 0) : Value(v.toBoolean());
            case TypeClass::Class:
                // Object values are returned as they are, with no class check; other values go
                // through coerceValue.
                return v.kind() == ValueKind::Object ? v : coerceValue(v, *m_type, settings);
            default:
                return coerceValue(v, *m_type, settings);
            }
        }

    private:
        ExprPtr m_value;
        const Type *m_type;
    };

} // namespace

// Integers get IntegerConstant so their typed methods skip the kind checks; every other kind
// becomes a general Constant.
ExprPtr constant(Value value, SourcePos pos)
{
    if (value.kind() == ValueKind::Integer)
        return std::make_unique<IntegerConstant>(value.asInteger(), pos);
    return std::make_unique<Constant>(std::move(value), pos);
}

namespace {

    // Evaluates its steps in order, storing each result in its frame cell, then returns the last
    // expression's value. Later steps and the last expression can read cells written by earlier
    // ones.
    class Sequence final : public Expr {
    public:
        Sequence(std::vector<std::pair<int, ExprPtr>> steps, ExprPtr last, SourcePos pos)
            : Expr(pos)
            , m_steps(std::move(steps))
            , m_last(std::move(last))
        {
        }
        Value eval(Frame &f) const override
        {
            for (const auto &[slot, step] : m_steps)
                f.cells[slot] = step->eval(f);
            return m_last->eval(f);
        }

    private:
        std::vector<std::pair<int, ExprPtr>> m_steps;
        ExprPtr m_last;
    };

} // namespace

ExprPtr sequence(std::vector<std::pair<int, ExprPtr>> steps, ExprPtr last, SourcePos pos)
{
    return std::make_unique<Sequence>(std::move(steps), std::move(last), pos);
}

ExprPtr local(int slot, SourcePos pos)
{
    return std::make_unique<Variable<LocalAccess>>(LocalAccess { slot }, pos);
}

// Zero hops means the current frame, so it becomes a plain local and skips the frame walk.
ExprPtr outer(int hops, int slot, SourcePos pos)
{
    if (hops == 0)
        return local(slot, pos);
    return std::make_unique<Variable<OuterAccess>>(OuterAccess { hops, slot }, pos);
}

// The slot pointer is stored as is and must stay valid for as long as the node is used.
ExprPtr global(Value *slot, SourcePos pos)
{
    return std::make_unique<Variable<GlobalAccess>>(GlobalAccess { slot }, pos);
}

// Unlike outer, there is no special case for zero hops; the frame walk simply runs no iterations.
ExprPtr reference(int hops, int slot, SourcePos pos)
{
    return std::make_unique<Variable<ReferenceAccess>>(ReferenceAccess { hops, slot }, pos);
}

ExprPtr recordField(ExprPtr record, int index, SourcePos pos)
{
    return std::make_unique<RecordFieldNode>(std::move(record), index, pos);
}

ExprPtr arrayElement(ExprPtr array, ExprPtr index, SourcePos pos)
{
    return std::make_unique<ArrayElement>(std::move(array), std::move(index), pos);
}

ExprPtr stringChar(ExprPtr text, ExprPtr index, SourcePos pos)
{
    return std::make_unique<StringChar>(std::move(text), std::move(index), pos);
}

// A null type leaves m_class null, so any script instance is accepted.
ExprPtr instanceField(ExprPtr object, int index, const Type *type, SourcePos pos)
{
    return std::make_unique<InstanceField>(std::move(object), index, type, pos);
}

ExprPtr member(ExprPtr object, QString name, ExprList args, SourcePos pos)
{
    return std::make_unique<MemberNode>(std::move(object), std::move(name), std::move(args), pos);
}

ExprPtr dynamicIndex(ExprPtr container, ExprList indexes, SourcePos pos)
{
    return std::make_unique<DynamicIndex>(std::move(container), std::move(indexes), pos);
}

// The objects are searched in the given order before the fallback and the host are tried.
ExprPtr dynamicName(QString name, ExprList args, ExprList objects, ExprPtr fallback, SourcePos pos)
{
    return std::make_unique<DynamicName>(
        std::move(name), std::move(args), std::move(objects), std::move(fallback), pos);
}

ExprPtr coerce(ExprPtr value, const Type *type, SourcePos pos)
{
    return std::make_unique<Coerce>(std::move(value), type, pos);
}

ExprPtr typeCast(ExprPtr value, const Type *type, SourcePos pos)
{
    return std::make_unique<TypeCast>(std::move(value), type, pos);
}

} // namespace vintrak::platform::pascal::nodes
