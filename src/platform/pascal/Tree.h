#pragma once

// The executable tree's base classes and the frame its nodes run in.

#include "platform/pascal/ScriptError.h"
#include "platform/pascal/Value.h"

#include <memory>
#include <vector>

namespace vintrak::platform::pascal {

class Runtime;

// The cells of one running routine; outer is the frame of the routine it is nested in.
struct Frame {
    Value *cells;
    Frame *outer;
    Runtime *runtime;
};

enum class Flow : std::uint8_t { Normal, Break, Continue, Exit };

// Pins the containers that var parameters and with statements point into for as long as the
// pointer is in use: they stay alive, and arrays refuse to be resized.
class Pins {
public:
    Pins() = default;
    Pins(const Pins &) = delete;
    Pins &operator=(const Pins &) = delete;
    ~Pins();
    void pin(RefCounted *owner);

private:
    std::vector<RefCounted *> m_pinned;
};

class Expr {
public:
    explicit Expr(SourcePos pos)
        : m_pos(pos)
    {
    }
    virtual ~Expr() = default;

    virtual Value eval(Frame &f) const = 0;
    // Typed shortcuts: nodes that know their kind skip building a Value.
    virtual qint64 evalInt(Frame &f) const;
    virtual double evalReal(Frame &f) const;
    virtual bool evalBool(Frame &f) const;
    // The storage of an assignable expression, unique for writing. Pins, when given, receive
    // what must stay alive while the pointer is used.
    virtual Value *ref(Frame &f, Pins *pins) const;
    // Stores a value that already has the target's type.
    virtual void assign(Frame &f, Value value) const;
    // The storage for reading only (no copy, no copy-on-write); null when there is none.
    virtual const Value *peek(Frame &) const { return nullptr; }
    // For nodes that write straight into a variable: a global's fixed place, or a local's cell
    // in the running frame (-1 when the expression is neither).
    virtual Value *globalStorage() const { return nullptr; }
    virtual int frameCell() const { return -1; }
    // The value of a constant node, else null.
    virtual const Value *constantValue() const { return nullptr; }
    // Whether ref() is supported (variables, fields, elements) rather than only assign().
    virtual bool hasStorage() const { return false; }

    SourcePos pos() const { return m_pos; }

private:
    SourcePos m_pos;
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

class Stmt {
public:
    explicit Stmt(SourcePos pos)
        : m_pos(pos)
    {
    }
    virtual ~Stmt() = default;
    virtual Flow exec(Frame &f) const = 0;
    SourcePos pos() const { return m_pos; }

private:
    SourcePos m_pos;
};
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

// An optional argument or branch: its value, or what leaving it out means.
inline qint64 evalIntOr(const ExprPtr &expr, Frame &f, qint64 absent)
{
    return expr ? expr->evalInt(f) : absent;
}
inline Flow execIfAny(const StmtPtr &stmt, Frame &f)
{
    return stmt ? stmt->exec(f) : Flow::Normal;
}

} // namespace vintrak::platform::pascal
