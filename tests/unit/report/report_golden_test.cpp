// Each layout of tests/fixtures/report, in its text (.dfm) and its binary (.rtm) form, generated
// over its packet files into the display list of its .expected file; the two forms must give the
// same list. VINTRAK_UPDATE_GOLDEN=1 rewrites the .expected files (read the difference before
// committing it).
#include "platform/report/DisplayList.h"
#include "platform/report/ReportError.h"
#include "platform/report/RichText.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QFile>

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace vintrak::platform::report;

namespace {

struct GoldenCase {
    const char *layout; // a stem in tests/fixtures/report, or a path from tests/fixtures
    std::vector<std::pair<const char *, const char *>> pipelines; // user name -> packet file
};

const GoldenCase kCases[] = {
    { "debt_screen", { { "DBPipeline", "debt.xml" } } },
    { "debt_printer", { { "DBPipeline", "debt.xml" } } },
    { "report_layout", { { "DBPipeline", "rabies.xml" }, { "DBPipeLineLink1", "rabies_paid.xml" } } },
    // The same layouts with no data: titles, headings and summaries only.
    { "debt_screen", {} },
    // Two columns down and three across, each with a column header and footer, over pages.
    { "columns_down", { { "DBPipeline", "patients.xml" } } },
    { "columns_across", { { "DBPipeline", "patients.xml" } } },
    // Ward B moves whole to the next page; ward C, longer than a page, starts where it is.
    { "keep_together", { { "DBPipeline", "patients.xml" } } },
};

QString fixture(const QString &name)
{
    return QStringLiteral(VINTRAK_FIXTURES "/report/") + name;
}

// Loads the layout, binds each listed user name to the data read from its packet file, and
// generates the pages with fixed metrics and options. It returns the dumped text, so every
// comparison in the golden test is string equality on that dump. Both forms go through this same
// path, so a difference between them can only come from reading the layout file.
QString generated(const QString &path, const GoldenCase &c)
{
    Report report = Report::fromFile(path);
    for (const auto &[name, file] : c.pipelines)
        report.setPipeline(
            QString::fromUtf8(name), vintrak::test::pipelineFromFile(fixture(QString::fromUtf8(file))));
    // FixedTextMetrics and fixedOptions() give every run the same measures, which lets the dump be
    // compared with a file stored in the tree.
    FixedTextMetrics metrics;
    return dumpDocument(report.generate(metrics, vintrak::test::fixedOptions()));
}

TEST(ReportGoldenTest, BothFormsGiveTheExpectedPages)
{
    // Read once per test. An unset variable reads as 0, so only an explicit 1 switches to
    // rewriting the .expected files.
    const bool update = qEnvironmentVariableIntValue("VINTRAK_UPDATE_GOLDEN") == 1;
    for (const GoldenCase &c : kCases) {
        const QString stem = QString::fromUtf8(c.layout);
        // For example, "debt_screen" with its pipeline gives debt_screen.expected, and the entry
        // with no pipelines gives debt_screen.empty.expected. Without the ".empty" part, the two
        // entries would write to and read from the same file.
        const QString expectedName = stem + (c.pipelines.empty() ? QStringLiteral(".empty") : QString())
            + QStringLiteral(".expected");
        // Tags every failure of this iteration with the expected file's name, because the same
        // stem appears in more than one case.
        SCOPED_TRACE(expectedName.toStdString());
        // The text form of the rabies layout is the component-stream fixture itself.
        const QString text = QFile::exists(fixture(stem + QStringLiteral(".dfm")))
            ? fixture(stem + QStringLiteral(".dfm"))
            : QStringLiteral(VINTRAK_FIXTURES "/dfm/") + stem + QStringLiteral(".dfm");
        // The text form is report/<stem>.dfm when that file exists, otherwise dfm/<stem>.dfm. The
        // binary form below is always read from report/.
        const QString fromText = generated(text, c);
        const QString fromBinary = generated(fixture(stem + QStringLiteral(".rtm")), c);
        // EXPECT rather than ASSERT, so a mismatch between the forms is reported and the golden
        // comparison still runs.
        EXPECT_EQ(fromText.toStdString(), fromBinary.toStdString());
        QFile expected(fixture(expectedName));
        // In update mode the text form's dump becomes the new file. The binary form must still
        // have matched it above, so an update cannot hide a difference between the forms.
        if (update) {
            // WriteOnly truncates the old file, so a shorter dump leaves no tail of the previous
            // contents.
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
            expected.write(fromText.toUtf8());
            continue;
        }
        // A missing .expected file stops the whole test here, so the remaining cases of kCases are
        // not checked in that run.
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
        // Compares the whole dump as bytes, so any change to the dump format shows up as a
        // difference in every case.
        EXPECT_EQ(fromText.toStdString(), expected.readAll().toStdString());
    }
}

// The made-up layouts of tests/fixtures/layout-cases, each showing one thing stored layouts rely
// on, in both forms (the .rtm made from the .dfm by the Free Pascal converter), against their
// .expected pages and what a reader looks for on them.
struct LayoutCase {
    // Base name under tests/fixtures/layout-cases. Both <stem>.dfm and <stem>.rtm must exist, as
    // both are read.
    const char *stem;
    const char *packet; // for ppDBPipeline1; none: no data
    // Runs on the text form's document only. The binary form is covered by its dump having to
    // equal the text form's.
    std::function<void(const Document &)> check;
};

QString caseFile(const QString &name)
{
    return QStringLiteral(VINTRAK_FIXTURES "/layout-cases/") + name;
}

// Same steps as generated() but returns the Document itself, so a case's check can look at items,
// rects and flags. Only the one pipeline name is bound.
Document generatedCase(const QString &path, const LayoutCase &c)
{
    Report report = Report::fromFile(path);
    // With a null packet, no pipeline is set, which gives the run with no data.
    if (c.packet)
        report.setPipeline(QStringLiteral("ppDBPipeline1"),
            vintrak::test::pipelineFromFile(caseFile(QString::fromUtf8(c.packet))));
    FixedTextMetrics metrics;
    return report.generate(metrics, vintrak::test::fixedOptions());
}

// Collects pointers to the items drawn for one component, in page order and then in drawing order
// within a page. The pointers point into the document's own page vectors, so they stay valid only
// while that document lives unchanged. The result is empty when nothing was drawn for the name.
std::vector<const DrawItem *> itemsOf(const Document &document, const QString &component)
{
    std::vector<const DrawItem *> items;
    for (const Page &page : document.pages) {
        for (const DrawItem &item : page.items) {
            if (item.component == component)
                items.push_back(&item);
        }
    }
    return items;
}

// One string per drawn item, in the order of itemsOf(). For example, a label printed once per row
// over three rows gives three strings.
QStringList textsOf(const Document &document, const QString &component)
{
    QStringList texts;
    for (const DrawItem *item : itemsOf(document, component))
        texts.append(item->text);
    return texts;
}

// Runs each case in both forms: first its own check, then the text and binary dumps against each
// other, then against <stem>.expected, or rewriting it in update mode.
void expectCasesAsAReaderExpects(const std::vector<LayoutCase> &cases)
{
    const bool update = qEnvironmentVariableIntValue("VINTRAK_UPDATE_GOLDEN") == 1;
    for (const LayoutCase &c : cases) {
        const QString stem = QString::fromUtf8(c.stem);
        SCOPED_TRACE(c.stem);
        const Document fromText = generatedCase(caseFile(stem + QStringLiteral(".dfm")), c);
        const Document fromBinary = generatedCase(caseFile(stem + QStringLiteral(".rtm")), c);
        // The check runs before the dump comparisons, so its specific messages appear even when
        // the dump also differs.
        c.check(fromText);
        EXPECT_EQ(dumpDocument(fromText).toStdString(), dumpDocument(fromBinary).toStdString());
        QFile expected(caseFile(stem + QStringLiteral(".expected")));
        if (update) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
            expected.write(dumpDocument(fromText).toUtf8());
            continue;
        }
        // As in the golden test, a missing file ends the test and leaves the following cases
        // unchecked.
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
        EXPECT_EQ(dumpDocument(fromText).toStdString(), expected.readAll().toStdString());
    }
}

TEST(ReportGoldenTest, LayoutCasesPrintAsAReaderExpects)
{
    // A second FixedTextMetrics, separate from the one generatedCase() uses. The width check below
    // depends on the two giving equal measures for equal text and font.
    const FixedTextMetrics metrics;
    const std::vector<LayoutCase> cases {
        { "autosize_label", nullptr,
            [&](const Document &d) {
                // No AutoSize line: each label's box is its text's, the right-justified one ending
                // where its design box ends.
                for (const char *name : { "ppLabel1", "ppLabel2", "ppLabel3" }) {
                    // No pipeline is bound, so each label is expected to be drawn exactly once.
                    const auto items = itemsOf(d, QString::fromUtf8(name));
                    ASSERT_EQ(items.size(), 1u) << name;
                    // The drawn width equals the measured width of the drawn text, so the box came
                    // from the text and not from the design width.
                    EXPECT_EQ(items[0]->rect.width, metrics.textWidth(items[0]->text, items[0]->font))
                        << name;
                    EXPECT_TRUE(items[0]->sizedToText) << name;
                }
                const DrawItem &vendido = *itemsOf(d, QStringLiteral("ppLabel2"))[0];
                // Checks left plus width rather than left, so the assertion holds whatever width
                // the fixed metrics give this text.
                EXPECT_EQ(vendido.rect.left + vendido.rect.width, 6350 + 40000 + 16140);
            } },
        { "shift_relative", "rows5.xml",
            [](const Document &d) {
                const auto first = itemsOf(d, QStringLiteral("ppDBText1"));
                const auto second = itemsOf(d, QStringLiteral("ppDBText2"));
                // Five each, one per row of rows5.xml.
                ASSERT_EQ(first.size(), 5u);
                ASSERT_EQ(second.size(), 5u);
                // Below the first one's last row, with the 1 mm the design keeps between them.
                EXPECT_EQ(second[0]->rect.top, first[4]->rect.top + 6000 + 1000);
            } },
        { "code_globals", "rows3.xml",
            [](const Document &d) {
                // Each row's label shows a value one higher than the row before, so the value is
                // carried from one row to the next.
                EXPECT_EQ(textsOf(d, QStringLiteral("ppLabel1")), (QStringList { "1", "2", "3" }));
            } },
        { "code_report_name", "rows3.xml",
            [](const Document &d) {
                // Over the same three rows the label stays at 1, so nothing carries over between
                // rows here.
                EXPECT_EQ(textsOf(d, QStringLiteral("ppLabel1")), (QStringList { "1", "1", "1" }));
            } },
        { "nested_newpage", "nested_newpage.xml",
            [](const Document &d) {
                // Three rows on three pages, and each page's last drawn item is a row's text, so
                // each new page starts only after a row.
                ASSERT_EQ(d.pages.size(), 3u);
                EXPECT_EQ(textsOf(d, QStringLiteral("ppDBText1")), (QStringList { "r1", "r2", "r3" }));
                for (const Page &page : d.pages)
                    EXPECT_EQ(page.items.back().component, QStringLiteral("ppDBText1"));
            } },
    };
    expectCasesAsAReaderExpects(cases);
}

// Both forms of a layout that descends from another must fail to load with a ReportError whose
// message names the form and the kind of layout.
TEST(ReportGoldenTest, ADescendantLayoutIsAnErrorNamingIt)
{
    for (const char *form : { "inherited_descendant.dfm", "inherited_descendant.rtm" }) {
        SCOPED_TRACE(form);
        try {
            // The result is discarded. Reaching the next line means no exception was thrown.
            Report::fromFile(caseFile(QString::fromUtf8(form)));
            // Non-fatal, so the other form is still tried. An exception of another type leaves the
            // test and is reported by gtest.
            ADD_FAILURE() << "no ReportError";
        } catch (const ReportError &error) {
            // Checks the message text and prints what() to help diagnose a failure.
            EXPECT_TRUE(error.message().contains(QLatin1String("dmChild"))) << error.what();
            EXPECT_TRUE(error.message().contains(QLatin1String("descendant (inherited)"))) << error.what();
        }
    }
}

// Layout cases of bands that run over pages, parts that follow a subreport, the summary at the
// page's foot, regions, rounded shapes and the report's parameters, each over its pipelines.
struct PipelinesCase {
    const char *stem;
    std::vector<std::pair<const char *, const char *>> pipelines; // user name -> packet file
    std::function<void(const Document &)> check;
};

// Like generatedCase(), but binds every pipeline the case lists, under its own user name, with its
// packet read from layout-cases.
Document generatedWith(const QString &path, const PipelinesCase &c)
{
    Report report = Report::fromFile(path);
    for (const auto &[name, file] : c.pipelines)
        report.setPipeline(
            QString::fromUtf8(name), vintrak::test::pipelineFromFile(caseFile(QString::fromUtf8(file))));
    FixedTextMetrics metrics;
    return report.generate(metrics, vintrak::test::fixedOptions());
}

// The page an item of the document lies on, from 0.
size_t pageOf(const Document &document, const DrawItem *item)
{
    // Finds the page by checking whether the item's address lies between the first and last
    // elements of that page's vector. This only works for pointers taken from the same document,
    // as itemsOf() gives.
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const std::vector<DrawItem> &items = document.pages[p].items;
        if (!items.empty() && item >= &items.front() && item <= &items.back())
            return p;
    }
    // Returned when the item is not found. It is never a valid page index, so an EXPECT_EQ against
    // any page fails.
    return document.pages.size();
}

// Page positions are in thousandths of a millimetre, matching the comments' pairing of 15000 with
// 15 mm.
constexpr qint64 kMargin = 6350;
// 297000 less the same margin, so 290650. Footers and bottom-aligned parts are measured up from
// here.
constexpr qint64 kPaperBottom = 297000 - 6350;

qint64 bottomOf(const PageRect &rect)
{
    return rect.top + rect.height;
}

// Declared here because the tests below call it before it is defined.
void expectPipelinesCases(const std::vector<PipelinesCase> &cases);

TEST(ReportGoldenTest, BandsAndSubreportsOfLayoutCasesGoOnWhereThePartBeforeEnded)
{
    const std::vector<PipelinesCase> cases {
        { "group_header_long_richtext", { { "ppDBPipeline1", "rows3_one_group.xml" } },
            [](const Document &d) {
                // The header's text runs from page 1 onto page 2, above the 15 mm footer of each.
                const auto pieces = itemsOf(d, QStringLiteral("ppRichText1"));
                // Two pieces, each drawn through a clip rectangle that shows only its part of the
                // text.
                ASSERT_EQ(pieces.size(), 2u);
                ASSERT_TRUE(pieces[0]->clip && pieces[1]->clip);
                EXPECT_EQ(pageOf(d, pieces[0]), 0u);
                EXPECT_EQ(pageOf(d, pieces[1]), 1u);
                const PageRect first = *pieces[0]->clip;
                const PageRect second = *pieces[1]->clip;
                EXPECT_EQ(first.top, kMargin + 15000 + 2000);
                EXPECT_LE(bottomOf(first), kPaperBottom - 15000);
                EXPECT_GT(bottomOf(first), kPaperBottom - 15000 - 3528); // no room for a line more
                // Page 2 goes on under its header with the line after page 1's last, and all of it.
                EXPECT_EQ(second.top, kMargin + 15000);
                // Page 2's clip starts as far into the text as page 1's clip ended. For example,
                // if page 1 showed the first 200000 of the text, the second piece's rect top is
                // 200000 above its clip top.
                EXPECT_EQ(second.top - pieces[1]->rect.top, bottomOf(first) - pieces[0]->rect.top);
                // The second clip reaches the bottom of the text's rect, so no part of the text is
                // left undrawn.
                EXPECT_EQ(bottomOf(*pieces[1]->clip) - pieces[1]->rect.top, pieces[1]->rect.height);
                // The rows follow the text on page 2.
                const auto rows = itemsOf(d, QStringLiteral("ppDBText1"));
                ASSERT_EQ(rows.size(), 3u);
                EXPECT_EQ(pageOf(d, rows[0]), 1u);
                // The first row follows 500 below the text's piece on page 2.
                EXPECT_EQ(rows[0]->rect.top, bottomOf(second) + 500);
                EXPECT_EQ(d.pages.size(), 2u);
            } },
        { "richtext_after_subreport", { { "ppDBPipeline1", "rows40.xml" } },
            [](const Document &d) {
                const auto rows = itemsOf(d, QStringLiteral("ppDBText1"));
                ASSERT_EQ(rows.size(), 40u);
                // Rows 1 to 36 (indices 0 to 35) fit on page 1, and row 37 starts page 2.
                EXPECT_EQ(pageOf(d, rows[35]), 0u);
                EXPECT_EQ(pageOf(d, rows[36]), 1u);
                // 2 mm below the band of item 40, on its page.
                const auto text = itemsOf(d, QStringLiteral("ppRichText1"));
                ASSERT_EQ(text.size(), 1u);
                EXPECT_EQ(pageOf(d, text[0]), 1u);
                EXPECT_EQ(text[0]->rect.top, rows[39]->rect.top - 400 + 5000 + 2000);
            } },
        { "labels_after_subreport",
            { { "ppDBPipeline1", "one_group.xml" }, { "ppDBPipeline2", "rows70.xml" } },
            [](const Document &d) {
                // Above the subreport in the band, so on the page where the band starts.
                for (const auto &[name, top] :
                    { std::pair { "ppLabel1", 2000 }, std::pair { "ppLabel2", 10000 } }) {
                    const auto label = itemsOf(d, QString::fromUtf8(name));
                    ASSERT_EQ(label.size(), 1u) << name;
                    EXPECT_EQ(pageOf(d, label[0]), 0u) << name;
                    EXPECT_EQ(label[0]->rect.top, kMargin + top) << name;
                }
                ASSERT_EQ(d.pages.size(), 2u);
                // Page 2 starts with row 54 of the subreport and holds nothing but its rows.
                EXPECT_EQ(d.pages[1].items.front().text, QStringLiteral("item 54"));
                for (const DrawItem &item : d.pages[1].items)
                    EXPECT_EQ(item.component, QStringLiteral("ppDBText2"));
            } },
        { "label_below_subreport_next_group",
            { { "ppDBPipeline1", "groups2.xml" }, { "ppDBPipeline2", "rows70.xml" } },
            [](const Document &d) {
                const auto rows = itemsOf(d, QStringLiteral("ppDBText2"));
                const auto labels = itemsOf(d, QStringLiteral("ppLabel1"));
                const auto shelves = itemsOf(d, QStringLiteral("ppDBText1"));
                ASSERT_EQ(rows.size(), 140u);
                ASSERT_EQ(labels.size(), 2u);
                ASSERT_EQ(shelves.size(), 2u);
                // rows holds 70 rows per group, so the last row of group g is index g*70+69. For
                // example, group 1 gives 139.
                for (size_t group = 0; group < 2; ++group) {
                    SCOPED_TRACE(group);
                    const DrawItem *last = rows[group * 70 + 69];
                    EXPECT_EQ(pageOf(d, labels[group]), pageOf(d, last));
                    EXPECT_EQ(labels[group]->rect.top, last->rect.top - 400 + 5000 + 1000);
                }
                // Shelf A's last row is already on page 2, so shelf B's header follows on that
                // page.
                EXPECT_EQ(pageOf(d, rows[69]), 1u);
                // Shelf B's header follows the label of shelf A.
                EXPECT_EQ(pageOf(d, shelves[1]), 1u);
                EXPECT_EQ(shelves[1]->rect.top, bottomOf(labels[0]->rect) + 2000);
            } },
        { "subreport_follow_overflow",
            { { "ppDBPipeline1", "rows70.xml" }, { "ppDBPipeline2", "rows5.xml" } },
            [](const Document &d) {
                const auto first = itemsOf(d, QStringLiteral("ppDBText1"));
                ASSERT_EQ(first.size(), 70u);
                const auto title = itemsOf(d, QStringLiteral("ppLabel1"));
                ASSERT_EQ(title.size(), 1u);
                EXPECT_EQ(pageOf(d, title[0]), pageOf(d, first[69]));
                // The vertical position the test derives from row 70's top; the title and the
                // second subreport's rows are then placed at fixed offsets below it.
                const qint64 secondTop = first[69]->rect.top - 400 + 5000 + 1000;
                EXPECT_EQ(title[0]->rect.top, secondTop + 2000);
                const auto second = itemsOf(d, QStringLiteral("ppDBText2"));
                ASSERT_EQ(second.size(), 5u);
                EXPECT_EQ(second[0]->rect.top, secondTop + 8000 + 400);
                // The second subreport's fifth row has gone on to page 2.
                EXPECT_EQ(pageOf(d, second[4]), 1u);
            } },
        { "summary_align_bottom", { { "ppDBPipeline1", "rows3.xml" } },
            [](const Document &d) {
                ASSERT_EQ(d.pages.size(), 1u);
                const auto box = itemsOf(d, QStringLiteral("ppShape1"));
                ASSERT_EQ(box.size(), 1u);
                // The summary is placed from the page's foot: the box sits 1000 and the label 3000
                // below kPaperBottom - 20000.
                EXPECT_EQ(box[0]->rect.top, kPaperBottom - 20000 + 1000);
                EXPECT_EQ(itemsOf(d, QStringLiteral("ppLabel2"))[0]->rect.top, kPaperBottom - 20000 + 3000);
            } },
        { "region_fill_pen", {},
            [](const Document &d) {
                ASSERT_EQ(d.pages.size(), 1u);
                const std::vector<DrawItem> &items = d.pages[0].items;
                // Exactly two items: the region is drawn first, so the label is drawn over it.
                ASSERT_EQ(items.size(), 2u);
                // Under its label: light yellow, a navy border of 2 pixels.
                const DrawItem &region = items[0];
                EXPECT_EQ(region.component, QStringLiteral("ppRegion1"));
                EXPECT_EQ(region.kind, DrawItem::Kind::Rectangle);
                EXPECT_EQ(region.rect, (PageRect { kMargin + 10000, kMargin + 5000, 100000, 15000 }));
                EXPECT_TRUE(region.filled);
                // Colours are compared as unsigned values, as the other colour checks here are.
                EXPECT_EQ(region.fillColor, 0xFFFFCCu);
                EXPECT_TRUE(region.outlined);
                EXPECT_EQ(region.pen.color, 0x000080u);
                EXPECT_DOUBLE_EQ(region.pen.width, 1.5);
                EXPECT_EQ(items[1].component, QStringLiteral("ppLabel1"));
            } },
        { "roundrect_corners", {},
            [](const Document &d) {
                // A Windows rounded rectangle: corners a quarter of the shorter side across.
                for (const auto &[name, radius] : { std::pair { "ppShape1", 1000 },
                         std::pair { "ppShape2", 1000 }, std::pair { "ppShape3", 3750 } }) {
                    // Each shape must be drawn as a rounded rectangle with the radius paired with
                    // it above.
                    const auto shape = itemsOf(d, QString::fromUtf8(name));
                    ASSERT_EQ(shape.size(), 1u) << name;
                    EXPECT_EQ(shape[0]->kind, DrawItem::Kind::RoundRect) << name;
                    EXPECT_EQ(shape[0]->cornerRadius, radius) << name;
                }
            } },
        { "report_parameters", {},
            [](const Document &d) {
                EXPECT_EQ(textsOf(d, QStringLiteral("ppLabel2")), (QStringList { "Ward 3" }));
                // On failure, prints the names the generator skipped, joined by commas.
                EXPECT_TRUE(d.skipped.isEmpty()) << d.skipped.join(QChar(',')).toStdString();
            } },
    };
    expectPipelinesCases(cases);
}

// Nothing of a page is drawn past the top of its 13 mm footer but the footer.
void expectAboveTheFooter(const Document &d)
{
    // ppLabel9 is the exception. Every other item's bottom must be at most 290650 - 13000 =
    // 277650.
    for (const Page &page : d.pages) {
        for (const DrawItem &item : page.items) {
            if (item.component != QLatin1String("ppLabel9"))
                EXPECT_LE(bottomOf(item.rect), kPaperBottom - 13000) << item.component.toStdString();
        }
    }
}

TEST(ReportGoldenTest, APartThatDoesNotFitItsPageGoesOnTheNextWhateverComesBeforeIt)
{
    const std::vector<PipelinesCase> cases {
        { "richtext_after_subreport_over_footer", { { "ppDBPipeline1", "rows32.xml" } },
            [](const Document &d) {
                const auto rows = itemsOf(d, QStringLiteral("ppDBText1"));
                ASSERT_EQ(rows.size(), 32u);
                EXPECT_EQ(pageOf(d, rows[31]), 0u);
                // Whole, at the top of page 2.
                const auto text = itemsOf(d, QStringLiteral("ppRichText1"));
                ASSERT_EQ(text.size(), 1u);
                EXPECT_EQ(pageOf(d, text[0]), 1u);
                // Drawn at the top margin, 10000 in from the left, at its full design size.
                EXPECT_EQ(text[0]->rect, (PageRect { kMargin + 10000, kMargin, 150000, 25000 }));
                // No clip rectangle: the text was not split over pages.
                EXPECT_FALSE(text[0]->clip);
                expectAboveTheFooter(d);
            } },
        { "label_after_subreport_past_footer", { { "ppDBPipeline1", "rows34.xml" } },
            [](const Document &d) {
                const auto rows = itemsOf(d, QStringLiteral("ppDBText1"));
                ASSERT_EQ(rows.size(), 34u);
                EXPECT_EQ(pageOf(d, rows[33]), 0u);
                const auto label = itemsOf(d, QStringLiteral("ppLabel5"));
                ASSERT_EQ(label.size(), 1u);
                EXPECT_EQ(pageOf(d, label[0]), 1u);
                // Moved to the top of page 2 rather than drawn past the footer on page 1.
                EXPECT_EQ(label[0]->rect.top, kMargin);
                expectAboveTheFooter(d);
            } },
        { "tall_dynamic_band_loses_components", {},
            [](const Document &d) {
                // Page 1 holds the band's first 284.3 mm; page 2 goes on with the rest.
                ASSERT_EQ(d.pages.size(), 2u);
                // 290650 - 6350 = 284300, the height of band that fits on page 1.
                constexpr qint64 kCut = kPaperBottom - kMargin;
                for (const auto &[name, page, top] : { std::tuple { "ppLabel1", 0u, kMargin + 10000 },
                         std::tuple { "ppLabel2", 0u, kMargin + 150000 },
                         std::tuple { "ppLabel3", 1u, kMargin + 300000 - kCut },
                         std::tuple { "ppLabel4", 1u, kMargin + 380000 - kCut } }) {
                    const auto label = itemsOf(d, QString::fromUtf8(name));
                    ASSERT_EQ(label.size(), 1u) << name;
                    EXPECT_EQ(pageOf(d, label[0]), page) << name;
                    EXPECT_EQ(label[0]->rect.top, top) << name;
                }
            } },
        { "shift_beside_overflowing_subreport",
            { { "ppDBPipeline1", "rows5.xml" }, { "ppDBPipeline2", "rows5.xml" },
                { "ppDBPipeline3", "rows70.xml" } },
            [](const Document &d) {
                // List B: 2 mm under list A's title and five rows, on page 1 beside the long list.
                const auto title = itemsOf(d, QStringLiteral("ppLabelT2"));
                ASSERT_EQ(title.size(), 1u);
                EXPECT_EQ(pageOf(d, title[0]), 0u);
                EXPECT_EQ(title[0]->rect.top, kMargin + 6000 + 5 * 5000 + 2000 + 1000);
                const auto rows = itemsOf(d, QStringLiteral("ppDBText2"));
                ASSERT_EQ(rows.size(), 5u);
                EXPECT_EQ(pageOf(d, rows[4]), 0u);
                const auto longList = itemsOf(d, QStringLiteral("ppDBText3"));
                ASSERT_EQ(longList.size(), 70u);
                EXPECT_EQ(pageOf(d, longList[0]), 0u);
                EXPECT_EQ(pageOf(d, longList[69]), 1u);
                // Page 2 holds only rows of the long list.
                for (const DrawItem &item : d.pages[1].items)
                    EXPECT_EQ(item.component, QStringLiteral("ppDBText3"));
            } },
    };
    expectPipelinesCases(cases);
}

TEST(ReportGoldenTest, ChildReportsAndLayoutCodePrintTheirOwnRowsAndFormats)
{
    const std::vector<PipelinesCase> cases {
        { "mailmerge_in_subreport",
            { { "ppDBPipeline1", "mm_invoice.xml" }, { "ppDBPipeline2", "mm_lines.xml" } },
            [](const Document &d) {
                // One line per line row, with its amount formatted and the invoice code drawn in
                // with it.
                EXPECT_EQ(textsOf(d, QStringLiteral("ppRichText1")),
                    (QStringList { "Line 1: 1,500.25 (invoice B-1)", "Line 2: 20.00 (invoice B-2)",
                        "Line 3: 3.50 (invoice B-3)" }));
            } },
        { "variable_datetime_difference", { { "ppDBPipeline1", "times2.xml" } },
            [](const Document &d) {
                // A difference below zero keeps its time of day, as a moment before the epoch does.
                EXPECT_EQ(textsOf(d, QStringLiteral("ppVariable1")), (QStringList { "01:30", "01:30" }));
            } },
    };
    expectPipelinesCases(cases);
}

// Each case in both forms, checked, and against its .expected pages.
void expectPipelinesCases(const std::vector<PipelinesCase> &cases)
{
    // Same loop as expectCasesAsAReaderExpects(), but the documents come from generatedWith() and
    // its pipeline lists.
    const bool update = qEnvironmentVariableIntValue("VINTRAK_UPDATE_GOLDEN") == 1;
    for (const PipelinesCase &c : cases) {
        const QString stem = QString::fromUtf8(c.stem);
        SCOPED_TRACE(c.stem);
        const Document fromText = generatedWith(caseFile(stem + QStringLiteral(".dfm")), c);
        const Document fromBinary = generatedWith(caseFile(stem + QStringLiteral(".rtm")), c);
        // Runs on the text form, then both forms' dumps are compared with each other and with the
        // stored file.
        c.check(fromText);
        EXPECT_EQ(dumpDocument(fromText).toStdString(), dumpDocument(fromBinary).toStdString());
        QFile expected(caseFile(stem + QStringLiteral(".expected")));
        if (update) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
            expected.write(dumpDocument(fromText).toUtf8());
            continue;
        }
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
        EXPECT_EQ(dumpDocument(fromText).toStdString(), expected.readAll().toStdString());
    }
}

// Expects exactly one drawn item for the component and returns the first one. When there is none,
// it returns a default-constructed item kept in a static, so the caller's checks fail on its
// fields instead of indexing an empty vector.
const DrawItem &theItem(const Document &d, const char *component)
{
    const auto items = itemsOf(d, QString::fromUtf8(component));
    EXPECT_EQ(items.size(), 1u) << component;
    static const DrawItem none;
    return items.empty() ? none : *items[0];
}

// ---- text and faces: the cases whose text every device lays out alike

TEST(ReportGoldenTest, TextCasesPrintAsAReaderExpects)
{
    // Shared with the lambdas that capture by reference, so their measures agree with the
    // generator's fixed metrics.
    const FixedTextMetrics metrics;
    const std::vector<LayoutCase> cases {
        { "thai_stacked_marks", nullptr,
            [](const Document &d) {
                // Every label in its design box, its text whole: the devices draw its marks past the
                // box where the ink needs it.
                const qint64 heights[] = { 3440, 4233, 5027, 5821, 4233, 4233, 4233, 5821 };
                for (int n = 1; n <= 8; ++n) {
                    const DrawItem &item
                        = theItem(d, QStringLiteral("ppLabel%1").arg(n).toUtf8().constData());
                    EXPECT_EQ(item.rect.height, heights[n - 1]) << n;
                    // Label 7 is expected to contain different text from the other seven labels.
                    EXPECT_TRUE(item.text.contains(QString::fromUtf8(n == 7 ? "ที่นี่" : "ลูกหนี้"))) << n;
                }
            } },
        { "memo_wrap_png_pdf", nullptr,
            [&](const Document &d) {
                // The stretching memo is as tall as its lines, measured as it is drawn.
                const DrawItem &memo = theItem(d, "ppMemo1");
                EXPECT_TRUE(memo.wordWrap);
                // The generator must give the memo the same height as the fixed metrics compute
                // for this drawn item.
                EXPECT_EQ(memo.rect.height, metrics.textHeight(memo));
                EXPECT_GT(memo.rect.height, 4233);
            } },
        { "label_wrap_png_pdf", nullptr,
            [](const Document &d) {
                for (const char *name : { "ppLabel1", "ppLabel2" }) {
                    const DrawItem &label = theItem(d, name);
                    // Each label wraps and keeps its design box instead of being sized to its
                    // text.
                    EXPECT_TRUE(label.wordWrap && !label.sizedToText) << name;
                }
                EXPECT_EQ(theItem(d, "ppLabel2").rect.height, 8467);
            } },
        { "richtext_small_bold", nullptr,
            [](const Document &d) {
                const DrawItem &rich = theItem(d, "ppRichText1");
                // describeRichText() gives one line per paragraph: alignment, font name and size
                // with bold, then the quoted text.
                EXPECT_EQ(describeRichText(rich.richText).toStdString(),
                    "left ['Verdana' 8 bold]\"1. Opening hours\"\n"
                    "left ['Verdana' 6]\"The counter is open from 8 to 4 on weekdays. Parcels left after 4 "
                    "are sent out on the next working day.\"\n"
                    "left ['Verdana' 8 bold]\"2. Returns\"\n"
                    "left ['Verdana' 6]\"Goods may be sent back within ten days if they are unused and in "
                    "their box. Keep the slip; without it no refund can be made.\"\n"
                    "left ['Verdana' 8 bold]\"3. Payment\"\n"
                    "left ['Verdana' 7]\"Pay at the counter or by transfer.\"\n");
                EXPECT_EQ(rich.rect.height, 30000);
            } },
        { "mailmerge_displayformat", "invoice1.xml",
            [](const Document &d) {
                const DrawItem &rich = theItem(d, "ppRichText1");
                EXPECT_EQ(rich.text, QStringLiteral("Invoice A-0417 comes to 12,345.50 in all."));
                // The merged rich text's plain text is the same string as the item's text.
                EXPECT_EQ(rich.richText.plainText(), rich.text);
            } },
        { "memo_charwrap", nullptr,
            [&](const Document &d) {
                // Broken between characters: 28 of the fixed measure's to a line, three lines.
                const DrawItem &memo = theItem(d, "ppMemo1");
                EXPECT_TRUE(memo.charWrap);
                // Three lines of the memo font's fixed line height each.
                EXPECT_EQ(memo.rect.height, 3 * metrics.lineHeight(memo.font));
            } },
        { "cjk_label_fallback", nullptr,
            [](const Document &d) {
                EXPECT_EQ(
                    theItem(d, "ppLabel1").text, QString::fromUtf8("Packing list 装箱单 / 已付款 (paid)"));
            } },
        { "arial_narrow_label", nullptr,
            [](const Document &d) {
                EXPECT_EQ(theItem(d, "ppLabel1").font.name, QStringLiteral("Arial Narrow"));
            } },
        { "segoe_ui_label", nullptr,
            [](const Document &d) { EXPECT_EQ(theItem(d, "ppLabel1").text, QStringLiteral("Net to pay")); } },
    };
    expectCasesAsAReaderExpects(cases);
}

} // namespace
