#pragma once

namespace vintrak::platform::os {

// Whether the workstation looks connected to the internet.
class InternetProbe {
public:
    virtual ~InternetProbe() = default;

    virtual bool isInternetAvailable() = 0;
};

} // namespace vintrak::platform::os
