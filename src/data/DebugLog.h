#pragma once

#include <QString>

namespace vintrak {

// Where routines write what the user is not shown but a maintainer may need to see
// (errors of report statement lines that are dropped by design).
class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void write(const QString &line) = 0;
};

} // namespace vintrak
