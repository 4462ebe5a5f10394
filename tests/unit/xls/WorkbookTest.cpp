// What the writer refuses, and that a refused or failed export leaves the disk as it was.
// What the written files hold is judged by outside readers in tests/oracle/xls.
#include "platform/xls/Workbook.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/xls/DatasetWorkbook.h"
#include "platform/xls/XlsError.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vintrak::platform;
using namespace vintrak::platform::xls;

namespace {

Sheet blankSheet(int rows, int columns, int *cellsRead)
{
    Sheet sheet;
    for (int c = 0; c < columns; ++c)
        sheet.headings.append(QStringLiteral("c%1").arg(c));
    sheet.rowCount = rows;
    sheet.cell = [cellsRead](int, int) {
        ++*cellsRead;
        return QVariant();
    };
    return sheet;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WorkbookTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("export.xls"));

    void SetUp() override
    {
        QFile earlier(m_path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export");
    }

    // The earlier file is untouched and no work file is left beside it.
    void expectDiskUnchanged()
    {
        EXPECT_EQ(contents(m_path), QByteArray("earlier export"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("export.xls") });
    }
};

} // namespace

TEST_F(WorkbookTest, ASheetTooLargeIsRefusedBeforeACellIsRead)
{
    struct Case {
        const char *name;
        int rows;
        int columns;
        const char *message;
    };
    const Case cases[] = {
        { "rows", kMaxDataRows + 1, 1, "at most 65,535 rows below its headings; this one has 65,536" },
        { "columns", 1, kMaxColumns + 1, "at most 256 columns; this one has 257" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int cellsRead = 0;
        try {
            writeXlsFile(blankSheet(c.rows, c.columns, &cellsRead), m_path);
            ADD_FAILURE() << "no error";
        } catch (const XlsError &e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.message))) << e.text().toStdString();
        }
        EXPECT_EQ(cellsRead, 0);
        expectDiskUnchanged();
    }
}

TEST_F(WorkbookTest, TheLargestSheetIsWritten)
{
    int cellsRead = 0;
    writeXlsFile(blankSheet(kMaxDataRows, kMaxColumns, &cellsRead), m_path);
    EXPECT_EQ(cellsRead, kMaxDataRows * kMaxColumns);
    EXPECT_TRUE(contents(m_path).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

TEST_F(WorkbookTest, ASmallWorkbookStreamIsMadeUpToTheSizeExcelAccepts)
{
    int cellsRead = 0;
    const QByteArray stream = workbookStream(blankSheet(0, 2, &cellsRead));
    EXPECT_EQ(stream.size(), 4096);
    EXPECT_TRUE(stream.endsWith(QByteArray(1024, '\0')));
}

TEST_F(WorkbookTest, ACellOfAnotherTypeFailsTheExportNamingItsPlace)
{
    Sheet sheet;
    sheet.headings = { QStringLiteral("a"), QStringLiteral("b") };
    sheet.rowCount = 3;
    sheet.cell
        = [](int row, int column) { return row == 2 && column == 1 ? QVariant(QPoint(1, 2)) : QVariant(7); };
    try {
        writeXlsFile(sheet, m_path);
        ADD_FAILURE() << "no error";
    } catch (const XlsError &e) {
        EXPECT_EQ(e.text(),
            QStringLiteral("A spreadsheet cell cannot hold a value of type QPoint (row 4, column 2)"));
    }
    expectDiskUnchanged();
}

TEST_F(WorkbookTest, AFolderThatCannotBeWrittenIsNamed)
{
    const QString path = m_dir.filePath(QStringLiteral("missing/export.xls"));
    int cellsRead = 0;
    try {
        writeXlsFile(blankSheet(1, 1, &cellsRead), path);
        ADD_FAILURE() << "no error";
    } catch (const XlsError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Cannot write the spreadsheet file ") + path))
            << e.text().toStdString();
    }
    expectDiskUnchanged();
}

TEST_F(WorkbookTest, AClosedDatasetIsNotExported)
{
    const dataset::ClientDataset closed;
    EXPECT_THROW(saveDatasetAsXls(closed, m_path), XlsError);
    expectDiskUnchanged();
}
