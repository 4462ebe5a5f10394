// The protocol between engine and host: the library answers first, then the value handler, which
// says whether it knew the name; a name nobody knows is an unknown identifier.
#include "platform/pascal/Engine.h"
#include "vintrak_test/FixedClock.h"

#include <gtest/gtest.h>

namespace vintrak::platform::pascal {
namespace {

    // Bundles an engine with everything its output handler printed, and with the names a test's
    // value handler records in asked. The engine is a member, so its handlers can capture this.
    struct Host {
        Engine engine { test::fixedClock() };
        QString output;
        QStringList asked;

        Host()
        {
            // Every text the engine prints is appended. The tests expect WriteLn's line ending to
            // arrive inside that text.
            engine.setOutputHandler([this](const QString &text) { output += text; });
        }
        // Loads and then runs the script; a ScriptError from either step reaches the test
        // unchanged.
        void run(const char *source)
        {
            engine.load(QString::fromUtf8(source));
            engine.run();
        }
    };

    // Library routines such as UpperCase and Length are resolved without asking the handler. Only
    // the names the library does not know reach the handler, and they arrive in source order.
    TEST(HostProtocol, TheLibraryAnswersBeforeTheValueHandler)
    {
        Host host;
        host.engine.setValueHandler([&](const QString &name, Arguments &, Value &result) {
            host.asked << name;
            result = Value("host");
            return true;
        });
        // The handler answers "host" for every name it is asked, so output showing "X" and "3"
        // proves UpperCase and Length never reached it.
        host.run("begin WriteLn(UpperCase('x'), ' ', Unknown1, ' ', Mixed_Case(1, 'a'), ' ', Length('abc')); "
                 "end.");
        EXPECT_EQ(host.output, QStringLiteral("X host host 3\n"));
        EXPECT_EQ(host.asked, (QStringList { QStringLiteral("Unknown1"), QStringLiteral("Mixed_Case") }))
            << "names reach the handler as the script spells them";
    }

    TEST(HostProtocol, ArgumentsArriveByPositionAndTheResultIsUsed)
    {
        Host host;
        // report_value is matched without regard to case, but add is matched exactly. The script's
        // REPORT_VALUE is found only because of the case-insensitive comparison.
        host.engine.setValueHandler([&](const QString &name, Arguments &args, Value &result) {
            if (name.compare(u"report_value", Qt::CaseInsensitive) == 0) {
                result = QStringLiteral("value %1 of %2").arg(args.integer(0)).arg(args.count());
                return true;
            }
            if (name == u"add") {
                result = args.integer(0) + args.integer(1);
                return true;
            }
            return false;
        });
        // Traced: add(2, 3) gives 5, and times 10 gives 50. REPORT_VALUE(3) gives "value 3 of 1".
        // add(1, '4') gives 5, because args.integer converts the text '4' to 4.
        host.run("var n: Integer;\nbegin\n  n := add(2, 3) * 10;\n  WriteLn(n, ' ', REPORT_VALUE(3), ' ', "
                 "add(1, '4'));\nend.");
        EXPECT_EQ(host.output, QStringLiteral("50 value 3 of 1 5\n"));
    }

    TEST(HostProtocol, ANameNobodyKnowsIsAnUnknownIdentifierWhereItIsUsed)
    {
        Host host;
        host.engine.setValueHandler([&](const QString &name, Arguments &, Value &) {
            host.asked << name;
            return false;
        });
        try {
            host.run("begin\n  WriteLn('start');\n  zquery.Open;\nend.");
            FAIL() << "no error";
        } catch (const ScriptError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unknown identifier 'zquery'"));
            EXPECT_EQ(e.line(), 3);
            EXPECT_EQ(e.column(), 3);
        }
        EXPECT_EQ(host.output, QStringLiteral("start\n"));
        // The handler is asked exactly once, so the failed lookup is not retried.
        EXPECT_EQ(host.asked, QStringList { QStringLiteral("zquery") });
    }

    // Exceptions thrown by the handler become script exceptions that try/except can catch. A
    // std::runtime_error arrives as class Exception, and a RuntimeError arrives as the class it
    // names, so "on E: EConvertError" catches it.
    TEST(HostProtocol, HostErrorsReachTheScriptAsExceptions)
    {
        Host host;
        host.engine.setValueHandler([&](const QString &name, Arguments &, Value &) -> bool {
            if (name == u"query")
                throw std::runtime_error("database gone");
            if (name == u"convert")
                throw RuntimeError(QStringLiteral("EConvertError"), QStringLiteral("not a date"));
            return false;
        });
        host.run("begin\n"
                 "  try query; except on E: Exception do WriteLn(E.ClassName, ': ', E.Message); end;\n"
                 "  try convert; except on E: EConvertError do WriteLn('convert: ', E.Message); end;\n"
                 "end.");
        EXPECT_EQ(host.output, QStringLiteral("Exception: database gone\nconvert: not a date\n"));

        // With no try in the script, the host's message ends the run, positioned at the
        // identifier: in "  WriteLn(query);" the name starts at column 11.
        Host unhandled;
        unhandled.engine.setValueHandler(
            [](const QString &, Arguments &, Value &) -> bool { throw std::runtime_error("database gone"); });
        try {
            unhandled.run("begin\n  WriteLn(1);\n  WriteLn(query);\nend.");
            FAIL() << "no error";
        } catch (const ScriptError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("database gone"));
            EXPECT_EQ(e.line(), 3);
            EXPECT_EQ(e.column(), 11);
        }
    }

    TEST(HostProtocol, TextArgumentsAreStrictUnlessAskedToBeLenient)
    {
        Host host;
        host.engine.setValueHandler([&](const QString &name, Arguments &args, Value &result) {
            // Every name other than "strict" takes the lenient path. textOrEmpty turns Null into
            // an empty text and 5 into "5", which gives "[][5]".
            result = name == u"strict" ? args.text(0) : u'[' + args.textOrEmpty(0) + u']';
            return true;
        });
        host.run("begin WriteLn(lenient(Null), lenient(5)); end.");
        EXPECT_EQ(host.output, QStringLiteral("[][5]\n"));
        try {
            // A second host whose handler reads every argument strictly, whatever the name.
            Host again;
            again.engine.setValueHandler([](const QString &, Arguments &args, Value &result) {
                result = args.text(0);
                return true;
            });
            again.run("begin WriteLn(strict(Null)); end.");
            FAIL() << "no error";
        } catch (const ScriptError &e) {
            // The strict failure adds the argument's 1-based position and the routine's name to
            // the conversion message, and keeps the variant cast class.
            EXPECT_EQ(e.message(),
                QStringLiteral("Bad argument 1 to 'strict': Could not convert variant of type (Null) into "
                               "type (String)"));
            EXPECT_EQ(e.exceptionClass(), QStringLiteral("EVariantTypeCastError"));
        }
    }

    // A registered declaration converts arguments and results by its declared types and is found
    // before the value handler. ThaiMoney(5) arrives as a Double. The integer 10 it returns
    // becomes the text "10", so t + '!' gives "10!". Split's var parameters receive what args.set
    // stores. Scaled(3) uses the default factor: 3 * 10 = 30. The lowercase thaimoney call matches
    // too.
    TEST(HostProtocol, RegisteredFunctionsFollowTheirDeclarations)
    {
        Host host;
        QList<ValueKind> seen;
        host.engine.registerFunction(
            QStringLiteral("function ThaiMoney(m:double): string;"), [&](Arguments &args) {
                seen << args[0].kind();
                // The qint64 conversion truncates: thaimoney(1.25) gives 2.5, which prints as 2.
                return Value(qint64(args.real(0) * 2)); // an integer, made a text by the declaration
            });
        host.engine.registerFunction(
            QStringLiteral("procedure Split(const s: string; var left, right: string);"),
            [](Arguments &args) {
                const QString s = args.text(0);
                // Positions are zero-based over the declared parameters, so 1 and 2 are left and
                // right.
                args.set(1, s.left(2));
                args.set(2, s.mid(2));
                return Value();
            });
        host.engine.registerFunction(
            QStringLiteral("function Scaled(x: Integer; factor: Integer = 10): Integer;"),
            [](Arguments &args) { return Value(args.integer(0) * args.integer(1)); });
        bool handlerAsked = false;
        host.engine.setValueHandler([&](const QString &, Arguments &, Value &) {
            handlerAsked = true;
            return false;
        });
        host.run("var a, b, t: string;\nbegin\n  t := ThaiMoney(5);\n  Split('abcd', a, b);\n"
                 "  WriteLn(t + '!', ' ', a, '|', b, ' ', Scaled(3), ' ', Scaled(3, 2), ' ', "
                 "thaimoney(1.25));\nend.");
        EXPECT_EQ(host.output, QStringLiteral("10! ab|cd 30 6 2\n"));
        EXPECT_EQ(seen, (QList<ValueKind> { ValueKind::Double, ValueKind::Double }));
        // The handler was never asked, so every registered name, in any spelling, was resolved
        // before it.
        EXPECT_FALSE(handlerAsked);
    }

    // A fixed declaration text declares value parameters, yet the host hands values back through
    // them: each variable actual receives them, any other actual is simply a value.
    TEST(HostProtocol, WrittenBackValueParametersReachVariableActualsOnly)
    {
        Host host;
        QList<double> seen;
        host.engine.registerFunction(QStringLiteral("function Later(a,b:TDateTime): boolean;"),
            [&](Arguments &args) {
                seen << args.dateTime(0) << args.dateTime(1);
                args.set(0, Value::dateTime(args.dateTime(0) + 10));
                args.set(1, Value::dateTime(args.dateTime(1) + 10));
                return Value(true);
            },
            { 0, 1 });
        // Traced: Later(d, days[i]) sees 1 and 3, leaving 11 and 13. Later(v, span.first) sees 2
        // and 4, leaving 12 and 14, and v becomes a date. Later(5, d + 1) sees 5 and 12 but has no
        // variable to write into. Later(Date, days[i + 1]) raises days[3] from 0 to 10. Fixed's
        // const c does not change, so it prints 6.
        host.run("type TSpan = record first: TDateTime; end;\n"
                 "var d: TDateTime; v: Variant; days: array[1..3] of TDateTime; span: TSpan; i: Integer;\n"
                 "procedure Fixed(const c: TDateTime);\nbegin Later(c, c); WriteLn(Trunc(c)); end;\n"
                 "begin\n  d := 1; v := 2; i := 2; days[2] := 3; span.first := 4;\n"
                 "  Later(d, days[i]);\n  Later(v, span.first);\n"
                 "  Later(5, d + 1);\n  Later(Date, days[i + 1]);\n  Fixed(6);\n"
                 "  WriteLn(Trunc(d), ' ', Trunc(days[2]), ' ', Trunc(v), ' ', Trunc(span.first), ' ', "
                 "Trunc(days[3]), ' ', VarType(v) = varDate);\nend.");
        EXPECT_EQ(host.output, QStringLiteral("6\n11 13 12 14 10 TRUE\n"));
        // Five calls to Later with two arguments each.
        ASSERT_EQ(seen.size(), 10);
        // Only the first three calls are checked. The fourth passes Date, which depends on the
        // clock.
        EXPECT_EQ(seen.mid(0, 6), (QList<double> { 1, 3, 2, 4, 5, 12 })) << "the actuals' own values arrive";
    }

    // The write-back list is checked when the function is registered, before any script loads. The
    // test refuses position 1 when there is only one parameter, a var parameter, and a const
    // parameter.
    TEST(HostProtocol, OnlyValueParametersCanBeWrittenBack)
    {
        Engine engine { test::fixedClock() };
        const auto none = [](Arguments &) { return Value(); };
        EXPECT_THROW(engine.registerFunction(QStringLiteral("function F(a: Integer): Integer;"), none, { 1 }),
            ScriptError);
        EXPECT_THROW(
            engine.registerFunction(QStringLiteral("procedure P(var a: Integer; b: Integer);"), none, { 0 }),
            ScriptError);
        EXPECT_THROW(engine.registerFunction(QStringLiteral("procedure Q(const a: string);"), none, { 0 }),
            ScriptError);
    }

    // The later registration of Twice replaces the earlier one. A registration also takes
    // precedence over the library's own UpperCase, unlike the value handler, which only sees names
    // the library lacks.
    TEST(HostProtocol, ARegistrationReplacesTheEarlierOneOfItsName)
    {
        Host host;
        host.engine.registerFunction(QStringLiteral("function Twice(x: Integer): Integer;"),
            [](Arguments &args) { return Value(args.integer(0) + args.integer(0)); });
        host.engine.registerFunction(QStringLiteral("function Twice(x: Integer): Integer;"),
            [](Arguments &) { return Value(qint64(-1)); });
        host.engine.registerFunction(QStringLiteral("function UpperCase(const s: string): string;"),
            [](Arguments &) { return Value("host's"); });
        host.run("begin WriteLn(Twice(4), ' ', UpperCase('x')); end.");
        EXPECT_EQ(host.output, QStringLiteral("-1 host's\n"));
    }

    // Registration refuses a declaration with no routine name, and one with text left after the
    // closing semicolon.
    TEST(HostProtocol, DeclarationTextsThatDoNotParseAreRefused)
    {
        Engine engine { test::fixedClock() };
        EXPECT_THROW(engine.registerFunction(QStringLiteral("function (x: Integer): Integer;"),
                         [](Arguments &) { return Value(); }),
            ScriptError);
        EXPECT_THROW(engine.registerFunction(QStringLiteral("function F(x: Integer): Integer; extra"),
                         [](Arguments &) { return Value(); }),
            ScriptError);
    }

} // namespace
} // namespace vintrak::platform::pascal
