// Pinning the zone changes how local time is read, never what it is.
#include "platform/os/LocalTimeZone.h"

#include <QDateTime>

#include <gtest/gtest.h>

using vintrak::platform::os::pinLocalTimeZone;

namespace {

QList<int> utcOffsets()
{
    QList<int> offsets;
    for (int month : { 1, 7 })
        offsets << QDateTime(QDate(2024, month, 15), QTime(12, 0)).offsetFromUtc();
    return offsets;
}

} // namespace

TEST(LocalTimeZone, PinningKeepsLocalTimeAndAZoneTheUserSet)
{
    // The harness pins it, as the program's main() does.
    ASSERT_TRUE(qEnvironmentVariableIsSet("TZ"));
    const QByteArray harnessZone = qgetenv("TZ");

    qunsetenv("TZ");
    const QList<int> unpinned = utcOffsets();
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(utcOffsets(), unpinned);

    qputenv("TZ", "ICT-7"); // a rule, which needs no zone file
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), "ICT-7");
    EXPECT_EQ(utcOffsets(), QList<int>({ 7 * 3600, 7 * 3600 }));

    qputenv("TZ", harnessZone);
}
