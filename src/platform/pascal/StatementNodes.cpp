// Statements. Flow (break, continue, exit) travels as return values; exceptions as C++ exceptions.

#include "platform/pascal/Nodes.h"
#include "platform/pascal/Operations.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace vintrak::platform::pascal::nodes {

namespace {

    // Runs statements in order and stops at the first one that returns Break, Continue or Exit,
    // handing that flow up so the enclosing loop or routine can act on it.
    class Block final : public Stmt {
    public:
        Block(StmtList statements, SourcePos pos)
            : Stmt(pos)
            , m_statements(std::move(statements))
        {
        }
        Flow exec(Frame &f) const override
        {
            for (const StmtPtr &statement : m_statements) {
                // A conversion or host error without a place of its own gets its statement's.
                const Flow flow = f.runtime->hostCall(statement->pos(), [&] { return statement->exec(f); });
                if (flow != Flow::Normal)
                    return flow;
            }
            // An empty list, or one whose statements all finish normally, ends normally.
            return Flow::Normal;
        }

    private:
        StmtList m_statements;
    };

    // A block of one statement, as routine bodies often are.
    class SingleStatement final : public Stmt {
    public:
        // The base is initialized before the members, so statement->pos() is read while the
        // pointer still owns the statement and before it is moved into m_statement.
        explicit SingleStatement(StmtPtr statement)
            : Stmt(statement->pos())
            , m_statement(std::move(statement))
        {
        }
        Flow exec(Frame &f) const override
        {
            // Same wrapping as Block gives each of its statements, so a single-statement body
            // translates stray host errors at its statement's place too.
            return f.runtime->hostCall(pos(), [&] { return m_statement->exec(f); });
        }

    private:
        StmtPtr m_statement;
    };

    class Assign final : public Stmt {
    public:
        Assign(ExprPtr target, ExprPtr value, SourcePos pos)
            : Stmt(pos)
            , m_target(std::move(target))
            , m_value(std::move(value))
        {
        }
        // The value is fully evaluated before assign is entered, so the target is worked out only
        // after the right-hand side has run.
        Flow exec(Frame &f) const override
        {
            m_target->assign(f, m_value->eval(f));
            return Flow::Normal;
        }

    private:
        ExprPtr m_target;
        ExprPtr m_value;
    };

    // If the cell already holds an integer, the number is written in place through integerRef; any
    // other kind, such as a string left in the cell, is replaced through setInteger.
    inline void storeInteger(Value &target, qint64 v)
    {
        if (target.kind() == ValueKind::Integer)
            target.integerRef() = v;
        else
            target.setInteger(v);
    }

    class AssignInteger final : public Stmt {
    public:
        AssignInteger(ExprPtr target, ExprPtr value, IntWidth width, SourcePos pos)
            : Stmt(pos)
            , m_target(std::move(target))
            , m_value(std::move(value))
            , m_width(width)
        {
        }
        // The value is narrowed to the declared width before it is stored, and it is computed
        // before the target's ref is taken.
        Flow exec(Frame &f) const override
        {
            const qint64 v = narrow(m_value->evalInt(f), m_width);
            storeInteger(*m_target->ref(f, nullptr), v);
            return Flow::Normal;
        }

    private:
        ExprPtr m_target;
        ExprPtr m_value;
        IntWidth m_width;
    };

    class AssignIntegerGlobal final : public Stmt {
    public:
        // The node keeps the raw pointer for its whole life, so the global storage it points to
        // must outlive the compiled statement.
        AssignIntegerGlobal(Value *target, ExprPtr value, IntWidth width, SourcePos pos)
            : Stmt(pos)
            , m_target(target)
            , m_value(std::move(value))
            , m_width(width)
        {
        }
        Flow exec(Frame &f) const override
        {
            storeInteger(*m_target, narrow(m_value->evalInt(f), m_width));
            return Flow::Normal;
        }

    private:
        Value *m_target;
        ExprPtr m_value;
        IntWidth m_width;
    };

    class AssignIntegerLocal final : public Stmt {
    public:
        // cell indexes f.cells, the routine's frame block, so it must be below the frame size of
        // every routine this node runs in.
        AssignIntegerLocal(int cell, ExprPtr value, IntWidth width, SourcePos pos)
            : Stmt(pos)
            , m_cell(cell)
            , m_value(std::move(value))
            , m_width(width)
        {
        }
        Flow exec(Frame &f) const override
        {
            const qint64 v = narrow(m_value->evalInt(f), m_width);
            storeInteger(f.cells[m_cell], v);
            return Flow::Normal;
        }

    private:
        int m_cell;
        ExprPtr m_value;
        IntWidth m_width;
    };

    // n := n + k and n := n - k on a local or a global: n is read, k evaluated, and the sum stored
    // in n's place, in that order, without a node for each step.
    class AddToInteger final : public Stmt {
    public:
        // When global is non-null it wins and cell is not used; otherwise cell must be a valid
        // frame index, because place() reads f.cells[m_cell] unchecked.
        AddToInteger(Value *global, int cell, ExprPtr amount, bool subtract, IntWidth width, SourcePos pos)
            : Stmt(pos)
            , m_global(global)
            , m_cell(cell)
            , m_amount(std::move(amount))
            , m_subtract(subtract)
            , m_width(width)
        {
        }
        Flow exec(Frame &f) const override
        {
            // The old value is read before the amount is evaluated. For n = 5 and an amount f()
            // that sets n to 100 and returns 1, n ends as 6, not 101.
            const Value &current = place(f);
            // A non-integer value in the cell is converted with the runtime's format settings
            // rather than rejected.
            const quint64 old
                = quint64(current.kind() == ValueKind::Integer ? current.asInteger()
                                                               : current.toInteger(f.runtime->settings));
            const quint64 amount = quint64(m_amount->evalInt(f));
            // The sum is formed in unsigned 64-bit arithmetic, so it wraps instead of overflowing
            // a signed value; narrow then fits it to the variable's width.
            storeInteger(place(f), narrow(qint64(m_subtract ? old - amount : old + amount), m_width));
            return Flow::Normal;
        }

    private:
        Value &place(Frame &f) const { return m_global ? *m_global : f.cells[m_cell]; }

        Value *m_global;
        int m_cell;
        ExprPtr m_amount;
        bool m_subtract;
        IntWidth m_width;
    };

    class Append final : public Stmt {
    public:
        Append(ExprPtr target, ExprList pieces, SourcePos pos)
            : Stmt(pos)
            , m_target(std::move(target))
            , m_pieces(std::move(pieces))
        {
        }
        Flow exec(Frame &f) const override
        {
            // Up to four pieces are kept in the array's inline storage without a heap allocation.
            QVarLengthArray<Value, 4> pieces;
            // Every piece is evaluated before the target is resolved, so a piece that reads the
            // target sees its text as it was before this statement.
            for (const ExprPtr &piece : m_pieces)
                pieces.append(piece->eval(f));
            Value *target = m_target->ref(f, nullptr);
            // A target holding any other kind, such as a number, is first turned into its text so
            // the pieces can be appended to it.
            if (target->kind() != ValueKind::String && target->kind() != ValueKind::Char)
                *target = Value(target->toString(f.runtime->settings));
            for (const Value &piece : pieces) {
                if (piece.kind() == ValueKind::String) {
                    // Long appends cost work in steps of 64 code units: a 200-unit piece costs 3
                    // steps, and a piece shorter than 64 costs none.
                    f.runtime->countSteps(piece.asString().size() / 64);
                    target->appendText(piece.asString());
                } else if (piece.kind() == ValueKind::Char) {
                    // A Char piece is appended as a one-unit view, without a string conversion.
                    const QChar c(piece.asChar());
                    target->appendText(QStringView(&c, 1));
                } else
                    target->appendText(piece.toString(f.runtime->settings));
            }
            return Flow::Normal;
        }

    private:
        ExprPtr m_target;
        ExprList m_pieces;
    };

    class Evaluate final : public Stmt {
    public:
        Evaluate(ExprPtr expr, SourcePos pos)
            : Stmt(pos)
            , m_expr(std::move(expr))
        {
        }
        // Runs an expression, such as a routine call, only for its effects; the value it yields is
        // dropped.
        Flow exec(Frame &f) const override
        {
            m_expr->eval(f);
            return Flow::Normal;
        }

    private:
        ExprPtr m_expr;
    };

    class If final : public Stmt {
    public:
        If(ExprPtr condition, StmtPtr thenBranch, StmtPtr elseBranch, SourcePos pos)
            : Stmt(pos)
            , m_condition(std::move(condition))
            , m_then(std::move(thenBranch))
            , m_else(std::move(elseBranch))
        {
        }
        Flow exec(Frame &f) const override
        {
            // The flow of the branch that runs is returned unchanged, so a break inside an if
            // reaches the enclosing loop.
            if (m_condition->evalBool(f))
                return execIfAny(m_then, f);
            return execIfAny(m_else, f);
        }

    private:
        ExprPtr m_condition;
        StmtPtr m_then;
        StmtPtr m_else;
    };

    class OrdinalCase final : public Stmt {
    public:
        // One case label as an inclusive range; a single value has low equal to high, and branch
        // indexes m_bodies.
        struct Range {
            qint64 low;
            qint64 high;
            size_t branch;
        };

        OrdinalCase(
            ExprPtr selector, std::vector<Range> ranges, StmtList bodies, StmtPtr otherwise, SourcePos pos)
            : Stmt(pos)
            , m_selector(std::move(selector))
            , m_ranges(std::move(ranges))
            , m_bodies(std::move(bodies))
            , m_otherwise(std::move(otherwise))
        {
            // Sorting by low lets exec find the candidate range with a binary search instead of
            // scanning every label.
            std::sort(m_ranges.begin(), m_ranges.end(),
                [](const Range &a, const Range &b) { return a.low < b.low; });
        }
        Flow exec(Frame &f) const override
        {
            const Value v = m_selector->eval(f);
            // Selectors that are not integers, such as chars, are mapped to their ordinal number
            // so that they compare with the integer labels.
            const qint64 code
                = v.kind() == ValueKind::Integer ? v.asInteger() : ordinalOf(v, f.runtime->settings);
            // Finds the first range starting above code. With ranges 1..3, 5..5 and 10..20: code
            // 12 lands after 10..20 and matches it; code 7 lands after 5..5, fails 7 <= 5 and goes
            // to otherwise; code 0 has nothing before it.
            auto after = std::upper_bound(
                m_ranges.begin(), m_ranges.end(), code, [](qint64 c, const Range &r) { return c < r.low; });
            // Labels may not overlap, so only the range that starts last at or below code can hold it.
            if (after != m_ranges.begin() && code <= std::prev(after)->high) {
                const StmtPtr &body = m_bodies[std::prev(after)->branch];
                return execIfAny(body, f);
            }
            return execIfAny(m_otherwise, f);
        }

    private:
        ExprPtr m_selector;
        std::vector<Range> m_ranges;
        StmtList m_bodies;
        StmtPtr m_otherwise;
    };

    class ValueCase final : public Stmt {
    public:
        ValueCase(ExprPtr selector, std::vector<CaseBranch> branches, StmtPtr otherwise, SourcePos pos)
            : Stmt(pos)
            , m_selector(std::move(selector))
            , m_branches(std::move(branches))
            , m_otherwise(std::move(otherwise))
        {
        }
        // Used for selectors the compiler did not mark as ordinal. Branches and their labels are
        // tried in source order and the first match wins, so on overlapping labels the earlier
        // branch takes the value.
        Flow exec(Frame &f) const override
        {
            const Value v = m_selector->eval(f);
            const auto &settings = f.runtime->settings;
            for (const CaseBranch &branch : m_branches) {
                for (const CaseLabel &label : branch.labels) {
                    // A label with an empty high is a single value tested with valuesEqual;
                    // otherwise both bounds are inclusive, so v equal to low or to high matches.
                    const bool hit = label.high.isEmpty() ? valuesEqual(v, label.low, settings)
                                                          : compareValues(v, label.low, settings) >= 0
                            && compareValues(v, label.high, settings) <= 0;
                    if (hit)
                        return branch.body ? branch.body->exec(f) : Flow::Normal;
                }
            }
            return execIfAny(m_otherwise, f);
        }

    private:
        ExprPtr m_selector;
        std::vector<CaseBranch> m_branches;
        StmtPtr m_otherwise;
    };

    class ForLoop final : public Stmt {
    public:
        // A missing body is replaced by an empty block, so exec can call m_body directly on every
        // turn.
        ForLoop(ExprPtr variable, TypeClass cls, IntWidth width, ExprPtr from, ExprPtr to, bool downTo,
            StmtPtr body, SourcePos pos)
            : Stmt(pos)
            , m_variable(std::move(variable))
            , m_cls(cls)
            , m_width(width)
            , m_from(std::move(from))
            , m_to(std::move(to))
            , m_downTo(downTo)
            , m_body(body ? std::move(body) : nodes::block({}, pos))
        {
        }
        Flow exec(Frame &f) const override
        {
            // Both bounds are evaluated once, before the first turn, so a body that changes the
            // expressions behind from or to does not change the number of turns.
            const qint64 from = bound(*m_from, f);
            const qint64 to = bound(*m_to, f);
            // An empty range returns at once and leaves the loop variable untouched.
            if (m_downTo ? from < to : from > to)
                return Flow::Normal;
            Value *variable = m_variable->ref(f, nullptr);
            const qint64 step = m_downTo ? -1 : 1;
            if (m_cls == TypeClass::Integer || m_cls == TypeClass::Enum) {
                // For integers and enums the variable's kind is set once here, and each turn then
                // writes the value through integerRef.
                variable->setInteger(from);
                for (qint64 i = from;; i += step) {
                    f.runtime->countSteps();
                    variable->integerRef() = narrow(i, m_width);
                    // Continue is neither Break nor Exit, so it falls through to the end test and
                    // the next turn.
                    const Flow flow = m_body->exec(f);
                    if (flow == Flow::Break)
                        break;
                    if (flow == Flow::Exit)
                        return flow;
                    // The loop ends by comparing with to before stepping, so i never goes past the
                    // bound. From 1 to 3 the body sees 1, 2 and 3; with to at the largest qint64
                    // the counter never overflows.
                    if (i == to)
                        break;
                }
                // Break and the last turn both end normally; the variable keeps the last value
                // written to it.
                return Flow::Normal;
            }
            for (qint64 i = from;; i += step) {
                f.runtime->countSteps();
                store(*variable, i);
                const Flow flow = m_body->exec(f);
                if (flow == Flow::Break)
                    break;
                if (flow == Flow::Exit)
                    return flow;
                if (i == to)
                    break;
            }
            return Flow::Normal;
        }

    private:
        // Integer and enum bounds come straight from evalInt; char and boolean bounds go through
        // their ordinal numbers.
        qint64 bound(const Expr &e, Frame &f) const
        {
            if (m_cls == TypeClass::Integer || m_cls == TypeClass::Enum)
                return e.evalInt(f);
            return ordinalOf(e.eval(f), f.runtime->settings);
        }
        // Turns the ordinal counter back into the variable's own kind: a character of that code, a
        // boolean true for any non-zero value, or a narrowed integer.
        void store(Value &variable, qint64 i) const
        {
            switch (m_cls) {
            case TypeClass::Char:
                variable = Value(QChar(char16_t(i)));
                break;
            case TypeClass::Boolean:
                variable = Value(i != 0);
                break;
            default:
                if (variable.kind() == ValueKind::Integer)
                    variable.integerRef() = narrow(i, m_width);
                else
                    variable.setInteger(narrow(i, m_width));
                break;
            }
        }

        ExprPtr m_variable;
        TypeClass m_cls;
        IntWidth m_width;
        ExprPtr m_from;
        ExprPtr m_to;
        bool m_downTo;
        StmtPtr m_body;
    };

    class ForIn final : public Stmt {
    public:
        ForIn(ExprPtr variable, const Type *variableType, ExprPtr collection, StmtPtr body, SourcePos pos)
            : Stmt(pos)
            , m_variable(std::move(variable))
            , m_type(variableType)
            , m_collection(std::move(collection))
            , m_body(std::move(body))
        {
        }
        Flow exec(Frame &f) const override
        {
            Runtime &rt = *f.runtime;
            // The collection is evaluated once and its items are copied out before the first turn,
            // so changes the body makes to the collection do not affect the iteration.
            const Value collection = m_collection->eval(f);
            std::vector<Value> items;
            switch (collection.kind()) {
            case ValueKind::Array:
                // A null array pointer counts as an empty array and gives no turns.
                if (collection.asArray())
                    items = collection.asArray()->items;
                break;
            case ValueKind::String:
                // A string gives one item per UTF-16 code unit, in order.
                for (QChar c : collection.asString())
                    items.push_back(Value(c));
                break;
            case ValueKind::Char:
                items.push_back(collection);
                break;
            case ValueKind::Set:
                // Set members are visited in ascending order from 0 to 255, and they are made
                // characters only when the loop variable is declared as Char.
                for (size_t code = 0; code < 256; ++code) {
                    if (collection.asSet()->bits.test(code))
                        items.push_back(m_type && m_type->cls == TypeClass::Char
                                ? Value(QChar(char16_t(code)))
                                : Value(qint64(code)));
                }
                break;
            case ValueKind::Object: {
                // Objects are iterated through their Count property and index reads 0 to Count-1.
                // Count is read once, and every item is fetched before the body first runs; a
                // Count of zero or less gives no turns.
                const qint64 count
                    = rt.getMember(collection, u"Count", nullptr, 0, pos()).toInteger(rt.settings);
                for (qint64 i = 0; i < count; ++i) {
                    Value index(i);
                    items.push_back(rt.index(collection, &index, 1, pos()));
                }
                break;
            }
            default:
                rt.raise(QStringLiteral("EInvalidCast"),
                    QStringLiteral("A value of type %1 cannot be iterated").arg(collection.typeName()),
                    pos());
            }
            for (const Value &item : items) {
                rt.countSteps();
                // When the variable's type is known, each item is coerced to it, so, for example,
                // an integer set member becomes an enum or integer of that type.
                m_variable->assign(f, m_type ? coerceValue(item, *m_type, rt.settings) : item);
                const Flow flow = execIfAny(m_body, f);
                if (flow == Flow::Break)
                    break;
                if (flow == Flow::Exit)
                    return flow;
            }
            return Flow::Normal;
        }

    private:
        ExprPtr m_variable;
        const Type *m_type;
        ExprPtr m_collection;
        StmtPtr m_body;
    };

    class While final : public Stmt {
    public:
        While(ExprPtr condition, StmtPtr body, SourcePos pos)
            : Stmt(pos)
            , m_condition(std::move(condition))
            , m_body(std::move(body))
        {
        }
        Flow exec(Frame &f) const override
        {
            // The condition is tested before each turn, so a condition that is false at the start
            // runs the body zero times; each turn that runs costs one step.
            while (m_condition->evalBool(f)) {
                f.runtime->countSteps();
                const Flow flow = execIfAny(m_body, f);
                if (flow == Flow::Break)
                    break;
                if (flow == Flow::Exit)
                    return flow;
            }
            return Flow::Normal;
        }

    private:
        ExprPtr m_condition;
        StmtPtr m_body;
    };

    class Repeat final : public Stmt {
    public:
        Repeat(StmtPtr body, ExprPtr condition, SourcePos pos)
            : Stmt(pos)
            , m_body(std::move(body))
            , m_condition(std::move(condition))
        {
        }
        Flow exec(Frame &f) const override
        {
            // The body runs at least once and the loop ends when the condition becomes true.
            // Continue goes on to the condition test, and the body is called without a null check,
            // so it must be non-null.
            do {
                f.runtime->countSteps();
                const Flow flow = m_body->exec(f);
                if (flow == Flow::Break)
                    break;
                if (flow == Flow::Exit)
                    return flow;
            } while (!m_condition->evalBool(f));
            return Flow::Normal;
        }

    private:
        StmtPtr m_body;
        ExprPtr m_condition;
    };

    class With final : public Stmt {
    public:
        With(std::vector<WithBinding> bindings, StmtPtr body, SourcePos pos)
            : Stmt(pos)
            , m_bindings(std::move(bindings))
            , m_body(std::move(body))
        {
        }
        Flow exec(Frame &f) const override
        {
            // pins lives until exec returns, so whatever the by-reference bindings record in it
            // stays held while the body runs.
            Pins pins;
            // Destroyed before pins because it is declared after it. It empties every binding slot
            // on any exit, whether normal, by flow or by exception, so no slot keeps a reference
            // or an object past the with.
            struct Clear {
                Frame &f;
                const std::vector<WithBinding> &bindings;
                ~Clear()
                {
                    for (const WithBinding &binding : bindings)
                        f.cells[binding.slot] = Value();
                }
            } clear { f, m_bindings };
            for (const WithBinding &binding : m_bindings) {
                // A by-reference binding stores a reference to the place itself, so writes in the
                // body reach it; otherwise the slot holds a copy of the evaluated value.
                f.cells[binding.slot] = binding.byReference ? Value::reference(binding.value->ref(f, &pins))
                                                            : binding.value->eval(f);
            }
            return execIfAny(m_body, f);
        }

    private:
        std::vector<WithBinding> m_bindings;
        StmtPtr m_body;
    };

    class TryExcept final : public Stmt {
    public:
        TryExcept(StmtPtr body, std::vector<ExceptHandler> handlers, StmtPtr otherwise, SourcePos pos)
            : Stmt(pos)
            , m_body(std::move(body))
            , m_handlers(std::move(handlers))
            , m_otherwise(std::move(otherwise))
        {
        }
        Flow exec(Frame &f) const override
        {
            std::optional<ScriptException> caught;
            try {
                return m_body->exec(f);
            } catch (const ScriptHalted &) {
                throw;
            } catch (...) {
                // Everything else, including C++ exceptions from the host, becomes a
                // ScriptException; the handler then runs from this copy after the catch block has
                // ended.
                caught = f.runtime->translate(std::current_exception(), pos());
            }
            return handle(f, *caught);
        }

    private:
        // Handlers are tried in order and the first match wins. A handler with no class matches
        // anything; one with a class needs a non-nil object that inherits from it.
        Flow handle(Frame &f, const ScriptException &exception) const
        {
            const Value &object = exception.exception;
            for (const ExceptHandler &handler : m_handlers) {
                const bool matches = !handler.cls
                    || (object.kind() == ValueKind::Object && object.asObject()
                        && object.asObject()->inheritsFrom(*handler.cls));
                if (matches)
                    return run(f, exception, handler.body.get(), handler.slot);
            }
            // The else part receives an exception that no handler matched.
            if (m_otherwise)
                return run(f, exception, m_otherwise.get(), -1);
            // With handlers but no match and no else, the same exception is thrown again; with
            // neither handlers nor else, the exception is swallowed and execution goes on.
            if (!m_handlers.empty())
                throw exception;
            return Flow::Normal;
        }

        // slot is the frame cell of the handler's variable, or -1 when there is none, as for the
        // else part.
        static Flow run(Frame &f, const ScriptException &exception, const Stmt *body, int slot)
        {
            Runtime &rt = *f.runtime;
            if (slot >= 0)
                f.cells[slot] = exception.exception;
            // The exception is pushed so that a bare raise inside the handler can re-throw it;
            // Done pops it and empties the slot on every exit, including a raise from the handler
            // itself.
            rt.handling.push_back(exception);
            struct Done {
                Runtime &rt;
                Frame &f;
                int slot;
                ~Done()
                {
                    rt.handling.pop_back();
                    if (slot >= 0)
                        f.cells[slot] = Value();
                }
            } done { rt, f, slot };
            return body ? body->exec(f) : Flow::Normal;
        }

        StmtPtr m_body;
        std::vector<ExceptHandler> m_handlers;
        StmtPtr m_otherwise;
    };

    class TryFinally final : public Stmt {
    public:
        TryFinally(StmtPtr body, StmtPtr finally, SourcePos pos)
            : Stmt(pos)
            , m_body(std::move(body))
            , m_finally(std::move(finally))
        {
        }
        // The finally part runs on every exit from the body, Halt included. If the finally part
        // itself throws, that exception replaces the one being passed on.
        Flow exec(Frame &f) const override
        {
            Flow flow;
            try {
                flow = m_body->exec(f);
            } catch (...) {
                m_finally->exec(f);
                throw;
            }
            const Flow after = m_finally->exec(f);
            // A non-normal flow from the finally part wins: a body that returns Exit followed by a
            // finally that returns Break yields Break.
            return after != Flow::Normal ? after : flow;
        }

    private:
        StmtPtr m_body;
        StmtPtr m_finally;
    };

    class Raise final : public Stmt {
    public:
        Raise(ExprPtr exception, SourcePos pos)
            : Stmt(pos)
            , m_exception(std::move(exception))
        {
        }
        Flow exec(Frame &f) const override
        {
            Runtime &rt = *f.runtime;
            // No expression means a bare raise, which re-throws the innermost exception being
            // handled with its original place; outside any handler it raises EScriptError instead.
            if (!m_exception) {
                if (rt.handling.empty())
                    rt.raise(QStringLiteral("EScriptError"),
                        QStringLiteral("Re-raising an exception only allowed in exception handler"), pos());
                throw rt.handling.back();
            }
            Value exception = m_exception->eval(f);
            // A raised value that is not an object, or that is nil, is wrapped: raise 'oops'
            // throws an Exception whose message is 'oops'.
            if (exception.kind() != ValueKind::Object || !exception.asObject())
                exception = rt.makeException(QStringLiteral("Exception"), exception.toString(rt.settings));
            throw ScriptException { exception, pos() };
        }

    private:
        ExprPtr m_exception;
    };

    class FlowStmt final : public Stmt {
    public:
        FlowStmt(Flow flow, SourcePos pos)
            : Stmt(pos)
            , m_flow(flow)
        {
        }
        // Break, Continue and Exit are returned as values and travel up through blocks until a
        // loop or the routine consumes them.
        Flow exec(Frame &) const override { return m_flow; }

    private:
        Flow m_flow;
    };

} // namespace

StmtPtr block(StmtList statements, SourcePos pos)
{
    // A one-statement list becomes a SingleStatement that carries its statement's place rather
    // than pos; an empty list still builds a Block, which ends normally.
    if (statements.size() == 1)
        return std::make_unique<SingleStatement>(std::move(statements.front()));
    return std::make_unique<Block>(std::move(statements), pos);
}

StmtPtr assign(ExprPtr target, ExprPtr value, SourcePos pos)
{
    return std::make_unique<Assign>(std::move(target), std::move(value), pos);
}

StmtPtr assignInteger(ExprPtr target, ExprPtr value, IntWidth width, SourcePos pos)
{
    // The fastest form is chosen first: a fixed global pointer, then a frame cell, and only
    // otherwise the general form that resolves the target through ref on every run.
    if (Value *global = target->globalStorage())
        return std::make_unique<AssignIntegerGlobal>(global, std::move(value), width, pos);
    if (const int cell = target->frameCell(); cell >= 0)
        return std::make_unique<AssignIntegerLocal>(cell, std::move(value), width, pos);
    return std::make_unique<AssignInteger>(std::move(target), std::move(value), width, pos);
}

StmtPtr addToInteger(const Expr &target, ExprPtr amount, bool subtract, IntWidth width, SourcePos pos)
{
    // Only the target's storage is used, so the target must be a global or a frame cell; the node
    // does not keep the expression.
    return std::make_unique<AddToInteger>(
        target.globalStorage(), target.frameCell(), std::move(amount), subtract, width, pos);
}

StmtPtr append(ExprPtr target, ExprList pieces, SourcePos pos)
{
    return std::make_unique<Append>(std::move(target), std::move(pieces), pos);
}

StmtPtr evaluate(ExprPtr expr, SourcePos pos)
{
    return std::make_unique<Evaluate>(std::move(expr), pos);
}

StmtPtr ifThen(ExprPtr condition, StmtPtr thenBranch, StmtPtr elseBranch, SourcePos pos)
{
    return std::make_unique<If>(std::move(condition), std::move(thenBranch), std::move(elseBranch), pos);
}

StmtPtr caseOf(
    ExprPtr selector, bool ordinal, std::vector<CaseBranch> branches, StmtPtr otherwise, SourcePos pos)
{
    // Selectors that are not ordinal keep their labels as values and are matched by a linear scan.
    if (!ordinal)
        return std::make_unique<ValueCase>(
            std::move(selector), std::move(branches), std::move(otherwise), pos);
    std::vector<OrdinalCase::Range> ranges;
    StmtList bodies;
    for (CaseBranch &branch : branches) {
        for (const CaseLabel &label : branch.labels) {
            const qint64 low = label.low.asInteger();
            // Each label points at its branch by the index its body will get. Branches {1, 3..4}
            // and {7} give ranges 1..1 and 3..4 for body 0 and 7..7 for body 1.
            ranges.push_back({ low, label.high.isEmpty() ? low : label.high.asInteger(), bodies.size() });
        }
        bodies.push_back(std::move(branch.body));
    }
    return std::make_unique<OrdinalCase>(
        std::move(selector), std::move(ranges), std::move(bodies), std::move(otherwise), pos);
}

StmtPtr forLoop(ExprPtr variable, TypeClass cls, IntWidth width, ExprPtr from, ExprPtr to, bool downTo,
    StmtPtr body, SourcePos pos)
{
    return std::make_unique<ForLoop>(
        std::move(variable), cls, width, std::move(from), std::move(to), downTo, std::move(body), pos);
}

StmtPtr forIn(ExprPtr variable, const Type *variableType, ExprPtr collection, StmtPtr body, SourcePos pos)
{
    return std::make_unique<ForIn>(
        std::move(variable), variableType, std::move(collection), std::move(body), pos);
}

StmtPtr whileDo(ExprPtr condition, StmtPtr body, SourcePos pos)
{
    return std::make_unique<While>(std::move(condition), std::move(body), pos);
}

StmtPtr repeatUntil(StmtPtr body, ExprPtr condition, SourcePos pos)
{
    return std::make_unique<Repeat>(std::move(body), std::move(condition), pos);
}

StmtPtr with(std::vector<WithBinding> bindings, StmtPtr body, SourcePos pos)
{
    return std::make_unique<With>(std::move(bindings), std::move(body), pos);
}

StmtPtr tryExcept(StmtPtr body, std::vector<ExceptHandler> handlers, StmtPtr otherwise, SourcePos pos)
{
    return std::make_unique<TryExcept>(std::move(body), std::move(handlers), std::move(otherwise), pos);
}

StmtPtr tryFinally(StmtPtr body, StmtPtr finally, SourcePos pos)
{
    return std::make_unique<TryFinally>(std::move(body), std::move(finally), pos);
}

StmtPtr raise(ExprPtr exception, SourcePos pos)
{
    // A null exception expression builds a bare raise that re-throws the exception being handled.
    return std::make_unique<Raise>(std::move(exception), pos);
}

StmtPtr flow(Flow flow, SourcePos pos)
{
    return std::make_unique<FlowStmt>(flow, pos);
}

} // namespace vintrak::platform::pascal::nodes
