// Calls of script routines, methods, library routines and constructors.

#include "platform/pascal/Nodes.h"
#include "platform/pascal/Operations.h"

#include <algorithm>
#include <list>
#include <optional>

namespace vintrak::platform::pascal::nodes {

namespace {

    // The arrays that var open-array parameters see when the actual does not count from 0 or is a
    // slice: the callee works on a copy, which goes back into the actual when the call returns.
    class OpenArrayViews {
    public:
        // Copies the first n items of the source array into a new array that the callee sees. A
        // negative count means the whole array, and other counts are clamped to the size; e.g.
        // size 5 with count 7 gives 5, count -1 gives 5 and count 2 gives items 0 and 1. A source
        // that is not an array gives an empty copy. The returned pointer stays valid because list
        // elements never move.
        Value *add(Value *source, qint64 count)
        {
            // data is null for a non-array or an array without data, and size is then 0.
            const ArrayData *data = source->kind() == ValueKind::Array ? source->asArray() : nullptr;
            const qint64 size = data ? qint64(data->items.size()) : 0;
            const qint64 n = count < 0 ? size : std::clamp<qint64>(count, 0, size);
            auto *copy = new ArrayData;
            // n is 0 whenever data is null, so this guard also keeps data from being dereferenced.
            if (n > 0)
                copy->items.assign(data->items.begin(), data->items.begin() + n);
            m_views.push_back({ source, Value::array(copy) });
            return &m_views.back().copy;
        }
        // Copies items back only up to the shorter of the two lengths. With 5 items in the actual
        // and 3 in the copy, items 0 to 2 are overwritten and 3 and 4 are kept. A source that no
        // longer holds an array is skipped.
        void writeBack()
        {
            for (View &view : m_views) {
                if (view.source->kind() != ValueKind::Array || !view.source->asArray())
                    continue;
                ArrayData *target = view.source->mutableArray();
                const ArrayData *copy = view.copy.asArray();
                const size_t n = std::min(target->items.size(), copy ? copy->items.size() : 0);
                for (size_t i = 0; i < n; ++i)
                    target->items[i] = copy->items[i];
            }
        }
        bool empty() const { return m_views.empty(); }

    private:
        struct View {
            Value *source;
            Value copy;
        };
        std::list<View> m_views; // stable places, and nothing allocated for calls without views
    };

    // Puts a call's arguments into the new frame's parameter cells, with each argument's way of
    // binding decided when the call was compiled.
    class ArgumentBinder {
    public:
        // Decides each argument's way of binding once, when the node is built. Integer narrowing
        // takes precedence over open array, and open array over plain reference. Parameters past
        // the given arguments take their declared defaults, so routine.params must have at least
        // as many entries as args.
        ArgumentBinder(const CallArgs &args, const Routine &routine)
        {
            for (size_t i = 0; i < args.size(); ++i) {
                const CallArg &arg = args[i];
                const Binding::Kind kind = arg.narrowInteger ? Binding::Kind::Integer
                    : arg.openArray                          ? Binding::Kind::OpenArray
                    : arg.byReference                        ? Binding::Kind::Reference
                                                             : Binding::Kind::Value;
                m_bindings.push_back(
                    { arg.value.get(), arg.sliceCount.get(), routine.params[i].slot, kind, arg.width });
                // These summary flags let the call choose its cheap path without looking at each
                // binding.
                m_byReference = m_byReference || arg.byReference;
                m_openArrays = m_openArrays || arg.openArray;
                // m_integersOnly starts true, so a call with no arguments also qualifies for the
                // fast loop.
                m_integersOnly = m_integersOnly && kind == Binding::Kind::Integer;
            }
            for (size_t i = args.size(); i < routine.params.size(); ++i)
                m_defaults.emplace_back(routine.params[i].slot, routine.params[i].defaultValue);
        }

        bool byReference() const { return m_byReference; }
        bool openArrays() const { return m_openArrays; }

        // pins: given when byReference(); views: given when openArrays(). Inlined into every call,
        // where a call of its own would cost a tenth of a small routine's call.
        [[gnu::always_inline]] void bind(Frame &caller, Value *cells, Pins *pins, OpenArrayViews *views) const
        {
            // Fast path: every binding is an integer and there are no defaults, so the kind test
            // is skipped for each argument.
            if (m_integersOnly && m_defaults.empty()) {
                for (const Binding &b : m_bindings)
                    cells[b.slot].setInteger(narrow(b.value->evalInt(caller), b.width));
                return;
            }
            for (const Binding &b : m_bindings) {
                if (b.kind == Binding::Kind::Integer)
                    cells[b.slot].setInteger(narrow(b.value->evalInt(caller), b.width));
                else if (b.kind == Binding::Kind::Value)
                    cells[b.slot] = b.value->eval(caller);
                else
                    bindReference(b, caller, cells[b.slot], pins, views);
            }
            // Defaults are copied in after the passed arguments, into the cells of the trailing
            // parameters.
            for (const auto &[slot, value] : m_defaults)
                cells[slot] = value;
        }

    private:
        struct Binding {
            enum class Kind : std::uint8_t { Integer, Value, Reference, OpenArray };
            const Expr *value;
            const Expr *count;
            int slot;
            Kind kind;
            IntWidth width;
        };
        // Binds the cell as a reference to the actual's storage, which ref obtains with pins. For
        // an open array, a slice count or an array whose low bound is not 0 binds a copied view
        // instead; e.g. an actual declared array[1..3] has low 1 and gets a view. views must then
        // be non-null, which holds when openArrays() is true.
        static void bindReference(
            const Binding &b, Frame &caller, Value &cell, Pins *pins, OpenArrayViews *views)
        {
            Value *source = b.value->ref(caller, pins);
            if (b.kind == Binding::Kind::OpenArray) {
                // A non-array or an array without data counts as starting at 0 and is passed
                // directly.
                const bool fromZero
                    = source->kind() != ValueKind::Array || !source->asArray() || source->asArray()->low == 0;
                if (b.count || !fromZero)
                    source = views->add(source, b.count ? b.count->evalInt(caller) : -1);
            }
            cell = Value::reference(source);
        }

        std::vector<Binding> m_bindings;
        std::vector<std::pair<int, Value>> m_defaults;
        bool m_byReference = false;
        bool m_openArrays = false;
        bool m_integersOnly = true; // every argument an integer for an integer parameter
    };

    // Argument values for calls that take them as an array (constructors, library routines).
    class ArgumentValues {
    public:
        // A by-reference argument becomes a reference only when pins are given and the expression
        // has storage; otherwise it is evaluated to a value. The native constructors pass no pins,
        // so they always get values.
        ArgumentValues(Frame &f, const CallArgs &args, Pins *pins)
        {
            m_values.reserve(args.size());
            for (const CallArg &arg : args) {
                if (arg.byReference && pins && arg.value->hasStorage())
                    m_values.push_back(Value::reference(arg.value->ref(f, pins)));
                else
                    m_values.push_back(arg.value->eval(f));
            }
        }
        Value *data() { return m_values.data(); }
        int count() const { return int(m_values.size()); }

    private:
        std::vector<Value> m_values;
    };

    class ScriptCall final : public Expr {
    public:
        ScriptCall(const Routine &routine, int hops, CallArgs args, SourcePos pos)
            : Expr(pos)
            , m_routine(routine)
            , m_hops(hops)
            , m_args(std::move(args))
            , m_binder(m_args, routine)
        {
        }

        Value eval(Frame &f) const override
        {
            return call(f, [](Value &result) { return std::move(result); });
        }

        qint64 evalInt(Frame &f) const override
        {
            // A non-integer result is converted with the runtime's format settings.
            return call(f, [&f](Value &result) {
                return result.kind() == ValueKind::Integer ? result.asInteger()
                                                           : result.toInteger(f.runtime->settings);
            });
        }

    private:
        // take consumes the result cell while the CallScope is still alive, so eval can move the
        // value and evalInt can read it without any extra copy.
        template <class Take> auto call(Frame &f, Take take) const -> decltype(take(std::declval<Value &>()))
        {
            // Calls that pass values only, the common case, set up nothing beyond the frame.
            if (m_binder.byReference()) [[unlikely]] {
                Value result = callWithReferences(f);
                return take(result);
            }
            CallScope scope(*f.runtime, m_routine, pos());
            Value *cells = scope.cells();
            m_binder.bind(f, cells, nullptr, nullptr);
            Frame callee { cells, staticLink(f), f.runtime };
            f.runtime->runBody(m_routine, callee);
            if (m_routine.resultSlot >= 0)
                return take(cells[m_routine.resultSlot]);
            // A routine without a result slot gives take an Empty value.
            Value none;
            return take(none);
        }

        // Apart from the common call, whose frame it would otherwise widen.
        [[gnu::noinline]] Value callWithReferences(Frame &f) const
        {
            Pins pins;
            std::optional<OpenArrayViews> views;
            if (m_binder.openArrays())
                views.emplace();
            CallScope scope(*f.runtime, m_routine, pos());
            Value *cells = scope.cells();
            m_binder.bind(f, cells, &pins, views ? &*views : nullptr);
            Frame callee { cells, staticLink(f), f.runtime };
            f.runtime->runBody(m_routine, callee);
            // The copies are written back after the body and before the scope ends, so the
            // callee's changes reach the actual arrays.
            if (views)
                views->writeBack();
            return m_routine.resultSlot >= 0 ? std::move(cells[m_routine.resultSlot]) : Value();
        }

        // A negative hop count means no static link. Otherwise the link walks outward that many
        // frames: 0 gives the caller's own frame, 2 gives the frame two levels out.
        Frame *staticLink(Frame &f) const
        {
            if (m_hops < 0)
                return nullptr;
            Frame *frame = &f;
            for (int i = 0; i < m_hops; ++i)
                frame = frame->outer;
            return frame;
        }

        const Routine &m_routine;
        int m_hops;
        CallArgs m_args;
        ArgumentBinder m_binder;
    };

    class MethodCall final : public Expr {
    public:
        // Dispatch is virtual only when it was asked for and the routine has a vtable slot.
        MethodCall(const Routine &routine, ExprPtr self, bool dispatchVirtual, CallArgs args, SourcePos pos)
            : Expr(pos)
            , m_routine(routine)
            , m_self(std::move(self))
            , m_virtual(dispatchVirtual && routine.vtableIndex >= 0)
            , m_args(std::move(args))
            , m_binder(m_args, routine)
        {
        }

        Value eval(Frame &f) const override
        {
            Runtime &rt = *f.runtime;
            // self is evaluated once, before any argument is bound.
            const Value self = m_self->eval(f);
            const Routine *routine = &m_routine;
            // A class method called on nil skips the object check and virtual dispatch and runs
            // the routine named at compile time.
            if (!routine->isClassMethod || !self.isNil()) {
                Object &object = rt.objectOf(self, pos());
                // The object must be a script instance whose class inherits from the routine's
                // owner; anything else raises EInvalidCast.
                if (!object.objectClass().isScriptClass() || !object.inheritsFrom(*m_routine.owner))
                    rt.raise(QStringLiteral("EInvalidCast"), QStringLiteral("Invalid class typecast"), pos());
                // The vtable entry at the same index in the object's actual class replaces the
                // routine.
                if (m_virtual)
                    routine = static_cast<ScriptInstance &>(object)
                                  .scriptClass()
                                  .vtable[size_t(m_routine.vtableIndex)];
            }
            // Checked after dispatch, so an abstract method that resolves to an override with a
            // body runs normally.
            if (!routine->hasBody)
                rt.raise(QStringLiteral("EAbstractError"),
                    QStringLiteral("Abstract method %1 called").arg(routine->qualifiedName), pos());
            std::optional<Pins> pins;
            if (m_binder.byReference())
                pins.emplace();
            std::optional<OpenArrayViews> views;
            if (m_binder.openArrays())
                views.emplace();
            // The inner block ends the callee's scope before a destructor frees the object.
            Value result;
            {
                CallScope scope(rt, *routine, pos());
                Value *cells = scope.cells();
                // An override takes the arguments in the same cells as the method it overrides.
                m_binder.bind(f, cells, pins ? &*pins : nullptr, views ? &*views : nullptr);
                // self goes into its slot after the arguments, in the slot of the routine actually
                // dispatched.
                cells[routine->selfSlot] = self;
                Frame callee { cells, nullptr, &rt };
                rt.runBody(*routine, callee);
                if (views)
                    views->writeBack();
                if (routine->resultSlot >= 0)
                    result = std::move(cells[routine->resultSlot]);
            }
            // After a destructor's body has run and its scope has ended, the object is freed; a
            // nil self is skipped.
            if (routine->kind == ast::RoutineKind::Destructor && self.asObject())
                self.asObject()->free();
            return result;
        }

    private:
        const Routine &m_routine;
        ExprPtr m_self;
        bool m_virtual;
        CallArgs m_args;
        ArgumentBinder m_binder;
    };

    class LibraryCall final : public Expr {
    public:
        LibraryCall(const LibraryFunction &function, CallArgs args, SourcePos pos)
            : Expr(pos)
            , m_function(function)
            , m_args(std::move(args))
        {
        }

        Value eval(Frame &f) const override
        {
            Runtime &rt = *f.runtime;
            // count is the larger of passed and declared arguments; e.g. 2 arguments to a
            // 4-parameter function give 4 values, the last two being defaults. Arguments beyond
            // the declared parameters are kept as well.
            const size_t count = std::max(m_args.size(), m_function.params.size());
            // Up to six values live on the stack; a larger call uses the heap vector.
            Value local[6];
            std::vector<Value> heap;
            Value *values = local;
            if (count > std::size(local)) {
                heap.resize(count);
                values = heap.data();
            }
            // Every argument is evaluated to a value, even a by-reference one; the function
            // reports a new value through Arguments::set.
            for (size_t i = 0; i < m_args.size(); ++i)
                values[i] = m_args[i].value->eval(f);
            for (size_t i = m_args.size(); i < m_function.params.size(); ++i)
                values[i] = m_function.params[i].defaultValue;
            Arguments arguments(rt.engine, m_function.name, values, int(count));
            Value result = rt.hostCall(pos(), [&] { return m_function.function(arguments); });
            // After the call, each by-reference argument's value is assigned back to the actual,
            // coerced to the variable's type when that type is known.
            for (size_t i = 0; i < m_args.size(); ++i) {
                const CallArg &arg = m_args[i];
                if (arg.byReference)
                    arg.value->assign(f,
                        arg.variableType ? coerceValue(values[i], *arg.variableType, rt.settings)
                                         : values[i]);
            }
            // A non-Empty result is coerced to the declared result type; an Empty result is
            // returned as it is.
            if (m_function.resultType && result.kind() != ValueKind::Empty)
                return coerceValue(result, *m_function.resultType, rt.settings);
            return result;
        }

    private:
        const LibraryFunction &m_function;
        CallArgs m_args;
    };

    class Construct final : public Expr {
    public:
        Construct(const ScriptClass &cls, const Routine *constructor, QString nativeConstructor,
            CallArgs args, SourcePos pos)
            : Expr(pos)
            , m_class(cls)
            , m_constructor(constructor)
            , m_nativeConstructor(std::move(nativeConstructor))
            , m_args(std::move(args))
        {
        }
        Value eval(Frame &f) const override
        {
            // The pins live until construct returns, so the references in values stay valid during
            // the constructor.
            Pins pins;
            ArgumentValues values(f, m_args, &pins);
            return f.runtime->construct(
                m_class, m_constructor, m_nativeConstructor, values.data(), values.count(), pos());
        }

    private:
        const ScriptClass &m_class;
        const Routine *m_constructor;
        QString m_nativeConstructor;
        CallArgs m_args;
    };

    // Wraps plain expressions as CallArgs passed by value, with the other two fields false and
    // null.
    CallArgs byValue(ExprList args)
    {
        CallArgs result;
        for (ExprPtr &arg : args)
            result.push_back(CallArg { std::move(arg), false, nullptr });
        return result;
    }

    class ConstructNative final : public Expr {
    public:
        ConstructNative(const ObjectClass &cls, QString constructor, ExprList args, SourcePos pos)
            : Expr(pos)
            , m_class(cls)
            , m_constructor(std::move(constructor))
            , m_args(byValue(std::move(args)))
        {
        }
        Value eval(Frame &f) const override
        {
            ArgumentValues values(f, m_args, nullptr);
            return f.runtime->constructNative(m_class, m_constructor, values.data(), values.count(), pos());
        }

    private:
        const ObjectClass &m_class;
        QString m_constructor;
        CallArgs m_args;
    };

    class InheritedNative final : public Expr {
    public:
        InheritedNative(ExprPtr self, const ObjectClass &cls, QString name, ExprList args, SourcePos pos)
            : Expr(pos)
            , m_self(std::move(self))
            , m_class(cls)
            , m_name(std::move(name))
            , m_args(byValue(std::move(args)))
        {
        }
        Value eval(Frame &f) const override
        {
            Runtime &rt = *f.runtime;
            const Value self = m_self->eval(f);
            // The static cast takes self to be a script instance.
            auto &instance = static_cast<ScriptInstance &>(rt.objectOf(self, pos()));
            ArgumentValues values(f, m_args, nullptr);
            // When the native class has a constructor of this name, the native part is built,
            // stored in base, and self is returned as the constructor's result.
            if (m_class.findConstructor(m_name)) {
                instance.base = rt.constructNative(m_class, m_name, values.data(), values.count(), pos());
                return self;
            }
            // An inherited method of the native part, such as a host form's Close.
            Object *target = &instance;
            // The member is invoked only when target no longer points at the instance after the
            // lookup; otherwise nothing runs and Empty is returned.
            if (const Member *member = rt.findMember(target, m_name); member && target != &instance)
                return rt.invoke(*target, *member, values.data(), values.count(), pos());
            return Value();
        }

    private:
        ExprPtr m_self;
        const ObjectClass &m_class;
        QString m_name;
        CallArgs m_args;
    };

} // namespace

ExprPtr scriptCall(const Routine &routine, int hops, CallArgs args, SourcePos pos)
{
    return std::make_unique<ScriptCall>(routine, hops, std::move(args), pos);
}

ExprPtr methodCall(const Routine &routine, ExprPtr self, bool dispatchVirtual, CallArgs args, SourcePos pos)
{
    return std::make_unique<MethodCall>(routine, std::move(self), dispatchVirtual, std::move(args), pos);
}

ExprPtr libraryCall(const LibraryFunction &function, CallArgs args, SourcePos pos)
{
    return std::make_unique<LibraryCall>(function, std::move(args), pos);
}

ExprPtr construct(const ScriptClass &cls, const Routine *constructor, QString nativeConstructor,
    CallArgs args, SourcePos pos)
{
    return std::make_unique<Construct>(cls, constructor, std::move(nativeConstructor), std::move(args), pos);
}

ExprPtr constructNative(const ObjectClass &cls, QString constructor, ExprList args, SourcePos pos)
{
    return std::make_unique<ConstructNative>(cls, std::move(constructor), std::move(args), pos);
}

ExprPtr inheritedNative(ExprPtr self, const ObjectClass &cls, QString name, ExprList args, SourcePos pos)
{
    return std::make_unique<InheritedNative>(std::move(self), cls, std::move(name), std::move(args), pos);
}

} // namespace vintrak::platform::pascal::nodes
