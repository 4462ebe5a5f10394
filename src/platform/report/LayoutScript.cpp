/*
 * Compiles a layout's event handlers into one Pascal program and lets the generator fire them by
 * (object, event). The constructor first indexes the report, bands, groups, components and
 * sub-reports under lower-case names and UserNames. It then builds a source from the layout's
 * globals plus each bound handler, tries to compile it, and drops handlers one by one if the whole
 * does not compile. Every compile attempt goes through startEngine, which builds a fresh engine
 * with the script classes, report functions and a value handler. That handler turns unknown
 * identifiers into host objects through scriptObject, cached in m_objects until the engine is
 * replaced. Script objects point straight at layout structures, so property writes change the
 * layout in place, and var-parameter events pass their value through two prelude globals.
 */
#include "platform/report/LayoutScript.h"

#include "platform/report/ReportError.h"

#include <QRegularExpression>

namespace vintrak::platform::report {

using pascal::Arguments;
using pascal::HostObject;
using pascal::ObjectClass;
using pascal::Value;

namespace {

    // The event names of the layouts and what their handlers receive.
    struct EventInfo {
        const char *name;
        LayoutEvent event;
        const char *parameter; // the var parameter of the handler's heading, or none
    };

    // Only OnGetText and OnCalc name a parameter; each name must match a global that the prelude
    // declares, because their wrapper passes that global as the handler's var argument.
    constexpr EventInfo kEvents[] = {
        { "BeforePrint", LayoutEvent::BeforePrint, nullptr },
        { "AfterPrint", LayoutEvent::AfterPrint, nullptr },
        { "OnPrint", LayoutEvent::OnPrint, nullptr },
        { "OnStartPage", LayoutEvent::OnStartPage, nullptr },
        { "OnEndPage", LayoutEvent::OnEndPage, nullptr },
        { "BeforeGroupBreak", LayoutEvent::BeforeGroupBreak, nullptr },
        { "AfterGroupBreak", LayoutEvent::AfterGroupBreak, nullptr },
        { "OnGetText", LayoutEvent::OnGetText, "VintrakEventText" },
        { "OnCalc", LayoutEvent::OnCalc, "VintrakEventValue" },
    };

    // Linear, case-insensitive search; nullptr for an event outside kEvents, which makes the
    // constructor skip the handler.
    const EventInfo *eventNamed(const QString &name)
    {
        for (const EventInfo &info : kEvents) {
            if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
                return &info;
        }
        return nullptr;
    }

    // A name of the layout ("ppLabel1", "Label1") compared as layout code compares names.
    QString key(const QString &name)
    {
        // Lower-casing both on insert and on lookup makes every name match regardless of case:
        // "PPLABEL1" and "ppLabel1" give the same key.
        return name.toLower();
    }

} // namespace

// kind picks the script class in scriptObject. object is a raw pointer into the layout, so the
// layout and the vectors holding its components must stay alive and unresized while this
// LayoutScript exists.
struct LayoutScript::Target {
    enum class Kind { Report, Band, Group, Component };
    Kind kind;
    void *object; // the Layout, Band, Group or Component
    QString name;
};

LayoutScript::LayoutScript(Layout &layout, const ReportFunctions &functions, LayoutScriptHost &host,
    const format::FormatSettings &settings, format::TDateTime printedAt, QStringList &skipped)
    : m_host(host)
    , m_functions(functions)
    , m_settings(settings)
    , m_reportMoment(format::toQDateTime(printedAt))
{
    // Must come first: binding handlers below looks components up in m_targetByName.
    collectTargets(layout);

    // The prelude is also compiled on its own, so a failure in shared declarations can be told
    // apart from a failure in one handler.
    QString prelude = layout.code.globals.join(QStringLiteral("\n\n"));
    prelude += QStringLiteral("\n\nvar VintrakEventText: String;\n  VintrakEventValue: Variant;\n");
    struct Handler {
        QString source; // the handler and the wrapper that calls it
        QPair<const void *, int> slot;
        QString routine;
        QString name;
    };
    std::vector<Handler> handlers;
    // Numbers the wrappers VintrakWrapper1, VintrakWrapper2, … so each var-parameter handler gets
    // its own routine name.
    int wrapper = 0;
    for (const EventProgram &program : layout.code.handlers) {
        const EventInfo *event = eventNamed(program.eventName);
        const auto target = m_targetByName.constFind(key(program.componentName));
        // An unknown event or component is recorded as, for example, "event ppLabel1.OnFoo", and
        // that handler gets no code in the program.
        if (!event || target == m_targetByName.constEnd()) {
            skipped.append(QStringLiteral("event %1.%2").arg(program.componentName, program.eventName));
            continue;
        }
        Handler handler;
        handler.source = QStringLiteral("\n") + program.source + QStringLiteral("\n");
        // Handlers with a var parameter are called through a routine that passes a global, so the
        // host reads back what the handler left there.
        handler.routine = program.programName;
        if (event->parameter) {
            // For OnGetText on ppLabel1 with routine ppLabel1GetText, this appends "procedure
            // VintrakWrapper1; begin ppLabel1GetText(VintrakEventText); end;" and the slot calls
            // the wrapper instead.
            handler.routine = QStringLiteral("VintrakWrapper%1").arg(++wrapper);
            handler.source += QStringLiteral("procedure %1; begin %2(%3); end;\n")
                                  .arg(handler.routine, program.programName, QLatin1String(event->parameter));
        }
        // The slot is keyed by the target's address and the event's ordinal, and the generator
        // fires with the same address. If two handlers share a slot, the later insert below
        // replaces the earlier one.
        handler.slot = { m_targets[*target].object, int(event->event) };
        handler.name = QStringLiteral("%1.%2").arg(program.componentName, program.eventName);
        handlers.push_back(std::move(handler));
    }
    // Handlers are appended in the order given, after the prelude, so a handler can use routines
    // of handlers placed before it.
    const auto sourceOf = [&](const std::vector<const Handler *> &chosen) {
        QString source = prelude;
        for (const Handler *handler : chosen)
            source += handler->source;
        return source;
    };
    std::vector<const Handler *> compiled;
    for (const Handler &handler : handlers)
        compiled.push_back(&handler);
    // A handler that does not compile is left out, as an unknown class is, and the rest runs;
    // the shared declarations must compile.
    if (!compiles(sourceOf(compiled))) {
        std::optional<pascal::ScriptError> preludeError;
        // If the prelude alone fails, no choice of handlers can compile, so the whole script is
        // refused.
        if (!compiles(prelude, &preludeError))
            throw ReportError(
                QStringLiteral("The layout code does not compile: %1").arg(preludeError->describe()));
        compiled.clear();
        // Each handler is kept only if the program built so far still compiles with it. With n
        // handlers this costs up to n compiles, each on a fresh engine. A handler that calls a
        // dropped one fails too and is dropped.
        for (const Handler &handler : handlers) {
            compiled.push_back(&handler);
            std::optional<pascal::ScriptError> error;
            if (!compiles(sourceOf(compiled), &error)) {
                compiled.pop_back();
                skipped.append(QStringLiteral("event %1 (its code does not compile: %2)")
                                   .arg(handler.name, error->describe()));
            }
        }
        // The last try may have been one left out; the engine must hold the code that runs.
        std::optional<pascal::ScriptError> error;
        // Each compile replaces m_engine, so a rejected last handler would leave the engine
        // holding failing source. Recompiling the kept set leaves exactly the running code loaded.
        if (!compiles(sourceOf(compiled), &error))
            throw ReportError(QStringLiteral("The layout code does not compile: %1").arg(error->describe()));
    }
    // Slots are recorded only for the final set, so handles() is false for every dropped handler.
    for (const Handler *handler : compiled) {
        m_wrappers.insert(handler->slot, handler->routine);
        m_handlerNames.insert(handler->slot, handler->name);
    }
    try {
        // A ScriptError while running the loaded program also fails construction, with the same
        // message as a compile error.
        m_engine->run();
    } catch (const pascal::ScriptError &error) {
        throw ReportError(QStringLiteral("The layout code does not compile: %1").arg(error.describe()));
    }
}

// An engine is loaded once; each try at the code takes a new one.
void LayoutScript::startEngine()
{
    // The cached values belong to the old engine's classes and must go before it is replaced, as
    // in the destructor.
    m_objects.clear();
    // The engine's clock is fixed at the report moment, so Now gives printedAt on every compile
    // and every pass.
    m_engine = std::make_unique<pascal::Engine>(m_reportMoment);
    // Classes are registered on this engine, so they are rebuilt for each one, and the m_*Class
    // pointers then refer to the new engine's classes.
    buildClasses();
    m_engine->setFormatSettings(m_settings);
    for (const ReportFunctions::Entry &entry : m_functions.entries())
        m_engine->registerFunction(entry.declaration, entry.function, entry.writtenBack);
    // Resolves identifiers the program does not declare. Returning false for an empty Value
    // reports that neither the layout nor the host knows the name.
    m_engine->setValueHandler([this](const QString &name, Arguments &, Value &result) {
        result = scriptObject(name);
        return !result.isEmpty();
    });
}

// Starts a fresh engine so declarations from an earlier attempt cannot clash. On success or
// failure, m_engine is left holding this source. error is filled only on failure.
bool LayoutScript::compiles(const QString &source, std::optional<pascal::ScriptError> *error)
{
    startEngine();
    try {
        m_engine->load(source);
        return true;
    } catch (const pascal::ScriptError &e) {
        if (error)
            error->emplace(e);
        return false;
    }
}

LayoutScript::~LayoutScript()
{
    m_objects.clear(); // script values must go before their engine
}

void LayoutScript::collectTargets(Layout &layout, bool isMain)
{
    // add stores the target and registers both names; a name already taken keeps its first target,
    // so the first in traversal order wins.
    const auto add = [this](Target::Kind kind, void *object, const QString &name, const QString &userName) {
        m_targets.push_back({ kind, object, name });
        // The hash stores indices, not pointers, because m_targets grows while targets are added
        // and its element addresses may move.
        const int index = int(m_targets.size()) - 1;
        for (const QString &n : { name, userName }) {
            if (!n.isEmpty() && !m_targetByName.contains(key(n)))
                m_targetByName.insert(key(n), index);
        }
        return index;
    };
    std::function<void(std::vector<Component> &)> addComponents = [&](std::vector<Component> &components) {
        for (Component &c : components) {
            add(Target::Kind::Component, &c, c.name, c.userName);
            addComponents(c.children);
            // Sub-report targets join the same name table, without default names, in the middle of
            // the main layout's traversal.
            if (c.subReport)
                collectTargets(*c.subReport, false);
        }
    };
    // Band kinds missing from this table, and unnamed bands, get no default name.
    static const QHash<BandKind, QString> defaultNames {
        { BandKind::Title, QStringLiteral("Title") },
        { BandKind::Header, QStringLiteral("Header") },
        { BandKind::Detail, QStringLiteral("Detail") },
        { BandKind::Footer, QStringLiteral("Footer") },
        { BandKind::Summary, QStringLiteral("Summary") },
    };
    // The report is always a target. add skips an empty name, so a report without a name or
    // UserName is reachable only as "Report".
    QList<QPair<QString, int>> defaults { { QStringLiteral("Report"),
        add(Target::Kind::Report, &layout, layout.name, layout.userName) } };
    for (Band *band : { &layout.title, &layout.header, &layout.columnHeader, &layout.detail,
             &layout.columnFooter, &layout.footer, &layout.summary, &layout.pageStyle }) {
        // An unnamed band is no target, but its components still are.
        if (!band->name.isEmpty()) {
            const int index = add(Target::Kind::Band, band, band->name, band->userName);
            if (defaultNames.contains(band->kind))
                defaults.append({ defaultNames.value(band->kind), index });
        }
        addComponents(band->components);
    }
    for (Group &group : layout.groups) {
        add(Target::Kind::Group, &group, group.name, group.userName);
        for (Band *band : { &group.header, &group.footer }) {
            if (!band->name.isEmpty())
                add(Target::Kind::Band, band, band->name, band->userName);
            addComponents(band->components);
        }
    }
    // Layout code also knows the report and its bands by the names the designer gives them,
    // unless something of the layout bears such a name.
    if (isMain) {
        // Defaults go in last and only where the key is free, so a component named "Detail" wins
        // over the detail band's default name.
        for (const auto &[name, index] : defaults) {
            if (!m_targetByName.contains(key(name)))
                m_targetByName.insert(key(name), index);
        }
    }
}

bool LayoutScript::handles(const void *target, LayoutEvent event) const
{
    return m_wrappers.contains({ target, int(event) });
}

void LayoutScript::fire(const void *target, LayoutEvent event)
{
    const QPair<const void *, int> slot(target, int(event));
    const auto routine = m_wrappers.constFind(slot);
    if (routine != m_wrappers.constEnd())
        call(*routine, m_handlerNames.value(slot));
}

void LayoutScript::fireGetText(const void *target, QString &text)
{
    const QPair<const void *, int> slot(target, int(LayoutEvent::OnGetText));
    const auto routine = m_wrappers.constFind(slot);
    if (routine == m_wrappers.constEnd())
        return;
    // The wrapper passes this global as the var argument, so what the handler assigns to Text is
    // read back: "12" set to '012' by the handler returns "012".
    m_engine->setGlobal(QStringLiteral("VintrakEventText"), Value(text));
    call(*routine, m_handlerNames.value(slot));
    text = m_engine->global(QStringLiteral("VintrakEventText")).toString();
}

void LayoutScript::fireCalc(const void *target, QVariant &value)
{
    const QPair<const void *, int> slot(target, int(LayoutEvent::OnCalc));
    const auto routine = m_wrappers.constFind(slot);
    if (routine == m_wrappers.constEnd())
        return;
    // Set before and read after the call, as in fireGetText, so the handler sees the current value
    // and can replace it.
    m_engine->setGlobal(QStringLiteral("VintrakEventValue"), Value::fromVariant(value));
    call(*routine, m_handlerNames.value(slot));
    value = m_engine->global(QStringLiteral("VintrakEventValue")).toVariant();
}

void LayoutScript::call(const QString &routine, const QString &what)
{
    try {
        m_engine->call(routine);
    } catch (const pascal::ScriptError &error) {
        // Names the handler, for example "The layout code of ppLabel1.OnGetText failed: …".
        throw ReportError(QStringLiteral("The layout code of %1 failed: %2").arg(what, error.describe()));
    }
}

void LayoutScript::buildClasses()
{
    // Declared before the classes so scripts can use fsBold… sets and the colour constants in
    // stored byte order.
    m_engine->declare(
        QStringLiteral("type TFontStyle = (fsBold, fsItalic, fsUnderline, fsStrikeOut);\n"
                       "  TFontStyles = set of TFontStyle;\n"
                       "const clBlack = $000000; clMaroon = $000080; clGreen = $008000; clOlive = $008080;\n"
                       "  clNavy = $800000; clPurple = $800080; clTeal = $808000; clGray = $808080;\n"
                       "  clSilver = $C0C0C0; clRed = $0000FF; clLime = $00FF00; clYellow = $00FFFF;\n"
                       "  clBlue = $FF0000; clFuchsia = $FF00FF; clAqua = $FFFF00; clWhite = $FFFFFF;\n"));
    const ObjectClass *base = m_engine->builtinClass(QStringLiteral("TObject"));
    const auto makeClass = [&](const QString &name) {
        auto cls = std::make_shared<ObjectClass>(name, base);
        m_engine->registerClass(cls);
        return cls;
    };

    // Colours travel as the layouts store them, 0x00BBGGRR.
    const auto toStored
        = [](quint32 rgb) { return qint64(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); };
    // The same swap of the low and high bytes as toStored, so each undoes the other: a FontSpec
    // colour 0xFF0000 reads in the script as $0000FF, the value of clRed.
    const auto fromStored
        = [](qint64 bgr) { return quint32(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF)); };
    m_fontClass = makeClass(QStringLiteral("TFont"));
    // Size reads as a whole number (9.5 reads as 10), while a write keeps any fraction.
    pascal::ClassBuilder<FontSpec>(*m_fontClass)
        .property(
            QStringLiteral("Name"), [](FontSpec &f) { return Value(f.name); },
            [](FontSpec &f, const Value &v) { f.name = v.toString(); })
        .property(
            QStringLiteral("Size"), [](FontSpec &f) { return Value(qint64(qRound(f.size))); },
            [](FontSpec &f, const Value &v) { f.size = v.toDouble(); })
        .property(
            QStringLiteral("Color"), [toStored](FontSpec &f) { return Value(toStored(f.color)); },
            [fromStored](FontSpec &f, const Value &v) { f.color = fromStored(v.toInteger()); })
        .property(
            QStringLiteral("Style"),
            [](FontSpec &f) {
                // Bit positions follow the declared order of TFontStyle, fsBold being 0 and
                // fsStrikeOut 3; the setter reads the same four bits.
                auto *set = new pascal::SetData;
                set->bits[0] = f.bold;
                set->bits[1] = f.italic;
                set->bits[2] = f.underline;
                set->bits[3] = f.strikeOut;
                return Value::set(set);
            },
            [](FontSpec &f, const Value &v) {
                const auto &bits = v.asSet()->bits;
                f.bold = bits[0];
                f.italic = bits[1];
                f.underline = bits[2];
                f.strikeOut = bits[3];
            });

    m_linesClass = makeClass(QStringLiteral("TStrings"));
    pascal::ClassBuilder<QStringList>(*m_linesClass)
        .property(
            QStringLiteral("Text"), [](QStringList &l) { return Value(l.join(QStringLiteral("\r\n"))); },
            [](QStringList &l, const Value &v) {
                // Accepts either \r\n or \n breaks and keeps empty parts, so "a\r\n" becomes two
                // lines, "a" and "". Reading Text joins with \r\n.
                l = v.toString().split(QRegularExpression(QStringLiteral("\r?\n")));
            })
        .property(QStringLiteral("Count"), [](QStringList &l) { return Value(qint64(l.size())); })
        .method(QStringLiteral("Add"),
            [](QStringList &l, Arguments &args) {
                l.append(args.textOrEmpty(0));
                // Returns the new line's index, so the first Add on an empty list gives 0.
                return Value(qint64(l.size() - 1));
            })
        .method(QStringLiteral("Clear"),
            [](QStringList &l, Arguments &) {
                l.clear();
                return Value();
            })
        .indexedProperty(
            QStringLiteral("Strings"),
            [](QStringList &l, Arguments &args) {
                const qint64 i = args.integer(0);
                // An index outside 0..Count-1 goes to args.fail with the index in the message,
                // before the list is touched.
                if (i < 0 || i >= l.size())
                    args.fail(0, QStringLiteral("list index out of bounds (%1)").arg(i));
                return Value(l[i]);
            },
            [](QStringList &l, Arguments &args, const Value &v) {
                const qint64 i = args.integer(0);
                if (i < 0 || i >= l.size())
                    args.fail(0, QStringLiteral("list index out of bounds (%1)").arg(i));
                l[i] = v.toString();
            },
            true);

    // Text reads what the host prints for the component, but writing Text sets Caption, the same
    // as writing Caption.
    m_componentClass = makeClass(QStringLiteral("TppComponent"));
    pascal::ClassBuilder<Component>(*m_componentClass)
        .property(
            QStringLiteral("Visible"), [](Component &c) { return Value(c.visible); },
            [](Component &c, const Value &v) { c.visible = v.toBoolean(); })
        .property(
            QStringLiteral("Caption"), [](Component &c) { return Value(c.caption); },
            [](Component &c, const Value &v) { c.caption = v.toString(); })
        .property(
            QStringLiteral("Text"), [this](Component &c) { return Value(m_host.componentText(c)); },
            [](Component &c, const Value &v) { c.caption = v.toString(); })
        .property(
            QStringLiteral("Value"),
            [this](Component &c) { return Value::fromVariant(m_host.variableValue(c)); },
            [this](Component &c, const Value &v) { m_host.setVariableValue(c, v.toVariant()); })
        .property(
            QStringLiteral("DataField"), [](Component &c) { return Value(c.dataField); },
            [](Component &c, const Value &v) { c.dataField = v.toString(); })
        .property(
            QStringLiteral("DisplayFormat"), [](Component &c) { return Value(c.displayFormat); },
            [](Component &c, const Value &v) { c.displayFormat = v.toString(); })
        .property(QStringLiteral("UserName"), [](Component &c) { return Value(c.userName); })
        .property(QStringLiteral("Font"),
            [this](Component &c) {
                // Font and Lines wrap the component's own members by pointer, so a change made
                // through them changes the component; each read makes a new HostObject.
                return Value::object(new HostObject(*m_fontClass, static_cast<void *>(&c.font)));
            })
        .property(QStringLiteral("Lines"), [this](Component &c) {
            return Value::object(new HostObject(*m_linesClass, static_cast<void *>(&c.lines)));
        });

    m_bandClass = makeClass(QStringLiteral("TppBand"));
    pascal::ClassBuilder<Band>(*m_bandClass)
        .property(
            QStringLiteral("Visible"), [](Band &b) { return Value(b.visible); },
            [](Band &b, const Value &v) { b.visible = v.toBoolean(); });

    // A parameter's value by its name; one the report does not have, or one without a value,
    // reads as empty.
    m_parametersClass = makeClass(QStringLiteral("TppParameterList"));
    pascal::ClassBuilder<std::vector<ReportParameter>>(*m_parametersClass)
        .indexedProperty(
            QStringLiteral("Items"),
            [](std::vector<ReportParameter> &parameters, Arguments &args) {
                // The first parameter whose name or UserName matches, in any case, is returned. A
                // parameter without a value reads as an empty string, like an unknown one.
                const QString name = args.text(0);
                for (const ReportParameter &p : parameters) {
                    if (p.name.compare(name, Qt::CaseInsensitive) == 0
                        || p.userName.compare(name, Qt::CaseInsensitive) == 0)
                        return p.value.isValid() ? Value::fromVariant(p.value) : Value(QString());
                }
                return Value(QString());
            },
            {}, true);

    m_reportClass = makeClass(QStringLiteral("TppReport"));
    // PageNo and AbsolutePageNo both give the host's pageNumber, and both are read-only.
    pascal::ClassBuilder<Layout>(*m_reportClass)
        .property(QStringLiteral("PageNo"), [this](Layout &) { return Value(qint64(m_host.pageNumber())); })
        .property(
            QStringLiteral("AbsolutePageNo"), [this](Layout &) { return Value(qint64(m_host.pageNumber())); })
        .property(QStringLiteral("Parameters"), [this](Layout &l) {
            return Value::object(new HostObject(*m_parametersClass, static_cast<void *>(&l.parameters)));
        });

    m_groupClass = makeClass(QStringLiteral("TppGroup"));
    pascal::ClassBuilder<Group>(*m_groupClass).property(QStringLiteral("BreakName"), [](Group &g) {
        return Value(g.breakName);
    });

    // A pipeline object holds its user name.
    m_pipelineClass = makeClass(QStringLiteral("TppDBPipeline"));
    // A pipeline object's data is its user name, so FieldValues['X'] and GetFieldValue('X') both
    // ask the host for field X of that pipeline.
    const auto field = [this](QString &p, Arguments &args) {
        return Value::fromVariant(m_host.fieldValue(p, args.text(0)));
    };
    pascal::ClassBuilder<QString>(*m_pipelineClass)
        .indexedProperty(QStringLiteral("FieldValues"), field, {}, true)
        .method(QStringLiteral("GetFieldValue"), field)
        .property(QStringLiteral("EOF"), [this](QString &p) { return Value(m_host.pipelineEof(p)); });
}

// Components, bands, groups and the report by name or UserName; pipelines by user name.
Value LayoutScript::scriptObject(const QString &name)
{
    const QString k = key(name);
    // A name resolves to the same object for the whole life of the engine; startEngine clears the
    // cache together with the engine.
    if (const auto cached = m_objects.constFind(k); cached != m_objects.constEnd())
        return *cached;
    Value object;
    // Layout targets are tried before pipelines, so a pipeline with the same name as a component
    // is not reachable.
    if (const auto found = m_targetByName.constFind(k); found != m_targetByName.constEnd()) {
        const Target &target = m_targets[*found];
        const ObjectClass *cls = nullptr;
        switch (target.kind) {
        case Target::Kind::Component:
            cls = m_componentClass.get();
            break;
        case Target::Kind::Band:
            cls = m_bandClass.get();
            break;
        case Target::Kind::Group:
            cls = m_groupClass.get();
            break;
        case Target::Kind::Report:
            cls = m_reportClass.get();
            break;
        }
        // Not owning: the object points at the layout's own Target object, so writes change the
        // layout.
        object = Value::object(new HostObject(*cls, target.object));
    } else if (m_host.hasPipeline(name)) {
        // The pipeline object owns its name through a shared_ptr, so it outlives the lookup.
        object = Value::object(
            new HostObject(*m_pipelineClass, std::shared_ptr<void>(std::make_shared<QString>(name))));
    } else {
        // Unknown names are not cached and are looked up again on each use.
        return Value();
    }
    m_objects.insert(k, object);
    return object;
}

} // namespace vintrak::platform::report
