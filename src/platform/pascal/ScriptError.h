#pragma once

#include "platform/error/Error.h"

#include <QString>

#include <exception>

namespace vintrak::platform::pascal {

// 1-based line and column (in UTF-16 code units) of a place in a script.
struct SourcePos {
    int line = 0;
    int column = 0;
    bool isValid() const { return line > 0; }
};

// What leaves the engine when a script cannot be compiled or ends with an exception it did not
// handle: the message, the place and, for runtime errors, the script exception class.
class ScriptError : public error::Error {
public:
    ScriptError(const QString &message, SourcePos pos, const QString &exceptionClass = {});

    SourcePos pos() const { return m_pos; }
    int line() const { return m_pos.line; }
    int column() const { return m_pos.column; }
    // Empty for compile errors.
    QString exceptionClass() const { return m_exceptionClass; }
    // "line 3, column 7: message"
    QString describe() const { return text(); }

private:
    SourcePos m_pos;
    QString m_exceptionClass;
};

// A runtime error that a script can catch by exception class (on E: EConvertError do ...). The
// engine raises these itself; host functions and adapters may throw them too, and any other
// std::exception they throw reaches the script as an Exception with its what() text.
class RuntimeError : public error::Error {
public:
    RuntimeError(const QString &exceptionClass, const QString &message);

    QString exceptionClass() const { return m_exceptionClass; }

private:
    QString m_exceptionClass;
};

// Halt from a script: the program ends with this exit code; no script handler catches it. Not an
// Error: Halt is how a script ends, not a fault to show.
class ScriptHalted : public std::exception {
public:
    explicit ScriptHalted(int exitCode)
        : m_exitCode(exitCode)
    {
    }
    int exitCode() const { return m_exitCode; }
    const char *what() const noexcept override { return "Halt"; }

private:
    int m_exitCode;
};

} // namespace vintrak::platform::pascal
