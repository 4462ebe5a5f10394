// vintrak-pascal FILE.pas: runs a Pascal program with the built-in library. Write and WriteLn go
// to standard output, ShowMessage and MessageDlg print their text (MessageDlg answers mrOk). An
// error that the program does not handle is printed as "FILE:LINE:COLUMN: message" and the exit
// status is 1; Halt(n) exits with n.
#include "platform/format/Clock.h"
#include "platform/pascal/Engine.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using vintrak::platform::pascal::DialogRequest;
using vintrak::platform::pascal::Engine;
using vintrak::platform::pascal::ScriptError;
using vintrak::platform::pascal::ScriptHalted;

namespace {

void print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vintrak-pascal FILE.pas\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vintrak-pascal: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 2;
    }
    const QString source = QString::fromUtf8(file.readAll());

    const vintrak::platform::format::SystemClock clock;
    Engine engine { clock };
    engine.setOutputHandler(print);
    engine.setDialogHandler([](const DialogRequest &request) {
        print(request.text + u'\n');
        return 1;
    });
    int status = 0;
    try {
        engine.load(source);
        engine.run();
    } catch (const ScriptHalted &halt) {
        status = halt.exitCode();
    } catch (const ScriptError &error) {
        std::fflush(stdout);
        std::fprintf(
            stderr, "%s:%d:%d: %s\n", argv[1], error.line(), error.column(), qPrintable(error.message()));
        status = 1;
    }
    std::fflush(stdout);
    return status;
}
