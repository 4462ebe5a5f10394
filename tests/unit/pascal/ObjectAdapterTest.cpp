// Host objects behind adapters: properties, indexed and default properties, methods, by name
// without regard to case; a deleted QObject is an error, not a crash.
#include "platform/pascal/Engine.h"
#include "platform/pascal/StringList.h"
#include "vintrak_test/FixedClock.h"

#include <QObject>

#include <gtest/gtest.h>

namespace vintrak::platform::pascal {
namespace {

    // What a host might hand over: a query with its statement lines, open state and rows.
    struct Query {
        QStringList sql;
        bool active = false;
        // Counts the calls to Open, so a test can tell whether the host's Open or a script
        // procedure ran.
        int opened = 0;
        QList<QStringList> rows { { QStringLiteral("1"), QStringLiteral("Ann") },
            { QStringLiteral("2"), QStringLiteral("Bo") } };
    };

    // Reads the row and column from the first two arguments and checks both against rows. It
    // returns a reference, so Cells' getter reads through it and its setter assigns through it.
    // For example, Cells[5, 0] fails here with ERangeError.
    QString &cell(Query &q, Arguments &args)
    {
        const qint64 row = args.integer(0);
        const qint64 column = args.integer(1);
        if (row < 0 || row >= q.rows.size() || column < 0 || column >= q.rows[row].size())
            throw RuntimeError(QStringLiteral("ERangeError"), QStringLiteral("Cells index out of range"));
        return q.rows[row][column];
    }

    // Builds TQuery as a child of the given class. RecordCount has no setter, which is why the
    // script sees it as read-only. The SQL setter splits the text on spaces, so 'select 1' becomes
    // two lines. AddLine appends its text whole and returns the new line count. The trailing true
    // on Cells is what lets zquery[1, 1] read Cells in the first test.
    std::shared_ptr<ObjectClass> queryClass(const ObjectClass *objectClass)
    {
        auto cls = std::make_shared<ObjectClass>(QStringLiteral("TQuery"), objectClass);
        ClassBuilder<Query>(*cls)
            .property(
                QStringLiteral("Active"), [](Query &q) { return Value(q.active); },
                [](Query &q, const Value &v) { q.active = v.toBoolean(); })
            .property(
                QStringLiteral("SQL"), [](Query &q) { return Value(q.sql.join(u' ')); },
                [](Query &q, const Value &v) { q.sql = v.toString().split(u' '); })
            .property(QStringLiteral("RecordCount"), [](Query &q) { return Value(qint64(q.rows.size())); })
            .indexedProperty(
                QStringLiteral("Cells"), [](Query &q, Arguments &args) { return Value(cell(q, args)); },
                [](Query &q, Arguments &args, const Value &v) { cell(q, args) = v.toString(); }, true)
            .method(QStringLiteral("Open"),
                [](Query &q, Arguments &) {
                    q.active = true;
                    ++q.opened;
                    return Value();
                })
            .method(QStringLiteral("AddLine"), [](Query &q, Arguments &args) {
                q.sql << args.text(0);
                return Value(qint64(q.sql.size()));
            });
        return cls;
    }

    // The handler answers only the name zquery, in any case. It wraps a pointer to this fixture's
    // own Query, so a test can inspect the Query after the run.
    struct Fixture {
        Engine engine { test::fixedClock() };
        QString output;
        std::shared_ptr<ObjectClass> cls = queryClass(engine.builtinClass(QStringLiteral("TObject")));
        Query query;

        Fixture()
        {
            engine.setOutputHandler([this](const QString &text) { output += text; });
            engine.setValueHandler([this](const QString &name, Arguments &, Value &result) {
                if (name.compare(u"zquery", Qt::CaseInsensitive) != 0)
                    return false;
                // Each lookup makes a new HostObject, but every one of them points at the same
                // query.
                result = Value::object(new HostObject(*cls, static_cast<void *>(&query)));
                return true;
            });
        }
        void run(const char *source)
        {
            engine.load(QString::fromUtf8(source));
            engine.run();
        }
    };

    TEST(ObjectAdapter, PropertiesMethodsAndIndexesByName)
    {
        Fixture f;
        // Traced: SQL := 'select 1' gives two lines, and addline makes it three, so the first
        // output is 3. Active is FALSE until Open runs. After that, RecordCount is 2, Cells[0, 1]
        // is Ann, and zquery[1, 1] reads the cell just set to Bea.
        f.run(
            "begin\n"
            "  zquery.SQL := 'select 1';\n"
            "  WriteLn(zquery.addline('from t'), ' ', ZQUERY.Active);\n"
            "  zquery.Open;\n"
            "  zquery.Cells[1, 1] := 'Bea';\n"
            "  WriteLn(zquery.active, ' ', zquery.RecordCount, ' ', zquery.Cells[0, 1], ' ', zquery[1, 1]);\n"
            "end.");
        EXPECT_EQ(f.output, QStringLiteral("3 FALSE\nTRUE 2 Ann Bea\n"));
        EXPECT_EQ(f.query.sql,
            (QStringList { QStringLiteral("select"), QStringLiteral("1"), QStringLiteral("from t") }));
        EXPECT_EQ(f.query.opened, 1);
        EXPECT_EQ(f.query.rows[1][1], QStringLiteral("Bea"));
    }

    // Inside with, the names SQL, Open, Active and RecordCount resolve to the host object's
    // members before the script's own globals. Names the object lacks, such as UpperCase, are
    // still found outside it. After the with, Open is the script's procedure and Active is the
    // global False.
    TEST(ObjectAdapter, WithOverAHostObjectLooksAtItsMembersFirst)
    {
        Fixture f;
        f.run("var Active: Boolean;\n"
              "procedure Open; begin WriteLn('the script''s Open'); end;\n"
              "begin\n"
              "  Active := False;\n"
              "  with zquery do begin\n"
              "    SQL := 'x';\n"
              "    Open;\n"
              "    WriteLn(Active, ' ', RecordCount, ' ', UpperCase('outside names still work'));\n"
              "  end;\n"
              "  Open;\n"
              "  WriteLn(Active);\n"
              "end.");
        EXPECT_EQ(f.output, QStringLiteral("TRUE 2 OUTSIDE NAMES STILL WORK\nthe script's Open\nFALSE\n"));
        EXPECT_EQ(f.query.opened, 1);
    }

    TEST(ObjectAdapter, MisuseIsAScriptError)
    {
        const std::pair<const char *, const char *> cases[] = {
            { "begin zquery.RecordCount := 3; end.", "Property 'RecordCount' is read-only" },
            { "begin zquery.Close; end.", "Class TQuery has no member 'Close'" },
            { "begin zquery.Open := 1; end.", "'Open' is a method and cannot be assigned" },
            { "begin WriteLn(zquery.Cells[5, 0]); end.", "index out of range" },
        };
        // A fresh fixture for each case, so no case sees another's query. The test checks with
        // contains because only part of each message is pinned.
        for (const auto &[source, message] : cases) {
            Fixture f;
            try {
                f.run(source);
                ADD_FAILURE() << source;
            } catch (const ScriptError &e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.message().toStdString();
            }
        }
    }

    TEST(ObjectAdapter, ARegisteredClassIsATypeScriptsCanCreate)
    {
        Engine engine { test::fixedClock() };
        QString output;
        engine.setOutputHandler([&](const QString &text) { output += text; });
        auto cls = queryClass(engine.builtinClass(QStringLiteral("TObject")));
        // This gives TQuery.Create something to build. Each created object owns its own shared
        // Query rather than pointing at a host one.
        cls->setConstructor([](const ObjectClass &c, Arguments &) {
            return Value::object(
                new HostObject(c, std::static_pointer_cast<void>(std::make_shared<Query>())));
        });
        engine.registerClass(cls);
        engine.load(
            QStringLiteral("var q: TQuery;\nbegin\n  q := TQuery.Create;\n  q.Open;\n"
                           "  WriteLn(q.Active, ' ', q.ClassName, ' ', q is TObject);\n  q.Free;\n"
                           "  try q.Open; except on E: EAccessViolation do WriteLn('freed'); end;\nend."));
        engine.run();
        // TQuery is TObject because queryClass puts it under the built-in TObject. After Free,
        // using the object raises EAccessViolation.
        EXPECT_EQ(output, QStringLiteral("TRUE TQuery TRUE\nfreed\n"));

        Engine strict { test::fixedClock() };
        strict.registerClass(queryClass(strict.builtinClass(QStringLiteral("TObject"))));
        try {
            // Members of a registered class are known when the script is compiled, so the unknown
            // Refresh is refused during load and run is never reached.
            strict.load(QStringLiteral("var q: TQuery;\nbegin\n  q.Refresh;\nend."));
            FAIL() << "no error";
        } catch (const ScriptError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'Refresh' is not a member of TQuery"));
            EXPECT_EQ(e.line(), 3);
        }
    }

    // TControl and TButton are never registered with the engine. Even so, is and as follow the
    // parent chain, so a TButton counts as a TControl. For TEdit, is gives FALSE and as raises
    // EInvalidCast.
    TEST(ObjectAdapter, ClassesOnlyTheHostKnowsAreTestedByName)
    {
        Engine engine { test::fixedClock() };
        QString output;
        engine.setOutputHandler([&](const QString &text) { output += text; });
        auto control = std::make_shared<ObjectClass>(QStringLiteral("TControl"));
        auto button = std::make_shared<ObjectClass>(QStringLiteral("TButton"), control.get());
        Query query;
        // The handler answers every name it is asked, here HostButton, with the same button
        // object.
        engine.setValueHandler([&](const QString &, Arguments &, Value &result) {
            result = Value::object(new HostObject(*button, static_cast<void *>(&query)));
            return true;
        });
        engine.load(QStringLiteral(
            "procedure Clicked(Sender: TObject);\nbegin\n"
            "  WriteLn(Sender is TButton, ' ', Sender is TControl, ' ', Sender is TEdit);\n"
            "  WriteLn((Sender as TControl).ClassName);\n"
            "  try (Sender as TEdit).Free; except on EInvalidCast do WriteLn('not an edit'); end;\n"
            "end;\nbegin Clicked(HostButton); end."));
        engine.run();
        EXPECT_EQ(output, QStringLiteral("TRUE TRUE FALSE\nTButton\nnot an edit\n"));
    }

    TEST(ObjectAdapter, ADeletedQObjectIsReportedInsteadOfUsed)
    {
        Engine engine { test::fixedClock() };
        auto cls = std::make_shared<ObjectClass>(QStringLiteral("TLabel"));
        ClassBuilder<QObject>(*cls).property(
            QStringLiteral("Caption"), [](QObject &o) { return Value(o.objectName()); },
            [](QObject &o, const Value &v) { o.setObjectName(v.toString()); });
        auto *label = new QObject;
        // Built once and returned from every lookup, so all calls reach the one label.
        Value held = Value::object(new HostObject(*cls, label));
        engine.setValueHandler([&](const QString &, Arguments &, Value &result) {
            result = held;
            return true;
        });
        engine.load(
            QStringLiteral("procedure SetIt; begin Label1.Caption := 'set'; end;\n"
                           "function GetIt: string; begin Result := Label1.Caption; end;\nbegin end."));
        // call runs a named routine of the loaded script without running its main block.
        engine.call(QStringLiteral("SetIt"));
        EXPECT_EQ(label->objectName(), QStringLiteral("set"));
        EXPECT_EQ(engine.call(QStringLiteral("GetIt")), Value("set"));
        // From here on the HostObject still holds the old pointer. The next access must report
        // EAccessViolation rather than touch freed memory.
        delete label;
        try {
            engine.call(QStringLiteral("GetIt"));
            FAIL() << "no error";
        } catch (const ScriptError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("The TLabel object no longer exists"));
            EXPECT_EQ(e.exceptionClass(), QStringLiteral("EAccessViolation"));
        }
    }

    // Statement lines the host keeps, as a query's SQL; counts its loads and stores.
    struct Statement {
        QStringList lines;
        int stores = 0;
    };

    // Joins a host's statement lines to the string list machinery. load copies the lines into a
    // list, and store copies them back only when the list reports a change, counting each such
    // store.
    class StatementLines final : public HostStringsClass {
    public:
        using HostStringsClass::HostStringsClass;

    protected:
        void load(Object &self, StringListObject &into) const override
        {
            into.strings = memberTarget<Statement>(self).lines;
        }
        void store(Object &self, const StringListObject &lines, bool linesChanged) const override
        {
            if (linesChanged) {
                memberTarget<Statement>(self).lines = lines.strings;
                ++memberTarget<Statement>(self).stores;
            }
        }
    };

    // Traced: list starts as ['old']. Assign(SQL) replaces it with the two SQL lines, and
    // AddStrings(SQL2) adds 'where 1', giving 3 lines, list[0] 'select hn' and list[2] 'where 1',
    // while SQL.Count stays 2. After a fourth Add, SQL.Assign(list) stores four lines. Then
    // SQL2.AddStrings(SQL) grows SQL2 from 1 line to 5.
    TEST(ObjectAdapter, HostLinesAndStringListsAssignEachOther)
    {
        Engine engine { test::fixedClock() };
        QString output;
        engine.setOutputHandler([&](const QString &text) { output += text; });
        // The host class is named TStrings. That is why a TStringList-only method such as Sort is
        // refused on it, while Assign and AddStrings work in both directions.
        StatementLines cls(QStringLiteral("TStrings"), *engine.builtinClass(QStringLiteral("TStrings")),
            *engine.builtinClass(QStringLiteral("TStringList")));
        Statement sql { { QStringLiteral("select hn"), QStringLiteral("from patient") } };
        Statement other { { QStringLiteral("where 1") } };
        engine.setValueHandler([&](const QString &name, Arguments &, Value &result) {
            Statement *target = name.compare(u"SQL", Qt::CaseInsensitive) == 0 ? &sql
                : name.compare(u"SQL2", Qt::CaseInsensitive) == 0              ? &other
                                                                               : nullptr;
            if (target)
                result = Value::object(new HostObject(cls, static_cast<void *>(target)));
            return target != nullptr;
        });
        engine.load(QStringLiteral("var list: TStringList;\nbegin\n"
                                   "  list := TStringList.Create;\n"
                                   "  list.Add('old');\n"
                                   "  list.Assign(SQL);\n"
                                   "  list.AddStrings(SQL2);\n"
                                   "  WriteLn(list.Count, ' ', list[0], ' ', list[2], ' ', SQL.Count);\n"
                                   "  list.Add('order by hn');\n"
                                   "  SQL.Assign(list);\n"
                                   "  SQL2.AddStrings(SQL);\n"
                                   "  WriteLn(SQL2.Count, ' ', SQL2[4]);\n"
                                   "  try list.Assign(list.Objects[0]); except on E: EConvertError do\n"
                                   "    WriteLn(E.Message); end;\n"
                                   "  try SQL.Sort; except on E: Exception do WriteLn(E.Message); end;\n"
                                   "  list.Free;\n"
                                   "end."));
        engine.run();
        EXPECT_EQ(output,
            QStringLiteral("3 select hn where 1 2\n5 order by hn\nCannot assign a nil to a TStringList.\n"
                           "Sort belongs to TStringList, not to TStrings\n"));
        EXPECT_EQ(sql.lines.size(), 4);
        // Only SQL.Assign changed SQL. Reading Count and the lines left the store count at 1.
        EXPECT_EQ(sql.stores, 1) << "reading the lines stores nothing";
    }

    TEST(ObjectAdapter, ASetPropertyReadsBackAsASet)
    {
        Engine engine { test::fixedClock() };
        QString output;
        engine.setOutputHandler([&](const QString &text) { output += text; });
        // Declares the enumeration and set type for the engine, so the script can use fsBold and
        // TFontStyles without a type section of its own.
        engine.declare(QStringLiteral(
            "type TFontStyle = (fsBold, fsItalic, fsUnderline); TFontStyles = set of TFontStyle;"));
        auto cls = std::make_shared<ObjectClass>(QStringLiteral("TFont"));
        Value style = Value::set(new SetData);
        ValueKind written = ValueKind::Empty;
        // The getter returns the held value and the setter replaces it, recording the kind that
        // arrives; every read of Font.Style goes through this pair.
        cls->addProperty(
            QStringLiteral("Style"), [&](Object &, Arguments &) { return style; },
            [&](Object &, Arguments &, const Value &v) {
                written = v.kind();
                style = v;
            });
        int font = 0;
        engine.setValueHandler([&](const QString &, Arguments &, Value &result) {
            result = Value::object(new HostObject(*cls, static_cast<void *>(&font)));
            return true;
        });
        // Traced: [fsBold] plus [fsItalic] gives both, so the comparisons print TRUE TRUE FALSE
        // TRUE. Removing fsBold leaves [fsItalic]. Through the Variant v, adding fsUnderline and
        // then including fsBold gives all three. Assigning [] reads back as the empty set.
        engine.load(QStringLiteral(
            "var s: TFontStyles; v: Variant;\nbegin\n"
            "  Font.Style := [fsBold];\n"
            "  Font.Style := Font.Style + [fsItalic];\n"
            "  WriteLn(Font.Style = [fsBold, fsItalic], ' ', [fsItalic] <= Font.Style, ' ',\n"
            "    Font.Style >= [fsUnderline], ' ', Font.Style * [fsItalic, fsUnderline] = [fsItalic]);\n"
            "  Font.Style := Font.Style - [fsBold];\n"
            "  v := Font.Style;\n"
            "  s := v + [fsUnderline];\n"
            "  Include(s, fsBold);\n"
            "  Font.Style := s;\n"
            "  WriteLn(fsBold in Font.Style, ' ', Font.Style = [fsBold, fsItalic, fsUnderline]);\n"
            "  Font.Style := [];\n"
            "  WriteLn(Font.Style = [], ' ', Font.Style <> [], ' ', fsBold in Font.Style);\n"
            "end."));
        engine.run();
        EXPECT_EQ(output, QStringLiteral("TRUE TRUE FALSE TRUE\nTRUE TRUE\nTRUE FALSE FALSE\n"));
        // The value reached the setter as a Set, even after passing through a Variant.
        EXPECT_EQ(written, ValueKind::Set);
        style = Value();
    }

} // namespace
} // namespace vintrak::platform::pascal
