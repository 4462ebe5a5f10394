/*
 * Reads this computer's host name and picks its first usable IPv4 address. Each job has two
 * layers: one function reads the facts from Qt, and an overload holds the rule and works on facts
 * handed to it, so the rule can also run on facts built by hand. The name check throws OsError on
 * an empty name, while the address choice answers an empty string when nothing fits.
 */
#include "platform/os/Workstation.h"

#include "platform/os/OsError.h"

#include <QNetworkInterface>
#include <QSysInfo>

namespace vintrak::platform::os {

QString computerName()
{
    // The host name is read once here and passed to the overload, which does the check.
    return computerName(QSysInfo::machineHostName());
}

QString computerName(const QString &reportedName)
{
    // Only an empty name is refused; any other text the system reports is returned as it stands.
    if (reportedName.isEmpty())
        throw OsError(QStringLiteral("Computer name not detected"));
    return reportedName;
}

QString firstIPv4Address()
{
    QList<NetworkInterfaceFacts> interfaces;
    // Only the two flags and the addresses are copied, so the overload sees nothing else of an
    // interface.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        NetworkInterfaceFacts facts;
        facts.up = interface.flags().testFlag(QNetworkInterface::IsUp);
        facts.loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            facts.addresses.append(entry.ip());
        interfaces.append(facts);
    }
    return firstIPv4Address(interfaces);
}

QString firstIPv4Address(const QList<NetworkInterfaceFacts> &interfaces)
{
    // Interfaces are tried in list order, and addresses in each interface's own order, so the
    // first match wins. An interface that is down or flagged loopback is skipped whole.
    for (const NetworkInterfaceFacts &interface : interfaces) {
        if (!interface.up || interface.loopback)
            continue;
        for (const QHostAddress &address : interface.addresses) {
            // The address is checked for loopback as well as the interface's flag, so an interface
            // that is up and not flagged can still not yield 127.0.0.1.
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address.toString();
        }
    }
    return {};
}

} // namespace vintrak::platform::os
