// The devices: the font table, which printer a name reaches, and the preview dialog.
#include "platform/reportdevices/FontTable.h"
#include "platform/reportdevices/PreviewDialog.h"
#include "platform/reportdevices/PrinterDevice.h"
#include "vintrak_test/QtPrinters.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::reportdevices;

namespace {

TEST(FontTableTest, WindowsThaiFontsDrawWithTheirTlwgCounterparts)
{
    EXPECT_STREQ(fontFor(QStringLiteral("Angsana New")).family, "Kinnari");
    EXPECT_STREQ(fontFor(QStringLiteral("angsanaupc")).family, "Kinnari");
    EXPECT_DOUBLE_EQ(fontFor(QStringLiteral("Cordia New")).scale, 0.65);
    EXPECT_EQ(fontFor(QStringLiteral("Some Font")).family, nullptr);
    report::FontSpec spec;
    spec.name = QStringLiteral("Angsana New");
    spec.size = 16;
    spec.bold = true;
    const QFont font = qtFont(spec, 72);
    EXPECT_EQ(font.family(), QStringLiteral("Kinnari"));
    EXPECT_EQ(font.pixelSize(), 11); // 16 points at 0.67
    EXPECT_TRUE(font.bold());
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
