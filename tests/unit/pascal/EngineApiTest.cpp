// What hosts do with an engine beyond running it: calling routines and methods by name, reading
// globals, form classes over a host object, and engines that share nothing.
#include "platform/pascal/Engine.h"
#include "vintrak_test/FixedClock.h"

#include <gtest/gtest.h>

namespace vintrak::platform::pascal {
namespace {

    // Routines and globals are looked up by name without regard to case.
    TEST(EngineApi, CallsRoutinesAndReadsGlobalsByName)
    {
        Engine engine { test::fixedClock() };
        engine.load(QStringLiteral(
            "var Total: Integer; Title: string;\n"
            "function Add(a, b: Integer): Integer; begin Total := Total + a + b; Result := Total; end;\n"
            "procedure Fill(var s: string); begin s := 'filled'; Title := s; end;\n"
            "begin Total := 100; end."));
        // run executes the main block, so Total is 100 before any call.
        engine.run();
        EXPECT_TRUE(engine.hasRoutine(QStringLiteral("add")));
        // hasRoutine is false for a variable's name.
        EXPECT_FALSE(engine.hasRoutine(QStringLiteral("Total")));
        // The string "2" is converted to Integer: Total becomes 100 + 1 + 2 = 103, and that is
        // returned.
        EXPECT_EQ(engine.call(QStringLiteral("ADD"), { Value(qint64(1)), Value("2") }), Value(qint64(103)));
        const QList<Value> args { Value("before") };
        engine.call(QStringLiteral("Fill"), args);
        // Writes to a var parameter never reach the host's list.
        EXPECT_EQ(args[0], Value("before")) << "var parameters receive copies";
        EXPECT_EQ(engine.global(QStringLiteral("title")), Value("filled"));
        // setGlobal converts the string "7" to the Integer type the global was declared with.
        engine.setGlobal(QStringLiteral("Total"), Value("7"));
        EXPECT_EQ(engine.global(QStringLiteral("Total")), Value(qint64(7)));
        // Calling an unknown routine, or reading a routine as a global, throws ScriptError.
        EXPECT_THROW(engine.call(QStringLiteral("Missing")), ScriptError);
        EXPECT_THROW(engine.global(QStringLiteral("Add")), ScriptError);
    }

    // A form as a form runner would hand it over: a host object with a caption and a component.
    struct FormParts {
        // These defaults are the texts the script first reads through Caption and Button1.Caption.
        QString caption = QStringLiteral("Form1");
        QString buttonText = QStringLiteral("OK");
    };

    TEST(EngineApi, FormClassesStandOnTheirHostObject)
    {
        Engine engine { test::fixedClock() };
        QString output;
        engine.setOutputHandler([&](const QString &text) { output += text; });
        // The button class reads and writes the button text of whichever FormParts its host object
        // wraps.
        auto button = std::make_shared<ObjectClass>(QStringLiteral("TButton"));
        ClassBuilder<FormParts>(*button).property(
            QStringLiteral("Caption"), [](FormParts &p) { return Value(p.buttonText); },
            [](FormParts &p, const Value &v) { p.buttonText = v.toString(); });
        auto form = std::make_shared<ObjectClass>(QStringLiteral("THostForm"));
        FormParts parts;
        ClassBuilder<FormParts>(*form)
            .property(
                QStringLiteral("Caption"), [](FormParts &p) { return Value(p.caption); },
                [](FormParts &p, const Value &v) { p.caption = v.toString(); })
            .property(QStringLiteral("Button1"), [&](FormParts &p) {
                // Each read builds a new button object over the same FormParts the form wraps, so
                // the text the script writes lands in parts.
                return Value::object(new HostObject(*button, static_cast<void *>(&p)));
            });
        engine.load(QStringLiteral(
            "unit Unit1;\ninterface\nuses Forms, StdCtrls;\n"
            "type\n  TForm1 = class(TForm)\n    Button1: TButton;\n"
            "    procedure Button1Click(Sender: TObject);\n    procedure FormCreate(Sender: TObject);\n"
            "  private\n    FClicks: Integer;\n  end;\n"
            "var\n  Form1: TForm1;\n"
            "implementation\n{$R *.dfm}\n"
            "procedure TForm1.FormCreate(Sender: TObject);\nbegin\n  inherited;\n  Caption := Caption + ' "
            "ready';\nend;\n"
            "procedure TForm1.Button1Click(Sender: TObject);\nbegin\n  Inc(FClicks);\n"
            "  Button1.Caption := 'clicked ' + IntToStr(FClicks);\n  WriteLn(Self.Caption, ' / ', "
            "Button1.Caption);\nend;\n"
            "end."));
        engine.run();
        // The script class is built on the host object. FClicks lives in the script instance,
        // while Caption and Button1 resolve through the host's FormParts.
        const Value instance = engine.createInstance(
            QStringLiteral("TForm1"), Value::object(new HostObject(*form, static_cast<void *>(&parts))));
        engine.setGlobal(QStringLiteral("Form1"), instance);
        // inherited reaches the host; Caption becomes "Form1" + " ready".
        engine.callMethod(instance, QStringLiteral("FormCreate"), { instance });
        // The method name matches regardless of case. The next call goes through the global, which
        // shows setGlobal kept the same instance: FClicks goes 1, then 2.
        engine.callMethod(instance, QStringLiteral("button1click"), { Value::nil() });
        engine.callMethod(
            engine.global(QStringLiteral("Form1")), QStringLiteral("Button1Click"), { Value::nil() });
        EXPECT_EQ(output, QStringLiteral("Form1 ready / clicked 1\nForm1 ready / clicked 2\n"));
        EXPECT_EQ(parts.caption, QStringLiteral("Form1 ready"));
        EXPECT_EQ(parts.buttonText, QStringLiteral("clicked 2"));
    }

    TEST(EngineApi, AFormTheScriptCreatesGetsItsComponentsToo)
    {
        Engine engine { test::fixedClock() };
        QString output;
        engine.setOutputHandler([&](const QString &text) { output += text; });
        auto button = std::make_shared<ObjectClass>(QStringLiteral("TButton"));
        ClassBuilder<FormParts>(*button).property(
            QStringLiteral("Caption"), [](FormParts &p) { return Value(p.buttonText); });
        auto form = std::make_shared<ObjectClass>(QStringLiteral("TForm"));
        // Only a getter is given here, because the script just reads the button caption.
        ClassBuilder<FormParts>(*form).property(QStringLiteral("Button1"),
            [&](FormParts &p) { return Value::object(new HostObject(*button, static_cast<void *>(&p))); });
        auto parts = std::make_shared<FormParts>();
        // This constructor runs when the script calls TForm1.Create on its class derived from
        // TForm. Each object it builds shares ownership of parts.
        form->setConstructor([parts](const ObjectClass &cls, Arguments &) {
            return Value::object(new HostObject(cls, std::static_pointer_cast<void>(parts)));
        });
        engine.registerClass(form);
        engine.load(QStringLiteral(
            "type TForm1 = class(TForm) Button1: TButton; end;\n"
            "var f: TForm1;\nbegin\n  f := TForm1.Create(nil);\n  WriteLn(f.Button1.Caption);\nend."));
        engine.run();
        // "OK" is the default buttonText, read through the host's Button1 property.
        EXPECT_EQ(output, QStringLiteral("OK\n"));
    }

    TEST(EngineApi, EnginesShareNothing)
    {
        Engine first { test::fixedClock() };
        Engine second { test::fixedClock() };
        // The declaration text gives the routine's signature, and the lambda supplies its result;
        // the registration goes to the first engine only.
        first.registerFunction(
            QStringLiteral("function OnlyHere: Integer;"), [](Arguments &) { return Value(qint64(1)); });
        first.load(QStringLiteral("var Shared: Integer;\nbegin Shared := OnlyHere; end."));
        second.load(QStringLiteral("var Shared: Integer;\nbegin Shared := 2; end."));
        first.run();
        second.run();
        EXPECT_EQ(first.global(QStringLiteral("Shared")), Value(qint64(1)));
        EXPECT_EQ(second.global(QStringLiteral("Shared")), Value(qint64(2)));
        Engine third { test::fixedClock() };
        third.load(QStringLiteral("begin OnlyHere; end."));
        // load accepts the text, and the unknown routine is reported only when run executes.
        EXPECT_THROW(third.run(), ScriptError) << "a registration belongs to its engine";
    }

    TEST(EngineApi, AHostDeclarationMayNameAParameterWithAReservedWord)
    {
        // Stored layouts are compiled against such texts ("InputQuery(title,label:string)").
        Engine engine { test::fixedClock() };
        // label is a reserved word, yet a host declaration may use it as a parameter name. The
        // handler joins its two texts: 'a' + 'b' = "ab".
        engine.registerFunction(QStringLiteral("function Ask(title,label:string): string;"),
            [](Arguments &args) { return Value(args.text(0) + args.text(1)); });
        engine.load(QStringLiteral("var r: string;\nbegin r := Ask('a', 'b'); end."));
        engine.run();
        EXPECT_EQ(engine.global(QStringLiteral("r")), Value(QStringLiteral("ab")));
        Engine script { test::fixedClock() };
        // The same parameter name in script text is refused at load.
        EXPECT_THROW(
            script.load(QStringLiteral("procedure P(label: string); begin end;\nbegin end.")), ScriptError);
    }

    TEST(EngineApi, ObjectsInARingGoWithTheEngine)
    {
        // Each ring holds one probe, which counts its own destruction.
        const char *const rings[] = {
            "type TNode = class Next: TNode; Probe: TProbe; end;\n"
            "var a, b: TNode;\n"
            "begin\n  a := TNode.Create; b := TNode.Create;\n"
            "  a.Next := b; b.Next := a; a.Probe := TProbe.Create;\n  a := nil; b := nil;\nend.",
            "var l: TStringList;\n"
            "begin\n  l := TStringList.Create; l.AddObject('self', l); l.AddObject('p', "
            "TProbe.Create);\nend.",
            "var a, b: TStringList;\n"
            "begin\n  a := TStringList.Create; b := TStringList.Create;\n"
            "  a.AddObject('b', b); b.AddObject('a', a); b.AddObject('p', TProbe.Create);\n"
            "  a := nil; b := nil;\nend.",
            "type TItem = class Owner: TStringList; Probe: TProbe; end;\n"
            "var l: TStringList; i: TItem;\n"
            "begin\n  l := TStringList.Create; i := TItem.Create; i.Owner := l;\n"
            "  i.Probe := TProbe.Create; l.AddObject('item', i);\nend.",
        };
        // The texts build reference cycles: two nodes, a list holding itself, two lists holding
        // each other, and an item whose list holds it. Each cycle reaches one probe.
        for (const char *ring : rings) {
            SCOPED_TRACE(ring);
            auto released = std::make_shared<int>(0);
            {
                Engine engine { test::fixedClock() };
                auto cls = std::make_shared<ObjectClass>(QStringLiteral("TProbe"));
                // The probe's host object owns an int through a deleter that counts in released.
                // The counter is shared, so it survives the engine.
                cls->setConstructor([released](const ObjectClass &c, Arguments &) {
                    std::shared_ptr<void> owned(new int(0), [released](void *p) {
                        ++*released;
                        delete static_cast<int *>(p);
                    });
                    return Value::object(new HostObject(c, owned));
                });
                engine.registerClass(cls);
                engine.load(QString::fromUtf8(ring));
                engine.run();
                // The count is still 0 while the engine lives, so the cycle has not been freed
                // early.
                EXPECT_EQ(*released, 0) << "the ring keeps itself alive while the engine lives";
            }
            // Exactly 1 after the engine is gone: the probe was freed once, neither leaked nor
            // freed twice.
            EXPECT_EQ(*released, 1);
        }
    }

    TEST(EngineApi, LoadsOnceAndRunsOnlyWhatIsLoaded)
    {
        Engine engine { test::fixedClock() };
        // run before load throws, and a second load throws as well.
        EXPECT_THROW(engine.run(), ScriptError);
        engine.load(QStringLiteral("begin end."));
        EXPECT_THROW(engine.load(QStringLiteral("begin end.")), ScriptError);
    }

    TEST(EngineApi, HaltEndsTheProgramWithItsCode)
    {
        Engine engine { test::fixedClock() };
        QString output;
        engine.setOutputHandler([&](const QString &text) { output += text; });
        engine.load(
            QStringLiteral("begin\n  try\n    Halt(3);\n  except\n    WriteLn('not caught');\n  end;\nend."));
        try {
            engine.run();
            FAIL() << "no halt";
        } catch (const ScriptHalted &halt) {
            // The code passed to Halt comes back through ScriptHalted.
            EXPECT_EQ(halt.exitCode(), 3);
        }
        EXPECT_TRUE(output.isEmpty());
    }

    TEST(EngineApi, AUnitsFinalizationRunsWhenTheEngineGoes)
    {
        QString output;
        {
            Engine engine { test::fixedClock() };
            engine.setOutputHandler([&](const QString &text) { output += text; });
            engine.load(
                QStringLiteral("unit U;\ninterface\nimplementation\ninitialization\n  WriteLn('init');\n"
                               "finalization\n  WriteLn('done');\nend."));
            // run executes only the initialization section; finalization waits for the engine's
            // destruction.
            engine.run();
            EXPECT_EQ(output, QStringLiteral("init\n"));
        }
        EXPECT_EQ(output, QStringLiteral("init\ndone\n"));
    }

} // namespace
} // namespace vintrak::platform::pascal
