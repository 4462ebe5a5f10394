#pragma once

#include "platform/pascal/Value.h"

#include <QString>

#include <functional>

namespace vintrak::platform::pascal {

class Engine;
class Object;

// The arguments of one call of a host function, library routine or adapter member, by position
// (0 is the first). An argument the script did not pass reads as Empty. The typed readers convert
// as variants do and report a failure as "Bad argument N to 'name': ...", so every such message
// reads alike.
class Arguments {
public:
    Arguments(Engine &engine, QStringView function, Value *values, int count);

    int count() const { return m_count; }
    const Value &operator[](int i) const;
    QStringView function() const { return m_function; }
    Engine &engine() const { return m_engine; }

    QString text(int i) const; // Null is an error
    QString textOrEmpty(int i) const; // Null gives ''
    qint64 integer(int i) const;
    double real(int i) const;
    bool boolean(int i) const;
    double dateTime(int i) const;
    char16_t character(int i) const;
    Object &object(int i) const; // nil is an error
    Object *objectOrNil(int i) const;

    // The new value of a var or out parameter; the engine stores it in the caller's variable.
    void set(int i, Value value);

    // Raises a script exception of class EArgumentException with "Bad argument N to 'name': message".
    [[noreturn]] void fail(int i, const QString &message) const;

private:
    template <class F>
    auto converted(int i, F convert) const -> decltype(convert(std::declval<const Value &>()));

    Engine &m_engine;
    QStringView m_function;
    Value *m_values;
    int m_count;
};

// The one signature of host functions and library routines.
using HostFunction = std::function<Value(Arguments &args)>;

} // namespace vintrak::platform::pascal
