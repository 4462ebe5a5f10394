#pragma once

#include <QString>

namespace vintrak {

// What the report runner needs of the script host. The host lives above reports (a script can
// print a report), so reports names the need and the shell hands it the host that fills it.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;

    // Runs the main block of a script unit in the main window's program engine.
    virtual void runProgram(const QString &programText) = 0;

    // Runs the script unit stored at `pasPath` as a modal script form (its form description is
    // the .dfm beside it) and returns when the user has closed the form.
    virtual void runScriptForm(const QString &pasPath) = 0;
};

} // namespace vintrak
