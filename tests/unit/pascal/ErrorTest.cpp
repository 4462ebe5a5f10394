// Compile errors name the place and what was wrong; runtime errors the statement or call.
#include "platform/pascal/Engine.h"
#include "vintrak_test/FixedClock.h"

#include <gtest/gtest.h>

namespace vintrak::platform::pascal {
namespace {

    // Builds a fresh engine for each script, so no declarations or state carry over between cases.
    // It formats a ScriptError as "LINE:COLUMN MESSAGE", and returns "no error" when the script
    // both loads and runs. Any exception that is not a ScriptError escapes the helper and fails
    // the calling test.
    std::string errorOf(const QString &source)
    {
        Engine engine { test::fixedClock() };
        // Load and run share one try block, so the result does not show which of the two threw;
        // the same helper therefore serves compile-time and runtime cases.
        try {
            engine.load(source);
            engine.run();
        } catch (const ScriptError &e) {
            return QStringLiteral("%1:%2 %3").arg(e.line()).arg(e.column()).arg(e.message()).toStdString();
        }
        // Reached only when neither load nor run threw; the nesting test compares against this
        // exact text.
        return "no error";
    }

    TEST(ScriptErrors, CompileErrorsCarryLineAndColumn)
    {
        const std::pair<const char *, const char *> cases[] = {
            { "begin\n  x := 1\n  y := 2;\nend.", "3:3 ';' expected but 'y' found" },
            { "program p;\nbegin\n  if then;\nend.", "3:6 Expression expected but 'then' found" },
            { "var i: Integer;\nbegin\n  i := 'text';\nend.",
                "3:8 Incompatible types: 'Integer' and 'string'" },
            { "procedure P(var n: Integer); begin end;\nbegin\n  P(1 + 2);\nend.",
                "3:5 Variable required for var parameter 'n'" },
            { "procedure P(var n: Integer); begin end;\nvar s: string;\nbegin\n  P(s);\nend.",
                "4:5 Types of actual and formal var parameters must be identical" },
            { "function F(a: Integer): Integer; begin Result := a; end;\nbegin\n  F(1, 2);\nend.",
                "3:8 Too many actual parameters for 'F'" },
            { "function F(a, b: Integer): Integer; begin Result := a; end;\nbegin\n  F(1);\nend.",
                "3:3 Not enough actual parameters for 'F'" },
            { "begin\n  Break;\nend.", "2:3 BREAK or CONTINUE outside of loop" },
            { "var a, a: Integer;\nbegin end.", "1:5 Identifier redeclared: 'a'" },
            { "procedure P; forward;\nbegin end.", "1:1 Unsatisfied forward or external declaration: 'P'" },
            { "type T = record X: Integer; end;\nvar r: T;\nbegin\n  r.Y := 1;\nend.",
                "4:5 Record has no field 'Y'" },
            { "type T = class X: Integer; end;\nvar o: T;\nbegin\n  o.Y := 1;\nend.",
                "4:5 'Y' is not a member of T" },
            { "var s: TStringList;\nbegin\n  s.Nope;\nend.", "3:5 'Nope' is not a member of TStringList" },
            { "const C = 1;\nbegin\n  C := 2;\nend.", "3:3 Left side cannot be assigned to" },
            { "begin\n  WriteLn(1 div 0);\nend.", "2:13 Division by zero" },
            { "begin\n  x := (1 + ;\nend.", "2:13 Expression expected but ';' found" },
            { "begin\n  goto 1;\nend.", "2:3 'goto' is not supported" },
            { "type TCheck = function(N: Integer): Boolean;\nbegin end.",
                "1:15 Procedural types and variables are not supported: call the routine by its name" },
            { "var Done: procedure of object;\nbegin end.",
                "1:11 Procedural types and variables are not supported: call the routine by its name" },
            { "var n: Integer;\nbegin\n  case n of\n    1.5: ;\n  end;\nend.",
                "4:5 Constant and CASE types do not match" },
            { "var n: Integer;\nbegin\n  case n of\n    1, 32222222222222222222: ;\n  end;\nend.",
                "4:8 Constant and CASE types do not match" },
            { "begin\n  WriteLn('a');", "2:16 'end' expected but end of file found" },
            // Each intrinsic routine names itself, not the routine it shares its code with.
            { "var i: Integer;\nbegin\n  Dec(i, 1, 2);\nend.", "3:3 Wrong number of arguments for Dec" },
            { "begin\n  WriteLn(Pred(1, 2));\nend.", "2:11 Wrong number of arguments for Pred" },
            { "begin\n  WriteLn(Low());\nend.", "2:11 Wrong number of arguments for Low" },
            { "var s: set of Byte;\nbegin\n  Exclude(s);\nend.",
                "3:3 Wrong number of arguments for Exclude" },
        };
        // Streaming the source into the failure message shows which case broke, since all cases
        // share one assertion.
        for (const auto &[source, expected] : cases)
            EXPECT_EQ(errorOf(QString::fromUtf8(source)), expected) << source;
    }

    TEST(ScriptErrors, RuntimeErrorsCarryThePlaceOfTheFailingStatement)
    {
        const std::pair<const char *, const char *> cases[] = {
            { "var i: Integer;\nbegin\n  i := StrToInt('12a');\nend.",
                "3:8 '12a' is not a valid integer value" },
            { "var v: Variant; i: Integer;\nbegin\n  v := Null;\n  i := v;\nend.",
                "4:3 Could not convert variant of type (Null) into type (Integer)" },
            { "begin\n  raise Exception.Create('stop');\nend.", "2:3 stop" },
            { "procedure Deep;\nbegin\n  raise EConvertError.CreateFmt('bad %d', [3]);\nend;\nbegin\n  "
              "Deep;\nend.",
                "3:3 bad 3" },
            { "var o: TObject;\nbegin\n  o := nil;\n  WriteLn(o.ClassName);\nend.",
                "4:13 Access violation: the object is nil" },
            { "begin\n  WriteLn(Copy('abc', 1, 1), Sqrt(-1));\nend.",
                "2:30 Invalid floating point operation" },
        };
        for (const auto &[source, expected] : cases)
            EXPECT_EQ(errorOf(QString::fromUtf8(source)), expected) << source;
    }

    // Deeply nested parentheses or blocks must end in a ScriptError naming the depth, not in a
    // stack overflow. Long sequences that do not nest must still work.
    TEST(ScriptErrors, DeepNestingIsRefusedNotACrash)
    {
        // 100000 levels of parentheses around a single operand.
        const QString parentheses = QStringLiteral("begin WriteLn(%1 1 %2); end.")
                                        .arg(QString(100000, u'('), QString(100000, u')'));
        // 100000 nested begin/end blocks; each "end; " closes the innermost "begin ".
        const QString blocks
            = QStringLiteral("begin %1 %2 end.")
                  .arg(QStringLiteral("begin ").repeated(100000), QStringLiteral("end; ").repeated(100000));
        const QString chain
            = QStringLiteral("begin WriteLn(1%1); end.").arg(QStringLiteral(" + 1").repeated(100000));
        // The test checks only that the message contains this text, because the reported position
        // is not pinned.
        EXPECT_NE(errorOf(parentheses).find("Script nested too deeply"), std::string::npos);
        EXPECT_NE(errorOf(blocks).find("Script nested too deeply"), std::string::npos);
        // A flat chain is no nesting: it compiles and runs, however long.
        EXPECT_EQ(errorOf(chain), "no error");
        // 100 levels of parentheses followed by 200 additions must pass, so the depth limit lies
        // somewhere above 100 and below 100000.
        const QString fine
            = QStringLiteral("begin WriteLn(%1 1 %2 %3); end.")
                  .arg(QString(100, u'('), QString(100, u')'), QStringLiteral(" + 1").repeated(200));
        EXPECT_EQ(errorOf(fine), "no error");
    }

    // Unlike errorOf, this test reads the exception class and the describe() text, not just the
    // message.
    TEST(ScriptErrors, UnhandledErrorsNameTheirExceptionClass)
    {
        Engine engine { test::fixedClock() };
        engine.load(
            QStringLiteral("type EMine = class(Exception);\nbegin\n  raise EMine.Create('mine');\nend."));
        try {
            engine.run();
            FAIL() << "no error";
        } catch (const ScriptError &e) {
            EXPECT_EQ(e.exceptionClass(), QStringLiteral("EMine"));
            EXPECT_EQ(e.message(), QStringLiteral("mine"));
            EXPECT_EQ(e.describe(), QStringLiteral("line 3, column 3: mine"));
        }
    }

} // namespace
} // namespace vintrak::platform::pascal
