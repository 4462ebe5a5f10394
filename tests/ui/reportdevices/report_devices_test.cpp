// The devices: the font table, which printer a name reaches, and the preview dialog.
#include "platform/report/Report.h"
#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/FontTextMetrics.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/PreviewDialog.h"
#include "platform/reportdevices/PrinterDevice.h"
#include "platform/reportdevices/TextBlock.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::reportdevices;

namespace {

// The faces a text of each layout font is drawn with, as the font database resolves them: so a
// face that setup did not install fails here.
TEST(FontTableTest, LayoutFontsDrawWithInstalledFacesLatinAndThai)
{
    const struct {
        const char *layoutFont;
        const char *latin;
        const char *thai;
    } cases[] = {
        { "Angsana New", "Kinnari", "Kinnari" },
        { "angsanaupc", "Kinnari", "Kinnari" },
        { "Cordia New", "Umpush", "Umpush" },
        { "TH SarabunPSK", "Laksaman", "Laksaman" },
        { "Arial", "Liberation Sans", "Loma" },
        { "Times New Roman", "Liberation Serif", "Norasi" },
        { "Courier New", "Liberation Mono", "Tlwg Mono" },
        { "Tahoma", "Tahoma", "Loma" },
        { "MS Sans Serif", "Liberation Sans", "Loma" },
        { "Verdana", "DejaVu Sans", "Loma" },
        { "Calibri", "Carlito", "Loma" },
        { "Segoe UI", "DejaVu Sans Condensed", "Loma" },
        { "Century Gothic", "URW Gothic", "Loma" },
        { "Comic Sans MS", "Comic Neue", "Loma" },
        { "Draft 12cpi", "Liberation Mono", "Tlwg Mono" },
        { "No Such Font", "Liberation Sans", "Loma" }, // drawn as Arial
        { "Arial Narrow", "Nimbus Sans Narrow", "Loma" },
    };
    for (const auto &c : cases) {
        report::FontSpec spec;
        spec.name = QString::fromUtf8(c.layoutFont);
        const QFont font = qtFont(spec, 300);
        for (const auto &[text, face] : { std::pair { "Hjpqg", c.latin }, std::pair { "ค่าใช้", c.thai } }) {
            QTextLayout layout(QString::fromUtf8(text), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList faces;
            for (const QGlyphRun &run : layout.glyphRuns())
                faces.append(run.rawFont().familyName());
            EXPECT_EQ(faces, QStringList { QString::fromUtf8(face) }) << c.layoutFont << " " << text;
        }
        // Chinese in any layout font falls back to the CJK face.
        QTextLayout layout(QString::fromUtf8("装箱单"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            EXPECT_EQ(run.rawFont().familyName(), QStringLiteral("WenQuanYi Micro Hei")) << c.layoutFont;
    }
}

TEST(FontTableTest, ThaiFontsKeepTheirScaleAndDraftFacesTheirPitch)
{
    report::FontSpec spec;
    spec.name = QStringLiteral("Angsana New");
    spec.size = 16;
    spec.bold = true;
    const QFont angsana = qtFont(spec, 72);
    EXPECT_EQ(angsana.pixelSize(), 11); // 16 points at 0.67
    EXPECT_TRUE(angsana.bold());

    // Each character takes 1/cpi inch at any size, narrow or wide, Latin or Thai.
    for (const int cpi : { 10, 12, 15, 17, 20 }) {
        for (const double size : { 8.0, 10.0, 12.0 }) {
            spec.name = QStringLiteral("Draft %1cpi").arg(cpi);
            spec.size = size;
            spec.bold = false;
            const QFontMetricsF metrics(qtFont(spec, 1200));
            for (const char *text : { "iiiiiiiiii", "MMMMMMMMMM", "กขคงจฉชซฌญ" })
                EXPECT_NEAR(
                    metrics.horizontalAdvance(QString::fromUtf8(text)), 10 * 1200.0 / cpi, 1200.0 / cpi / 4)
                    << spec.name.toStdString() << " " << size << " " << text;
        }
    }
}

// Bold Segoe UI stands in as the face whose bold keeps the widths of the designers' boxes, as the
// regular does: "Net to pay" in ems.
TEST(FontTableTest, SegoeUiKeepsItsWidthsBoldAndRegular)
{
    for (const auto &[bold, ems] : { std::pair { false, 4.72 }, std::pair { true, 4.29 } }) {
        report::FontSpec spec;
        spec.name = QStringLiteral("Segoe UI");
        spec.size = 9;
        spec.bold = bold;
        const QFont font = qtFont(spec, 1200);
        EXPECT_TRUE(font.bold() == bold);
        const double width
            = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Net to pay")) / font.pixelSize();
        EXPECT_NEAR(width, ems, ems * 0.03) << (bold ? "bold" : "regular");
    }
}

// A draft face prints at the pitch its designer's box shows: a text wider than its box is
// narrowed into it, one sized to its text takes its box's width, one narrower than a fixed box
// keeps the nominal pitch.
TEST(TextBlockTest, DraftFacesFitTheirTextsToTheirBoxes)
{
    const struct {
        const char *font;
        QString text;
        qint64 boxWidth; // microns
        report::TextAlignment alignment;
        bool sizedToText;
        double expectedMm;
    } cases[] = {
        { "Draft 10cpi", QStringLiteral("Total 12,345.00"), 30000, report::TextAlignment::Right, false, 30 },
        { "Draft 20cpi", QString(160, QChar('-')), 196000, report::TextAlignment::Left, false, 196 },
        { "Draft 15cpi", QStringLiteral("Page"), 9600, report::TextAlignment::Left, true, 9.6 },
        { "Draft 12cpi", QStringLiteral("Page"), 6000, report::TextAlignment::Left, true, 6 },
        { "Draft 10cpi", QStringLiteral("12"), 30000, report::TextAlignment::Right, false, 2 * 2.54 },
        // Not a draft face: its own widths, 0.6 of the size a character.
        { "Courier New", QStringLiteral("Total 12,345.00"), 30000, report::TextAlignment::Right, false,
            15 * 6 * 25.4 / 72 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font + (" " + c.text.left(20).toStdString()));
        report::DrawItem item;
        item.text = c.text;
        item.font.name = QString::fromUtf8(c.font);
        item.rect = { 0, 0, c.boxWidth, 4233 };
        item.alignment = c.alignment;
        item.sizedToText = c.sizedToText;
        const double mm = TextBlock::of(item).naturalWidth() * 25.4 / kDeviceDotsPerInch;
        if (isDraftFace(item.font.name))
            EXPECT_LE(mm, c.boxWidth / 1000.0 + 0.01);
        EXPECT_NEAR(mm, c.expectedMm, c.expectedMm * 0.02);
    }
    // An auto-sized draft label keeps the box its designer drew; others take their text's width.
    const QByteArray layout
        = "object ppReport1: TppReport\n"
          "  object ppTitleBand1: TppTitleBand\n    mmHeight = 10000\n"
          "    object ppLabel1: TppLabel\n      Caption = 'Page'\n"
          "      Font.Name = 'Draft 15cpi'\n      Font.Size = 10\n"
          "      mmLeft = 0\n      mmTop = 0\n      mmWidth = 9600\n      mmHeight = 4233\n    end\n"
          "    object ppLabel2: TppLabel\n      Caption = 'Page'\n"
          "      Font.Name = 'Arial'\n      Font.Size = 10\n"
          "      mmLeft = 0\n      mmTop = 5000\n      mmWidth = 9600\n      mmHeight = 4233\n    end\n"
          "  end\nend\n";
    const FontTextMetrics metrics;
    const report::Document document
        = report::Report::fromBytes(layout).generate(metrics, vintrak::test::fixedOptions());
    ASSERT_EQ(document.pages.size(), 1u);
    ASSERT_EQ(document.pages[0].items.size(), 2u);
    EXPECT_EQ(document.pages[0].items[0].rect.width, 9600);
    EXPECT_EQ(document.pages[0].items[1].rect.width,
        metrics.textWidth(QStringLiteral("Page"), document.pages[0].items[1].font));
}

// Lines are one height of the layout font apart, whatever face draws their Thai: a word-wrapped
// Arial label of two lines fits the two lines its designer gave it, and so does its Thai.
TEST(TextBlockTest, LinesAreSpacedByTheLayoutFontsMetrics)
{
    report::FontSpec arial; // Arial 10
    const QFont font = qtFont(arial, 1200);
    const double em = font.pixelSize();
    const double arialLine = (1854.0 + 434.0) / 2048.0 * em; // Arial's ascent and descent
    const double designLine = 4233 * 1200 / 25400.0; // a one-line box of the designer's
    for (const char *text : { "General Vendido", "ค่าใช้จ่าย ผู้ป่วยนอก" }) {
        const TextBlock one(QString::fromUtf8(text), font, 1e6, TextBlock::Wrap::None);
        EXPECT_NEAR(one.lineHeight(), arialLine, 1.0) << text;
        EXPECT_LT(one.height(), designLine) << text;
        const TextBlock two(QString::fromUtf8(text), font, one.naturalWidth() * 0.7, TextBlock::Wrap::Words);
        EXPECT_NEAR(two.height(), 2 * arialLine, 2.0) << text;
    }
}

// A text is drawn as though clipped to its box wherever its ink keeps inside the box's height:
// ink inside is whole, and ink past a side, the lines below the box and an underline under a low
// box are cut at the box, at any resolution and wherever the box falls between pixels.
TEST(PageRendererTest, ATextIsCutAtItsBoxAsThoughClippedToIt)
{
    using report::TextAlignment;
    const struct {
        const char *what;
        const char *text;
        qint64 width;
        qint64 height;
        TextAlignment alignment;
        bool wordWrap;
        bool underline;
    } cases[] = {
        { "ink inside", "Hjpqg ค่าใช้", 60000, 8000, TextAlignment::Left, false, false },
        { "flush with the right side", "1,234.50", 12000, 8000, TextAlignment::Right, false, false },
        { "past the right side", "Hjpqg WWWWWWWWWW", 15000, 8000, TextAlignment::Left, false, false },
        { "past the left side", "Hjpqg WWWWWWWWWW", 15000, 8000, TextAlignment::Right, false, false },
        { "lines below the box", "one two three four five six", 12000, 2500, TextAlignment::Left, true,
            false },
        { "underline below a low box", "HHHH", 30000, 3344, TextAlignment::Left, false, true },
    };
    const auto drawn = [](const report::DrawItem &item, double dotsPerInch, bool clippedToBox) {
        const double perMicron = dotsPerInch / 25400.0;
        QImage image(int(100000 * perMicron), int(20000 * perMicron), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (clippedToBox)
            painter.setClipRect(QRectF(item.rect.left * perMicron, item.rect.top * perMicron,
                item.rect.width * perMicron, item.rect.height * perMicron));
        PageRenderer(dotsPerInch).draw(painter, { 1, { item } });
        return image;
    };
    for (const auto &c : cases) {
        for (const qint64 offset : { 0, 37, 113 }) {
            report::DrawItem item;
            item.text = QString::fromUtf8(c.text);
            item.font.underline = c.underline;
            item.alignment = c.alignment;
            item.wordWrap = c.wordWrap;
            item.rect = { 20000 + offset, 5000 + offset, c.width, c.height };
            for (const double dotsPerInch : { 96.0, 150.0, 300.0 })
                EXPECT_EQ(drawn(item, dotsPerInch, false), drawn(item, dotsPerInch, true))
                    << c.what << " at " << dotsPerInch << " dpi, " << offset;
        }
    }
}

// The renderer makes each font once for its pages: a text whose font differs from an earlier
// one in any field is drawn in its own, as it is on a page of its own.
TEST(PageRendererTest, EachTextIsDrawnInItsOwnFontAfterTextsInOthers)
{
    std::vector<report::FontSpec> fonts(8);
    fonts[1].size = 14;
    fonts[2].bold = true;
    fonts[3].italic = true;
    fonts[4].underline = true;
    fonts[5].strikeOut = true;
    fonts[6].name = QStringLiteral("Times New Roman");
    fonts[7].color = 0xCC0000;
    report::Document together;
    together.pages.emplace_back();
    for (size_t i = 0; i < fonts.size(); ++i) {
        report::DrawItem item;
        item.rect = { 10000, qint64(10000 + 10000 * i), 80000, 8000 };
        item.text = QStringLiteral("Hjpqg ค่าใช้");
        item.font = fonts[i];
        together.pages[0].items.push_back(item);
    }
    const QImage page = renderPage(together, 0, 150);
    for (const report::DrawItem &item : together.pages[0].items) {
        report::Document alone;
        alone.pages.push_back({ 1, { item } });
        const QRect box(
            0, int(item.rect.top * 150 / 25400), page.width(), int(item.rect.height * 150 / 25400));
        EXPECT_EQ(page.copy(box), renderPage(alone, 0, 150).copy(box)) << item.font.name.toStdString();
    }
}

TEST(PrinterChoiceTest, ANameReachesItsPrinterElseTheDefault)
{
    const QStringList installed { QStringLiteral("Ward-A"), QStringLiteral("Lab") };
    const struct {
        const char *requested;
        QStringList installed;
        const char *defaultPrinter;
        const char *chosen;
    } cases[] = {
        { "Lab", installed, "Ward-A", "Lab" }, { "Missing", installed, "Ward-A", "Ward-A" },
        { "LAB", installed, "Ward-A", "Lab" }, { "ward-a", installed, "Lab", "Ward-A" }, // case as CUPS

        { "", installed, "Lab", "Lab" }, { "   ", installed, "Lab", "Lab" },
        { "Missing", installed, "", "Ward-A" }, // no default: the first installed
        { "Lab", {}, "", "" }, // no printer at all
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            choosePrinter(QString::fromUtf8(c.requested), c.installed, QString::fromUtf8(c.defaultPrinter)),
            QString::fromUtf8(c.chosen))
            << c.requested;
}

report::Document twoPages()
{
    report::Document document;
    document.title = QStringLiteral("Two pages");
    for (int n = 1; n <= 2; ++n) {
        report::Page page;
        page.number = n;
        report::DrawItem item;
        item.text = QStringLiteral("หน้า %1").arg(n);
        item.rect = { 20000, 20000, 100000, 10000 };
        page.items.push_back(item);
        document.pages.push_back(page);
    }
    return document;
}

TEST(PreviewDialogTest, PagesZoomAndPdf)
{
    PreviewDialog dialog(twoPages());
    EXPECT_TRUE(dialog.isModal());
    auto *caption = dialog.findChild<QLabel *>(QStringLiteral("pageCaption"));
    auto *next = dialog.findChild<QToolButton *>(QStringLiteral("nextPage"));
    auto *image = dialog.findChild<QLabel *>(QStringLiteral("pageImage"));
    ASSERT_TRUE(caption && next && image);
    EXPECT_EQ(caption->text(), QStringLiteral("1 / 2"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(caption->text(), QStringLiteral("2 / 2"));
    EXPECT_FALSE(next->isEnabled());

    const int width = image->pixmap().width();
    dialog.findChild<QComboBox *>(QStringLiteral("zoom"))->setCurrentIndex(4); // 200%
    EXPECT_NEAR(image->pixmap().width(), 2 * width, 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.pdf"));
    dialog.askPdfFile = [&] { return path; };
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("pdf")), Qt::LeftButton);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // Print asks for a printer first; declining prints nothing.
    bool asked = false;
    dialog.askPrinter = [&](QPrinter &) { return asked = true, false; };
    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("print")), Qt::LeftButton);
    EXPECT_TRUE(asked);
}

TEST(PreviewDialogTest, AReportWithoutPagesShowsNone)
{
    PreviewDialog dialog(report::Document {});
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("pageCaption"))->text(), QStringLiteral("0 / 0"));
}

} // namespace
