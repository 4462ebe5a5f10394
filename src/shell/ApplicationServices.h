#pragma once

#include "data/SessionState.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/WardKeyboard.h"
#include "platform/format/Clock.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/InstallerVerifier.h"
#include "platform/os/EventPump.h"
#include "platform/os/HttpInternetProbe.h"
#include "platform/os/KeyboardLayouts.h"
#include "platform/os/QtScheduler.h"
#include "platform/os/XdgShellOpener.h"
#include "shell/MessageBoxes.h"
#include "shell/ProgramSettings.h"
#include "shell/StandardErrorLog.h"
#include "shell/start_f.h"

#include <QCoreApplication>

#include <functional>

namespace vintrak {

// What the program holds once for its whole run: the session, the data module and the
// workstation's services, made in one place for the program and for the demo's screenshot
// tool. The clock here is the one system clock that everything below is handed. The
// program's files are where `locateFiles` finds them.
struct ApplicationServices {
    explicit ApplicationServices(std::function<StartupFiles()> locateFiles)
        : locateFiles(std::move(locateFiles))
    {
    }

    std::function<StartupFiles()> locateFiles;
    SessionState session;
    platform::os::EventPump eventPump;
    MessageBoxes messageBoxes;
    StandardErrorLog debugLog;
    platform::format::SystemClock clock;
    TYarvDM dm { session, eventPump, messageBoxes, debugLog, clock };
    platform::os::QtScheduler scheduler;
    platform::os::SystemKeyboardLayouts keyboardLayouts;
    // Before the update offers itself: the address that Vintrak.ini names, if any, is asked.
    platform::os::HttpInternetProbe internetProbe {
        [this] { return ProgramSettings(locateFiles().programSettingsFile).internetProbe(); },
        std::chrono::seconds(5)
    };
    platform::net::HttpDownload download;
    platform::net::OsslsigncodeVerifier installerVerifier;
    platform::os::XdgShellOpener desktopOpener;
    platform::datawidgets::WardKeyboard keyboard { *QCoreApplication::instance() };

    // The main window's services over these.
    Tstart_f::Services mainWindowServices()
    {
        return { dm, messageBoxes, scheduler, keyboardLayouts, locateFiles,
            { internetProbe, download, installerVerifier, desktopOpener } };
    }
};

} // namespace vintrak
