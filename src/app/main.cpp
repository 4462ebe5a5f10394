// Vintrak: the record tabs of the workstation's current Zenvir visit. main() creates what
// lives for the whole run, shows the main window and runs the event loop; closing the window
// ends the program. No command-line argument is read; of the environment, only TZ, which is
// pinned to the system zone when unset.

#include "app/TerminationSignal.h"
#include "data/SessionState.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"
#include "platform/os/Clock.h"
#include "platform/os/EventPump.h"
#include "platform/os/KeyboardLayouts.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/ProgramFolder.h"
#include "platform/os/QtScheduler.h"
#include "shell/MessageBoxes.h"
#include "shell/StandardErrorLog.h"
#include "shell/start_f.h"

#include <QApplication>

int main(int argc, char **argv)
{
    using namespace vintrak;

    platform::os::pinLocalTimeZone();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vintrak"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vintrak"));

    SessionState session;
    platform::os::EventPump eventPump;
    MessageBoxes messageBoxes;
    StandardErrorLog debugLog;
    platform::os::SystemClock clock;
    TYarvDM dm(session, eventPump, messageBoxes, debugLog, clock);
    platform::os::QtScheduler scheduler;
    platform::os::SystemKeyboardLayouts keyboardLayouts;

    Tstart_f window({ dm, messageBoxes, scheduler, keyboardLayouts,
        [] { return StartupFiles::in(platform::os::ProgramFolder::path(), GetTempFolder()); } });
    QObject::connect(&window, &Tstart_f::applicationEndRequested, &application, &QCoreApplication::quit,
        Qt::QueuedConnection);
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, &window, &QWidget::close);
    window.show();
    return application.exec();
}
