#pragma once

#include "platform/os/InternetProbe.h"

#include <QUrl>

#include <chrono>
#include <functional>

namespace vintrak::platform::os {

// What the system itself says of the workstation's network.
enum class SystemConnection { Unknown, Offline, Connected };

// The system's network information service; Unknown when there is none to ask.
SystemConnection systemConnection();

// Not connected when the system says it is offline. Otherwise, with a probe address, connected
// when any web server answers it, whatever its status, within the time allowed; without one,
// the system's word alone (a system that cannot tell counts as connected, and the download
// then reports what went wrong).
class HttpInternetProbe final : public InternetProbe {
public:
    using Address = std::function<QUrl()>; // read at each check; an empty address: none set
    using SystemState = std::function<SystemConnection()>;

    HttpInternetProbe(
        Address probeAddress, std::chrono::milliseconds timeout, SystemState system = systemConnection);

    bool isInternetAvailable() override;

private:
    bool answers(const QUrl &address) const;

    Address m_probeAddress;
    std::chrono::milliseconds m_timeout;
    SystemState m_system;
};

} // namespace vintrak::platform::os
