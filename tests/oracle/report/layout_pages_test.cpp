// Lines of the layout cases, drawn on a page in both stream forms, beside pango-view's drawing
// of the same text in the same face at the same size: Thai shaped as a Thai reader writes it,
// and each line whole inside the box the designer gave it (lower vowels and descenders kept).
#include "platform/dfm/DfmReader.h"
#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/FontTextMetrics.h"
#include "platform/reportdevices/PageRenderer.h"
#include "vintrak_test/DfmBinaryWriter.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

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

QImage pangoLine(const QString &text, const QString &family, int pixels, bool bold)
{
    QTemporaryDir dir;
    QFile input(dir.filePath(QStringLiteral("line.txt")));
    EXPECT_TRUE(input.open(QIODevice::WriteOnly));
    input.write(text.toUtf8());
    input.close();
    const QString out = dir.filePath(QStringLiteral("line.png"));
    QProcess pango;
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

            const int pixels = reportdevices::qtFont(item->font, kDpi).pixelSize();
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

} // namespace
