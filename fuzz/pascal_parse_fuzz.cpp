// The Pascal lexer and parser take any text: they build a syntax tree or raise ScriptError, and
// never crash, hang or read outside their input. Scripts come from report templates and stored
// forms, declaration texts from hosts.
#include "platform/pascal/Parser.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace vintrak::platform::pascal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        Parser(source).parseModule();
    } catch (const ScriptError &) {
    }
    try {
        Parser(source).parseRoutineDeclaration();
    } catch (const ScriptError &) {
    }
    return 0;
}
