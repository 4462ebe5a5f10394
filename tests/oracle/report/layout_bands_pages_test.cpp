// The layout cases of bands that run over pages, parts that follow a subreport or find no room
// above the page's end, the summary at the page's foot, regions, rounded shapes, the report's
// parameters, child reports' own rows and layout code's date-times, laid out with the
// devices' fonts in both stream forms and looked at as pictures: our PNG pages, and the PDF file
// as pdftoppm draws it and pdftotext reads its words where they stand.
#include "platform/reportdevices/FontTextMetrics.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/PdfDevice.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

using namespace vintrak::platform;

namespace {

constexpr int kDpi = 300;

QString layoutCase(const QString &name)
{
    // The fixtures directory is a string literal fixed at build time, so a case's file name is
    // simply appended to it.
    return QStringLiteral(VINTRAK_FIXTURES "/layout-cases/") + name;
}

// Starts the program, waits up to 60 s, and returns its standard output decoded as UTF-8. A
// timeout or a nonzero exit is recorded as a nonfatal failure, with standard error attached to the
// message. The caller still gets whatever was printed, which may be nothing.
QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word of the PDF where pdftotext finds it, in millimetres from the paper's top-left corner.
struct Word {
    // Text as it appears between the word tags of pdftotext's markup; entities are not unescaped.
    QString text;
    double left;
    // Top and bottom come from yMin and yMax. xMax is not kept.
    double top;
    double bottom;
};

// One way of looking at the pages: as pictures, and for the PDF also as words.
struct Pages {
    // Name shown by SCOPED_TRACE so a failing check says whether the PNG or the PDF drawing broke
    // it.
    QString device;
    std::vector<QImage> images;
    std::vector<std::vector<Word>> words; // per page; empty for our PNG pages
};

// Runs pdftotext -bbox with output "-", so its HTML arrives on standard output. The HTML is split
// at each "<page " and every <word> element on that page is collected, in the order pdftotext
// wrote them.
std::vector<std::vector<Word>> wordsOf(const QString &pdf)
{
    const QString html
        = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    // Built once and shared across calls. Its four captures are xMin, yMin, yMax and the word's
    // text.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<std::vector<Word>> pages;
    // mid(1) drops what precedes the first page tag, so each remaining chunk is exactly one page.
    // A PDF with no pages yields an empty vector.
    for (const QString &page : html.split(QStringLiteral("<page ")).mid(1)) {
        pages.emplace_back();
        for (const QRegularExpressionMatch &m : word.globalMatch(page)) {
            // Points to millimetres: 25.4 / 72 ≈ 0.3528, so yMin 72 becomes 25.4 mm.
            const double perPoint = 25.4 / 72;
            pages.back().push_back({ m.captured(4), m.captured(1).toDouble() * perPoint,
                m.captured(2).toDouble() * perPoint, m.captured(3).toDouble() * perPoint });
        }
    }
    return pages;
}

// The words of a page joined by spaces, as a reader reads them.
QString textOf(const std::vector<Word> &words)
{
    // Joined in pdftotext's order, so contains, startsWith and endsWith test reading order as well
    // as presence.
    QStringList texts;
    for (const Word &w : words)
        texts.append(w.text);
    return texts.join(QChar(' '));
}

// Returns the occurrence-th word, counting from zero, that equals text exactly, or nullptr. The
// pointer stays valid only while the vector lives.
const Word *wordOf(const std::vector<Word> &words, const QString &text, int occurrence = 0)
{
    for (const Word &w : words) {
        // Post-decrement counts matches: with occurrence 1 the first match tests 1 and leaves 0,
        // and the second match tests 0 and returns.
        if (w.text == text && occurrence-- == 0)
            return &w;
    }
    return nullptr;
}

// Dark pixels in a box given in millimetres.
int inkIn(const QImage &image, double left, double top, double width, double height)
{
    // At 300 dpi one millimetre is about 11.81 pixels.
    const double perMm = kDpi / 25.4;
    // Coordinates truncate toward zero. intersected keeps boxes that run past the paper inside the
    // image, e.g. kPaperBottom - 5 + 11.35 reaches exactly 297 mm.
    const QRect box = QRect(int(left * perMm), int(top * perMm), int(width * perMm), int(height * perMm))
                          .intersected(image.rect());
    // Counts pixels whose gray is below 160, so antialiased fringes lighter than that do not count
    // as ink.
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 160;
    }
    return ink;
}

QColor colorAt(const QImage &image, double left, double top)
{
    const double perMm = kDpi / 25.4;
    return image.pixelColor(int(left * perMm), int(top * perMm));
}

// True when red, green and blue each lie within 23 of the expected colour; alpha is ignored.
bool near(const QColor &color, QRgb expected)
{
    return std::abs(color.red() - qRed(expected)) < 24 && std::abs(color.green() - qGreen(expected)) < 24
        && std::abs(color.blue() - qBlue(expected)) < 24;
}

// stem names both the .dfm and the .rtm layout. look receives the PNG Pages and then the PDF
// Pages, and runs the same checks on each.
struct PictureCase {
    const char *stem;
    std::vector<std::pair<const char *, const char *>> pipelines; // user name -> packet file
    std::function<void(const Pages &)> look;
};

// Binds each named pipeline to rows read from its packet file before generating. Measuring with
// the devices' FontTextMetrics and fixedOptions makes both stream forms lay out against identical
// metrics.
report::Document generated(const QString &path, const PictureCase &c)
{
    report::Report report = report::Report::fromFile(path);
    for (const auto &[name, file] : c.pipelines)
        report.setPipeline(
            QString::fromUtf8(name), vintrak::test::pipelineFromFile(layoutCase(QString::fromUtf8(file))));
    const reportdevices::FontTextMetrics metrics;
    return report.generate(metrics, vintrak::test::fixedOptions());
}

// The 297 mm paper height less 6.35 mm, i.e. 290.65 mm. Most vertical boxes below are measured up
// from it.
constexpr double kPaperBottom = 297 - 6.35;

// Cases whose later checks need words return early on the PNG pass, because its words vector is
// empty.
const PictureCase kCases[] = {
    { "group_header_long_richtext", { { "ppDBPipeline1", "rows3_one_group.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            // Nothing between the text and the footer's "Page 1", nor past the footer.
            EXPECT_EQ(inkIn(p.images[0], 0, kPaperBottom - 15, 210, 4.5), 0);
            EXPECT_EQ(inkIn(p.images[0], 0, kPaperBottom - 5, 210, 11.35), 0);
            // Footer ink expected between 280.65 and 284.95 mm, 16 to 46 mm across.
            EXPECT_GT(inkIn(p.images[0], 16, kPaperBottom - 10, 30, 4.3), 0);
            // Page 2 goes on right under its header.
            EXPECT_GT(inkIn(p.images[1], 16, 21.35, 150, 4), 0);
            // Only the PDF pass carries words; the PNG pass ends here.
            if (p.words.empty())
                return;
            const QString first = textOf(p.words[0]);
            const QString second = textOf(p.words[1]);
            EXPECT_TRUE(first.contains(QLatin1String("Clause 1. The holder")));
            EXPECT_FALSE(first.contains(QLatin1String("Clause 40.")));
            EXPECT_TRUE(second.contains(QLatin1String("Clause 40. The holder"))) << second.toStdString();
            EXPECT_FALSE(second.contains(QLatin1String("Clause 1. ")));
            // Each clause once, none lost at the turn of the page.
            const QString both = first + QChar(' ') + second;
            // The pattern ends in ". ", so "Clause 1. " cannot match inside "Clause 10. ", where
            // "1" is followed by "0".
            for (int n = 1; n <= 40; ++n)
                EXPECT_EQ(both.count(QStringLiteral("Clause %1. ").arg(n)), 1) << n;
            // The rows under the last clause.
            const Word *clause40 = wordOf(p.words[1], QStringLiteral("40."));
            const Word *row1 = wordOf(p.words[1], QStringLiteral("row"));
            ASSERT_TRUE(clause40 && row1);
            // The first row starts below clause 40 but less than 12 mm under it.
            EXPECT_GT(row1->top, clause40->bottom);
            EXPECT_LT(row1->top, clause40->bottom + 12);
        } },
    { "richtext_after_subreport", { { "ppDBPipeline1", "rows40.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            // Under item 40, and nothing further down page 2.
            EXPECT_EQ(inkIn(p.images[1], 0, 40, 210, kPaperBottom - 40), 0);
            if (p.words.empty())
                return;
            const Word *item40 = wordOf(p.words[1], QStringLiteral("40"));
            const Word *end = wordOf(p.words[1], QStringLiteral("End"));
            ASSERT_TRUE(item40 && end);
            // Top-to-top distance of 5 - 0.4 + 2 = 6.6 mm, allowing 0.3 mm either way.
            EXPECT_NEAR(end->top - item40->top, 5 - 0.4 + 2, 0.3);
        } },
    { "labels_after_subreport", { { "ppDBPipeline1", "one_group.xml" }, { "ppDBPipeline2", "rows70.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            // Beside "Shelf A" and above the first row, and not over page 2's rows.
            EXPECT_GT(inkIn(p.images[0], 106.35, 8.35, 40, 4.2), 0);
            EXPECT_GT(inkIn(p.images[0], 16.35, 16.35, 25, 4.2), 0);
            // From 60 mm across to the right edge, page 2 has no ink at all.
            EXPECT_EQ(inkIn(p.images[1], 60, 0, 150, 297), 0);
            if (p.words.empty())
                return;
            EXPECT_TRUE(textOf(p.words[0]).contains(QLatin1String("Signed off:")));
            EXPECT_TRUE(textOf(p.words[0]).contains(QLatin1String("Counted items:")));
            EXPECT_TRUE(textOf(p.words[1]).startsWith(QLatin1String("item 54 item 55")));
            EXPECT_FALSE(textOf(p.words[1]).contains(QLatin1String("Signed")));
        } },
    { "label_below_subreport_next_group",
        { { "ppDBPipeline1", "groups2.xml" }, { "ppDBPipeline2", "rows70.xml" } },
        [](const Pages &p) {
            // At least two pages; only the placement on page 2 is checked.
            ASSERT_GE(p.images.size(), 2u);
            if (p.words.empty())
                return;
            const Word *item70 = wordOf(p.words[1], QStringLiteral("70"));
            const Word *signed1 = wordOf(p.words[1], QStringLiteral("Signed"));
            const Word *shelfB = wordOf(p.words[1], QStringLiteral("B"));
            ASSERT_TRUE(item70 && signed1 && shelfB);
            // 5 - 0.4 + 1 = 5.6 mm from the top of item 70 to "Signed".
            EXPECT_NEAR(signed1->top - item70->top, 5 - 0.4 + 1, 0.3);
            EXPECT_GT(shelfB->top, signed1->bottom);
        } },
    { "subreport_follow_overflow", { { "ppDBPipeline1", "rows70.xml" }, { "ppDBPipeline2", "rows5.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            if (p.words.empty())
                return;
            const Word *item70 = wordOf(p.words[1], QStringLiteral("70"));
            const Word *title = wordOf(p.words[1], QStringLiteral("Second"));
            const Word *row1 = wordOf(p.words[1], QStringLiteral("row"));
            ASSERT_TRUE(item70 && title && row1);
            // 5 - 0.4 + 1 + 2 = 7.6 mm from item 70 to the second list's title.
            EXPECT_NEAR(title->top - item70->top, 5 - 0.4 + 1 + 2, 0.3);
            EXPECT_GT(row1->top, title->bottom);
            EXPECT_TRUE(
                textOf(p.words[1]).endsWith(QLatin1String("Second list row 1 row 2 row 3 row 4 row 5")));
        } },
    { "summary_align_bottom", { { "ppDBPipeline1", "rows3.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 1u);
            // The box from about 272 to 290 mm, nothing between row 3 and it.
            EXPECT_GT(inkIn(p.images[0], 30, kPaperBottom - 1.5, 100, 1), 0);
            // 40 to 270 mm stays blank, so the summary was pushed down rather than placed under
            // row 3.
            EXPECT_EQ(inkIn(p.images[0], 0, 40, 210, 230), 0);
            if (p.words.empty())
                return;
            const Word *received = wordOf(p.words[0], QStringLiteral("Received"));
            ASSERT_TRUE(received);
            // Expected top is 290.65 - 20 + 3 = 273.65 mm, allowing 1 mm.
            EXPECT_NEAR(received->top, kPaperBottom - 20 + 3, 1);
        } },
    { "region_fill_pen", {},
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 1u);
            // Light yellow inside, navy on its edge, the label over the fill.
            EXPECT_TRUE(near(colorAt(p.images[0], 96.35, 14.35), qRgb(0xFF, 0xFF, 0xCC)));
            // A point 0.1 mm inside the region's left edge must carry the pen colour.
            EXPECT_TRUE(near(colorAt(p.images[0], 16.35 + 0.1, 18.85), qRgb(0x00, 0x00, 0x80)));
            // 26.25 mm down, on the region's lower edge.
            EXPECT_TRUE(near(colorAt(p.images[0], 66.35, 11.35 + 14.9), qRgb(0x00, 0x00, 0x80)));
            EXPECT_GT(inkIn(p.images[0], 21.35, 16.35, 25, 4.2), 0);
            if (!p.words.empty())
                EXPECT_EQ(textOf(p.words[0]), QStringLiteral("Goods received"));
        } },
    { "roundrect_corners", {},
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 1u);
            const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
            const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
            // Each corner a quarter circle a quarter of the shorter side across: 1 mm of radius on
            // the 8 mm sides, 3.75 mm on the square, never drawn out along the long side.
            const auto corner = [&](double left, double top, double radius) {
                // At 0.1 r from the box corner, the point lies 0.9 r·√2 ≈ 1.27 r from the arc's
                // centre, which is outside the radius, so it must be white.
                const double out = radius * 0.1;
                // At 0.75 r, the point lies 0.25 r·√2 ≈ 0.35 r from the centre, inside the arc, so
                // it must be silver.
                const double in = radius * 0.75;
                EXPECT_TRUE(near(colorAt(p.images[0], left + out, top + out), white)) << left << "," << top;
                EXPECT_TRUE(near(colorAt(p.images[0], left + in, top + in), silver)) << left << "," << top;
                // Just past the arc along the top edge and down the left edge, the outline must
                // already be filled. This shows the rounding stops at one radius.
                EXPECT_TRUE(near(colorAt(p.images[0], left + radius + 0.6, top + 0.4), silver)) << left;
                EXPECT_TRUE(near(colorAt(p.images[0], left + 0.4, top + radius + 0.6), silver)) << left;
            };
            corner(16.35, 11.35, 1);
            corner(16.35, 24.35, 1);
            corner(36.35, 24.35, 3.75);
        } },
    { "richtext_after_subreport_over_footer", { { "ppDBPipeline1", "rows32.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            // Nothing between item 32 and the footer on page 1; the text whole at page 2's top.
            EXPECT_EQ(inkIn(p.images[0], 0, 271, 210, kPaperBottom - 13 + 1.5 - 271), 0);
            // Page 2's text must start at the 6.35 mm top margin.
            EXPECT_GT(inkIn(p.images[1], 16.35, 6.35, 60, 4), 0);
            if (p.words.empty())
                return;
            EXPECT_FALSE(textOf(p.words[0]).contains(QLatin1String("closing")));
            EXPECT_TRUE(textOf(p.words[1])
                            .startsWith(QLatin1String("Line one of the closing note. Line two of the closing "
                                                      "note. Line three of the closing "
                                                      "note. Line four: last line. PAGE FOOTER")))
                << textOf(p.words[1]).toStdString();
        } },
    { "label_after_subreport_past_footer", { { "ppDBPipeline1", "rows34.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            // Nothing under page 1's footer, in the bottom margin.
            EXPECT_EQ(inkIn(p.images[0], 0, kPaperBottom - 13 + 6.5, 210, 13), 0);
            if (p.words.empty())
                return;
            EXPECT_TRUE(textOf(p.words[0]).endsWith(QLatin1String("item 34 PAGE FOOTER")));
            EXPECT_EQ(textOf(p.words[1]), QStringLiteral("LABEL AFTER SUBREPORT PAGE FOOTER"));
            const Word *label = wordOf(p.words[1], QStringLiteral("LABEL"));
            ASSERT_TRUE(label);
            // The label sits at the 6.35 mm top margin, within 1.5 mm.
            EXPECT_NEAR(label->top, 6.35, 1.5);
        } },
    { "tall_dynamic_band_loses_components", {},
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            // Page 2 goes on with the band 284.3 mm in: C 15.7 mm and D 95.7 mm under the margin.
            EXPECT_GT(inkIn(p.images[1], 16.35, 6.35 + 15.7, 25, 4.2), 0);
            EXPECT_GT(inkIn(p.images[1], 16.35, 6.35 + 95.7, 25, 4.2), 0);
            if (p.words.empty())
                return;
            EXPECT_EQ(textOf(p.words[0]), QStringLiteral("A at 10 mm B at 150 mm"));
            EXPECT_EQ(textOf(p.words[1]), QStringLiteral("C at 300 mm D at 380 mm"));
        } },
    { "shift_beside_overflowing_subreport",
        { { "ppDBPipeline1", "rows5.xml" }, { "ppDBPipeline2", "rows5.xml" },
            { "ppDBPipeline3", "rows70.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 2u);
            // List B under list A on page 1; page 2 holds only the long list, on the right.
            EXPECT_GT(inkIn(p.images[0], 11.35, 40.35, 40, 4.2), 0);
            // The left half of page 2, from 0 to 100 mm, is blank.
            EXPECT_EQ(inkIn(p.images[1], 0, 0, 100, 297), 0);
            if (p.words.empty())
                return;
            const Word *lastOfA = wordOf(p.words[0], QStringLiteral("5"));
            const Word *follows = wordOf(p.words[0], QStringLiteral("(follows"));
            ASSERT_TRUE(lastOfA && follows);
            // 5 - 0.4 + 2 + 1 = 7.6 mm from A's last row to the "(follows" line.
            EXPECT_NEAR(follows->top - lastOfA->top, 5 - 0.4 + 2 + 1, 0.3);
            EXPECT_FALSE(textOf(p.words[1]).contains(QLatin1String("row")));
        } },
    { "mailmerge_in_subreport",
        { { "ppDBPipeline1", "mm_invoice.xml" }, { "ppDBPipeline2", "mm_lines.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 1u);
            if (!p.words.empty())
                EXPECT_EQ(textOf(p.words[0]),
                    QStringLiteral("A-0417 Line 1: 1,500.25 (invoice B-1) Line 2: 20.00 (invoice B-2) "
                                   "Line 3: 3.50 (invoice B-3)"));
        } },
    { "variable_datetime_difference", { { "ppDBPipeline1", "times2.xml" } },
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 1u);
            if (!p.words.empty())
                EXPECT_EQ(textOf(p.words[0]), QStringLiteral("09:30 11:00 01:30 09:30 08:00 01:30"));
        } },
    { "report_parameters", {},
        [](const Pages &p) {
            ASSERT_EQ(p.images.size(), 1u);
            if (!p.words.empty())
                EXPECT_EQ(textOf(p.words[0]), QStringLiteral("Monthly visits Ward 3"));
        } },
};

// For each case: generate from the .dfm and the .rtm and require equal dumps. Then draw the pages
// to PNG, write and rasterise the PDF, read its words, and run the case's checks on both drawings.
TEST(LayoutBandsPagesTest, PagesShowWhereEachPartEndedInPngAndPdf)
{
    for (const PictureCase &c : kCases) {
        SCOPED_TRACE(c.stem);
        const QString stem = QString::fromUtf8(c.stem);
        const report::Document document = generated(layoutCase(stem + QStringLiteral(".dfm")), c);
        // Both stream forms must produce the same document. Only the .dfm one is drawn afterwards.
        EXPECT_EQ(report::dumpDocument(document).toStdString(),
            report::dumpDocument(generated(layoutCase(stem + QStringLiteral(".rtm")), c)).toStdString());

        Pages png { QStringLiteral("PNG") };
        for (size_t i = 0; i < document.pages.size(); ++i)
            png.images.push_back(reportdevices::renderPage(document, int(i), kDpi));

        // The temporary directory and every file pdftoppm writes into it are removed when the loop
        // iteration ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("case.pdf"));
        reportdevices::writePdf(document, pdf);
        // pdftoppm writes page-N.png files, named after the given prefix, into the temporary
        // directory.
        run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), pdf,
                dir.filePath(QStringLiteral("page")) });
        Pages fromPdf { QStringLiteral("PDF") };
        for (size_t i = 0; i < document.pages.size(); ++i) {
            // pdftoppm pads page numbers to the last page's digit count, e.g. page-03.png in a
            // twelve-page document. The name is built to match that.
            const QString name = QStringLiteral("page-%1.png")
                                     .arg(i + 1, document.pages.size() >= 10 ? 2 : 1, 10, QChar('0'));
            // Converted to RGB32 so pixel reads behave like the PNG images. A missing file gives a
            // null image, which the next check reports.
            fromPdf.images.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
            EXPECT_FALSE(fromPdf.images.back().isNull()) << name.toStdString();
        }
        fromPdf.words = wordsOf(pdf);
        // pdftotext must report exactly one page of words for each generated page.
        EXPECT_EQ(fromPdf.words.size(), document.pages.size());
        // PNG first, then PDF, each under its own trace label.
        for (const Pages *pages : { &png, &fromPdf }) {
            SCOPED_TRACE(pages->device.toStdString());
            c.look(*pages);
        }
    }
}

} // namespace
