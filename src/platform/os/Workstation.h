#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace vintrak::platform::os {

// The name of this computer as the system reports it. Throws OsError
// "Computer name not detected" when the system reports none.
QString computerName();
// The same check on a name already read.
QString computerName(const QString &reportedName);

// What the address choice needs to know of one network interface.
struct NetworkInterfaceFacts {
    bool up = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The first IPv4 address, in dotted form, of the first interface that is up and
// not a loopback; empty when there is none.
QString firstIPv4Address();
QString firstIPv4Address(const QList<NetworkInterfaceFacts> &interfaces);

} // namespace vintrak::platform::os
