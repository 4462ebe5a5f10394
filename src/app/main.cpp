// Vintrak: the record tabs of the workstation's current Zenvir visit. main() creates what
// lives for the whole run, shows the main window and runs the event loop; closing the window
// ends the program. No command-line argument is read; of the environment, only TZ, which is
// pinned to the system zone when unset.

#include "app/TerminationSignal.h"
#include "data/SmallRoutines.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/ProgramFolder.h"
#include "shell/ApplicationServices.h"

#include <QApplication>

int main(int argc, char **argv)
{
    using namespace vintrak;

    platform::os::pinLocalTimeZone();
    platform::os::keepFreedMemory();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vintrak"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vintrak"));

    ApplicationServices services(
        [] { return StartupFiles::in(platform::os::ProgramFolder::path(), GetTempFolder()); });
    Tstart_f window(services.mainWindowServices());
    QObject::connect(&window, &Tstart_f::applicationEndRequested, &application, &QCoreApplication::quit,
        Qt::QueuedConnection);
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, &window, &QWidget::close);
    window.show();
    return application.exec();
}
