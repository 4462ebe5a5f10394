/*
 * Writes each debug line to standard error with a "vintrak: " prefix, in the local 8-bit encoding.
 */
#include "shell/StandardErrorLog.h"

#include <cstdio>

namespace vintrak {

void StandardErrorLog::write(const QString &line)
{
    std::fprintf(stderr, "vintrak: %s\n", line.toLocal8Bit().constData());
}

} // namespace vintrak
