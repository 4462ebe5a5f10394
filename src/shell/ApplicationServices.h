#pragma once

#include "data/SessionState.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/InstallerVerifier.h"
#include "platform/os/EventPump.h"
#include "platform/os/HttpInternetProbe.h"
#include "platform/os/KeyboardLayouts.h"
#include "platform/os/QtScheduler.h"
#include "platform/os/XdgShellOpener.h"
#include "shell/MessageBoxes.h"
#include "shell/StandardErrorLog.h"
#include "shell/start_f.h"

#include <functional>

namespace vintrak {

// What the program holds once for its whole run: the session, the data module and the
// workstation's services, made in one place for the program and for the demo's screenshot
// tool. The clock here is the one system clock that everything below is handed.
struct ApplicationServices {
    SessionState session;
    platform::os::EventPump eventPump;
    MessageBoxes messageBoxes;
    StandardErrorLog debugLog;
    platform::format::SystemClock clock;
    TYarvDM dm { session, eventPump, messageBoxes, debugLog, clock };
    platform::os::QtScheduler scheduler;
    platform::os::SystemKeyboardLayouts keyboardLayouts;
    // The update asks this address whether the internet is reachable before it offers itself.
    platform::os::HttpInternetProbe internetProbe { QUrl(QStringLiteral("https://deb.debian.org/")),
        std::chrono::seconds(5) };
    platform::net::HttpDownload download;
    platform::net::OsslsigncodeVerifier installerVerifier;
    platform::os::XdgShellOpener desktopOpener;

    // The main window's services over these; its start-up files from `locateFiles`.
    Tstart_f::Services mainWindowServices(std::function<StartupFiles()> locateFiles)
    {
        return { dm, messageBoxes, scheduler, keyboardLayouts, std::move(locateFiles),
            { internetProbe, download, installerVerifier, desktopOpener } };
    }
};

} // namespace vintrak
