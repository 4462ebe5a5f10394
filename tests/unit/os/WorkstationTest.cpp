// Computer name and the workstation's IPv4 address.
#include "platform/os/Workstation.h"

#include "platform/os/OsError.h"

#include <gtest/gtest.h>

using namespace vintrak::platform::os;

// computerName returns the reported name unchanged. An empty name throws OsError with exactly this
// message.
TEST(ComputerName, IsTheReportedNameOrAnError)
{
    EXPECT_EQ(computerName(QStringLiteral("ward-3-pc")), "ward-3-pc");
    try {
        computerName(QString());
        ADD_FAILURE() << "an empty name was accepted";
    } catch (const OsError &error) {
        EXPECT_EQ(error.message(), "Computer name not detected");
    }
}

// Interfaces are scanned in the given order, and the first IPv4 address that qualifies wins; with
// none, the result is an empty string.
TEST(FirstIPv4Address, FirstIPv4OfTheFirstUpInterfaceThatIsNoLoopback)
{
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    const QHostAddress ipv6(QStringLiteral("fe80::1"));
    const QHostAddress lan(QStringLiteral("192.168.1.20"));
    const QHostAddress wifi(QStringLiteral("10.0.0.7"));
    struct Case {
        const char *name;
        QList<NetworkInterfaceFacts> interfaces;
        QString expected;
    };
    const Case cases[] = {
        { "none", {}, "" },
        { "loopback only", { { true, true, { loopback } } }, "" },
        { "loopback first", { { true, true, { loopback } }, { true, false, { lan } } }, "192.168.1.20" },
        { "down interface skipped", { { false, false, { wifi } }, { true, false, { lan } } },
            "192.168.1.20" },
        { "IPv6 before IPv4", { { true, false, { ipv6, wifi, lan } } }, "10.0.0.7" },
        { "interface order decides", { { true, false, { wifi } }, { true, false, { lan } } }, "10.0.0.7" },
        { "loopback address on another interface", { { true, false, { loopback } } }, "" },
        { "only IPv6", { { true, false, { ipv6 } } }, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstIPv4Address(c.interfaces), c.expected) << c.name;
}
