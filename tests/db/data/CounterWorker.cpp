// Draws numbers of one counter for the concurrency test: connects, says "ready", waits for
// a line on its input so that all workers start together, then prints one number a line.
//   counter_worker <database> <table|function> <counter> <count>
#include "data/Counters.h"
#include "data/DataError.h"
#include "data/DebugLog.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "platform/os/EventPump.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

namespace {

// Acts as both the user-message sink and the debug log, so every message, error and log line goes
// to standard error; standard output then carries only "ready" and the drawn numbers, which the
// parent test reads line by line.
struct ToStandardError : vintrak::UserMessages, vintrak::DebugLog {
    void showMessage(const QString &text) override { std::cerr << text.toStdString() << '\n'; }
    void showError(const QString &text) override { std::cerr << text.toStdString() << '\n'; }
    void write(const QString &line) override { std::cerr << line.toStdString() << '\n'; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::cerr << "usage: counter_worker <database> <table|function> <counter> <count>\n";
        return 2;
    }
    ToStandardError messages;
    vintrak::platform::os::EventPump pump;
    vintrak::platform::format::SystemClock clock;
    vintrak::SessionState session;
    vintrak::TYarvDM dm(session, pump, messages, messages, clock);
    // The database name is the first argument, while host, user, password and port come from
    // environment variables, which the cluster test sets for each node.
    dm.CheckConnection(
        { qEnvironmentVariable("VINTRAK_TEST_DB_HOST"), args[1], qEnvironmentVariable("VINTRAK_TEST_DB_USER"),
            qEnvironmentVariable("VINTRAK_TEST_DB_PASSWORD"), qEnvironmentVariable("VINTRAK_TEST_DB_PORT") });
    if (!dm.isOpen(vintrak::Connection::Main)) {
        std::cerr << dm.lastConnectionError().toStdString() << '\n';
        return 1;
    }
    // Any second argument other than "function" leaves the session on the table path of
    // GetSerialNumber.
    session.serialFunction = args[2] == QLatin1String("function");
    // std::endl flushes, so the parent's waitForReadyRead sees "ready" before this process blocks
    // on its input.
    std::cout << "ready" << std::endl;
    std::string go;
    // Blocks until the parent writes a line or closes the input, so that all workers start drawing
    // together.
    std::getline(std::cin, go);
    // A count that is not a whole number converts to 0, and the loop then draws nothing.
    const int count = args[4].toInt();
    // A DataError ends the draws with exit code 1. Numbers already printed stay on standard
    // output.
    try {
        for (int i = 0; i < count; ++i)
            std::cout << vintrak::GetSerialNumber(dm, args[3]) << '\n';
    } catch (const vintrak::DataError &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cout.flush();
    return 0;
}
