/*
 * Turns a parsed form-stream tree of DfmObject nodes into a Layout that the report engine can
 * print. readLayout finds the report object, searching breadth-first and optionally by name, and
 * refuses inherited layouts. It then hands the report object to a Reader, which walks the report's
 * page setup, bands, groups, components, code module and parameters. Along the way the Reader
 * converts stored colours, lengths and enumeration names into the layout's own types. Every class,
 * event or value it does not read is appended to the caller's skipped list instead of failing.
 * readLayoutFile first parses raw bytes into the tree, and pipelineNames walks a finished Layout
 * to collect the data pipelines it refers to.
 */
#include "platform/report/LayoutReader.h"

#include "platform/dfm/DfmReader.h"
#include "platform/dfm/PictureData.h"
#include "platform/pascal/Lexer.h"
#include "platform/report/ReportError.h"
#include "platform/report/RichText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vintrak::platform::report {

using dfm::DfmObject;
using dfm::DfmValue;
using dfm::DfmValueKind;

namespace {

    // The colour constants of the layouts, as 0xRRGGBB.
    const QHash<QString, quint32> &namedColors()
    {
        // Built once on first use. The keys are lower-case because colorOf lowercases the stored
        // text before the lookup; clnone reads as white.
        static const QHash<QString, quint32> colors {
            { QStringLiteral("clblack"), 0x000000 },
            { QStringLiteral("clmaroon"), 0x800000 },
            { QStringLiteral("clgreen"), 0x008000 },
            { QStringLiteral("clolive"), 0x808000 },
            { QStringLiteral("clnavy"), 0x000080 },
            { QStringLiteral("clpurple"), 0x800080 },
            { QStringLiteral("clteal"), 0x008080 },
            { QStringLiteral("clgray"), 0x808080 },
            { QStringLiteral("clsilver"), 0xC0C0C0 },
            { QStringLiteral("clred"), 0xFF0000 },
            { QStringLiteral("cllime"), 0x00FF00 },
            { QStringLiteral("clyellow"), 0xFFFF00 },
            { QStringLiteral("clblue"), 0x0000FF },
            { QStringLiteral("clfuchsia"), 0xFF00FF },
            { QStringLiteral("claqua"), 0x00FFFF },
            { QStringLiteral("clwhite"), 0xFFFFFF },
            { QStringLiteral("clbtnface"), 0xF0F0F0 },
            { QStringLiteral("clwindow"), 0xFFFFFF },
            { QStringLiteral("clwindowtext"), 0x000000 },
            { QStringLiteral("clnone"), 0xFFFFFF },
        };
        return colors;
    }

    // A stored colour is 0x00BBGGRR or a constant.
    quint32 colorOf(const DfmValue *value, quint32 fallback)
    {
        // An absent property keeps the caller's default.
        if (!value)
            return fallback;
        // An integer colour has its low and high bytes swapped: a stored 0x0000FF becomes
        // 0xFF0000. Only the low three bytes are kept, so anything above them is dropped.
        if (value->kind() == DfmValueKind::Integer) {
            const auto bgr = quint32(value->toInteger());
            return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        }
        // Any other kind is looked up by its lower-cased text, so "clRed" and "CLRED" both give
        // 0xFF0000; an unknown name gives the fallback.
        return namedColors().value(value->text().toLower(), fallback);
    }

    // What the classes are, by the names the layouts give them.
    const QHash<QString, ComponentKind> &componentClasses()
    {
        // Lookups here are exact and case-sensitive, unlike the colour names. A class that is not
        // listed is skipped by readComponents.
        static const QHash<QString, ComponentKind> classes {
            { QStringLiteral("TppLabel"), ComponentKind::Label },
            { QStringLiteral("TppDBText"), ComponentKind::DBText },
            { QStringLiteral("TppDBCalc"), ComponentKind::DBCalc },
            { QStringLiteral("TppSystemVariable"), ComponentKind::SystemVariable },
            { QStringLiteral("TppVariable"), ComponentKind::Variable },
            { QStringLiteral("TppLine"), ComponentKind::Line },
            { QStringLiteral("TppShape"), ComponentKind::Shape },
            { QStringLiteral("TppImage"), ComponentKind::Image },
            { QStringLiteral("TppDBImage"), ComponentKind::DBImage },
            { QStringLiteral("TppMemo"), ComponentKind::Memo },
            { QStringLiteral("TppDBMemo"), ComponentKind::DBMemo },
            { QStringLiteral("TppRichText"), ComponentKind::RichText },
            { QStringLiteral("TppRegion"), ComponentKind::Region },
            { QStringLiteral("TppBarCode"), ComponentKind::BarCode },
            { QStringLiteral("TppDBBarCode"), ComponentKind::DBBarCode },
            { QStringLiteral("TppSubReport"), ComponentKind::SubReport },
            { QStringLiteral("TppPageBreak"), ComponentKind::PageBreak },
        };
        return classes;
    }

    // A stream stores a property only where it differs from the class's default, so a missing
    // AutoSize reads as the class's own.
    bool autoSizeByDefault(ComponentKind kind)
    {
        static const QHash<ComponentKind, bool> defaults {
            { ComponentKind::Label, true },
            { ComponentKind::SystemVariable, true },
            { ComponentKind::Variable, true },
            { ComponentKind::DBText, false },
        };
        // DBText, and every kind not listed, is not auto-sized when the stream says nothing.
        return defaults.value(kind, false);
    }

    const QHash<QString, BandKind> &bandClasses()
    {
        // Group header and footer bands are not in this table; readGroup reads them, and only from
        // the children of a TppGroup.
        static const QHash<QString, BandKind> classes {
            { QStringLiteral("TppTitleBand"), BandKind::Title },
            { QStringLiteral("TppHeaderBand"), BandKind::Header },
            { QStringLiteral("TppColumnHeaderBand"), BandKind::ColumnHeader },
            { QStringLiteral("TppDetailBand"), BandKind::Detail },
            { QStringLiteral("TppColumnFooterBand"), BandKind::ColumnFooter },
            { QStringLiteral("TppFooterBand"), BandKind::Footer },
            { QStringLiteral("TppSummaryBand"), BandKind::Summary },
            { QStringLiteral("TppPageStyle"), BandKind::PageStyle },
        };
        return classes;
    }

    // Classes that hold nothing to print: the designer's layers.
    bool isDesignOnly(const QString &className)
    {
        // These are neither read nor recorded as skipped.
        return className == QLatin1String("TppDesignLayers") || className == QLatin1String("TppDesignLayer");
    }

    bool isReportClass(const QString &className)
    {
        return className == QLatin1String("TppReport") || className == QLatin1String("TppChildReport");
    }

    // Identifiers may be qualified ("Form2.DBPipeline"); the last part names the thing.
    QString unqualified(const QString &name)
    {
        // Gives the text after the last dot: "Form2.DBPipeline" gives "DBPipeline", and a name
        // without dots stays whole.
        return name.section(QChar('.'), -1);
    }

    // Reads one report object, including any nested subreports, into a Layout. It appends every
    // unread class, event or value to a list owned by the caller. report() is the entry point and
    // calls itself again for each subreport component.
    class Reader {
    public:
        explicit Reader(QStringList &skipped)
            : m_skipped(skipped)
        {
        }

        std::shared_ptr<Layout> report(const DfmObject &object);

    private:
        void readPage(const DfmObject &object, PageSetup &page);
        void readBand(const DfmObject &object, Band &band);
        void readComponents(const DfmObject &parent, std::vector<Component> &components);
        Component component(const DfmObject &object, ComponentKind kind);
        void readGroup(const DfmObject &object, Group &group);
        void readCode(const DfmObject &object, LayoutCode &code);
        void readParameters(const DfmObject &object, std::vector<ReportParameter> &parameters);
        void addProgram(const QString &className, const std::vector<dfm::DfmProperty> &properties,
            const QString &prefix, LayoutCode &code);
        // Records the object as "class <className> <name>".
        void skip(const DfmObject &object)
        {
            m_skipped.append(QStringLiteral("class %1 %2").arg(object.className, object.name));
        }

        void noteEvents(const DfmObject &object);

        // One event property found on an object: the object's name, its UserName (empty when
        // absent), the property name and the method name it points to.
        struct DeclaredEvent {
            QString component;
            QString userName;
            QString event;
            QString method;
        };

        // Held by reference; the list belongs to the caller and must outlive the Reader.
        QStringList &m_skipped;
        std::vector<DeclaredEvent> m_declaredEvents; // event properties of the stream
    };

    bool isEventProperty(const dfm::DfmProperty &property)
    {
        // Only identifier-valued properties count. The name must start with "On" or be one of the
        // four print/generate names, so OnPrint = SomeMethod counts but a string-valued OnPrint
        // does not.
        return property.value.kind() == DfmValueKind::Identifier
            && (property.name.startsWith(QLatin1String("On")) || property.name == QLatin1String("BeforePrint")
                || property.name == QLatin1String("AfterPrint")
                || property.name == QLatin1String("BeforeGenerate")
                || property.name == QLatin1String("AfterGenerate"));
    }

    QString text(const DfmObject &object, QStringView name, const QString &fallback = {})
    {
        const DfmValue *value = object.property(name);
        // A present property gives its text whatever its kind.
        return value ? value->text() : fallback;
    }

    qint64 integer(const DfmObject &object, QStringView name, qint64 fallback = 0)
    {
        const DfmValue *value = object.property(name);
        // Only integers and floats are read; a string such as '12' gives the fallback.
        if (!value || (value->kind() != DfmValueKind::Integer && value->kind() != DfmValueKind::Float))
            return fallback;
        if (value->kind() == DfmValueKind::Integer)
            return value->toInteger();
        const double number = value->toFloat();
        // Floats are clamped before rounding so qRound64 stays within qint64, and 2.5 gives 3. NaN
        // and infinity give the fallback.
        return std::isfinite(number) ? qRound64(std::clamp(number, -9.0e18, 9.0e18)) : fallback;
    }

    // Lengths beyond ten metres are no layout's; keeping them there keeps page arithmetic in range.
    constexpr qint64 kLongest = 10'000'000;

    qint64 microns(const DfmObject &object, QStringView name, qint64 fallback = 0)
    {
        // Every length is held to ±kLongest: a stored 25400 stays 25400, while 20000000 becomes
        // 10000000.
        return std::clamp(integer(object, name, fallback), -kLongest, kLongest);
    }

    double real(const DfmObject &object, QStringView name, double fallback)
    {
        const DfmValue *value = object.property(name);
        if (!value || (value->kind() != DfmValueKind::Integer && value->kind() != DfmValueKind::Float))
            return fallback;
        // Integers are read through toFloat as well; a non-finite number gives the fallback.
        return std::isfinite(value->toFloat()) ? value->toFloat() : fallback;
    }

    // The positions are a string list of lengths in microns, as every stored length is.
    std::vector<qint64> columnPositions(const DfmObject &object)
    {
        // The list may be stored under either name; the .Strings form is tried first.
        const DfmValue *list = object.property(u"ColumnPositions.Strings");
        if (!list)
            list = object.property(u"ColumnPositions");
        if (!list || list->kind() != DfmValueKind::List)
            return {};
        std::vector<qint64> positions;
        for (const DfmValue &item : list->listItems()) {
            // Integer items are taken as they are, and other items are parsed from their trimmed
            // text. A single unreadable item empties the whole result, so positions are never
            // partly read.
            bool ok = item.kind() == DfmValueKind::Integer;
            const qint64 position = ok ? item.toInteger() : item.text().trimmed().toLongLong(&ok);
            if (!ok)
                return {};
            positions.push_back(std::clamp(position, -kLongest, kLongest));
        }
        return positions;
    }

    bool boolean(const DfmObject &object, QStringView name, bool fallback)
    {
        const DfmValue *value = object.property(name);
        // Only a Boolean value counts; an integer 1 still gives the fallback.
        return value && value->kind() == DfmValueKind::Boolean ? value->toBool() : fallback;
    }

    // A pipeline by its user name, which DataPipelineName holds; older layouts only name the
    // pipeline component.
    QString pipelineOf(const DfmObject &object)
    {
        const QString name = text(object, u"DataPipelineName");
        // DataPipeline is stripped of any qualifier; when both properties are missing the result
        // is empty.
        return name.isEmpty() ? unqualified(text(object, u"DataPipeline")) : name;
    }

    FontSpec fontOf(const DfmObject &object)
    {
        // Starts from FontSpec's defaults, and each stored property overrides only its own field.
        // A size outside 1 to 1000 is clamped, so 0 reads as 1.
        FontSpec font;
        font.name = text(object, u"Font.Name", font.name);
        font.size = std::clamp(real(object, u"Font.Size", font.size), 1.0, 1000.0);
        font.color = colorOf(object.property(u"Font.Color"), font.color);
        // When Font.Style is present its set decides all four flags, so an empty set [] clears
        // them. When it is absent, the defaults stay.
        if (const DfmValue *style = object.property(u"Font.Style")) {
            const QStringList names = style->setNames();
            font.bold = names.contains(QLatin1String("fsBold"), Qt::CaseInsensitive);
            font.italic = names.contains(QLatin1String("fsItalic"), Qt::CaseInsensitive);
            font.underline = names.contains(QLatin1String("fsUnderline"), Qt::CaseInsensitive);
            font.strikeOut = names.contains(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive);
        }
        return font;
    }

    // A stored value as layout code sees it; Null and nil are no value.
    QVariant variantOf(const DfmValue &value)
    {
        switch (value.kind()) {
        case DfmValueKind::Integer:
            return value.toInteger();
        case DfmValueKind::Float:
            return value.toFloat();
        case DfmValueKind::Boolean:
            return value.toBool();
        case DfmValueKind::Null:
        case DfmValueKind::Nil:
            return {};
        default:
            // Identifiers, strings and any other kind are passed on as their text.
            return value.text();
        }
    }

    PenStyle penStyleOf(const QString &name)
    {
        static const QHash<QString, PenStyle> styles {
            { QStringLiteral("psSolid"), PenStyle::Solid },
            { QStringLiteral("psDash"), PenStyle::Dash },
            { QStringLiteral("psDot"), PenStyle::Dot },
            { QStringLiteral("psDashDot"), PenStyle::DashDot },
            { QStringLiteral("psDashDotDot"), PenStyle::DashDotDot },
            { QStringLiteral("psClear"), PenStyle::None },
        };
        // An unknown name draws solid; psClear draws nothing.
        return styles.value(name, PenStyle::Solid);
    }

    // The layout's variable-declaration program is a procedure whose declarations all its event
    // code shares:
    //   procedure Name; declarations begin statements end;
    // gives the declarations as the code's own, then the procedure without them, which nothing
    // calls. A source of another shape stays as it is.
    QString sharedDeclarations(const QString &source)
    {
        using pascal::TokenKind;
        // A token's text views into source, so subtracting the buffer start gives its character
        // offset. This only holds while source is not copied or changed during lexing.
        const auto offsetOf = [&source](const pascal::Token &token) {
            return qsizetype(token.text.data() - source.constData());
        };
        try {
            pascal::Lexer lexer(source);
            // Anything not opening with the procedure keyword is kept verbatim.
            if (!lexer.next().is(TokenKind::Procedure))
                return source;
            const pascal::Token name = lexer.next();
            const pascal::Token semicolon = lexer.next();
            if (!name.is(TokenKind::Identifier) || !semicolon.is(TokenKind::Semicolon))
                return source;
            // Declarations run from just after the header's semicolon up to the first begin token.
            // "procedure G; var X: Integer; begin end;" gives " var X: Integer; " and then
            // "procedure G;" followed by "begin end;".
            const qsizetype declarationsStart = offsetOf(semicolon) + 1;
            for (pascal::Token token = lexer.next(); !token.is(TokenKind::EndOfFile); token = lexer.next()) {
                if (token.is(TokenKind::Begin)) {
                    const qsizetype begin = offsetOf(token);
                    return source.mid(declarationsStart, begin - declarationsStart)
                        + QStringLiteral("\n\nprocedure %1;\n").arg(name.text) + source.mid(begin);
                }
            }
        } catch (const pascal::ScriptError &) {
            // The compiler reports what does not read, where it stands.
        }
        // Also reached when no begin token appears before the end of the source.
        return source;
    }

} // namespace

std::shared_ptr<Layout> Reader::report(const DfmObject &object)
{
    // A child report's events are checked against its own code.
    std::vector<DeclaredEvent> outer = std::move(m_declaredEvents);
    m_declaredEvents.clear();
    auto report = std::make_shared<Layout>();
    report->className = object.className;
    report->name = object.name;
    // UserName falls back to the object name; the same holds for bands, components, groups and
    // parameters.
    report->userName = text(object, u"UserName", object.name);
    report->dataPipeline = pipelineOf(object);
    // Only the exact text psTwoPass turns two-pass on; anything else or an absent value reads as
    // one pass.
    report->twoPass = text(object, u"PassSetting") == QLatin1String("psTwoPass");
    // More columns than a page has room for are no layout's; the bound keeps a broken stream small.
    constexpr qint64 kMostColumns = 100;
    // A missing Columns reads as 1. A stored 0 becomes 1 and a stored 500 becomes 100.
    report->columns = int(std::clamp<qint64>(integer(object, u"Columns", 1), 1, kMostColumns));
    report->columnPositions = columnPositions(object);
    readPage(object, report->page);
    // The report's own events are noted before its children, so they are checked against the same
    // code.
    noteEvents(object);
    // Children are read in stream order. Band classes go to their fixed slots, groups are appended
    // in order, and a code module or parameter list adds to what is already there. Anything else
    // not design-only is recorded as skipped.
    for (const DfmObject &child : object.children) {
        const auto band = bandClasses().constFind(child.className);
        if (band != bandClasses().constEnd()) {
            Band *target = nullptr;
            switch (*band) {
            case BandKind::Title:
                target = &report->title;
                break;
            case BandKind::Header:
                target = &report->header;
                break;
            case BandKind::ColumnHeader:
                target = &report->columnHeader;
                break;
            case BandKind::Detail:
                target = &report->detail;
                // hasDetail tells the engine a detail band was actually present, since the detail
                // field always exists.
                report->hasDetail = true;
                break;
            case BandKind::ColumnFooter:
                target = &report->columnFooter;
                break;
            case BandKind::Footer:
                target = &report->footer;
                break;
            case BandKind::Summary:
                target = &report->summary;
                break;
            case BandKind::PageStyle:
                target = &report->pageStyle;
                break;
            case BandKind::GroupHeader:
            case BandKind::GroupFooter:
                break;
            }
            readBand(child, *target);
        } else if (child.className == QLatin1String("TppGroup")) {
            report->groups.emplace_back();
            readGroup(child, report->groups.back());
        } else if (child.className == QLatin1String("TraCodeModule")) {
            readCode(child, report->code);
        } else if (child.className == QLatin1String("TppParameterList")) {
            readParameters(child, report->parameters);
        } else if (!isDesignOnly(child.className)) {
            skip(child);
        }
    }
    // An event property names a method of the program the layout came from; only the layout's
    // own code runs here.
    for (const DeclaredEvent &declared : m_declaredEvents) {
        const bool hasCode = std::any_of(
            report->code.handlers.begin(), report->code.handlers.end(), [&](const EventProgram &p) {
                return p.eventName.compare(declared.event, Qt::CaseInsensitive) == 0
                    && (p.componentName.compare(declared.component, Qt::CaseInsensitive) == 0
                        || p.componentName.compare(declared.userName, Qt::CaseInsensitive) == 0);
            });
        if (!hasCode)
            m_skipped.append(
                QStringLiteral("event %1.%2 (%3)").arg(declared.component, declared.event, declared.method));
    }
    m_declaredEvents = std::move(outer);
    return report;
}

// UserName has no fallback here, so the second name can be empty, and then only the object name
// can match.
void Reader::noteEvents(const DfmObject &object)
{
    for (const dfm::DfmProperty &property : object.properties) {
        if (isEventProperty(property))
            m_declaredEvents.push_back(
                { object.name, text(object, u"UserName"), property.name, property.value.text() });
    }
}

// Sizes and paper name fall back to the PageSetup defaults; printer and document names become
// empty when absent. Only the text poLandscape gives a landscape page.
void Reader::readPage(const DfmObject &object, PageSetup &page)
{
    page.paperSize = int(integer(object, u"PrinterSetup.PaperSize", page.paperSize));
    page.paperName = text(object, u"PrinterSetup.PaperName", page.paperName);
    page.printerName = text(object, u"PrinterSetup.PrinterName");
    page.documentName = text(object, u"PrinterSetup.DocumentName");
    page.orientation = text(object, u"PrinterSetup.Orientation") == QLatin1String("poLandscape")
        ? Orientation::Landscape
        : Orientation::Portrait;
    page.paperWidth = microns(object, u"PrinterSetup.mmPaperWidth", page.paperWidth);
    page.paperHeight = microns(object, u"PrinterSetup.mmPaperHeight", page.paperHeight);
    // The paper is stored upright; a landscape page is wider than high.
    if ((page.orientation == Orientation::Landscape) != (page.paperWidth > page.paperHeight))
        std::swap(page.paperWidth, page.paperHeight);
    page.marginLeft = microns(object, u"PrinterSetup.mmMarginLeft", page.marginLeft);
    page.marginTop = microns(object, u"PrinterSetup.mmMarginTop", page.marginTop);
    page.marginRight = microns(object, u"PrinterSetup.mmMarginRight", page.marginRight);
    page.marginBottom = microns(object, u"PrinterSetup.mmMarginBottom", page.marginBottom);
}

// Height and bottom offset default to 0. Dynamic height needs exactly phDynamic, and only
// ctLeftToRight traverses across; any other value goes down. The band's events are noted before
// its components are read.
void Reader::readBand(const DfmObject &object, Band &band)
{
    band.name = object.name;
    band.userName = text(object, u"UserName", object.name);
    band.height = microns(object, u"mmHeight");
    band.bottomOffset = microns(object, u"mmBottomOffset");
    band.visible = boolean(object, u"Visible", true);
    band.dynamicHeight = text(object, u"PrintHeight") == QLatin1String("phDynamic");
    band.newPage = boolean(object, u"NewPage", false);
    band.printOnFirstPage = boolean(object, u"PrintOnFirstPage", true);
    band.printOnLastPage = boolean(object, u"PrintOnLastPage", true);
    band.hideWhenOneDetail = boolean(object, u"HideWhenOneDetail", false);
    band.alignToBottom = boolean(object, u"AlignToBottom", false);
    band.columnTraversal = text(object, u"ColumnTraversal") == QLatin1String("ctLeftToRight")
        ? ColumnTraversal::Across
        : ColumnTraversal::Down;
    noteEvents(object);
    // Components are appended, not replaced.
    readComponents(object, band.components);
}

// Keeps stream order. Design-layer children are dropped silently and other unknown classes are
// recorded.
void Reader::readComponents(const DfmObject &parent, std::vector<Component> &components)
{
    for (const DfmObject &child : parent.children) {
        const auto kind = componentClasses().constFind(child.className);
        if (kind == componentClasses().constEnd()) {
            if (!isDesignOnly(child.className))
                skip(child);
            continue;
        }
        components.push_back(component(child, *kind));
    }
}

// Every property is read whatever the kind, so fields that do not apply to a kind hold whatever
// the stream or the defaults give.
Component Reader::component(const DfmObject &object, ComponentKind kind)
{
    noteEvents(object);
    Component c;
    c.kind = kind;
    c.className = object.className;
    c.name = object.name;
    c.userName = text(object, u"UserName", object.name);
    c.left = microns(object, u"mmLeft");
    c.top = microns(object, u"mmTop");
    c.width = microns(object, u"mmWidth");
    c.height = microns(object, u"mmHeight");
    c.visible = boolean(object, u"Visible", true);
    c.font = fontOf(object);
    const QString alignment = text(object, u"TextAlignment");
    // Any text other than the three listed, or none, aligns left; vertical alignment likewise
    // falls back to top.
    c.alignment = alignment == QLatin1String("taCentered") ? TextAlignment::Center
        : alignment == QLatin1String("taRightJustified")   ? TextAlignment::Right
        : alignment == QLatin1String("taFullJustified")    ? TextAlignment::Justify
                                                           : TextAlignment::Left;
    const QString vertical = text(object, u"VerticalAlignment");
    c.verticalAlignment = vertical == QLatin1String("avCenter") ? VerticalAlignment::Center
        : vertical == QLatin1String("avBottom")                 ? VerticalAlignment::Bottom
                                                                : VerticalAlignment::Top;
    // A missing AutoSize takes the kind's default, so a label without the property still
    // auto-sizes.
    c.autoSize = boolean(object, u"AutoSize", autoSizeByDefault(kind));
    // Memos wrap words unless the stream says otherwise; other kinds do not.
    c.wordWrap = boolean(object, u"WordWrap", kind == ComponentKind::Memo || kind == ComponentKind::DBMemo);
    c.transparent = boolean(object, u"Transparent", false);
    c.color = colorOf(object.property(u"Color"), c.color);
    c.stretch = boolean(object, u"Stretch", false);
    c.shiftRelativeTo = unqualified(text(object, u"ShiftRelativeTo"));
    // CharWrap is honoured only on memos, and MailMerge only on rich text and memos; on any other
    // kind both are false whatever is stored.
    c.charWrap = (kind == ComponentKind::Memo || kind == ComponentKind::DBMemo)
        && boolean(object, u"CharWrap", false);
    c.mailMerge = (kind == ComponentKind::RichText || kind == ComponentKind::Memo)
        && boolean(object, u"MailMerge", false);
    c.caption = text(object, u"Caption");
    // Each item's text becomes one line, in order.
    if (const DfmValue *lines = object.property(u"Lines.Strings")) {
        for (const DfmValue &line : lines->listItems())
            c.lines.append(line.text());
    }
    c.dataField = text(object, u"DataField");
    c.dataPipeline = pipelineOf(object);
    c.displayFormat = text(object, u"DisplayFormat");
    c.blankWhenZero = boolean(object, u"BlankWhenZero", false);
    c.suppressRepeatedValues = boolean(object, u"SuppressRepeatedValues", false);
    c.resetGroup = unqualified(text(object, u"ResetGroup"));

    static const QHash<QString, CalcType> calcTypes {
        { QStringLiteral("dcSum"), CalcType::Sum },
        { QStringLiteral("dcCount"), CalcType::Count },
        { QStringLiteral("dcAverage"), CalcType::Average },
        { QStringLiteral("dcMinimum"), CalcType::Minimum },
        { QStringLiteral("dcMaximum"), CalcType::Maximum },
    };
    // An absent or unknown DBCalcType reads as a sum.
    c.calcType = calcTypes.value(text(object, u"DBCalcType"), CalcType::Sum);

    static const QHash<QString, SystemVariableType> varTypes {
        { QStringLiteral("vtDate"), SystemVariableType::Date },
        { QStringLiteral("vtDateTime"), SystemVariableType::DateTime },
        { QStringLiteral("vtPrintDateTime"), SystemVariableType::PrintDateTime },
        { QStringLiteral("vtTime"), SystemVariableType::Time },
        { QStringLiteral("vtPageNo"), SystemVariableType::PageNo },
        { QStringLiteral("vtPageNoDesc"), SystemVariableType::PageNoDesc },
        { QStringLiteral("vtPageSet"), SystemVariableType::PageSet },
        { QStringLiteral("vtPageSetDesc"), SystemVariableType::PageSetDesc },
        { QStringLiteral("vtPageCount"), SystemVariableType::PageCount },
        { QStringLiteral("vtDocumentName"), SystemVariableType::DocumentName },
    };
    const QString varType = text(object, u"VarType");
    c.varType = varTypes.value(varType, SystemVariableType::Date);
    // Only on a system variable is an unknown, non-empty VarType recorded; the component still
    // shows a date.
    if (kind == ComponentKind::SystemVariable && !varType.isEmpty() && !varTypes.contains(varType))
        m_skipped.append(QStringLiteral("value %1.VarType %2").arg(object.name, varType));

    static const QHash<QString, MomentType> momentTypes {
        { QStringLiteral("dtDate"), MomentType::Date },
        { QStringLiteral("dtTime"), MomentType::Time },
        { QStringLiteral("dtDateTime"), MomentType::DateTime },
    };
    c.momentType = momentTypes.value(text(object, u"DataType"), MomentType::None);

    static const QHash<QString, LinePosition> positions {
        { QStringLiteral("lpTop"), LinePosition::Top },
        { QStringLiteral("lpBottom"), LinePosition::Bottom },
        { QStringLiteral("lpLeft"), LinePosition::Left },
        { QStringLiteral("lpRight"), LinePosition::Right },
    };
    c.linePosition = positions.value(text(object, u"Position"), LinePosition::Top);
    // Weight is kept within 0 to 100.
    c.weight = std::clamp(real(object, u"Weight", c.weight), 0.0, 100.0);
    c.pen.color = colorOf(object.property(u"Pen.Color"), c.pen.color);
    c.pen.style = penStyleOf(text(object, u"Pen.Style", QStringLiteral("psSolid")));
    // A line's pen width is its weight. Every other kind scales the clamped Pen.Width (default 1),
    // so a stored 4 gives 3.0.
    c.pen.width = kind == ComponentKind::Line ? c.weight
                                              : std::clamp(real(object, u"Pen.Width", 1), 0.0, 100.0) * 0.75;

    static const QHash<QString, ShapeType> shapes {
        { QStringLiteral("stRectangle"), ShapeType::Rectangle },
        { QStringLiteral("stRoundRect"), ShapeType::RoundRect },
        { QStringLiteral("stEllipse"), ShapeType::Ellipse },
        { QStringLiteral("stCircle"), ShapeType::Circle },
        { QStringLiteral("stSquare"), ShapeType::Square },
        { QStringLiteral("stRoundSquare"), ShapeType::RoundSquare },
    };
    c.shape = shapes.value(text(object, u"Shape"), ShapeType::Rectangle);
    c.brushColor = colorOf(object.property(u"Brush.Color"), c.brushColor);
    c.brushClear = text(object, u"Brush.Style") == QLatin1String("bsClear");

    // The picture's bytes are passed to dfm::pictureFile, and the result is kept as the
    // component's image file.
    if (const DfmValue *picture = object.property(u"Picture.Data"))
        c.imageFile = dfm::pictureFile(picture->binaryData());
    c.maintainAspectRatio = boolean(object, u"MaintainAspectRatio", true);

    // Only the exact bcCode128 gives Code 128; anything else reads as Code 39.
    c.barCodeType = text(object, u"BarCodeType") == QLatin1String("bcCode128") ? BarCodeType::Code128
                                                                               : BarCodeType::Code39;
    if (kind == ComponentKind::BarCode || kind == ComponentKind::DBBarCode) {
        // An absent type defaults to bcCode39 here, so only a type that is stored and unknown is
        // recorded.
        const QString type = text(object, u"BarCodeType", QStringLiteral("bcCode39"));
        if (type != QLatin1String("bcCode39") && type != QLatin1String("bcCode128"))
            m_skipped.append(QStringLiteral("value %1.BarCodeType %2").arg(object.name, type));
    }
    c.barCodeData = text(object, u"Data");
    c.printHumanReadable = boolean(object, u"PrintHumanReadable", true);

    if (kind == ComponentKind::RichText) {
        // The rich text is read with the component's font as its base, and its plain text replaces
        // any caption.
        c.richText = readRichText(text(object, u"RichText"), c.font);
        c.caption = c.richText.plainText();
    }
    // A region's children are read as components of their own, so regions may nest to any depth.
    if (kind == ComponentKind::Region)
        readComponents(object, c.children);
    if (kind == ComponentKind::SubReport) {
        for (const DfmObject &child : object.children) {
            // Each report child is read through report(), which also sets aside and restores the
            // noted events. With more than one, the last one read is kept.
            if (isReportClass(child.className))
                c.subReport = report(child);
            else
                skip(child);
        }
    }
    return c;
}

// A missing BreakName reads as empty. Unlike readComponents, every child other than the two band
// classes is recorded as skipped, design layers included.
void Reader::readGroup(const DfmObject &object, Group &group)
{
    group.name = object.name;
    group.userName = text(object, u"UserName", object.name);
    group.breakName = text(object, u"BreakName");
    group.dataPipeline = pipelineOf(object);
    group.newPage = boolean(object, u"NewPage", false);
    group.keepTogether = boolean(object, u"KeepTogether", false);
    group.reprintOnSubsequentPage = boolean(object, u"ReprintOnSubsequentPage", false);
    group.resetPageNo = boolean(object, u"ResetPageNo", false);
    noteEvents(object);
    for (const DfmObject &child : object.children) {
        if (child.className == QLatin1String("TppGroupHeaderBand"))
            readBand(child, group.header);
        else if (child.className == QLatin1String("TppGroupFooterBand"))
            readBand(child, group.footer);
        else
            skip(child);
    }
}

// Children that are not TppParameter are recorded as skipped. A parameter without a Value keeps a
// null QVariant.
void Reader::readParameters(const DfmObject &object, std::vector<ReportParameter> &parameters)
{
    for (const DfmObject &child : object.children) {
        if (child.className != QLatin1String("TppParameter")) {
            skip(child);
            continue;
        }
        ReportParameter parameter;
        parameter.name = child.name;
        parameter.userName = text(child, u"UserName", child.name);
        if (const DfmValue *value = child.property(u"Value"))
            parameter.value = variantOf(*value);
        parameters.push_back(std::move(parameter));
    }
}

// Older layouts keep their programs in ProgramStream, a nested stream; newer ones as children
// whose raProgram.* properties say the same.
void Reader::readCode(const DfmObject &object, LayoutCode &code)
{
    // The nested stream's items carry their properties without a prefix. A FormatError in it
    // becomes a ReportError naming the module.
    if (const DfmValue *stream = object.property(u"ProgramStream")) {
        try {
            for (const dfm::DfmStreamItem &item : dfm::readDfmItemStream(stream->binaryData()))
                addProgram(item.className, item.properties, QString(), code);
        } catch (const dfm::FormatError &error) {
            throw ReportError(
                QStringLiteral("The code of %1 cannot be read: %2").arg(object.name, error.message()));
        }
    }
    // A child's class comes from raClassName when stored, else from its own class; its properties
    // are read under the raProgram. prefix.
    for (const DfmObject &child : object.children)
        addProgram(text(child, u"raClassName", child.className), child.properties,
            QStringLiteral("raProgram."), code);
}

void Reader::addProgram(const QString &className, const std::vector<dfm::DfmProperty> &properties,
    const QString &prefix, LayoutCode &code)
{
    // A missing property reads as empty text.
    const auto value = [&](const char *name) {
        const DfmValue *v = dfm::findProperty(properties, QString(prefix + QLatin1String(name)));
        return v ? v->text() : QString();
    };
    const QString source = value("Source");
    // The checks run in order, so a class name containing both EventHandler and Var is taken as a
    // handler. Event handlers are kept even when their source is empty.
    if (className.contains(QLatin1String("EventHandler"), Qt::CaseInsensitive)) {
        code.handlers.push_back({ value("ProgramName"), value("ComponentName"), value("EventName"), source });
    } else if (className.contains(QLatin1String("Var"), Qt::CaseInsensitive)) {
        // Variable-declaration programs are split by sharedDeclarations; procedure and program
        // sources are appended verbatim. Sources that are blank or only whitespace are dropped.
        if (!source.trimmed().isEmpty())
            code.globals.append(sharedDeclarations(source));
    } else if (className.contains(QLatin1String("Procedure"), Qt::CaseInsensitive)
        || className.contains(QLatin1String("Program"), Qt::CaseInsensitive)) {
        if (!source.trimmed().isEmpty())
            code.globals.append(source);
    } else {
        // An unrecognised program class is recorded with its ProgramName.
        m_skipped.append(QStringLiteral("class %1 %2").arg(className, value("ProgramName")));
    }
}

namespace {

    // The objects of the tree in breadth-first order: a form's report before its subreports.
    std::vector<const DfmObject *> objectsOf(const DfmObject &root)
    {
        // Iterates by index because push_back may reallocate the vector. The stored pointers point
        // into the tree, which is not changed while they are in use.
        std::vector<const DfmObject *> objects { &root };
        for (size_t i = 0; i < objects.size(); ++i) {
            for (const DfmObject &child : objects[i]->children)
                objects.push_back(&child);
        }
        return objects;
    }

    // Report classes of other engines, which a form may hold instead.
    bool isOtherReportClass(const QString &className)
    {
        // Case-sensitive: a class that starts with Tpp is never counted, even when it ends in
        // Report.
        return !className.startsWith(QLatin1String("Tpp"))
            && (className.endsWith(QLatin1String("Report")) || className.endsWith(QLatin1String("QuickRep")));
    }

} // namespace

// Lists only TppReport objects, not child reports, in breadth-first order.
QStringList reportNames(const DfmObject &root)
{
    QStringList names;
    for (const DfmObject *object : objectsOf(root)) {
        if (object->className == QLatin1String("TppReport"))
            names.append(object->name);
    }
    return names;
}

// The first layout check looks at the root alone; a report inside a complete root is checked at
// the end.
LoadedLayout readLayout(const DfmObject &root, const QString &reportName)
{
    // A descendant stores only what differs from its parent layout; printed alone it loses the
    // parent's bands and sizes.
    if (root.kind == dfm::DfmObjectKind::Inherited)
        throw ReportError(
            QStringLiteral("The layout %1: %2 is a descendant (inherited) of a layout that is not "
                           "here; only a complete layout can be printed.")
                .arg(root.name, root.className));
    // A form or data module may hold the report among its components, and more than one.
    const DfmObject *found = nullptr;
    // An empty reportName takes the first TppReport found breadth-first. Otherwise the name must
    // match the object name or its UserName, ignoring case.
    for (const DfmObject *object : objectsOf(root)) {
        if (object->className == QLatin1String("TppReport")
            && (reportName.isEmpty() || object->name.compare(reportName, Qt::CaseInsensitive) == 0
                || text(*object, u"UserName").compare(reportName, Qt::CaseInsensitive) == 0)) {
            found = object;
            break;
        }
    }
    // A named report that is missing is an error listing the reports that are there, or none.
    if (!found && !reportName.isEmpty()) {
        const QStringList names = reportNames(root);
        throw ReportError(
            QStringLiteral("The layout holds no report named %1 (its reports: %2).")
                .arg(
                    reportName, names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "))));
    }
    if (!found) {
        // The root is the form or data module itself, whatever its class is called.
        for (const DfmObject &child : root.children) {
            for (const DfmObject *object : objectsOf(child)) {
                if (isOtherReportClass(object->className))
                    throw ReportError(QStringLiteral("The layout holds a %1, which the engine does not read.")
                                          .arg(object->className));
            }
        }
        throw ReportError(QStringLiteral("The layout holds no report (its root is %1).").arg(root.className));
    }
    // The chosen report may itself be inherited even when the root is not.
    if (found->kind == dfm::DfmObjectKind::Inherited)
        throw ReportError(QStringLiteral("The report %1 is a descendant (inherited) of a report that is not "
                                         "here; only a complete layout can be printed.")
                              .arg(found->name));
    LoadedLayout layout;
    // The Reader writes into layout.skipped as it reads, so the skipped list is filled by the time
    // the layout is returned.
    layout.report = Reader(layout.skipped).report(*found);
    return layout;
}

// Collects every non-empty pipeline name once, ignoring case, keeping the first spelling and the
// order of first appearance.
QStringList pipelineNames(const Layout &layout)
{
    QStringList names;
    const auto add = [&](const QString &name) {
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    };
    // The two walkers call each other, so both are std::function. visitLayout is declared first so
    // that visit can capture it by reference, and it is assigned before the first call.
    std::function<void(const Layout &)> visitLayout;
    std::function<void(const std::vector<Component> &)> visit
        = [&](const std::vector<Component> &components) {
              for (const Component &c : components) {
                  add(c.dataPipeline);
                  visit(c.children);
                  if (c.subReport)
                      visitLayout(*c.subReport);
              }
          };
    visitLayout = [&](const Layout &l) {
        add(l.dataPipeline);
        // Bands are visited in a fixed order, then the groups; regions and subreports are entered
        // as they are met.
        for (const Band *band : { &l.title, &l.header, &l.columnHeader, &l.detail, &l.columnFooter, &l.footer,
                 &l.summary, &l.pageStyle })
            visit(band->components);
        for (const Group &group : l.groups) {
            add(group.dataPipeline);
            visit(group.header.components);
            visit(group.footer.components);
        }
    };
    visitLayout(layout);
    return names;
}

// The code page goes to the stream parser. Parse errors from readDfm are not caught here, and the
// result then goes through readLayout.
LoadedLayout readLayoutFile(const QByteArray &data, const QByteArray &codePage, const QString &reportName)
{
    dfm::DfmReadOptions options;
    options.codePage = codePage;
    return readLayout(dfm::readDfm(data, options), reportName);
}

} // namespace vintrak::platform::report
