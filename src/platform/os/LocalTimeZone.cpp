/*
 * Sets TZ to the system zone file only when the environment leaves it unset.
 */
#include "platform/os/LocalTimeZone.h"

#include <QByteArray>

namespace vintrak::platform::os {

void pinLocalTimeZone()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}

} // namespace vintrak::platform::os
