// The outpatient debt report window on a database of the test's own: its payment rights, the
// inputs its commands prepare, the wait window and the export.
#include "data/SmallRoutines.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/os/ShellOpener.h"
#include "reports/TVeskDebt_OPD_F.h"
#include "reports/TWaitStatusForm.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/WidgetTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace vintrak::test {
namespace {

    using platform::datawidgets::DbDateTimeEdit;
    using platform::datawidgets::DbLookupComboBox;

    // Paths are recorded instead of being opened, so the export can be checked without launching a
    // program; openUrl always refuses.
    struct RecordingOpener final : platform::os::ShellOpener {
        QStringList opened;
        bool openFile(const QString &path) override
        {
            opened << path;
            return true;
        }
        bool openUrl(const QUrl &) override { return false; }
    };

    // These are the grid's headings in column order, and the same list is expected as the exported
    // first row.
    const QStringList kColumns = { "opd", "ac_id", "pcode", "pttype", "pttype_name", "type", "vstdate",
        "vsttime", "vn", "hn", "hospmain", "pt_name", "pttypeno", "arrear", "total", "paid", "au", "hc",
        "debt", "thirtybaht" };

    class VeskDebtWindowTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            DataModuleTest::SetUp();
            // One of the two payment rights has double quotes in its name, so finding a right by
            // its name must cope with quotes.
            db().runScript("INSERT INTO pttype (pttype, name) VALUES ('10', 'ชำระเงินเอง'), ('89', 'บัตรทอง "
                           "\"30\" บาท');");
            // The export folder is passed with a trailing slash, and owner is the parent the
            // window gets its wait window from.
            window = std::make_unique<TVeskDebt_OPD_F>(dm(), opener, exportFolder.path() + u'/', &owner);
        }
        void TearDown() override
        {
            // The window is destroyed before the base teardown, so it never outlives the data
            // module it was built on.
            window.reset();
            DataModuleTest::TearDown();
        }
        void press(const char *button) { child<QPushButton>(window.get(), button)->click(); }
        DbLookupComboBox *rights() { return child<DbLookupComboBox>(window.get(), "pttype_select"); }
        // Wait windows are counted among owner's children, since they are made with owner as
        // parent.
        int waitWindows() const { return owner.findChildren<TWaitStatusForm *>().size(); }

        QWidget owner; // the main window
        QTemporaryDir exportFolder;
        RecordingOpener opener;
        QStringList guardErrors;
        // ErrorRecorder holds guardErrors, and members are built in declaration order, so
        // guardErrors must stay declared above it.
        ErrorRecorder recorder { guardErrors };
        std::unique_ptr<TVeskDebt_OPD_F> window;
    };

    TEST_F(VeskDebtWindowTest, OpensWithEveryPaymentRightEmptyDatesAndTheEmptyGrid)
    {
        // The pttype dataset holds exactly the two rows inserted in SetUp.
        EXPECT_EQ(window->pttype_cds.recordCount(), 2);
        QStringList names;
        for (int i = 0; i < rights()->count(); ++i)
            names << rights()->itemText(i);
        EXPECT_TRUE(names.contains("ชำระเงินเอง") && names.contains("บัตรทอง \"30\" บาท"))
            << names.join('|').toStdString();
        // No payment right is chosen when the window opens.
        EXPECT_FALSE(rights()->hasChoice());
        EXPECT_TRUE(child<DbDateTimeEdit>(window.get(), "cxDateEdit1")->isEmpty());
        EXPECT_TRUE(child<DbDateTimeEdit>(window.get(), "cxDateEdit2")->isEmpty());

        const QAbstractItemModel *model = window->cxGrid1->tableView()->model();
        QStringList headings;
        for (int column = 0; column < model->columnCount(); ++column)
            headings << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(headings, kColumns);
        EXPECT_EQ(model->rowCount(), 0);
        // The footer of the first column shows the row count, 0 for the empty grid.
        EXPECT_EQ(window->cxGrid1->footerText(0), "0");
    }

    TEST_F(VeskDebtWindowTest, ShowAndPrintPrepareTheRangeAndTheChosenRight)
    {
        child<DbDateTimeEdit>(window.get(), "cxDateEdit1")->setValue(QDateTime(QDate(2024, 1, 1), QTime()));
        child<DbDateTimeEdit>(window.get(), "cxDateEdit2")->setValue(QDateTime(QDate(2024, 3, 31), QTime()));
        rights()->setKeyValue("89");

        // cxButton2 fills lastInputs from the dates and the chosen right.
        press("cxButton2");
        const VeskDebtInputs shown = window->lastInputs;
        EXPECT_EQ(shown.date1Sql, "2024-01-01");
        EXPECT_EQ(shown.date2Sql, "2024-03-31");
        // Month names as the workstation writes them, years in the Buddhist era.
        const auto month = [](int index) {
            // The expected month names come from the same workstation settings the window uses, so
            // the test passes under any system locale.
            return workstationFormatSettings(QLocale::system(), false).longMonthNames[index];
        };
        // The Buddhist-era year is the Gregorian year plus 543, so 1 January 2024 gives "1 <first
        // month name> 2567".
        EXPECT_EQ(shown.date1, "1 " + month(0) + " 2567");
        EXPECT_EQ(shown.date2, "31 " + month(2) + " 2567");
        // date3 stays empty when showing and is filled only by printing.
        EXPECT_EQ(shown.date3, "");
        EXPECT_EQ(shown.pttype, "89"); // found by its name, quotes and all
        EXPECT_EQ(shown.pttypename, "บัตรทอง \"30\" บาท");
        // The right is bound through the ? placeholder, not written into the SQL text.
        EXPECT_EQ(shown.pttypeCondition, " and vn.pttype=? ");

        // cxButton3 prepares the same range and right, and adds today's date as date3.
        press("cxButton3");
        EXPECT_EQ(window->lastInputs.date3, "5 " + month(0) + " 2567"); // today, by the data module's clock
        EXPECT_EQ(window->lastInputs.pttype, "89");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
    }

    // Nothing chosen: the wait window comes and goes, made once and kept hidden by the owner.
    TEST_F(VeskDebtWindowTest, WithNothingChosenTheWaitWindowShowsBrieflyAndTheGridStaysEmpty)
    {
        press("cxButton2");
        // The second press checks that the wait window is reused: after two presses there is still
        // only one.
        press("cxButton2");
        const VeskDebtInputs &inputs = window->lastInputs;
        // The concatenation is empty only if every one of these inputs is empty.
        EXPECT_EQ(inputs.date1Sql + inputs.date2Sql + inputs.date1 + inputs.date2 + inputs.pttype
                + inputs.pttypeCondition,
            "");
        EXPECT_EQ(waitWindows(), 1);
        EXPECT_FALSE(owner.findChild<TWaitStatusForm *>()->isVisible());
        // The grid must be enabled again once the wait window has gone.
        EXPECT_TRUE(window->cxGrid1->isEnabled());
        EXPECT_EQ(window->cxGrid1->tableView()->model()->rowCount(), 0);
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
    }

    TEST_F(VeskDebtWindowTest, ExportWritesTheHeadingsToExportXlsAndOpensIt)
    {
        const QString path = QDir(exportFolder.path()).filePath("export.xls");
        {
            QFile earlier(path);
            // Because a file is already there, the export must overwrite it, or xlrd below would
            // fail to read it.
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier export");
        }
        press("cxButton4");
        EXPECT_TRUE(guardErrors.isEmpty()) << guardErrors.join('\n').toStdString();
        // The export is opened exactly once, at this path.
        EXPECT_EQ(opener.opened, QStringList({ path }));

        // An outside reader's view of the file.
        QProcess reader;
        // Python with xlrd reads the file on its own and prints the row count, then the first row
        // joined by bars.
        reader.start(VINTRAK_DEBIAN_PYTHON,
            { "-c",
                "import sys, xlrd\n"
                "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                "print(sheet.nrows)\n"
                "print('|'.join(sheet.row_values(0)))\n",
                path });
        ASSERT_TRUE(reader.waitForFinished(30000));
        // The grid is empty, so only the heading row is written: one row equal to kColumns.
        EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            QStringList({ "1", kColumns.join('|') }))
            << reader.readAllStandardError().toStdString();
    }

} // namespace
} // namespace vintrak::test
