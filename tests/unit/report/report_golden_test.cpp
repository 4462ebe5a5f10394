// Each layout of tests/fixtures/report, in its text (.dfm) and its binary (.rtm) form, generated
// over its packet files into the display list of its .expected file; the two forms must give the
// same list. VINTRAK_UPDATE_GOLDEN=1 rewrites the .expected files (read the difference before
// committing it).
#include "platform/report/DisplayList.h"
#include "vintrak_test/QtPrinters.h"
#include "vintrak_test/ReportFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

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

QString generated(const QString &path, const GoldenCase &c)
{
    Report report = Report::fromFile(path);
    for (const auto &[name, file] : c.pipelines)
        report.setPipeline(
            QString::fromUtf8(name), vintrak::test::pipelineFromFile(fixture(QString::fromUtf8(file))));
    FixedTextMetrics metrics;
    return dumpDocument(report.generate(metrics, vintrak::test::fixedOptions()));
}

TEST(ReportGoldenTest, BothFormsGiveTheExpectedPages)
{
    const bool update = qEnvironmentVariableIntValue("VINTRAK_UPDATE_GOLDEN") == 1;
    for (const GoldenCase &c : kCases) {
        const QString stem = QString::fromUtf8(c.layout);
        const QString expectedName = stem + (c.pipelines.empty() ? QStringLiteral(".empty") : QString())
            + QStringLiteral(".expected");
        SCOPED_TRACE(expectedName.toStdString());
        // The text form of the rabies layout is the component-stream fixture itself.
        const QString text = QFile::exists(fixture(stem + QStringLiteral(".dfm")))
            ? fixture(stem + QStringLiteral(".dfm"))
            : QStringLiteral(VINTRAK_FIXTURES "/dfm/") + stem + QStringLiteral(".dfm");
        const QString fromText = generated(text, c);
        const QString fromBinary = generated(fixture(stem + QStringLiteral(".rtm")), c);
        EXPECT_EQ(fromText.toStdString(), fromBinary.toStdString());
        QFile expected(fixture(expectedName));
        if (update) {
            ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
            expected.write(fromText.toUtf8());
            continue;
        }
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing " << expected.fileName().toStdString();
        EXPECT_EQ(fromText.toStdString(), expected.readAll().toStdString());
    }
}

} // namespace
