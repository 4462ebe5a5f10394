#pragma once

#include "data/DebugLog.h"

namespace vintrak {

// The debug log of the running program: standard error, so a maintainer who starts the
// program from a terminal sees it and no user is shown it.
class StandardErrorLog final : public DebugLog {
public:
    void write(const QString &line) override;
};

} // namespace vintrak
