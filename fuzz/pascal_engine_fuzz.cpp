// The whole engine takes any text: it compiles and runs it, or ends with ScriptError, and never
// crashes, hangs or reads outside its memory. The fuzz build bounds each run's work, so scripts
// that loop for ever end as if halted.
#include "platform/format/Clock.h"
#include "platform/pascal/Engine.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace vintrak::platform::pascal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // A fixed moment, so that a crash found with one input repeats with it.
    static const vintrak::platform::format::FakeClock clock { QDateTime(
        QDate(2024, 3, 15), QTime(10, 30, 45)) };
    Engine engine { clock };
    engine.setOutputHandler([](const QString &) {});
    engine.setDialogHandler([](const DialogRequest &) { return 1; });
    try {
        engine.load(source);
        engine.run();
    } catch (const ScriptError &) {
    } catch (const ScriptHalted &) {
    }
    return 0;
}
