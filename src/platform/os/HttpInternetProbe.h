#pragma once

#include "platform/os/InternetProbe.h"

#include <QUrl>

#include <chrono>

namespace vintrak::platform::os {

// Asks a web address for its headers: connected when any web server answers,
// whatever its status, within the time allowed.
class HttpInternetProbe final : public InternetProbe {
public:
    HttpInternetProbe(QUrl probeAddress, std::chrono::milliseconds timeout);

    bool isInternetAvailable() override;

private:
    QUrl m_probeAddress;
    std::chrono::milliseconds m_timeout;
};

} // namespace vintrak::platform::os
