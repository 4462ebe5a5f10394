// Generation from small layouts written here: pages and page counts, groups and their sums,
// display formats, layout code, and what the engine skips.
#include "platform/report/ReportError.h"
#include "platform/report/ValueText.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QFile>

#include <gtest/gtest.h>
#include <map>

using namespace vintrak::platform;
using namespace vintrak::platform::report;

namespace {

// A report object around the given children; A4 with 10 mm margins.
QByteArray layoutWith(
    const QByteArray &children, const QByteArray &reportProperties = "DataPipelineName = 'DBPipeline'")
{
    // Margins are in thousandths of a millimetre (10000 = 10 mm). The report properties line is a
    // parameter so that callers can replace the default pipeline name, for example with Units =
    // utMillimeters, which names no pipeline at all.
    return "object ppReport1: TppReport\n  " + reportProperties
        + "\n  PrinterSetup.mmMarginTop = 10000\n  PrinterSetup.mmMarginBottom = 10000\n"
          "  PrinterSetup.mmMarginLeft = 10000\n  PrinterSetup.mmMarginRight = 10000\n"
        + children + "end\n";
}

QByteArray component(const QByteArray &cls, const QByteArray &name, const QByteArray &properties, int top = 0)
{
    // UserName drops the first two characters, so ppLabel1 also answers to Label1; the layout code
    // tests rely on this. Every component is 40 mm wide and 5 mm high at the left edge, and only
    // its top varies.
    return "    object " + name + ": " + cls + "\n      UserName = '" + name.mid(2) + "'\n" + properties
        + "\n      mmLeft = 0\n      mmTop = " + QByteArray::number(top)
        + "\n      mmWidth = 40000\n      mmHeight = 5000\n    end\n";
}

QByteArray band(const QByteArray &cls, const QByteArray &name, int height, const QByteArray &components,
    const QByteArray &properties = {})
{
    // Band properties go before mmHeight and components after it; each band is closed by its own
    // end line.
    return "  object " + name + ": " + cls + "\n" + properties
        + "    mmHeight = " + QByteArray::number(height) + "\n" + components + "  end\n";
}

std::shared_ptr<DataPipeline> rows(const QStringList &names, const QList<dataset::Row> &values)
{
    // The fields carry only names, in the order given, and each Row must list its values in that
    // same order.
    dataset::DataPacket packet;
    for (const QString &name : names) {
        dataset::FieldDef field;
        field.name = name;
        packet.fields.append(field);
    }
    packet.rows = values;
    return std::make_shared<PacketPipeline>(packet);
}

Document generate(const QByteArray &layout, std::shared_ptr<DataPipeline> pipeline = {},
    const ReportFunctions &functions = {})
{
    // The pipeline is always registered as DBPipeline, the name layoutWith uses by default.
    // Calling with no pipeline passes an empty pointer, which the pipeline test below shows counts
    // as not bound.
    Report report = Report::fromBytes(layout);
    report.setPipeline(QStringLiteral("DBPipeline"), std::move(pipeline));
    report.setFunctions(functions);
    // Fixed metrics give the exact line heights the tests compute with. A 10 pt line is 10/72 ×
    // 25.4 = 3.528 mm, that is 3528 in layout units.
    FixedTextMetrics metrics;
    return report.generate(metrics, vintrak::test::fixedOptions());
}

// The texts of one component on each page, in page order.
QStringList textsOf(const Document &document, const QString &component)
{
    QStringList texts;
    for (const Page &page : document.pages) {
        for (const DrawItem &item : page.items) {
            // This matches the component's layout name, not its UserName.
            if (item.component == component)
                texts.append(item.text);
        }
    }
    return texts;
}

TEST(ReportEngineTest, DetailsFlowOverPagesAndEveryPageKnowsTheCount)
{
    // 277 mm of page between the margins, less a 10 mm footer: 26 rows of 10 mm fit on a page.
    QList<dataset::Row> values;
    // Between the margins there are 277 mm; less the 10 mm footer that leaves 267 mm, which holds
    // 26 rows of 10 mm. Sixty rows then fill 26 + 26 and leave 8 for a third page.
    for (int i = 1; i <= 60; ++i)
        values.append(dataset::Row { i });
    const Document document = generate(
        layoutWith(band("TppDetailBand", "ppDetailBand1", 10000,
                       component("TppDBText", "ppDBText1", "      DataField = 'n'"))
            + band("TppFooterBand", "ppFooterBand1", 10000,
                component("TppSystemVariable", "ppSystemVariable1", "      VarType = vtPageSetDesc"))),
        rows({ "n" }, values));
    ASSERT_EQ(document.pages.size(), 3u);
    EXPECT_EQ(textsOf(document, "ppSystemVariable1"),
        (QStringList { "Page 1 of 3", "Page 2 of 3", "Page 3 of 3" }));
    const QStringList numbers = textsOf(document, "ppDBText1");
    EXPECT_EQ(numbers.size(), 60);
    EXPECT_EQ(numbers.front(), "1");
    EXPECT_EQ(numbers.back(), "60");
    // Each page starts its rows at the top margin and never runs into the footer.
    for (const Page &page : document.pages) {
        for (const DrawItem &item : page.items) {
            if (item.component == "ppDBText1") {
                // In paper coordinates the footer's top is 297 − 10 (bottom margin) − 10 (footer)
                // = 277 mm. The expression reaches the same number by subtracting both 10 mm
                // figures.
                EXPECT_LE(item.rect.top + item.rect.height, 297000 - 10000 - 10000);
            }
        }
    }
    // The second page's first item is its first row, so the flow restarts at the 10 mm top margin
    // after a break.
    EXPECT_EQ(document.pages[1].items.front().rect.top, 10000);
}

TEST(ReportEngineTest, GroupSumsRestartWithEachGroupAndTheSummaryTakesAll)
{
    // The format has a positive and a negative section; the group's count below uses a
    // whole-number format instead.
    const QByteArray money = "      DataField = 'amount'\n      DisplayFormat = '#,0.00;-#,0.00'";
    const QByteArray layout
        = layoutWith(band("TppDetailBand", "ppDetailBand1", 5000, component("TppDBText", "ppDBText1", money))
            + band("TppSummaryBand", "ppSummaryBand1", 5000, component("TppDBCalc", "ppDBCalc2", money))
            + "  object ppGroup1: TppGroup\n    BreakName = 'ward'\n    DataPipelineName = 'DBPipeline'\n"
            + band("TppGroupHeaderBand", "ppGroupHeaderBand1", 5000,
                component("TppDBText", "ppDBText2", "      DataField = 'ward'"))
            + band("TppGroupFooterBand", "ppGroupFooterBand1", 5000,
                component("TppDBCalc", "ppDBCalc1", money)
                    + component("TppDBCalc", "ppDBCalc3",
                        "      DataField = 'amount'\n      DBCalcType = dcCount\n      DisplayFormat = "
                        "'#,0;-#,0'"))
            + "  end\n");
    // Ward A sums 1000.5 − 1.25 = 999.25 and B is 2. C's empty amount adds nothing to the sum,
    // leaving 0.75, but it still counts, so C's count is 2. The summary adds everything: 999.25 +
    // 2 + 0.75 = 1002.
    const Document document = generate(layout,
        rows({ "ward", "amount" },
            { { "A", 1000.5 }, { "A", -1.25 }, { "B", 2 }, { "C", QVariant() }, { "C", 0.75 } }));
    EXPECT_EQ(textsOf(document, "ppDBText2"), (QStringList { "A", "B", "C" }));
    // Each group footer prints its own sum, so the sums restart at every break of ward.
    EXPECT_EQ(textsOf(document, "ppDBCalc1"), (QStringList { "999.25", "2.00", "0.75" }));
    EXPECT_EQ(textsOf(document, "ppDBCalc3"), (QStringList { "2", "1", "2" }));
    EXPECT_EQ(textsOf(document, "ppDBCalc2"), (QStringList { "1,002.00" }));
    // The null amount prints as an empty text, not as 0.00.
    EXPECT_EQ(textsOf(document, "ppDBText1"), (QStringList { "1,000.50", "-1.25", "2.00", "", "0.75" }));
}

TEST(ReportEngineTest, DisplayFormats)
{
    // Under these settings the expected texts use a comma for thousands and a dot for the decimal
    // point.
    const format::FormatSettings settings = format::FormatSettings::thaiWorkstation();
    const struct {
        QVariant value;
        const char *format;
        bool blankWhenZero;
        const char *text;
    } cases[] = {
        { 1234567.891, "#,0.00;-#,0.00", false, "1,234,567.89" },
        { -1234.5, "#,0.00;-#,0.00", false, "-1,234.50" },
        { 0.0, "#,0.00;-#,0.00", true, "" },
        { qint64(12345), "#,0;-#,0", false, "12,345" },
        { qint64(-7), "#,0;-#,0", false, "-7" },
        { QDate(2024, 2, 5), "dd/mm/yyyy", false, "05/02/2024" },
        { QDateTime(QDate(2024, 12, 31), QTime(23, 5)), "dd/mm/yyyy hh:nn", false, "31/12/2024 23:05" },
        { QVariant(), "#,0.00;-#,0.00", false, "" },
        { QStringLiteral("ข้อความ"), "#,0.00;-#,0.00", false, "ข้อความ" },
    };
    // Zero is blanked only when blankWhenZero is set; null prints empty either way. A text that is
    // not a number passes through whatever the format says. In date formats, mm is the month and
    // nn the minutes.
    for (const auto &c : cases)
        EXPECT_EQ(displayText(c.value, QString::fromUtf8(c.format), c.blankWhenZero, settings),
            QString::fromUtf8(c.text))
            << c.format;
}

TEST(ReportEngineTest, LayoutCodeSeesComponentsByNameOrUserNameAndSetsWhatPrints)
{
    // The newer form of layout code: one program object per handler.
    const QByteArray handler = "procedure DetailBeforePrint;\r\nbegin\r\n"
                               "  Label1.Visible := DBPipeline['sex'] = '1';\r\n"
                               "  ppLabel2.Caption := Shout(DBPipeline.FieldValues['name']);\r\n"
                               "end;\r\n";
    const QByteArray getText
        = "procedure DBText1OnGetText(var Text: String);\r\nbegin\r\n  Text := '<' + Text + '>';\r\nend;\r\n";
    const QByteArray calc
        = "procedure Variable1OnCalc(var Value: Variant);\r\nbegin\r\n  Value := Value + 10;\r\nend;\r\n";
    // Writes the source as a form string literal: quotes are doubled, and each CRLF closes the
    // quote, becomes the #13#10 character codes, and reopens the quote.
    const auto program = [](const QByteArray &name, const QByteArray &component, const QByteArray &event,
                             const QByteArray &source) {
        QByteArray escaped = source;
        escaped.replace("'", "''").replace("\r\n", "'#13#10'");
        return "    object " + name
            + ": TraProgramInfo\n      raClassName = 'TraEventHandler'\n      raProgram.ProgramName = '"
            + name + "'\n      raProgram.ComponentName = '" + component + "'\n      raProgram.EventName = '"
            + event + "'\n      raProgram.Source = '" + escaped + "'\n    end\n";
    };
    // The detail band gets the UserName Detail. The handlers attach to Detail, ppDBText1,
    // Variable1 and Label1, a mix of layout names and user names.
    const QByteArray layout
        = layoutWith(band("TppDetailBand", "ppDetailBand1", 5000,
                         component("TppLabel", "ppLabel1", "      Caption = 'male'")
                             + component("TppLabel", "ppLabel2", "      Caption = 'x'")
                             + component("TppDBText", "ppDBText1", "      DataField = 'name'")
                             + component("TppVariable", "ppVariable1", "      DataType = dtInteger"),
                         "    UserName = 'Detail'\n")
            + "  object raCodeModule1: TraCodeModule\n"
            + program("DetailBeforePrint", "Detail", "BeforePrint", handler)
            + program("DBText1OnGetText", "ppDBText1", "OnGetText", getText)
            + program("Variable1OnCalc", "Variable1", "OnCalc", calc)
            + program("Label1OnDraw", "Label1", "OnDrawCommandClick",
                "procedure Label1OnDraw;\r\nbegin\r\nend;\r\n")
            + "  end\n");
    ReportFunctions functions;
    // Shout becomes callable from layout code. The declaration string gives the script its
    // signature, and the lambda returns its first argument in upper case.
    functions.add(QStringLiteral("function Shout(s: string): string;"),
        [](pascal::Arguments &args) { return pascal::Value(args.text(0).toUpper()); });
    const Document document = generate(
        layout, rows({ "sex", "name" }, { { "1", "ann" }, { "2", "bob" }, { "1", "cy" } }), functions);
    // Label1 shows only for the two rows whose sex is 1, so it prints twice out of three.
    EXPECT_EQ(textsOf(document, "ppLabel1"), (QStringList { "male", "male" }));
    EXPECT_EQ(textsOf(document, "ppLabel2"), (QStringList { "ANN", "BOB", "CY" }));
    EXPECT_EQ(textsOf(document, "ppDBText1"), (QStringList { "<ann>", "<bob>", "<cy>" }));
    // The variable starts at 0 and OnCalc adds 10 once per row, keeping its value from row to row:
    // 10, 20, 30.
    EXPECT_EQ(textsOf(document, "ppVariable1"), (QStringList { "10", "20", "30" }));
    // Only the handler for an event the engine does not run is listed; the other three ran, as the
    // texts above show.
    EXPECT_EQ(document.skipped, (QStringList { "event Label1.OnDrawCommandClick" }));
}

TEST(ReportEngineTest, WhatTheEngineDoesNotKnowIsSkippedAndListed)
{
    // The layout holds three things the engine does not handle: a crosstab class, a pipeline name
    // that is not bound, and an event wired by method name in the form.
    const QByteArray layout = layoutWith(
        band("TppDetailBand", "ppDetailBand1", 5000,
            component("TppCrossTab", "ppCrossTab1", "      Caption = 'x'")
                + component("TppDBText", "ppDBText1",
                    "      DataField = 'a'\n      DataPipelineName = 'DBPipeLineLink3'")
                + component("TppLabel", "ppLabel1", "      Caption = 'kept'\n      OnPrint = ppLabel1Print")),
        "DataPipelineName = 'DBPipeline'");
    const Document document = generate(layout, rows({ "a" }, { { 1 } }));
    EXPECT_EQ(textsOf(document, "ppLabel1"), (QStringList { "kept" }));
    // The DBText bound to the unknown pipeline still prints, but as an empty text.
    EXPECT_EQ(textsOf(document, "ppDBText1"), (QStringList { "" }));
    // Each entry starts with its kind (class, event or pipeline), followed by the name; the event
    // entry also names its method in brackets.
    EXPECT_EQ(document.skipped,
        (QStringList { "class TppCrossTab ppCrossTab1", "event ppLabel1.OnPrint (ppLabel1Print)",
            "pipeline DBPipeLineLink3" }));
}

TEST(ReportEngineTest, PipelinesDecideHowOftenTheDetailPrints)
{
    const QByteArray detail = band(
        "TppDetailBand", "ppDetailBand1", 5000, component("TppLabel", "ppLabel1", "      Caption = 'd'"));
    // No pipeline named: the detail prints once. A pipeline named but not bound: never, and listed.
    EXPECT_EQ(textsOf(generate(layoutWith(detail, "Units = utMillimeters")), "ppLabel1").size(), 1);
    const Document unbound = generate(layoutWith(detail));
    EXPECT_TRUE(textsOf(unbound, "ppLabel1").isEmpty());
    EXPECT_EQ(unbound.skipped, (QStringList { "pipeline DBPipeline" }));
    // The unbound report still produces one page, even though nothing prints on it.
    EXPECT_EQ(unbound.pages.size(), 1u);
    // A bound pipeline with no rows prints the detail zero times, unlike a report that names no
    // pipeline.
    EXPECT_TRUE(textsOf(generate(layoutWith(detail), rows({ "a" }, {})), "ppLabel1").isEmpty());
}

// The texts of the given components as they lie on the pages: a page's lines top to bottom
// (" / "), each line's texts left to right, pages apart (" | ").
QString picture(const Document &document, const QStringList &components)
{
    QStringList pages;
    for (const Page &page : document.pages) {
        // The ordered maps sort by top and then by left, so lines read top to bottom and words
        // left to right. Only the last text drawn at a given top and left is kept.
        std::map<qint64, std::map<qint64, QString>> lines;
        for (const DrawItem &item : page.items) {
            if (components.contains(item.component))
                lines[item.rect.top][item.rect.left] = item.text;
        }
        QStringList texts;
        for (const auto &[top, line] : lines) {
            QStringList words;
            for (const auto &[left, text] : line)
                words << text;
            texts << words.join(' ');
        }
        pages << texts.join(QStringLiteral(" / "));
    }
    return pages.join(QStringLiteral(" | "));
}

// One program of a layout's code module.
QByteArray program(const QByteArray &className, const QByteArray &name, const QByteArray &component,
    const QByteArray &event, const QByteArray &source)
{
    // Unlike the lambda in the layout code test, this helper takes the source already escaped, so
    // callers double their own quotes (''ran'') and write '#13#10' themselves.
    return "    object " + name + ": TraProgramInfo\n      raClassName = '" + className
        + "'\n      raProgram.ProgramName = '" + name + "'\n      raProgram.ComponentName = '" + component
        + "'\n      raProgram.EventName = '" + event + "'\n      raProgram.Source = '" + source
        + "'\n    end\n";
}

QByteArray codeModule(const QByteArray &programs)
{
    return "  object raCodeModule1: TraCodeModule\n" + programs + "  end\n";
}

TEST(ReportEngineTest, AHandlerThatDoesNotCompileIsSkippedAndOneThatRaisesFailsTheRun)
{
    const QByteArray detail = band(
        "TppDetailBand", "ppDetailBand1", 5000, component("TppLabel", "ppLabel1", "      Caption = 'd'"));
    const QByteArray good = program("TraEventHandler", "LabelGetText", "ppLabel1", "OnGetText",
        "procedure LabelGetText(var Text: String); begin Text := ''ran''; end;");
    // The statement x := ; does not parse, so this handler cannot compile.
    const QByteArray broken = program("TraEventHandler", "DetailBeforePrint", "ppDetailBand1", "BeforePrint",
        "procedure DetailBeforePrint; begin x := ; end;");
    // The rest of the report prints, its other handlers included; the broken one is named.
    const Document document
        = generate(layoutWith(detail + codeModule(broken + good), "Units = utMillimeters"));
    EXPECT_EQ(textsOf(document, "ppLabel1"), (QStringList { "ran" }));
    ASSERT_EQ(document.skipped.size(), 1);
    // The entry starts with the event and the reason; more detail may follow the reason.
    EXPECT_TRUE(document.skipped[0].startsWith("event ppDetailBand1.BeforePrint (its code does not compile"))
        << document.skipped[0].toStdString();

    // Declarations every handler shares must compile.
    const QByteArray brokenGlobals = program("TraVarProgram", "Variables", "", "", "var Counter: ;");
    try {
        generate(layoutWith(detail + codeModule(brokenGlobals + good), "Units = utMillimeters"));
        ADD_FAILURE() << "no ReportError";
    } catch (const ReportError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("does not compile"))) << error.what();
    }

    // This handler compiles but raises while the report runs, which stops the whole run. The error
    // names the event and carries the raised message.
    const QByteArray raising = program("TraEventHandler", "DetailBeforePrint", "ppDetailBand1", "BeforePrint",
        "procedure DetailBeforePrint; begin raise Exception.Create(''boom''); end;");
    try {
        generate(layoutWith(detail + codeModule(raising), "Units = utMillimeters"));
        ADD_FAILURE() << "no ReportError";
    } catch (const ReportError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("ppDetailBand1.BeforePrint"))) << error.what();
        EXPECT_TRUE(error.message().contains(QLatin1String("boom"))) << error.what();
    }
}

TEST(ReportEngineTest, LayoutCodeKnowsTheReportAndTheBandsByTheirDefaultNames)
{
    // A 130 mm detail: two rows a page. The declaration program's variables are shared by the
    // report's, the detail band's (both attached by the default names) and the label's handlers.
    // A label called Title keeps its name beside the title band.
    const QByteArray detail = band("TppDetailBand", "ppDetailBand1", 130000,
                                  component("TppLabel", "ppLabel1", "      Caption = 'd'")
                                      + component("TppLabel", "ppTitle", "      Caption = 's'", 5000))
        + band("TppTitleBand", "ppTitleBand1", 5000, "");
    // The Variables program declares Starts and Rows. The handlers attach to Report and Detail,
    // not to ppReport1 or ppDetailBand1.
    const QByteArray code = codeModule(
        program("TraVarProgram", "Variables", "", "",
            "procedure Variables;'#13#10'var'#13#10'  Starts, Rows: Integer;'#13#10'begin'#13#10'end;")
        + program("TraEventHandler", "ReportStartPage", "Report", "OnStartPage",
            "procedure ReportStartPage; begin Starts := Starts + 1; end;")
        + program("TraEventHandler", "DetailAfterPrint", "Detail", "AfterPrint",
            "procedure DetailAfterPrint; begin Rows := Rows + 1; Title.Caption := IntToStr(Rows); end;")
        + program("TraEventHandler", "Label1GetText", "Label1", "OnGetText",
            "procedure Label1GetText(var Text: String); begin Text := IntToStr(Starts) + '' '' + "
            "IntToStr(Report.PageNo) + '' '' + IntToStr(Rows); end;"));
    const Document document = generate(layoutWith(detail + code), rows({ "a" }, { { 1 }, { 2 }, { 3 } }));
    // Row 1 prints on page 1 (Starts 1, PageNo 1) before any AfterPrint, giving 1 1 0, and row 2
    // follows one AfterPrint. Two 130 mm rows fit in 277 mm, so row 3 starts page 2 after a second
    // AfterPrint: 2 2 2.
    EXPECT_EQ(textsOf(document, "ppLabel1"), (QStringList { "1 1 0", "1 1 1", "2 2 2" }));
    // Each AfterPrint sets Title's caption for the next row, so row 1 shows the designed s and
    // rows 2 and 3 show 1 and 2. Title resolves to the label, not to ppTitleBand1.
    EXPECT_EQ(textsOf(document, "ppTitle"), (QStringList { "s", "1", "2" }));
    EXPECT_TRUE(document.skipped.isEmpty()) << document.skipped.join(", ").toStdString();
}

TEST(ReportEngineTest, LabelsVariablesAndSystemVariablesSizeThemselvesUnlessTheySayOtherwise)
{
    const struct {
        const char *cls;
        const char *line;
        bool autoSize;
    } cases[] = {
        { "TppLabel", "", true },
        { "TppLabel", "      AutoSize = False", false },
        { "TppSystemVariable", "", true },
        { "TppVariable", "", true },
        { "TppDBText", "", false },
        { "TppDBText", "      AutoSize = True", true },
        { "TppMemo", "", false },
    };
    // Labels, system variables and variables size themselves by default; DBText and memo do not.
    // AutoSize overrides the default either way.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + c.line);
        const Report report = Report::fromBytes(layoutWith(band("TppDetailBand", "ppDetailBand1", 5000,
            component(c.cls, "ppText1", QByteArray("      Caption = 'x'\n") + c.line))));
        // Parsing alone is enough to check the flag, so no report is generated here.
        ASSERT_EQ(report.layout().detail.components.size(), 1u);
        EXPECT_EQ(report.layout().detail.components[0].autoSize, c.autoSize);
    }
}

TEST(ReportEngineTest, APartShiftedRelativeToALaterNeighbourStillMovesBelowIt)
{
    // The shifted part first in the stream: it waits for the part it names.
    QFile file(QStringLiteral(VINTRAK_FIXTURES "/layout-cases/shift_relative.dfm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray layout = file.readAll();
    // The fixture's subreport blocks are cut out and swapped: the text before ppSubReport1, then
    // ppSubReport2's block, then ppSubReport1's block, then the closing ends.
    const qsizetype first = layout.indexOf("    object ppSubReport1");
    const qsizetype second = layout.indexOf("    object ppSubReport2");
    const qsizetype end = layout.lastIndexOf("  end\r\nend");
    // The fixture may use CRLF or LF line ends, so the final end lines are searched for both ways.
    const qsizetype stop = end < 0 ? layout.lastIndexOf("  end\nend") : end;
    ASSERT_TRUE(first > 0 && second > first && stop > second);
    layout = layout.left(first) + layout.mid(second, stop - second) + layout.mid(first, second - first)
        + layout.mid(stop);
    Report report = Report::fromBytes(layout);
    report.setPipeline("ppDBPipeline1",
        vintrak::test::pipelineFromFile(QStringLiteral(VINTRAK_FIXTURES "/layout-cases/rows5.xml")));
    FixedTextMetrics metrics;
    const Document document = report.generate(metrics, vintrak::test::fixedOptions());
    // Both subreports print their five rows one after the other instead of overlapping, even
    // though the stream now names them in reverse order.
    EXPECT_EQ(picture(document, { "ppDBText1", "ppDBText2" }),
        "row 1 / row 2 / row 3 / row 4 / row 5 / row 1 / row 2 / row 3 / row 4 / row 5");
}

TEST(ReportEngineTest, MailMergeTextPrintsItsFieldsAndAPageBreakBreaksThePage)
{
    const QByteArray rtf
        = "'{\\rtf1\\ansi Dear <dbtext>name</dbtext>, you owe <dbtext>amount</dbtext>.\\par}'";
    const auto merged = [&](const QByteArray &mailMerge) {
        const QByteArray detail = band("TppDetailBand", "ppDetailBand1", 5000,
            component("TppRichText", "ppRichText1", "      RichText = " + rtf + mailMerge));
        return textsOf(
            generate(layoutWith(detail), rows({ "name", "amount" }, { { "Somchai", 10 } })), "ppRichText1");
    };
    // With MailMerge on, each dbtext tag is replaced by its field's value, and the integer 10
    // prints as 10.
    EXPECT_EQ(merged("\n      MailMerge = True"), (QStringList { "Dear Somchai, you owe 10." }));
    // Without MailMerge the tags stay in the text; only the RTF control words are dropped.
    EXPECT_EQ(merged(""), (QStringList { "Dear <dbtext>name</dbtext>, you owe <dbtext>amount</dbtext>." }));

    // What lies below the break prints on the next page, as far below the page's top as it lay
    // below the break.
    const QByteArray detail = band("TppDetailBand", "ppDetailBand1", 20000,
        component("TppLabel", "ppLabel1", "      Caption = 'above'")
            + component("TppPageBreak", "ppPageBreak1", "", 8000)
            + component("TppLabel", "ppLabel2", "      Caption = 'below'", 10000)
            + component("TppLabel", "ppLabel3", "      Caption = 'after'", 15000));
    // No pipeline is named, so the detail prints once.
    const Document document = generate(layoutWith(detail, "Units = utMillimeters"));
    // above prints on page 1. below (10 mm) and after (15 mm) both move to page 2 and stay on
    // separate lines because their tops differ by 5 mm.
    EXPECT_EQ(picture(document, { "ppLabel1", "ppLabel2", "ppLabel3" }), "above | below / after");
    ASSERT_EQ(document.pages.size(), 2u);
    // ppLabel2 lay 10 − 8 = 2 mm below the break, so it lands 2 mm under page 2's 10 mm top
    // margin.
    EXPECT_EQ(document.pages[1].items.front().rect.top, 10000 + 2000);
    EXPECT_TRUE(document.skipped.isEmpty()) << document.skipped.join(", ").toStdString();
}

TEST(ReportEngineTest, AReportWhosePipelineTheProgramSetsTakesOneAtRunTime)
{
    const QByteArray detail = band(
        "TppDetailBand", "ppDetailBand1", 5000, component("TppDBText", "ppDBText1", "      DataField = 'a'"));
    Report report = Report::fromBytes(layoutWith(detail, "Units = utMillimeters"));
    // setReportPipeline binds the report's own pipeline without a name, which this layout needs
    // because it names none.
    report.setReportPipeline(rows({ "a" }, { { "x" }, { "y" } }));
    FixedTextMetrics metrics;
    EXPECT_EQ(textsOf(report.generate(metrics, vintrak::test::fixedOptions()), "ppDBText1"),
        (QStringList { "x", "y" }));
}

// A4 landscape cut to 60 mm high, with 10 mm margins: under a 5 mm column header, three 10 mm rows a column.
QByteArray columnsReport(int columns, const QByteArray &detailProperties, const QByteArray &rest = {})
{
    // The 60 mm page height less two 10 mm margins leaves 40 mm; the 5 mm column header leaves 35
    // mm, which holds three 10 mm rows. The 297 − 20 = 277 mm width is shared by the columns.
    return layoutWith(band("TppColumnHeaderBand", "ppColumnHeaderBand1", 5000,
                          component("TppLabel", "ppLabel1", "      Caption = 'H'"))
            + band("TppDetailBand", "ppDetailBand1", 10000,
                component("TppDBText", "ppDBText1", "      DataField = 'n'"), detailProperties)
            + rest,
        "DataPipelineName = 'DBPipeline'\n  Columns = " + QByteArray::number(columns)
            + "\n  PrinterSetup.Orientation = poLandscape\n  PrinterSetup.mmPaperWidth = 60000");
}

TEST(ReportEngineTest, ColumnsFillDownOrAcrossAndBreakPagesWithTheirHeaders)
{
    const struct {
        int columns;
        const char *traversal;
        const char *picture;
    } cases[] = {
        { 2, "", "H H / 1 4 / 2 5 / 3 6 | H H / 7 / 8" },
        { 3, "", "H H H / 1 4 7 / 2 5 8 / 3 6" },
        { 2, "ctLeftToRight", "H H / 1 2 / 3 4 / 5 6 | H H / 7 8" },
        { 3, "ctLeftToRight", "H H H / 1 2 3 / 4 5 6 / 7 8" },
        { 1, "ctLeftToRight", "H / 1 / 2 / 3 | H / 4 / 5 / 6 | H / 7 / 8" },
    };
    QList<dataset::Row> values;
    for (int i = 1; i <= 8; ++i)
        values.append(dataset::Row { i });
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + c.traversal);
        // An empty traversal adds no property, which leaves the columns filling downwards.
        const QByteArray traversal
            = *c.traversal ? "    ColumnTraversal = " + QByteArray(c.traversal) + "\n" : QByteArray();
        // Filling down, two columns of three rows hold rows 1 to 6, so rows 7 and 8 start page 2's
        // first column. With three columns all eight rows fit on one page.
        const Document document = generate(columnsReport(c.columns, traversal), rows({ "n" }, values));
        EXPECT_EQ(picture(document, { "ppLabel1", "ppDBText1" }), QString(c.picture));
        // Without positions the columns share the width between the margins evenly.
        for (const Page &page : document.pages) {
            QList<qint64> lefts;
            for (const DrawItem &item : page.items) {
                if (item.component == "ppLabel1")
                    lefts << item.rect.left;
            }
            ASSERT_EQ(lefts.size(), c.columns);
            for (int i = 0; i < c.columns; ++i)
                EXPECT_EQ(lefts[i], 10000 + 277000 * i / c.columns);
        }
    }
}

TEST(ReportEngineTest, AGroupKeptTogetherMovesToTheNextColumnOrPage)
{
    const QByteArray group = "  object ppGroup1: TppGroup\n    BreakName = 'ward'\n    KeepTogether = True\n"
        + band("TppGroupHeaderBand", "ppGroupHeaderBand1", 5000,
            component("TppDBText", "ppDBText2", "      DataField = 'ward'"))
        + "  end\n";
    const QStringList texts { "ppDBText1", "ppDBText2" };
    // A takes 25 mm of a column's 35; B, as tall, starts the second column and C the next page.
    // D, taller than a column, starts under C and runs on into the second column and a third page.
    const Document document = generate(columnsReport(2, {}, group),
        rows({ "ward", "n" },
            { { "A", 1 }, { "A", 2 }, { "B", 3 }, { "B", 4 }, { "C", 5 }, { "C", 6 }, { "D", 7 }, { "D", 8 },
                { "D", 9 }, { "D", 10 } }));
    // A's header and two rows take 5 + 10 + 10 = 25 mm of the 35 mm column. That leaves 10 mm,
    // less than B's 25, so B moves to column 2, and C to page 2. D needs 5 + 4 × 10 = 45 mm, more
    // than any column, so it is not moved.
    EXPECT_EQ(picture(document, texts), "A B / 1 3 / 2 4 | C 7 / 5 / 8 / 6 / 9 / D | 10");
    // Across, a group header takes a row of its own.
    const Document across = generate(columnsReport(2, "    ColumnTraversal = ctLeftToRight\n", group),
        rows({ "ward", "n" }, { { "A", 1 }, { "A", 2 }, { "A", 3 }, { "B", 4 } }));
    // Across, A's header fills a row, rows 1 and 2 share the next and 3 the third: 5 + 10 + 10 =
    // 25 mm. B's header and row need 15 mm of the 10 left, so B goes to page 2.
    EXPECT_EQ(picture(across, texts), "A / 1 2 / 3 | B / 4");
    // A footer hidden under a single row takes no room: B fits under A.
    const QByteArray hiddenFooter = band("TppGroupFooterBand", "ppGroupFooterBand1", 10000,
        component("TppLabel", "ppLabel2", "      Caption = 'F'"), "    HideWhenOneDetail = True\n");
    QByteArray withFooter = group;
    // The footer band is inserted just before the group's closing end line.
    withFooter.insert(withFooter.lastIndexOf("  end\n"), hiddenFooter);
    const Document single
        = generate(columnsReport(1, {}, withFooter), rows({ "ward", "n" }, { { "A", 1 }, { "B", 2 } }));
    // In one column, A's header and row (5 + 10) plus B's (5 + 10) make 30 mm. That fits the 35 mm
    // column because the footer, hidden under A's single row, takes no room.
    EXPECT_EQ(picture(single, texts), "A / 1 / B / 2");
}

TEST(ReportEngineTest, AFileGivesTheReportItNamesOrSaysWhatItHolds)
{
    const QByteArray form = "object Form1: TForm\n  object ppReport1: TppReport\n  end\n"
                            "  object ppReport2: TppReport\n    UserName = 'Second'\n  end\nend\n";
    // With no name given, the first report in the form is taken.
    EXPECT_EQ(Report::fromBytes(form).layout().name, "ppReport1");
    // The name matches whatever its case (ppreport2 finds ppReport2), and the UserName Second
    // finds the same report.
    EXPECT_EQ(Report::fromBytes(form, "CP874", "ppreport2").layout().name, "ppReport2");
    EXPECT_EQ(Report::fromBytes(form, "CP874", "Second").layout().name, "ppReport2");
    const struct {
        QByteArray layout;
        const char *reportName;
        const char *message;
    } refused[] = {
        { form, "ppReport3", "no report named ppReport3 (its reports: ppReport1, ppReport2)" },
        { "object Form1: TForm\nend\n", "", "holds no report" },
        { "object Form1: TForm\n  object QuickRep1: TQuickRep\n  end\nend\n", "",
            "holds a TQuickRep, which the engine does not read" },
    };
    // Each refusal must throw a ReportError whose message contains the expected text. That text
    // lists the reports present, says there are none, or names the foreign class.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.message);
        try {
            Report::fromBytes(r.layout, "CP874", QString::fromUtf8(r.reportName));
            ADD_FAILURE() << "no ReportError";
        } catch (const ReportError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(r.message))) << error.what();
        }
    }
}

TEST(ReportEngineTest, ATextLongerThanTwoPagesRunsOnOverThreeAndWhatFollowsItGoesOnBelowIt)
{
    // 200 lines of 3.528 mm in a dynamic detail band; 267 mm of page between the margins and a
    // 10 mm footer hold 75 lines.
    QByteArray lines = "      Stretch = True\n      Lines.Strings = (";
    for (int i = 1; i <= 200; ++i)
        lines += "\n        'line " + QByteArray::number(i) + "'";
    lines += ")";
    const QByteArray detail = band("TppDetailBand", "ppDetailBand1", 10000,
        component("TppMemo", "ppMemo1", lines)
            + component(
                "TppLabel", "ppLabel1", "      Caption = 'signed'\n      ShiftRelativeTo = ppMemo1", 6000),
        "    PrintHeight = phDynamic\n");
    const QByteArray footer = band("TppFooterBand", "ppFooterBand1", 10000,
        component("TppSystemVariable", "ppSystemVariable1", "      VarType = vtPageNo"));
    // Each page holds 267 / 3.528 = 75.7, so 75 lines; 200 = 75 + 75 + 50 spreads over three
    // pages.
    const Document document = generate(layoutWith(detail + footer, "Units = utMillimeters"));
    ASSERT_EQ(document.pages.size(), 3u);
    std::vector<const DrawItem *> pieces;
    for (const Page &page : document.pages) {
        for (const DrawItem &item : page.items) {
            if (item.component == "ppMemo1")
                pieces.push_back(&item);
        }
    }
    ASSERT_EQ(pieces.size(), 3u);
    const qint64 limit = 297000 - 10000 - 10000;
    qint64 shown = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // clip is the part of the memo visible on that page. rect keeps the whole memo's position,
        // so clip.top − rect.top is how far into the text the page starts.
        ASSERT_TRUE(pieces[i]->clip);
        const PageRect &clip = *pieces[i]->clip;
        EXPECT_EQ(clip.top, 10000); // no header: each page's flow starts at its margin
        EXPECT_LE(clip.top + clip.height, limit);
        // Each page goes on with the line after the last one of the page before.
        EXPECT_EQ(clip.top - pieces[i]->rect.top, shown);
        // Every slice ends on a line boundary, so no line is split between pages.
        EXPECT_EQ(clip.height % 3528, 0);
        shown += clip.height;
    }
    EXPECT_EQ(shown, 200 * 3528);
    EXPECT_EQ(pieces[0]->clip->height, 75 * 3528);
    // The label keeps its 1 mm below the text's end, and the page numbers go on.
    const qint64 end = pieces[2]->clip->top + pieces[2]->clip->height;
    // The footer is drawn last on the final page, after the memo's end and the label.
    EXPECT_EQ(document.pages[2].items.back().component, "ppSystemVariable1");
    EXPECT_EQ(textsOf(document, "ppSystemVariable1"), (QStringList { "1", "2", "3" }));
    const auto label = std::find_if(document.pages[2].items.begin(), document.pages[2].items.end(),
        [](const DrawItem &item) { return item.component == "ppLabel1"; });
    ASSERT_NE(label, document.pages[2].items.end());
    // The label was designed at 6 mm, 1 mm below the 5 mm memo's end, and it keeps that 1 mm gap
    // after the memo grows.
    EXPECT_EQ(label->rect.top, end + 1000);
}

TEST(ReportEngineTest, ARichTextRunningOverPagesBreaksBetweenItsOwnLines)
{
    // 60 pairs of a 16 pt and a 10 pt paragraph, one line each (5.644 and 3.528 mm in the fixed
    // measure): lines of its own sizes, not of the component's font, so a page breaks after a
    // pair's 10 pt line and holds 29 pairs in the 267 mm between the margins and the footer.
    QByteArray rtf = "'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0";
    for (int i = 1; i <= 60; ++i)
        rtf += "\\fs32 Big " + QByteArray::number(i) + "\\par\\fs20 small " + QByteArray::number(i) + "\\par";
    rtf += "}'";
    const QByteArray detail = band("TppDetailBand", "ppDetailBand1", 10000,
        component("TppRichText", "ppRichText1", "      Stretch = True\n      RichText = " + rtf),
        "    PrintHeight = phDynamic\n");
    const QByteArray footer = band("TppFooterBand", "ppFooterBand1", 10000,
        component("TppSystemVariable", "ppSystemVariable1", "      VarType = vtPageNo"));
    const Document document = generate(layoutWith(detail + footer, "Units = utMillimeters"));
    // A pair is 9172 units. 29 × 9172 = 265988 fits in 267000 and a 30th pair would not, so the
    // pages take 29 + 29 + 2 pairs.
    constexpr qint64 kPair = 5644 + 3528;
    ASSERT_EQ(document.pages.size(), 3u);
    std::vector<const DrawItem *> pieces;
    for (const Page &page : document.pages) {
        for (const DrawItem &item : page.items) {
            if (item.component == "ppRichText1")
                pieces.push_back(&item);
        }
    }
    ASSERT_EQ(pieces.size(), 3u);
    qint64 shown = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pieces[i]->clip);
        const PageRect &clip = *pieces[i]->clip;
        EXPECT_EQ(clip.top - pieces[i]->rect.top, shown);
        shown += clip.height;
        // Every page's running total is a whole number of pairs, so each break falls after a 10 pt
        // line.
        EXPECT_EQ(shown % kPair, 0) << "a page ends between the lines of a pair";
    }
    EXPECT_EQ(pieces[0]->clip->height, 29 * kPair);
    EXPECT_EQ(shown, 60 * kPair);
}

TEST(ReportEngineTest, ABandTallerThanAPageKeepsEveryPartOnThePageWhereItsPlaceFalls)
{
    // 277 mm of paper above the 10 mm footer, the band starting at the 10 mm margin: the page ends
    // 267 mm into the band. The label at 265 mm would be cut there, so page 1 ends above it and
    // page 2 goes on with it, each part below at its distance below the cut; the rich text that
    // starts there runs on over page 3. The region's box goes on with what it holds.
    QByteArray rtf = "'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20";
    for (int i = 1; i <= 100; ++i)
        rtf += " line " + QByteArray::number(i) + "\\par";
    rtf += "}'";
    const QByteArray parts = component("TppLabel", "ppLabelA", "      Caption = 'A'", 10000)
        + component("TppLabel", "ppLabelB", "      Caption = 'B'", 150000)
        + component("TppLabel", "ppLabelCut", "      Caption = 'at the cut'", 265000)
        + component("TppLabel", "ppLabelC", "      Caption = 'C'", 300000)
        + "    object ppRegion1: TppRegion\n      mmLeft = 0\n      mmTop = 320000\n      mmWidth = 50000\n"
          "      mmHeight = 10000\n"
        + component("TppLabel", "ppLabelInRegion", "      Caption = 'in'", 322000) + "    end\n"
        + component("TppLabel", "ppLabelD", "      Caption = 'D'", 380000)
        + component("TppRichText", "ppRichText1", "      Stretch = True\n      RichText = " + rtf, 390000);
    const QByteArray dynamic = "    PrintHeight = phDynamic\n";
    const QByteArray footer = band("TppFooterBand", "ppFooterBand1", 10000, {});
    const QByteArray detail = band(
        "TppDetailBand", "ppDetailBand1", 5000, component("TppDBText", "ppDBText1", "      DataField = 'a'"));
    // The same parts are placed in a 400 mm dynamic band of each kind: title, group header and
    // detail.
    const std::pair<const char *, QByteArray> layouts[] = {
        { "title", band("TppTitleBand", "ppTitleBand1", 400000, parts, dynamic) + footer },
        { "group header",
            detail + footer
                + "  object ppGroup1: TppGroup\n    BreakName = 'a'\n    DataPipelineName = 'DBPipeline'\n"
                + band("TppGroupHeaderBand", "ppGroupHeaderBand1", 400000, parts, dynamic)
                + band("TppGroupFooterBand", "ppGroupFooterBand1", 0, {}) + "  end\n" },
        { "detail", band("TppDetailBand", "ppDetailBand1", 400000, parts, dynamic) + footer },
    };
    for (const auto &[name, children] : layouts) {
        SCOPED_TRACE(name);
        const Document document = generate(layoutWith(children), rows({ "a" }, { { "x" } }));
        const auto placeOf = [&](const char *component) {
            for (size_t p = 0; p < document.pages.size(); ++p) {
                for (const DrawItem &item : document.pages[p].items) {
                    if (item.component == QLatin1String(component))
                        return std::pair { p, item.clip ? item.clip->top : item.rect.top };
                }
            }
            return std::pair { document.pages.size(), qint64(0) };
        };
        // On page 1 the band starts at the 10 mm margin, so A (10 mm) lands at 20 mm and B (150
        // mm) at 160 mm.
        EXPECT_EQ(placeOf("ppLabelA"), (std::pair { size_t(0), qint64(20000) }));
        EXPECT_EQ(placeOf("ppLabelB"), (std::pair { size_t(0), qint64(160000) }));
        // The cut lies 267 mm into the band. The label at 265 mm would end at 270 mm, so it starts
        // page 2 at the margin.
        EXPECT_EQ(placeOf("ppLabelCut"), (std::pair { size_t(1), qint64(10000) }));
        // Everything after the cut keeps its distance from the cut label at 265 mm: C 35 mm, the
        // region 55, its label 57, D 115 and the rich text 125.
        EXPECT_EQ(placeOf("ppLabelC"), (std::pair { size_t(1), qint64(10000 + 35000) }));
        EXPECT_EQ(placeOf("ppRegion1"), (std::pair { size_t(1), qint64(10000 + 55000) }));
        EXPECT_EQ(placeOf("ppLabelInRegion"), (std::pair { size_t(1), qint64(10000 + 57000) }));
        EXPECT_EQ(placeOf("ppLabelD"), (std::pair { size_t(1), qint64(10000 + 115000) }));
        EXPECT_EQ(placeOf("ppRichText1"), (std::pair { size_t(1), qint64(10000 + 125000) }));
        for (const Page &page : document.pages) {
            for (const DrawItem &item : page.items) {
                const PageRect shown = item.clip ? *item.clip : item.rect;
                // No visible part may reach below 277 mm, the top of the footer.
                EXPECT_LE(shown.top + shown.height, 277000) << item.component.toStdString();
            }
        }
        // The rich text's 100 lines at 3.528 mm take 352.8 mm from 135 mm down page 2, so they
        // need a second slice on page 3.
        EXPECT_EQ(textsOf(document, "ppRichText1").size(), 2u) << "runs on over page 3";
        EXPECT_EQ(document.pages.size(), 3u);
    }
}

// A subreport of the title band, `left` mm from the margin, over the pipeline of that name.
QByteArray subReport(const QByteArray &name, int left, const QByteArray &pipeline)
{
    // The subreport nests a child report whose detail holds one DBText over the same pipeline.
    // left is given in millimetres and multiplied by 1000.
    return "    object " + name + ": TppSubReport\n      DataPipelineName = '" + pipeline
        + "'\n      mmLeft = " + QByteArray::number(left * 1000)
        + "\n      mmTop = 0\n      mmWidth = 90000\n      mmHeight = 5000\n"
          "      object ppChild"
        + name + ": TppChildReport\n        DataPipelineName = '" + pipeline + "'\n  "
        + band("TppDetailBand", "ppDetail" + name, 5000,
            component("TppDBText", "ppText" + name,
                "      DataField = 'a'\n      DataPipelineName = '" + pipeline + "'"))
        + "      end\n    end\n";
}

TEST(ReportEngineTest, ASubreportStartsOnItsOwnPageWhateverBesideItRanOnFirst)
{
    // In each group's header a list or a text that runs onto the next page comes first; the short
    // list beside it still starts at the header's top, on the page where the header starts.
    QList<dataset::Row> many;
    // Seventy 5 mm rows take 350 mm, more than one page holds.
    for (int i = 1; i <= 70; ++i)
        many.append({ QStringLiteral("long %1").arg(i) });
    QByteArray rtf = "'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20";
    for (int i = 1; i <= 100; ++i)
        rtf += " clause " + QByteArray::number(i) + "\\par";
    rtf += "}'";
    const QByteArray runningText
        = "    object ppRichText1: TppRichText\n      Stretch = True\n      RichText = " + rtf
        + "\n      mmLeft = 0\n      mmTop = 0\n      mmWidth = 90000\n      mmHeight = 5000\n    end\n";
    const std::pair<const char *, QByteArray> firsts[] = {
        { "a longer list", subReport("ppLong", 0, "Long") },
        { "a text", runningText },
    };
    for (const auto &[name, first] : firsts) {
        SCOPED_TRACE(name);
        const QByteArray group = "  object ppGroup1: TppGroup\n    BreakName = 'a'\n"
            + band("TppGroupHeaderBand", "ppGroupHeaderBand1", 5000,
                first + subReport("ppShort", 100, "Short"), "    PrintHeight = phDynamic\n")
            + band("TppGroupFooterBand", "ppGroupFooterBand1", 0, {}) + "  end\n";
        // The detail band is 0 mm high and empty, so only the group headers print.
        Report report = Report::fromBytes(layoutWith(band("TppDetailBand", "ppDetailBand1", 0, {}) + group));
        report.setPipeline(QStringLiteral("DBPipeline"), rows({ "a" }, { { "g1" }, { "g2" } }));
        report.setPipeline(QStringLiteral("Long"), rows({ "a" }, many));
        report.setPipeline(QStringLiteral("Short"), rows({ "a" }, { { "short 1" }, { "short 2" } }));
        FixedTextMetrics metrics;
        const Document document = report.generate(metrics, vintrak::test::fixedOptions());
        // Where each group's first part and its short list's rows start: page, top.
        std::vector<std::pair<size_t, qint64>> firstParts, shorts;
        for (size_t p = 0; p < document.pages.size(); ++p) {
            for (const DrawItem &item : document.pages[p].items) {
                // A sliced item's visible top is its clip's top.
                const qint64 top = item.clip ? item.clip->top : item.rect.top;
                if (item.component == "ppTextppShort")
                    shorts.emplace_back(p, top);
                else if ((item.component == "ppTextppLong" && item.text == "long 1")
                    || (item.component == "ppRichText1" && item.rect.top == top))
                    firstParts.emplace_back(p, top);
            }
        }
        ASSERT_EQ(firstParts.size(), 2u);
        ASSERT_EQ(shorts.size(), 4u);
        for (size_t g = 0; g < 2; ++g) {
            SCOPED_TRACE(g);
            // The short list's first row sits where the group's first part starts, and its second
            // row is 5 mm lower on the same page.
            EXPECT_EQ(shorts[2 * g], firstParts[g]);
            EXPECT_EQ(shorts[2 * g + 1], (std::pair { firstParts[g].first, firstParts[g].second + 5000 }));
        }
        // Group g2 starts on the second page, because g1's first part ran over from the first.
        EXPECT_EQ(firstParts[1].first, 1u);
    }
}

TEST(ReportEngineTest, LayoutCodeReadsTheReportsParametersByNameAndOneWithoutAValueAsEmpty)
{
    const QByteArray detail = band(
        "TppDetailBand", "ppDetailBand1", 5000, component("TppLabel", "ppLabel1", "      Caption = 'x'"));
    // The parameter ppParameter1 is reached through its UserName start; Ward and Beds are reached
    // by their object names.
    const QByteArray parameters = "  object ppParameterList1: TppParameterList\n"
                                  "    object ppParameter1: TppParameter\n      UserName = 'start'\n"
                                  "      Value = '2024-01-01'\n    end\n"
                                  "    object Ward: TppParameter\n      Value = Null\n    end\n"
                                  "    object Beds: TppParameter\n      Value = 12\n    end\n  end\n";
    const QByteArray getText = program("TraEventHandler", "LabelGetText", "ppLabel1", "OnGetText",
        "procedure LabelGetText(var Text: String); begin Text := Report.Parameters[''START''] + ''|'' "
        "+ Report.Parameters[''Ward''] + ''|'' + Report.Parameters[''none''] + ''|'' "
        "+ IntToStr(Report.Parameters[''Beds''] + 1); end;");
    const Document document
        = generate(layoutWith(detail + parameters + codeModule(getText), "Units = utMillimeters"));
    // START matches start whatever its case. Ward's Null and the missing name none both read as
    // empty text, and Beds gives 12 + 1 = 13.
    EXPECT_EQ(textsOf(document, "ppLabel1"), (QStringList { "2024-01-01|||13" }));
    EXPECT_TRUE(document.skipped.isEmpty()) << document.skipped.join(", ").toStdString();
}

TEST(ReportEngineTest, ARegionDrawsItsFillAndBorderUnderWhatItHoldsAndGrowsWithIt)
{
    const QByteArray memo = "      Stretch = True\n      Lines.Strings = (\n        'a'\n        'b'\n"
                            "        'c'\n        'd')";
    const QByteArray region = "    object ppRegion1: TppRegion\n      Brush.Color = clYellow\n"
                              "      Pen.Style = psDash\n      Stretch = True\n      mmLeft = 0\n"
                              "      mmTop = 1000\n      mmWidth = 50000\n      mmHeight = 8000\n"
        + component("TppMemo", "ppMemo1", memo, 2000) + "    end\n";
    const QByteArray plain = "    object ppRegion2: TppRegion\n      mmLeft = 60000\n      mmTop = 1000\n"
                             "      mmWidth = 50000\n      mmHeight = 8000\n    end\n";
    const Document document = generate(layoutWith(
        band("TppTitleBand", "ppTitleBand1", 10000, region + plain, "    PrintHeight = phDynamic\n"),
        "Units = utMillimeters"));
    ASSERT_EQ(document.pages.size(), 1u);
    const std::vector<DrawItem> &items = document.pages[0].items;
    // A region's own box is drawn before what it holds, and the plain region holds nothing, so
    // there are three items.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].component, "ppRegion1");
    EXPECT_EQ(items[1].component, "ppMemo1");
    // Four lines from 2 mm down: the region reaches to the memo's end.
    EXPECT_EQ(items[0].rect, (PageRect { 10000, 11000, 50000, 2000 + 4 * 3528 - 1000 }));
    // clYellow arrives as 0xFFFF00, so colours are given red, green, blue from the high byte down.
    EXPECT_EQ(items[0].fillColor, 0xFFFF00u);
    EXPECT_EQ(items[0].pen.style, PenStyle::Dash);
    // A region with nothing set is white with a black border.
    EXPECT_EQ(items[2].rect, (PageRect { 70000, 11000, 50000, 8000 }));
    EXPECT_TRUE(items[2].filled && items[2].outlined);
    EXPECT_EQ(items[2].fillColor, 0xFFFFFFu);
    EXPECT_EQ(items[2].pen.color, 0x000000u);
}

// Where each item of the components named from `prefix` prints: page, top.
std::map<QString, std::vector<std::pair<size_t, qint64>>> placesOf(
    const Document &document, const QString &prefix)
{
    std::map<QString, std::vector<std::pair<size_t, qint64>>> places;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        for (const DrawItem &item : document.pages[p].items) {
            if (item.component.startsWith(prefix))
                places[item.component].emplace_back(p, item.clip ? item.clip->top : item.rect.top);
        }
    }
    return places;
}

// A4 between 10 mm margins with a 10 mm footer, and a header that leaves `room` microns under it.
QByteArray pagesWithRoom(int room, const QByteArray &bandComponents, int bandHeight)
{
    // The header takes all 267 mm between the margins and footer except room. Each page thus gives
    // the dynamic detail band exactly room units, starting at 10 + 267 − room.
    return layoutWith(band("TppHeaderBand", "ppHeaderBand1", 267000 - room,
                          component("TppLabel", "ppHeaderLabel", "      Caption = 'H'"))
            + band(
                "TppDetailBand", "ppDetailBand1", bandHeight, bandComponents, "    PrintHeight = phDynamic\n")
            + band("TppFooterBand", "ppFooterBand1", 10000, {}),
        "Units = utMillimeters");
}

TEST(ReportEngineTest, ABandRunningOverThousandsOfPagesPrintsEveryPartOnceWhereItsPlaceFalls)
{
    // 5 mm of room under the header: a 9 m band with a 5 mm label every 10 mm puts each label at
    // the top of every other page, the last on page 1799.
    QByteArray labels;
    for (int k = 0; k < 900; ++k)
        labels += component("TppLabel", "ppL" + QByteArray::number(k), "      Caption = 'x'", k * 10000);
    // With 5 mm of room the detail starts at 10 + 262 = 272 mm and each page shows the next 5 mm
    // of the band. Label k at 10k mm then falls at the top of page 2k.
    const Document document = generate(pagesWithRoom(5000, labels, 9000000));
    const auto places = placesOf(document, "ppL");
    QStringList misplaced;
    for (int k = 0; k < 900; ++k) {
        const auto printed = places.find(QStringLiteral("ppL%1").arg(k));
        // Each label must print exactly once: one entry, on page 2k, at 272 mm.
        if (printed == places.end()
            || printed->second != std::vector { std::pair { size_t(2 * k), qint64(272000) } })
            misplaced.append(QString::number(k));
    }
    // Only the first ten misplaced labels are printed, to keep a failure message short.
    EXPECT_TRUE(misplaced.isEmpty()) << "labels not printed once at their page's top: "
                                     << misplaced.mid(0, 10).join(", ").toStdString();
    EXPECT_EQ(document.pages.size(), 1799u);
    for (const Page &page : document.pages) {
        for (const DrawItem &item : page.items)
            ASSERT_LE(item.rect.top + item.rect.height, 277000) << item.component.toStdString();
    }
}

TEST(ReportEngineTest, APartCutAtALaterPagesEndMovesWholeWithWhatLiesBelowIt)
{
    // 17 mm of room: the band's second page holds it from 17 to 34 mm. X at 30 mm would be cut
    // there, so it starts the third page and Y keeps its 6 mm below X, as on the band's first page.
    const Document document = generate(pagesWithRoom(17000,
        component("TppLabel", "ppLX", "      Caption = 'X'", 30000)
            + component("TppLabel", "ppLY", "      Caption = 'Y'", 36000),
        100000));
    const auto places = placesOf(document, "ppL");
    EXPECT_EQ(places.at("ppLX"), (std::vector { std::pair { size_t(2), qint64(260000) } }));
    EXPECT_EQ(places.at("ppLY"), (std::vector { std::pair { size_t(2), qint64(266000) } }));
}

// A stretching rich text of `lines` lines of 10 pt, 3 mm tall as designed.
QByteArray runningText(const QByteArray &name, int left, int top, int lines)
{
    QByteArray rtf = "'{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20";
    for (int i = 1; i <= lines; ++i)
        rtf += " line " + QByteArray::number(i) + "\\par";
    // The RTF built above is left open; the closing brace and quote are appended here, at the
    // property.
    return "    object " + name + ": TppRichText\n      UserName = '" + name.mid(2)
        + "'\n      Stretch = True\n" + "      RichText = " + rtf
        + "}'\n      mmLeft = " + QByteArray::number(left) + "\n      mmTop = " + QByteArray::number(top)
        + "\n      mmWidth = 40000\n      mmHeight = 3000\n    end\n";
}

TEST(ReportEngineTest, WhatLiesBelowTheCutGoesOnWithThePartCutThereTextsAsEveryOtherPart)
{
    using Places = std::map<QString, std::vector<std::pair<size_t, qint64>>>;
    const auto label = [](const QByteArray &name, int top) {
        return component("TppLabel", name, "      Caption = 'x'", top);
    };
    const struct {
        const char *name;
        int room;
        QByteArray parts;
        Places expected;
    } cases[] = {
        // 5 mm lines 4 mm apart, each reaching into the next: the page holds the four that fit.
        { "a column of lines", 17000,
            label("ppC0", 0) + label("ppC1", 4000) + label("ppC2", 8000) + label("ppC3", 12000)
                + label("ppC4", 16000) + label("ppC5", 20000),
            { { "ppC0", { { 0, 260000 } } }, { "ppC1", { { 0, 264000 } } }, { "ppC2", { { 0, 268000 } } },
                { "ppC3", { { 0, 272000 } } }, { "ppC4", { { 1, 260000 } } },
                { "ppC5", { { 1, 264000 } } } } },
        // The text's first line would fit, but it starts below the top of the label cut there.
        { "a text beside a part cut at the page's end", 20000,
            label("ppL", 16000) + runningText("ppR", 50000, 16200, 2),
            { { "ppL", { { 1, 257000 } } }, { "ppR", { { 1, 257200 } } } } },
        // The text's only line does not fit above the end: the label 4 mm below it follows it.
        { "a label below a text whose first line does not fit", 17000,
            runningText("ppR", 0, 14000, 1) + label("ppL", 18000),
            { { "ppR", { { 1, 260000 } } }, { "ppL", { { 1, 264000 } } } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Document document = generate(pagesWithRoom(c.room, c.parts, 100000));
        Places places = placesOf(document, "pp");
        // The header label repeats on every page and is not under test, so it is dropped.
        places.erase("ppHeaderLabel");
        EXPECT_EQ(places, c.expected);
    }
}

TEST(ReportEngineTest, ABandThatCannotRunOnStopsTheReportSayingWhy)
{
    const QByteArray label = component("TppLabel", "ppLabel1", "      Caption = 'x'", 100000);
    const QByteArray memo = component("TppMemo", "ppMemo1",
        "      Stretch = True\n      Lines.Strings = (\n        'a'\n        'b'\n        'c')", 0);
    const struct {
        const char *name;
        int room;
        QByteArray part;
        const char *message;
    } cases[] = {
        { "a header that fills the page", 0, label,
            "ppLabel1 runs on past the page's end, but the page's header and footer leave no room" },
        { "a text on a page that a header fills", 0, memo,
            "ppMemo1 runs on past the page's end, but the page's header and footer leave no room" },
        // Half a millimetre of room: 9 m down the band is 18000 pages on.
        { "a part further down than pages reach", 500,
            component("TppLabel", "ppLabel1", "      Caption = 'x'", 9000000),
            "ppLabel1 lies further down its band than 10000 pages reach." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The detail band is 5 mm high, so it is the part's position or the memo's growth that
            // makes it run on.
            generate(pagesWithRoom(c.room, c.part, 5000));
            ADD_FAILURE() << "no ReportError";
        } catch (const ReportError &error) {
            EXPECT_TRUE(error.message().startsWith(QLatin1String(c.message))) << error.what();
        }
    }
}

} // namespace
