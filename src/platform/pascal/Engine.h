#pragma once

#include "platform/format/DateTime.h"
#include "platform/pascal/Arguments.h"
#include "platform/pascal/Object.h"
#include "platform/pascal/ScriptError.h"
#include "platform/pascal/Value.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vintrak::platform::format {
struct FormatSettings;
}

namespace vintrak::platform::pascal {

class Runtime;
class SymbolTable;

// What ShowMessage and MessageDlg ask the host to show. The button set holds bit n for the n-th
// button of TMsgDlgBtn (mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
// mbNoToAll, mbYesToAll, mbHelp, mbClose); the answer is a modal result (mrOk = 1, mrYes = 6 ...).
struct DialogRequest {
    enum class Kind { ShowMessage, MessageDlg };
    enum DialogType { Warning, Error, Information, Confirmation, Custom };

    Kind kind = Kind::ShowMessage;
    QString text;
    DialogType type = Custom;
    unsigned buttons = 0;
};

// One Pascal script engine: a loaded program or unit with its globals, the built-in library, the
// host's functions, classes and handlers. Engines share nothing, and an engine with its values
// belongs to one thread; values a script made must not outlive its engine. Errors that leave the
// engine are ScriptErrors with line and column; Halt leaves as ScriptHalted.
//
// Names are resolved in this order: the script's own declarations (locals, the members of Self
// and of with-objects, globals), the library (built-in routines, registered functions and
// classes), then at run time the value handler; a name that none of them knows is the runtime
// error "Unknown identifier".
//
// Kept as they are, because the scripts were written for the desktop platform and fpc on Linux
// differs (do not "fix" them to match fpc):
// - TStringList.Text joins lines with CR LF;
// - Values['a'] := '' deletes the line a=..., and ValueFromIndex of a line without '=' is an empty
//   text (fpc gives the whole line);
// - a list index out of range raises "List index out of bounds (3)" (fpc "List index (3) out of
//   bounds");
// - Format's %e and %g without a precision write 15 significant digits (fpc 17);
// - strings are Unicode: Length counts characters, Char is one UTF-16 unit, SizeOf(Char) is 2,
//   and SizeOf reports the desktop platform's sizes (strings and objects 4);
// - conversion errors use the platform's wording, and variant conversions raise
//   EVariantTypeCastError;
// - TryStrToInt('2147483648') is False: Integer is 32 bits;
// - the start-up format settings are the platform's (see FormatSettings), not fpc's;
// - a date moved by a number (D + 1) stays a date, also in a variant.
// Unlike fpc, every real is a Double (Extended included), real constants too: a constant passed
// straight to Format is the Double nearest to it, so Format('%.2f', [1.005]) gives "1.00" here
// and "1.01" in fpc, which keeps such a constant in 80 bits. Tests compare through a Double
// variable.
// Currency is money and follows fpc exactly (OperatorNodes.cpp): ten-thousandths in 64 bits. An
// operator with a Currency and an integer, a real or another Currency gives a Currency (a date
// with a Currency stays a date); the result is carried at extended precision and rounded to the
// nearest ten-thousandth, halves to even, where it is stored, passed or shown, so C / 3 * 3 is C
// and a real variable receives C * D with every digit. A real constant that meets a Currency is
// rounded to Currency when compiled, from its digits in extended precision; StrToCurr reads the
// text so too. The dialect widens to a real in the maths routines (Abs, Int, Frac, Round, Trunc,
// Sqrt ...), which read a Double here (every digit below 900 billion) where fpc reads 80 bits.
// Format, FloatToStr, FloatToStrF and CurrToStrF write every digit of a Currency, FormatFloat and
// FormatCurr 17 significant ones (exact below ten trillion), as fpc's do.
// A Double is written as fpc writes it (see format::DoubleDigits) but for fpc's own arithmetic
// at the edges: where fewer than 14 digits are shown, a double within about a unit of its 16th
// significant digit of a half at the last digit shown may round the other way, and a span that a
// Double holds one unit below a half millisecond is rounded up by fpc's MilliSecondsBetween.
// Where a Currency rounds up to a new power of ten (9.9995 as FloatToStrF(C, ffGeneral, 3, 0))
// fpc writes a zero too many ("100"); here it is "10". A negative amount that ffCurrency rounds
// to zero with no decimals is "$0" (fpc writes the negative form, "($0)"). Spans between moments
// before 30 December 1899 count each time of day forward from its day's start (fpc's are half a
// day off where the moments lie on both sides of that origin).
// A Currency out of range raises EOverflow, where fpc's floating-point unit gives EInvalidOp.
// The widest integer is Int64: UInt64 holds up to High(Int64), and Sqr of a Cardinal above
// 3037000499 wraps to a negative Int64 where fpc gives an unsigned 64-bit square.
// Procedural types and variables are not supported: a declaration that names one is refused
// when the script is compiled; scripts call their routines by name.
class Engine {
public:
    // name, arguments -> true when the host knows the name, with the result in `result`.
    using ValueHandler = std::function<bool(const QString &name, Arguments &args, Value &result)>;
    using DialogHandler = std::function<int(const DialogRequest &request)>;
    using OutputHandler = std::function<void(const QString &text)>;

    // The clock behind Now, Date and Time; it outlives the engine.
    explicit Engine(const format::Clock &clock);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // ---- host interface (before load)
    void setValueHandler(ValueHandler handler);
    // A library function from its declaration text, "function ThaiMoney(m:double): string;".
    // Arguments arrive converted to the declared types; var parameters are written back from
    // Arguments::set. writtenBack names value parameters (0 for the first) that are written back
    // in the same way when the actual is a variable, field or array element, which then arrives
    // as it stands; any other actual stays an ordinary value. So a declaration text that stored
    // code is compiled against can still hand values back. A later registration of the same name
    // replaces the earlier one.
    void registerFunction(
        const QString &declaration, HostFunction function, const QList<int> &writtenBack = {});
    // A class scripts can name in declarations, create when it has a constructor, and derive from.
    void registerClass(std::shared_ptr<ObjectClass> cls);
    // Types and constants of the host, in Pascal, that scripts see as the library's own:
    // "type TAlign = (alNone, alTop); const clRed = $0000FF;".
    void declare(const QString &declarations);
    // The built-in classes, as parents for host adapters: "TObject", "Exception", "TStringList" ...
    const ObjectClass *builtinClass(const QString &name) const;
    // Without a handler ShowMessage and MessageDlg are errors.
    void setDialogHandler(DialogHandler handler);
    // Where Write and WriteLn go; without a handler their text is dropped.
    void setOutputHandler(OutputHandler handler);
    void setFormatSettings(const format::FormatSettings &settings);
    const format::FormatSettings &formatSettings() const;

    // ---- scripts
    // Parses and compiles a program, unit or script, once per engine (also when it fails).
    void load(const QString &source);
    // Runs the main block (or the initialization section); a unit's finalization runs when the
    // engine is destroyed.
    void run();
    bool hasRoutine(const QString &name) const;
    // Calls a global procedure or function by name; var parameters receive copies.
    Value call(const QString &routine, const QList<Value> &args = {});
    // An instance of a class that the script declares. For a class derived from a host class
    // (TForm1 = class(TForm)) hostBase is the host object that stands for the inherited part:
    // members the script does not declare are looked up there, and fields of an object type
    // whose name the host object knows as a member receive that member's value, as a streamed
    // form binds its components.
    Value createInstance(const QString &className, const Value &hostBase = Value());
    // A method of an object, such as a form event handler "Button1Click".
    Value callMethod(const Value &object, const QString &method, const QList<Value> &args = {});
    // As callMethod; afterwards args holds what the method left in its var parameters (the Key of
    // a key-press handler, the Action of a close handler).
    Value callMethodInOut(const Value &object, const QString &method, QList<Value> &args);
    Value global(const QString &name) const;
    void setGlobal(const QString &name, const Value &value);

    Runtime &runtime() { return *m_runtime; }

private:
    std::unique_ptr<Runtime> m_runtime;
    // What the compiler declared, kept for the next compilation and for finding globals by name.
    std::unique_ptr<SymbolTable> m_symbols;
};

} // namespace vintrak::platform::pascal
