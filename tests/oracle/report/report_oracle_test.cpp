// Outside readers judge what the devices make: pdftotext reads the debt report's PDF, pdftoppm
// draws its first page to compare with ours, and a private CUPS server (scripts/cups-sandbox.sh,
// reached through CUPS_SERVER) prints it to a cups-pdf queue, by its name in any case and by a
// missing name, and refuses to hand it to a queue that does not accept jobs.
#include "platform/report/ReportError.h"
#include "platform/reportdevices/FontTextMetrics.h"
#include "platform/reportdevices/PageRenderer.h"
#include "platform/reportdevices/PdfDevice.h"
#include "platform/reportdevices/PrinterDevice.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace vintrak::platform;

namespace {

report::Document debtReport()
{
    report::Report report
        = report::Report::fromFile(vintrak::test::reportFixture(QStringLiteral("debt_printer.dfm")));
    report.setPipeline(QStringLiteral("DBPipeline"),
        vintrak::test::pipelineFromFile(vintrak::test::reportFixture(QStringLiteral("debt.xml"))));
    const reportdevices::FontTextMetrics metrics;
    return report.generate(metrics, vintrak::test::fixedOptions());
}

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Thai is drawn shaped, and a tone mark or thanthakhat the font moves to its place is a glyph
// of its own, which PDF text reads as a private-use character: copied text loses the mark
// (docs/reports.md). Every other letter is read.
QString withoutMovedMarks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("[\\x{0E48}-\\x{0E4C}\\x{F700}-\\x{F71F}]")));
}

void expectDebtTexts(const QString &text)
{
    EXPECT_TRUE(withoutMovedMarks(text).contains(
        withoutMovedMarks(QStringLiteral("รายงานสรุปลูกหนี้ค่ารักษาพยาบาล ผู้ป่วยนอก"))))
        << text.toStdString();
    for (const char *total : { "17,140.75", "9,790.50", "16,730.50", "-10.00" })
        EXPECT_TRUE(text.contains(QLatin1String(total))) << total;
}

TEST(ReportPdfOracleTest, PdftotextReadsTheThaiTitleAndTheTotals)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("debt.pdf"));
    reportdevices::writePdf(debtReport(), pdf);
    expectDebtTexts(
        run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") }));
    // Every font is embedded, so the page prints alike where the Thai fonts are not installed.
    const QStringList fonts
        = run(QStringLiteral("pdffonts"), { pdf }).split(QChar('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString &line : fonts) {
        EXPECT_TRUE(line.startsWith(QLatin1String("Kinnari"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String(" yes "))) << line.toStdString();
    }
}

// The share of inked blocks of a millimetre where pdftoppm's drawing of a PDF's first page and
// ours differ. Antialiasing and hinting move edges by a pixel between two painters; ink in the
// wrong place differs in whole blocks.
double differingInk(const QString &pdf, const report::Document &document)
{
    constexpr int kDpi = 100;
    constexpr int kBlock = 4;
    QTemporaryDir dir;
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            QStringLiteral("-f"), QStringLiteral("1"), pdf, dir.filePath(QStringLiteral("theirs")) });
    const QImage theirs
        = QImage(dir.filePath(QStringLiteral("theirs.png"))).convertToFormat(QImage::Format_Grayscale8);
    const QImage ours
        = reportdevices::renderPage(document, 0, kDpi).convertToFormat(QImage::Format_Grayscale8);
    // pdftoppm rounds the paper up to whole pixels, we round to the nearest.
    EXPECT_LE(std::abs(theirs.width() - ours.width()), 1);
    EXPECT_LE(std::abs(theirs.height() - ours.height()), 1);
    qint64 inked = 0;
    qint64 differing = 0;
    const int width = std::min(ours.width(), theirs.width()) / kBlock;
    const int height = std::min(ours.height(), theirs.height()) / kBlock;
    for (int by = 0; by < height; ++by) {
        for (int bx = 0; bx < width; ++bx) {
            int a = 0;
            int b = 0;
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                    a += ours.constScanLine(y)[x];
                    b += theirs.constScanLine(y)[x];
                }
            }
            a /= kBlock * kBlock;
            b /= kBlock * kBlock;
            inked += a < 224 || b < 224;
            differing += std::abs(a - b) > 64;
        }
    }
    EXPECT_GT(inked, 1000);
    return inked ? double(differing) / double(inked) : 1.0;
}

TEST(ReportPdfOracleTest, PdftoppmDrawsThePageAsTheDevicesDo)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("debt.pdf"));
    const report::Document document = debtReport();
    reportdevices::writePdf(document, pdf);
    EXPECT_LT(differingInk(pdf, document), 0.03);
}

// Waits for cups-pdf to finish the next file in its output folder.
QString awaitPrintedPdf(const QDir &out, const QStringList &before)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        for (const QString &name : out.entryList({ QStringLiteral("*.pdf") }, QDir::Files)) {
            const QString path = out.filePath(name);
            if (before.contains(name) || QFileInfo(path).size() == 0)
                continue;
            // cups-pdf writes the file in place; it is done when it reads as a PDF.
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), { path });
            if (info.waitForFinished(10000) && info.exitCode() == 0)
                return path;
        }
        QThread::msleep(200);
    }
    return {};
}

class ReportPrinterOracleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER")
            || qEnvironmentVariableIsEmpty("VINTRAK_TEST_PDF_QUEUE"))
            GTEST_SKIP() << "no CUPS sandbox (scripts/test.sh starts one when run as root)";
        m_queue = qEnvironmentVariable("VINTRAK_TEST_PDF_QUEUE");
        m_out = QDir(qEnvironmentVariable("VINTRAK_TEST_PDF_OUT"));
    }

    // The job goes through CUPS's filters and Ghostscript, whose PDF keeps no text: the page is
    // judged by how it looks.
    void expectPrinted(const QString &requested)
    {
        const QStringList before = m_out.entryList({ QStringLiteral("*.pdf") }, QDir::Files);
        const report::Document document = debtReport();
        EXPECT_EQ(reportdevices::printDocument(document, requested), m_queue);
        const QString printed = awaitPrintedPdf(m_out, before);
        ASSERT_FALSE(printed.isEmpty()) << "cups-pdf wrote nothing to " << m_out.path().toStdString();
        const QString info = run(QStringLiteral("pdfinfo"), { printed });
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +1\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String("(A4)"))) << info.toStdString();
        EXPECT_LT(differingInk(printed, document), 0.05);
    }

    QString m_queue;
    QDir m_out;
};

TEST_F(ReportPrinterOracleTest, PrintsOnThePrinterOfItsName)
{
    EXPECT_TRUE(reportdevices::QtPrinterList().printerNames().contains(m_queue));
    expectPrinted(m_queue);
}

TEST_F(ReportPrinterOracleTest, AMissingNamePrintsOnTheDefaultPrinter)
{
    expectPrinted(QStringLiteral("No Such Printer"));
}

TEST_F(ReportPrinterOracleTest, AQueueThatRefusesJobsIsAFailureNotASilence)
{
    run(QStringLiteral("cupsreject"), { QStringLiteral("-r"), QStringLiteral("paper jam"), m_queue });
    try {
        reportdevices::printDocument(debtReport(), m_queue);
        ADD_FAILURE() << "the job went to a queue that refuses jobs";
    } catch (const report::ReportError &error) {
        EXPECT_EQ(error.message(),
            QStringLiteral("The printer %1 does not accept print jobs now: paper jam").arg(m_queue));
    }
    run(QStringLiteral("cupsaccept"), { m_queue });
}

TEST_F(ReportPrinterOracleTest, ANameInAnotherCaseIsThePrinterOfThatName)
{
    // The default is another queue, one that refuses jobs: a name that missed would go there.
    const QString other = m_queue + QStringLiteral("-other");
    run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), other, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("cups-pdf:/") + other });
    run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), other });
    run(QStringLiteral("cupsreject"), { other });
    expectPrinted(m_queue.toUpper());
    run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), m_queue });
    run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), other });
}

} // namespace
