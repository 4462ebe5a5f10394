#pragma once

#include <QString>

#include <ostream>

// Failed expectations show texts (Thai included) as text, not as UTF-16 units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
