/*
 * Builds the script engine's standard library into a runtime and its symbol table. installLibrary
 * first has a Compiler install the system symbols. It then builds every built-in class in one
 * vector, in this order: root TObject, the exception tree, the string-list classes, TClass and
 * TFormatSettings. Each class is declared to the compiler and moved into the runtime in that
 * order. Last come the FormatSettings, Null and Unassigned constants, the Pascal prelude of types
 * and constants, and the routines of the text, math, date and system tables, each declared from
 * its Pascal header. Built-in classes expose their members through ClassBuilder properties and
 * methods backed by C++ lambdas.
 */
#include "platform/pascal/Library.h"

#include "platform/pascal/Compiler.h"
#include "platform/pascal/StringList.h"

namespace vintrak::platform::pascal {

namespace {

    // The library's constants and types, in Pascal. The enumerations' orders are those of the
    // original platform (DialogRequest relies on the TMsgDlgType and TMsgDlgBtn orders).
    constexpr char16_t kPrelude[] = uR"(
type
  TMsgDlgType = (mtWarning, mtError, mtInformation, mtConfirmation, mtCustom);
  TMsgDlgBtn = (mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
    mbYesToAll, mbHelp, mbClose);
  TMsgDlgButtons = set of TMsgDlgBtn;
  TReplaceFlag = (rfReplaceAll, rfIgnoreCase);
  TReplaceFlags = set of TReplaceFlag;
  TFloatFormat = (ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency);
  TDuplicates = (dupIgnore, dupAccept, dupError);
  TModalResult = Integer;
const
  mrNone = 0; mrOk = 1; mrCancel = 2; mrAbort = 3; mrRetry = 4; mrIgnore = 5; mrYes = 6;
  mrNo = 7; mrClose = 8; mrHelp = 9; mrTryAgain = 10; mrContinue = 11; mrAll = 12;
  mrNoToAll = 13; mrYesToAll = 14;
  mbYesNo = [mbYes, mbNo];
  mbYesNoCancel = [mbYes, mbNo, mbCancel];
  mbYesAllNoAllCancel = [mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel];
  mbOKCancel = [mbOK, mbCancel];
  mbAbortRetryIgnore = [mbAbort, mbRetry, mbIgnore];
  MaxInt = 2147483647;
  MaxLongint = 2147483647;
  varEmpty = 0; varNull = 1; varSmallint = 2; varInteger = 3; varSingle = 4; varDouble = 5;
  varCurrency = 6; varDate = 7; varOleStr = 8; varBoolean = 11; varVariant = 12;
  varShortInt = 16; varByte = 17; varWord = 18; varLongWord = 19; varInt64 = 20;
  varString = 256; varUString = 258; varArray = 8192;
  sLineBreak = #13#10;
  HoursPerDay = 24; MinsPerDay = 1440; SecsPerDay = 86400; MSecsPerDay = 86400000;
)";

    // The built-in exception classes and their parents (which come first).
    struct ExceptionClass {
        const char16_t *name;
        // The parent is looked up by name among the classes built before this row; a name that is
        // not found falls back to the root.
        const char16_t *parent;
    };

    // Order matters: installLibrary finds a parent only if its row comes earlier.
    constexpr ExceptionClass kExceptionClasses[] = {
        { u"Exception", u"TObject" },
        { u"EAbort", u"Exception" },
        { u"EConvertError", u"Exception" },
        { u"EMathError", u"Exception" },
        { u"EZeroDivide", u"EMathError" },
        { u"EInvalidOp", u"EMathError" },
        { u"EOverflow", u"EMathError" },
        { u"EUnderflow", u"EMathError" },
        { u"EIntError", u"Exception" },
        { u"EDivByZero", u"EIntError" },
        { u"ERangeError", u"EIntError" },
        { u"EIntOverflow", u"EIntError" },
        { u"EVariantError", u"Exception" },
        { u"EVariantTypeCastError", u"EVariantError" },
        { u"EListError", u"Exception" },
        { u"EStringListError", u"EListError" },
        { u"EAccessViolation", u"Exception" },
        { u"EInvalidCast", u"Exception" },
        { u"EInvalidOperation", u"Exception" },
        { u"EArgumentException", u"Exception" },
        { u"EAbstractError", u"Exception" },
        { u"EStackOverflow", u"Exception" },
        { u"EOutOfMemory", u"Exception" },
        { u"EScriptError", u"Exception" },
    };

    // The instance type created by TObject's constructor; it adds nothing to Object.
    class PlainObject final : public Object {
    public:
        using Object::Object;
    };

    // Free and Destroy run a script class's destructor first.
    Value freeObject(Object &self, Arguments &args)
    {
        // Only script classes are searched for a script-written Destroy; built-in classes go
        // straight to free().
        if (self.objectClass().isScriptClass()) {
            Runtime &runtime = args.engine().runtime();
            Object *target = &self;
            const Member *destructor = runtime.findMember(target, u"Destroy");
            // Only a member of kind ScriptMethod is invoked. Any other Destroy found, such as a
            // built-in one, leads to free() below.
            if (destructor && destructor->kind == Member::Kind::ScriptMethod) {
                // Called with no arguments. On this path the function returns without calling
                // free() itself.
                runtime.invoke(self, *destructor, nullptr, 0, {});
                return Value();
            }
        }
        self.free();
        return Value();
    }

    // What ClassParent returns: a class as a value, which answers ClassName and ClassParent.
    class ClassReferenceObject final : public Object {
    public:
        ClassReferenceObject(const ObjectClass &cls, const ObjectClass &referenced)
            : Object(cls)
            , referenced(referenced)
        {
        }
        // ClassName and ClassParent answer about this class, not about TClass.
        const ObjectClass &referenced;
    };

    Value parentReference(Runtime &runtime, const ObjectClass &cls)
    {
        // A class without a parent yields nil, which ends a chain of ClassParent calls.
        return cls.parent() ? classReference(runtime, *cls.parent()) : Value::nil();
    }

    std::unique_ptr<ObjectClass> classReferenceClass()
    {
        auto cls = std::make_unique<ObjectClass>(QStringLiteral("TClass"));
        // For EZeroDivide, ClassParent returns an object that refers to EMathError. Its ClassName
        // then answers EMathError, and its ClassParent goes on to Exception.
        ClassBuilder<ClassReferenceObject>(*cls)
            .method(QStringLiteral("ClassName"),
                [](ClassReferenceObject &self, Arguments &) { return Value(self.referenced.name()); })
            .method(QStringLiteral("ClassParent"), [](ClassReferenceObject &self, Arguments &args) {
                return parentReference(args.engine().runtime(), self.referenced);
            });
        return cls;
    }

    std::unique_ptr<ObjectClass> objectClass()
    {
        auto cls = std::make_unique<ObjectClass>(QStringLiteral("TObject"));
        cls->addMethod(
            QStringLiteral("ClassName"), [](Object &self, Arguments &) { return Value(self.className()); });
        cls->addMethod(
            QStringLiteral("ToString"), [](Object &self, Arguments &) { return Value(self.className()); });
        cls->addMethod(QStringLiteral("ClassParent"), [](Object &self, Arguments &args) {
            return parentReference(args.engine().runtime(), self.objectClass());
        });
        cls->addMethod(QStringLiteral("Free"), freeObject);
        cls->addMethod(QStringLiteral("Destroy"), freeObject);
        cls->addMethod(QStringLiteral("InheritsFrom"), [](Object &self, Arguments &args) {
            const QString name = args.text(0);
            // Walks from the object's own class up through its parents, comparing names
            // case-insensitively, so the class itself counts. An EZeroDivide answers true for
            // 'exception', by way of EMathError and Exception.
            for (const ObjectClass *c = &self.objectClass(); c; c = c->parent()) {
                if (c->name().compare(name, Qt::CaseInsensitive) == 0)
                    return Value(true);
            }
            return Value(false);
        });
        cls->setConstructor(
            [](const ObjectClass &c, Arguments &) { return Value::object(new PlainObject(c)); });
        return cls;
    }

    void addExceptionMembers(ObjectClass &exception)
    {
        // Message reads and writes the object's message field, and any value assigned is converted
        // to text.
        ClassBuilder<ExceptionObject>(exception).property(
            QStringLiteral("Message"), [](ExceptionObject &e) { return Value(e.message); },
            [](ExceptionObject &e, const Value &v) { e.message = v.toString(); });
        exception.setConstructor([](const ObjectClass &cls, Arguments &args) {
            // Create takes an optional message; without one the message is empty.
            return Value::object(new ExceptionObject(cls, args.textOrEmpty(0)));
        });
        exception.addConstructor(QStringLiteral("CreateFmt"), [](const ObjectClass &cls, Arguments &args) {
            // CreateFmt formats its first argument with the array in its second, using the
            // engine's format settings.
            return Value::object(
                new ExceptionObject(cls, formatWith(args.text(0), args[1], args.engine().formatSettings())));
        });
    }

    // FormatSettings: the engine's own locale values, which every conversion and formatting routine
    // of the engine reads.
    class FormatSettingsObject final : public Object {
    public:
        FormatSettingsObject(const ObjectClass &cls, format::FormatSettings &settings)
            : Object(cls)
            , settings(settings)
        {
        }
        // A reference rather than a copy, so each property setter writes straight into the
        // runtime's settings.
        format::FormatSettings &settings;
    };

    std::unique_ptr<ObjectClass> formatSettingsClass(const ObjectClass &parent)
    {
        auto cls = std::make_unique<ObjectClass>(QStringLiteral("TFormatSettings"), &parent);
        using F = FormatSettingsObject;
        ClassBuilder<F> builder(*cls);
        // The helpers capture the builder by reference and are used only inside this function.
        // Each field pointer is copied into its own getter and setter.
        auto character = [&](const char16_t *name, QChar format::FormatSettings::*field) {
            builder.property(
                QString::fromUtf16(name), [field](F &f) { return Value(f.settings.*field); },
                [field](F &f, const Value &v) { f.settings.*field = QChar(v.toChar()); });
        };
        auto text = [&](const char16_t *name, QString format::FormatSettings::*field) {
            builder.property(
                QString::fromUtf16(name), [field](F &f) { return Value(f.settings.*field); },
                [field](F &f, const Value &v) { f.settings.*field = v.toString(); });
        };
        auto integer = [&](const char16_t *name, int format::FormatSettings::*field) {
            builder.property(
                QString::fromUtf16(name), [field](F &f) { return Value(qint64(f.settings.*field)); },
                [field](F &f, const Value &v) { f.settings.*field = int(v.toInteger()); });
        };
        // Month and day names count from 1, as scripts index them.
        auto names = [&](const char16_t *name, auto field) {
            // field is auto so that one helper serves whatever type each name list has.
            builder.indexedProperty(
                QString::fromUtf16(name),
                [field](F &f, Arguments &args) {
                    auto &list = f.settings.*field;
                    const qint64 i = args.integer(0);
                    // Index 1 reads element 0, so ShortMonthNames[12] reads list[11] of a 12-entry
                    // list. An index of 0, or one above the size, fails on the index argument.
                    if (i < 1 || i > qint64(list.size()))
                        args.fail(0, QStringLiteral("index out of range"));
                    return Value(list[size_t(i - 1)]);
                },
                [field](F &f, Arguments &args, const Value &v) {
                    auto &list = f.settings.*field;
                    const qint64 i = args.integer(0);
                    if (i < 1 || i > qint64(list.size()))
                        args.fail(0, QStringLiteral("index out of range"));
                    list[size_t(i - 1)] = v.toString();
                });
        };
        using S = format::FormatSettings;
        character(u"DecimalSeparator", &S::decimalSeparator);
        character(u"ThousandSeparator", &S::thousandSeparator);
        character(u"DateSeparator", &S::dateSeparator);
        character(u"TimeSeparator", &S::timeSeparator);
        text(u"ShortDateFormat", &S::shortDateFormat);
        text(u"LongDateFormat", &S::longDateFormat);
        text(u"ShortTimeFormat", &S::shortTimeFormat);
        text(u"LongTimeFormat", &S::longTimeFormat);
        text(u"TimeAMString", &S::timeAmString);
        text(u"TimePMString", &S::timePmString);
        text(u"CurrencyString", &S::currencyString);
        integer(u"CurrencyFormat", &S::currencyFormat);
        integer(u"NegCurrFormat", &S::negCurrFormat);
        integer(u"CurrencyDecimals", &S::currencyDecimals);
        integer(u"TwoDigitYearCenturyWindow", &S::twoDigitYearCenturyWindow);
        names(u"ShortMonthNames", &S::shortMonthNames);
        names(u"LongMonthNames", &S::longMonthNames);
        names(u"ShortDayNames", &S::shortDayNames);
        names(u"LongDayNames", &S::longDayNames);
        return cls;
    }

    unsigned buttonBits(const Value &buttons)
    {
        unsigned bits = 0;
        // Copies the first 32 members of a set into a bitmask, with bit i for ordinal i of
        // TMsgDlgBtn. mbYesNo (ordinals 0 and 1) gives 3, and mbOKCancel (ordinals 2 and 3) gives
        // 12. A value that is not a set gives 0.
        if (buttons.kind() == ValueKind::Set) {
            for (size_t i = 0; i < 32; ++i) {
                if (buttons.asSet()->bits.test(i))
                    bits |= 1u << i;
            }
        }
        return bits;
    }

    int varType(const Value &v)
    {
        switch (v.kind()) {
        case ValueKind::Empty:
            return 0;
        case ValueKind::Null:
            return 1;
        case ValueKind::Integer:
            // The codes match the prelude's var* constants. An integer that fits in 32 bits
            // reports varInteger (3); a wider one reports varInt64 (20).
            return v.asInteger() >= -2147483648LL && v.asInteger() <= 2147483647LL ? 3 : 20;
        case ValueKind::Double:
            return 5;
        case ValueKind::DateTime:
            return 7;
        case ValueKind::Currency:
            return 6;
        case ValueKind::Boolean:
            return 11;
        case ValueKind::Char:
        case ValueKind::String:
            // A Char reports varUString, the same as a string.
            return 258;
        case ValueKind::Array:
        case ValueKind::Packet:
            // varArray | varVariant = 8192 + 12 = 8204, for both arrays and packets.
            return 8192 | 12;
        default:
            // Every other kind reports varVariant.
            return 12;
        }
    }

    // Each entry pairs a Pascal declaration, which the compiler reads for the routine's name and
    // parameters, with the C++ body that receives the arguments.
    constexpr LibraryEntry kSystemRoutines[] = {
        { u"function VarIsNull(const V: Variant): Boolean;",
            [](Arguments &a) { return Value(a[0].isNull()); } },
        { u"function VarIsEmpty(const V: Variant): Boolean;",
            [](Arguments &a) { return Value(a[0].isEmpty()); } },
        { u"function VarIsClear(const V: Variant): Boolean;",
            [](Arguments &a) { return Value(a[0].isEmpty()); } },
        { u"function VarIsStr(const V: Variant): Boolean;",
            [](Arguments &a) { return Value(a[0].isText()); } },
        { u"function VarIsNumeric(const V: Variant): Boolean;",
            [](Arguments &a) {
                // Booleans count as numeric here; Currency and DateTime do not.
                return Value(a[0].kind() == ValueKind::Integer || a[0].kind() == ValueKind::Double
                    || a[0].kind() == ValueKind::Boolean);
            } },
        { u"function VarType(const V: Variant): Integer;",
            [](Arguments &a) { return Value(qint64(varType(a[0]))); } },
        { u"function VarToStr(const V: Variant): string;",
            [](Arguments &a) { return Value(a.textOrEmpty(0)); } },
        { u"function VarToStrDef(const V: Variant; const ADefault: string): string;",
            [](Arguments &a) { return Value(a[0].isNull() || a[0].isEmpty() ? a.text(1) : a.text(0)); } },
        { u"function VarToDateTime(const V: Variant): TDateTime;",
            [](Arguments &a) { return Value::dateTime(a.dateTime(0)); } },
        { u"procedure ShowMessage(const Msg: string);",
            [](Arguments &a) {
                // A plain request: only its text is set, and the other fields keep their defaults.
                DialogRequest request;
                request.text = a.text(0);
                a.engine().runtime().showDialog(request, {});
                return Value();
            } },
        { u"procedure ShowMessageFmt(const Msg: string; Params: array of const);",
            [](Arguments &a) {
                DialogRequest request;
                request.text = formatWith(a.text(0), a[1], a.engine().formatSettings());
                a.engine().runtime().showDialog(request, {});
                return Value();
            } },
        { u"function MessageDlg(const Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: "
          u"Longint = 0): Integer;",
            [](Arguments &a) {
                DialogRequest request;
                request.kind = DialogRequest::Kind::MessageDlg;
                request.text = a.text(0);
                // Clamped to 0..4, the five TMsgDlgType values, so a type out of range becomes
                // mtWarning or mtCustom.
                request.type = DialogRequest::DialogType(std::clamp<qint64>(a.integer(1), 0, 4));
                request.buttons = buttonBits(a[2]);
                // The value showDialog returns is handed back to the script as an integer.
                return Value(qint64(a.engine().runtime().showDialog(request, {})));
            } },
        { u"function IfThen(AValue: Boolean; const ATrue: Variant; const AFalse: Variant = Unassigned): "
          u"Variant;",
            [](Arguments &a) {
                if (a.boolean(0))
                    return a[1];
                // Without a third argument the other value is the empty one of the first's kind.
                if (a[2].isEmpty())
                    return a[1].isText() ? Value(QString()) : Value(qint64(0));
                // An explicit third argument is returned as given. Without one, the rule above
                // makes IfThen(False, 'a') give '' and IfThen(False, 5) give 0.
                return a[2];
            } },
        { u"procedure Abort;",
            [](Arguments &) -> Value {
                // Raised under the class name EAbort, which is also declared in kExceptionClasses.
                throw RuntimeError(QStringLiteral("EAbort"), QStringLiteral("Operation aborted"));
            } },
    };

} // namespace

std::span<const LibraryEntry> systemRoutines()
{
    // A view over the static table, so it stays valid for the whole program.
    return kSystemRoutines;
}

Value classReference(Runtime &runtime, const ObjectClass &cls)
{
    // Each call allocates a new object. It looks up TClass among the runtime's built-in classes
    // and dereferences the result, so it must run only after installLibrary has registered TClass.
    return Value::object(new ClassReferenceObject(*runtime.builtinClass(QStringLiteral("TClass")), cls));
}

void installLibrary(Runtime &runtime, SymbolTable &symbols)
{
    // installSystem runs before anything else is declared through this compiler.
    Compiler compiler(runtime, symbols);
    compiler.installSystem();

    std::vector<std::unique_ptr<ObjectClass>> classes;
    classes.push_back(objectClass());
    // Refers to the heap object, not to the vector slot, so it stays valid while later push_backs
    // reallocate the vector.
    const ObjectClass &root = *classes.back();
    for (const ExceptionClass &row : kExceptionClasses) {
        const QString parentName = QString::fromUtf16(row.parent);
        const ObjectClass *parent = &root;
        // Names are compared case-sensitively here, unlike in InheritsFrom, and the last class
        // with a matching name wins.
        for (const auto &c : classes) {
            if (c->name() == parentName)
                parent = c.get();
        }
        classes.push_back(std::make_unique<ObjectClass>(QString::fromUtf16(row.name), parent));
        // Only Exception itself gets Message, Create and CreateFmt here; its descendants add none
        // of their own.
        if (parentName == u"TObject")
            addExceptionMembers(*classes.back());
    }
    // The string-list classes hang from the root and are appended to the same vector.
    addStringListClasses(root, runtime.valueHolders, classes);
    classes.push_back(classReferenceClass());
    classes.push_back(formatSettingsClass(root));
    const ObjectClass &settingsClass = *classes.back();
    // Declared and moved in build order, so each parent reaches the compiler before its children.
    // After the move the vector holds only empty pointers, while root and settingsClass still
    // refer to the objects now held by the runtime.
    for (auto &cls : classes) {
        compiler.declareClass(*cls);
        runtime.addBuiltinClass(std::move(cls));
    }
    compiler.declareConstant(QStringLiteral("FormatSettings"),
        Value::object(new FormatSettingsObject(settingsClass, runtime.settings)));
    compiler.declareConstant(QStringLiteral("Null"), Value::null());
    // Unassigned is a default-constructed Value, and Null is the null value.
    compiler.declareConstant(QStringLiteral("Unassigned"), Value());

    // The prelude is compiled after the classes and constants are declared and before any routine
    // is declared.
    compiler.compilePrelude(QString::fromUtf16(kPrelude));
    // The routine tables are declared in this order: text, math, date, then system.
    for (auto routines : { textRoutines(), mathRoutines(), dateRoutines(), systemRoutines() }) {
        for (const LibraryEntry &entry : routines)
            compiler.declareFunction(QString::fromUtf16(entry.declaration), entry.function, true);
    }
}

} // namespace vintrak::platform::pascal
