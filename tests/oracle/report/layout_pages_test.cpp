// Lines of the layout cases, drawn on a page in both stream forms, beside pango-view's drawing
// of the same text in the same face at the same size: Thai shaped as a Thai reader writes it,
// and each line whole inside the box the designer gave it (lower vowels and descenders kept).
#include "platform/dfm/DfmReader.h"
#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/FontTextMetrics.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/PdfDevice.h"
#include "platform/reportdevices/TextBlock.h"
#include "vintrak_test/DfmBinaryWriter.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRawFont>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace vintrak::platform;

namespace {

constexpr int kDpi = 300;

QString layoutCase(const QString &name)
{
    return QStringLiteral(VINTRAK_FIXTURES "/layout-cases/") + name;
}

report::Document generated(const QString &name, bool binary)
{
    QFile file(layoutCase(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    if (binary)
        bytes = vintrak::test::binaryDfm(dfm::readDfmText(bytes));
    report::Report report = report::Report::fromBytes(bytes);
    const reportdevices::FontTextMetrics metrics;
    return report.generate(metrics, vintrak::test::fixedOptions());
}

const report::DrawItem *itemOf(const report::Document &document, const QString &component)
{
    for (const report::DrawItem &item : document.pages.at(0).items) {
        if (item.component == component)
            return &item;
    }
    return nullptr;
}

// The part of a page drawn at kDpi that an item's box covers, a pixel wider each way for rounding.
QImage boxOf(const QImage &page, const report::DrawItem &item)
{
    const double perMicron = kDpi / 25400.0;
    return page.copy(int(item.rect.left * perMicron), int(item.rect.top * perMicron),
        int(std::ceil(item.rect.width * perMicron)) + 1, int(std::ceil(item.rect.height * perMicron)) + 1);
}

// The smallest rectangle holding every pixel darker than the paper.
QRect inkOf(const QImage &image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.constScanLine(y)[x] < 160)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The share of inked blocks that differ between two drawings of one line, each cut to its ink
// and ours scaled to theirs (hinting moves the glyphs of a long line by a few pixels). A mark in
// another place differs in whole blocks; antialiasing does not.
double differingBlocks(const QImage &oursInk, const QImage &theirs)
{
    constexpr int kBlock = 4;
    const QImage ours = oursInk.scaled(theirs.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int width = std::max(ours.width(), theirs.width()) / kBlock + 1;
    const int height = std::max(ours.height(), theirs.height()) / kBlock + 1;
    auto shade = [](const QImage &image, int bx, int by) {
        int sum = 0;
        for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
            for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
                sum += x < image.width() && y < image.height() ? image.constScanLine(y)[x] : 255;
        }
        return sum / (kBlock * kBlock);
    };
    int inked = 0;
    int differing = 0;
    for (int by = 0; by < height; ++by) {
        for (int bx = 0; bx < width; ++bx) {
            const int a = shade(ours, bx, by);
            const int b = shade(theirs, bx, by);
            inked += a < 224 || b < 224;
            differing += std::abs(a - b) > 96;
        }
    }
    return inked ? double(differing) / inked : 1.0;
}

QImage pangoLine(const QString &text, const QString &family, double pixels, bool bold)
{
    QTemporaryDir dir;
    QFile input(dir.filePath(QStringLiteral("line.txt")));
    EXPECT_TRUE(input.open(QIODevice::WriteOnly));
    input.write(text.toUtf8());
    input.close();
    const QString out = dir.filePath(QStringLiteral("line.png"));
    // pango sees the faces our font table adds to Qt's alone (fonts-wine's Tahoma) too.
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    EXPECT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        "<?xml version=\"1.0\"?><fontconfig><include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
        "<dir>/usr/share/wine/fonts</dir><cachedir>"
        + dir.path().toUtf8() + "</cachedir></fontconfig>");
    config.close();
    QProcess pango;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    pango.setProcessEnvironment(environment);
    pango.start(QStringLiteral("pango-view"),
        { QStringLiteral("--no-display"), QStringLiteral("--hinting=none"),
            QStringLiteral("--antialias=gray"), QStringLiteral("--margin=8"),
            QStringLiteral("--font=%1%2 %3px")
                .arg(family, bold ? QStringLiteral(" Bold") : QString())
                .arg(pixels),
            QStringLiteral("-o"), out, input.fileName() });
    EXPECT_TRUE(pango.waitForFinished(60000));
    EXPECT_EQ(pango.exitCode(), 0) << pango.readAllStandardError().toStdString();
    return QImage(out).convertToFormat(QImage::Format_Grayscale8);
}

// The size a font is drawn at on a page of kDpi: its layout at the devices' one resolution, scaled.
double drawnPixels(const report::FontSpec &font)
{
    return reportdevices::layoutFont(font).pixelSize() * double(kDpi) / reportdevices::kDeviceDotsPerInch;
}

struct LineCase {
    const char *layout;
    const char *component;
    const char *face; // the face the line is drawn with
};

// Thai lines in the Thai faces, Latin ones in the faces of Arial's metrics.
const LineCase kLines[] = {
    { "thai_marks.dfm", "ppLabel1", "Kinnari" }, // Angsana New
    { "thai_marks.dfm", "ppLabel2", "Loma" }, // Tahoma, a 4.2 mm box
    { "thai_marks.dfm", "ppLabel3", "Umpush" }, // Cordia New
    { "thai_marks.dfm", "ppLabel4", "Laksaman" }, // TH SarabunPSK
    { "autosize_label.dfm", "ppLabel2", "Liberation Sans" }, // a 4.2 mm box
    { "autosize_label.dfm", "ppLabel3", "Liberation Sans" }, // bold, descenders in a 3.8 mm box
};

TEST(LayoutPagesTest, EachLineIsDrawnWholeInItsBoxAsPangoShapesIt)
{
    for (const bool binary : { false, true }) {
        for (const LineCase &c : kLines) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                             .arg(QString::fromUtf8(c.layout), QString::fromUtf8(c.component),
                                 binary ? QStringLiteral("binary") : QStringLiteral("text"))
                             .toStdString());
            const report::Document document = generated(QString::fromUtf8(c.layout), binary);
            const report::DrawItem *item = itemOf(document, QString::fromUtf8(c.component));
            ASSERT_NE(item, nullptr);
            const QImage page
                = reportdevices::renderPage(document, 0, kDpi).convertToFormat(QImage::Format_Grayscale8);
            const QImage inBox = boxOf(page, *item);
            const QRect ours = inkOf(inBox);
            ASSERT_FALSE(ours.isEmpty());

            const double pixels = drawnPixels(item->font);
            const QImage theirsPage
                = pangoLine(item->text, QString::fromUtf8(c.face), pixels, item->font.bold);
            const QRect theirs = inkOf(theirsPage);
            // Nothing of the line is cut off at the box's edges: its ink is as tall and as wide as
            // pango's drawing of it (a few pixels apart for antialiasing).
            EXPECT_NEAR(ours.height(), theirs.height(), std::max(2, theirs.height() / 20));
            EXPECT_NEAR(ours.width(), theirs.width(), std::max(3, theirs.width() / 50));
            // The marks sit where pango's shaping puts them.
            const double differing = differingBlocks(inBox.copy(ours), theirsPage.copy(theirs));
            EXPECT_LT(differing, 0.01); // unshaped, Cordia's line differs in 0.014
        }
    }
}

// The committed drawing of the four lines, pango-view's with Loma; its second line is the Tahoma
// label's text.
TEST(LayoutPagesTest, TheTahomaLineMatchesTheReferenceDrawing)
{
    const QImage reference = QImage(layoutCase(QStringLiteral("thai_marks.reference.png")))
                                 .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(reference.isNull());
    // Four lines, one in each quarter of the height.
    const int band = reference.height() / 4;
    const QImage second = reference.copy(0, band, reference.width(), band);
    const QRect theirs = inkOf(second);

    const report::Document document = generated(QStringLiteral("thai_marks.dfm"), false);
    const report::DrawItem *item = itemOf(document, QStringLiteral("ppLabel2"));
    ASSERT_NE(item, nullptr);
    const QImage page
        = reportdevices::renderPage(document, 0, kDpi).convertToFormat(QImage::Format_Grayscale8);
    const QImage inBox = boxOf(page, *item);
    const QRect ours = inkOf(inBox);
    // Drawn at another size: the line keeps its proportions, its ink cut off nowhere.
    EXPECT_NEAR(double(ours.width()) / ours.height(), double(theirs.width()) / theirs.height(),
        0.03 * theirs.width() / theirs.height());
    const double differing = differingBlocks(inBox.copy(ours), second.copy(theirs));
    EXPECT_LT(differing, 0.01); // unshaped: 0.028
}

// ---- text laid out once for every device, in every face

// Page 1 of a document as PNG draws it, or as pdftoppm draws its PDF file, at kDpi.
QImage pageOn(const report::Document &document, bool pdf)
{
    if (!pdf)
        return reportdevices::renderPage(document, 0, kDpi).convertToFormat(QImage::Format_Grayscale8);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    reportdevices::writePdf(document, file);
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), file,
            dir.filePath(QStringLiteral("page")) });
    EXPECT_TRUE(pdftoppm.waitForFinished(60000));
    EXPECT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    return QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_Grayscale8);
}

// An item's box on a page drawn at kDpi, grown by reach microns above and below.
QImage reachOf(const QImage &page, const report::DrawItem &item, qint64 reach)
{
    report::DrawItem grown = item;
    grown.rect.top -= reach;
    grown.rect.height += 2 * reach;
    return boxOf(page, grown);
}

// The lines of text in an image whose top is a box's: the count of one line height each, from the
// top, that hold ink, up to the first that holds none.
int inkedLineSlots(const QImage &image, double lineHeight)
{
    int count = 0;
    for (;; ++count) {
        const int top = int(std::lround(count * lineHeight));
        const int bottom = std::min(image.height(), int(std::lround((count + 1) * lineHeight)));
        if (top >= bottom || inkOf(image.copy(0, top, image.width(), bottom - top)).isEmpty())
            return count;
    }
}

// The words of a line of ink, each cut to its ink: parts apart by more than a fifth of the size.
std::vector<QImage> wordsOf(const QImage &line, double pixels)
{
    std::vector<QImage> words;
    int start = -1;
    int blank = 0;
    for (int x = 0; x <= line.width(); ++x) {
        bool inked = false;
        for (int y = 0; x < line.width() && y < line.height() && !inked; ++y)
            inked = line.constScanLine(y)[x] < 160;
        if (inked) {
            if (start < 0)
                start = x;
            blank = 0;
        } else if (start >= 0 && (++blank > pixels / 5 || x == line.width())) {
            const QImage word = line.copy(start, 0, x - blank + 1 - start, line.height());
            words.push_back(word.copy(inkOf(word)));
            start = -1;
        }
    }
    return words;
}

const report::DrawItem &onlyItem(const report::Document &document, const char *component)
{
    const report::DrawItem *item = itemOf(document, QString::fromUtf8(component));
    EXPECT_NE(item, nullptr) << component;
    static const report::DrawItem none;
    return item ? *item : none;
}

// Thai lines whose tone marks stand over an upper vowel beside lower vowels, at the designer's
// heights: every mark and vowel drawn, past the box where the box is smaller than the ink, as pango
// shapes the line in the faces that draw it (the Latin face's space, the Thai face's letters), on
// PNG and PDF alike.
TEST(LayoutPagesTest, ThaiLinesKeepEveryMarkInEveryFaceOnPngAndPdf)
{
    const struct {
        const char *component;
        const char *face;
    } labels[] = {
        { "ppLabel1", "Tahoma,Loma" }, // Tahoma 8 in 3.44 mm
        { "ppLabel2", "Tahoma,Loma" }, // Tahoma 10 in 4.23 mm
        { "ppLabel3", "Tahoma,Loma" }, // Tahoma 12 in 5.03 mm
        { "ppLabel4", "Tahoma,Loma" }, // Tahoma 14 in 5.82 mm
        { "ppLabel5", "Liberation Sans,Loma" }, // MS Sans Serif 10
        { "ppLabel6", "Liberation Sans,Loma" }, // Arial 10
        { "ppLabel7", "Tahoma,Loma" }, // Tahoma 10, no lower vowels
        { "ppLabel8", "Umpush" }, // Cordia New 14
    };
    for (const bool binary : { false, true }) {
        const report::Document document = generated(
            binary ? QStringLiteral("thai_stacked_marks.rtm") : QStringLiteral("thai_stacked_marks.dfm"),
            false);
        for (const bool pdf : { false, true }) {
            const QImage page = pageOn(document, pdf);
            for (const auto &label : labels) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(label.component), binary ? "binary" : "text",
                                     pdf ? "PDF" : "PNG")
                                 .toStdString());
                const report::DrawItem &item = onlyItem(document, label.component);
                // The labels stand 3 mm apart: 1.5 mm above and below holds only this one's ink.
                const QImage around = reachOf(page, item, 1500);
                const QRect ours = inkOf(around);
                ASSERT_FALSE(ours.isEmpty());
                const double pixels = drawnPixels(item.font);
                const QImage theirsPage = pangoLine(item.text, QString::fromUtf8(label.face), pixels, false);
                const QRect theirs = inkOf(theirsPage);
                EXPECT_NEAR(ours.height(), theirs.height(), std::max(2, theirs.height() / 20));
                EXPECT_NEAR(ours.width(), theirs.width(), std::max(3, theirs.width() / 50));
                // Word by word, as the space between them is the Latin face's in our line and the
                // Thai face's in pango's.
                const std::vector<QImage> ourWords = wordsOf(around.copy(ours), pixels);
                const std::vector<QImage> theirWords = wordsOf(theirsPage.copy(theirs), pixels);
                ASSERT_EQ(ourWords.size(), theirWords.size());
                for (size_t w = 0; w < ourWords.size(); ++w)
                    EXPECT_LT(differingBlocks(ourWords[w], theirWords[w]), pdf ? 0.03 : 0.01) << "word " << w;
            }
        }
    }
}

// Text wraps where generation measured it on every device: the memo's five lines and the labels'
// one and two, each whole inside its box, the PNG and the PDF alike.
TEST(LayoutPagesTest, WrappedTextBreaksAlikeOnPngAndPdfAndKeepsItsLastLine)
{
    const struct {
        const char *layout;
        const char *component;
        int lines;
    } cases[] = {
        { "memo_wrap_png_pdf", "ppMemo1", 5 },
        { "label_wrap_png_pdf", "ppLabel1", 1 },
        { "label_wrap_png_pdf", "ppLabel2", 2 },
        { "memo_charwrap", "ppMemo1", 3 },
    };
    for (const bool binary : { false, true }) {
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                             .arg(QString::fromUtf8(c.layout), QString::fromUtf8(c.component),
                                 binary ? "binary" : "text")
                             .toStdString());
            const report::Document document = generated(
                QString::fromUtf8(c.layout) + (binary ? QStringLiteral(".rtm") : QStringLiteral(".dfm")),
                false);
            const report::DrawItem &item = onlyItem(document, c.component);
            EXPECT_EQ(
                item.rect.height >= reportdevices::FontTextMetrics().lineHeight(item.font) * c.lines, true);
            const QImage png = pageOn(document, false);
            const QImage pdf = pageOn(document, true);
            const double line = reportdevices::FontTextMetrics().lineHeight(item.font) * kDpi / 25400.0;
            // The box and a line below it: the lines all inside the box, nothing past it.
            report::DrawItem below = item;
            below.rect.height += reportdevices::FontTextMetrics().lineHeight(item.font);
            EXPECT_EQ(inkedLineSlots(boxOf(png, below), line), c.lines);
            EXPECT_EQ(inkedLineSlots(boxOf(pdf, below), line), c.lines);
            const QImage pngBox = boxOf(png, item);
            const QImage pdfBox = boxOf(pdf, item);
            EXPECT_LT(differingBlocks(pngBox.copy(inkOf(pngBox)), pdfBox.copy(inkOf(pdfBox))), 0.02);
        }
    }
}

// Rich text in its own faces and sizes (the runs themselves are the unit golden test's): its eight
// lines of 6 to 8 points inside its 30 mm box on both devices.
TEST(LayoutPagesTest, RichTextPrintsInItsOwnSizesInsideItsBox)
{
    for (const bool binary : { false, true }) {
        const report::Document document = generated(
            binary ? QStringLiteral("richtext_small_bold.rtm") : QStringLiteral("richtext_small_bold.dfm"),
            false);
        const report::DrawItem &item = onlyItem(document, "ppRichText1");
        ASSERT_FALSE(item.richText.isEmpty());
        const qint64 height = qint64(
            reportdevices::TextBlock::of(item).height() * 25400.0 / reportdevices::kDeviceDotsPerInch);
        EXPECT_GT(height, 15000); // eight lines of 6 to 8 points
        EXPECT_LT(height, item.rect.height);
        for (const bool pdf : { false, true }) {
            SCOPED_TRACE(pdf ? "PDF" : "PNG");
            const QImage page = pageOn(document, pdf);
            const QImage box = reachOf(page, item, 0);
            // All of it inside the box: the box grown by 3 mm holds no more ink.
            EXPECT_EQ(inkOf(reachOf(page, item, 3000)).height(), inkOf(box).height());
            EXPECT_GT(inkOf(box).height(), 15000 * kDpi / 25400);
        }
    }
}

// Faces the font table maps by name or finds by measure: the CJK face in every font's fallback,
// Arial Narrow's metric twin, and the closest installed face for Segoe UI.
TEST(LayoutPagesTest, FacesKeepTheirTextsWholeAndInTheirWidths)
{
    const report::Document cjk = generated(QStringLiteral("cjk_label_fallback.dfm"), false);
    const report::DrawItem &packing = onlyItem(cjk, "ppLabel1");
    QStringList faces;
    for (const QGlyphRun &run : [&] {
             QTextLayout layout(packing.text, reportdevices::layoutFont(packing.font));
             layout.beginLayout();
             layout.createLine();
             layout.endLayout();
             return layout.glyphRuns();
         }())
        faces.append(run.rawFont().familyName());
    faces.removeDuplicates();
    faces.sort();
    EXPECT_EQ(faces, (QStringList { "Liberation Sans", "WenQuanYi Micro Hei" }));
    QTemporaryDir dir;
    reportdevices::writePdf(cjk, dir.filePath(QStringLiteral("cjk.pdf")));
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), { dir.filePath(QStringLiteral("cjk.pdf")) });
    ASSERT_TRUE(pdffonts.waitForFinished(60000));
    EXPECT_TRUE(pdffonts.readAllStandardOutput().contains("WenQuanYi")) << "the CJK face is embedded";

    const reportdevices::FontTextMetrics metrics;
    const report::Document narrow = generated(QStringLiteral("arial_narrow_label.dfm"), false);
    const report::DrawItem &qty = onlyItem(narrow, "ppLabel1");
    EXPECT_NEAR(metrics.textWidth(qty.text, qty.font), 29400, 300); // Arial Narrow's widths
    const report::Document segoe = generated(QStringLiteral("segoe_ui_label.dfm"), false);
    const report::DrawItem &net = onlyItem(segoe, "ppLabel1");
    EXPECT_LT(metrics.textWidth(net.text, net.font), 15800);
    for (const report::Document *document : { &narrow, &segoe }) {
        const report::DrawItem &item = onlyItem(*document, "ppLabel1");
        const QImage page = pageOn(*document, false);
        const report::DrawItem grown = [&] {
            report::DrawItem g = item;
            g.rect.left -= 2000;
            g.rect.width += 4000;
            return g;
        }();
        // No letter cut at the box's right edge: the ink ends inside it.
        const QRect ink = inkOf(boxOf(page, grown));
        EXPECT_LE(ink.right(), int((item.rect.width + 2000) * kDpi / 25400.0)) << item.text.toStdString();
    }
}

} // namespace
