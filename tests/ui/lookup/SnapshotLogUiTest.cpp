// The visit snapshot log end to end on the real server: a patient and a visit chosen through
// the finder and the chooser, the snapshots read, charge lines corrected, rows restored and
// snapshots saved, and what the database holds afterwards.
#include "TypeText.h"
#include "lookup/PatientSearchForm.h"
#include "lookup/VNSelectForm.h"
#include "lookup/VisitSnapshots.h"
#include "lookup/vn_stat_log_f.h"
#include "platform/dataset/PacketFile.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/os/FakeScheduler.h"
#include "platform/os/KeyboardLayouts.h"
#include "vintrak_test/AnsweringQuestions.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/QtPrinters.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vintrak;
using namespace vintrak::test;
using namespace std::chrono_literals;

namespace {

// The visit, admission and patient that the fixture's rows and snapshots belong to; kLine1 and
// kLine3 are hos_guid values of charge lines, the first present in opitemrece before any restore
// and the third present only in the snapshot.
const QString kVn = QStringLiteral("670105080001");
const QString kAn = QStringLiteral("670000001");
const QString kHn = QStringLiteral("6700123");
const QString kLine1 = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
const QString kLine3 = QStringLiteral("{00000000-0000-0000-0000-000000000003}");

// Field names and kinds, then every value: what a reader of the file gets back.
QStringList contentOf(const platform::dataset::DataPacket &packet)
{
    QStringList content;
    for (const auto &field : packet.fields)
        content << field.name + ':' + platform::dataset::packetTypeName(field.kind);
    for (const auto &row : packet.rows) {
        QStringList values;
        for (const QVariant &value : row)
            values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        content << values.join('|');
    }
    return content;
}

QString snapshotFile(const QString &name)
{
    // Reads a snapshot fixture as UTF-8 text; a file that cannot be opened records a failure and
    // gives an empty string.
    QFile file(fixturePath(QStringLiteral("snapshots/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Each test starts with five vn_stat_log rows and the log window shown; the questions object
// answers the window's confirmations and records what was asked.
class SnapshotLogTest : public DataModuleTest {
protected:
    QStringList extraFixtures() const override { return { QStringLiteral("snapshot_log.sql") }; }

    void SetUp() override
    {
        DataModuleTest::SetUp();
        session.hnLength = 7;
        session.loginName = QStringLiteral("admin1");
        platform::datawidgets::setErrorSink([this](QWidget *, const QString &message) { errors << message; });
        // One prepared statement serves every row: its bound values are positional and are bound
        // afresh before each exec.
        QSqlQuery insert(connection());
        insert.prepare(
            "insert into vn_stat_log (vn, table_name, log_datetime, table_xml, computer_name, login_name)"
            " values (?, ?, ?, ?, 'PC1', 'nurse1')");
        const struct {
            QString vn, table, time, file;
        } snapshots[] = {
            { kVn, "ovst", "2024-01-31 08:05:09", "ovst.xml" },
            { kVn, "opitemrece", "2024-01-05 07:30:00", "opitemrece.xml" },
            { kVn, "opdscreen", "2024-01-05 07:00:00", "opdscreen_plain.xml" },
            { kVn, "ovstdiag", "2024-01-05 07:00:00", {} },
            { "670104090001", "ovst", "2024-01-04 09:00:00", "ovst.xml" },
        };
        for (const auto &s : snapshots) {
            insert.addBindValue(s.vn);
            insert.addBindValue(s.table);
            insert.addBindValue(s.time);
            // An empty file name stores NULL in table_xml instead of an empty packet; the ovstdiag
            // row is stored this way.
            insert.addBindValue(s.file.isEmpty() ? QVariant() : QVariant(snapshotFile(s.file)));
            ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
        }
        // The window is built after the log rows exist, from the same data module, scheduler and
        // layouts as the finder it opens.
        window = std::make_unique<Tvn_stat_log_f>(LookupServices { dm(), scheduler, layouts }, questions);
        window->show();
    }
    void TearDown() override
    {
        // The window is destroyed first, while the error sink and the database fixture it uses are
        // still in place.
        window.reset();
        platform::datawidgets::setErrorSink(nullptr);
        DataModuleTest::TearDown();
    }

    template <typename T> T *control(const char *name)
    {
        // A missing control records a failure and returns null, so the caller's next use of it
        // fails the test.
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Through the finder and the chooser, as a user picks today's visit of the patient.
    void chooseTheVisit()
    {
        // The finder is modal, so its steps are queued before the click that opens it and run
        // inside its modal loop; the nested timer does the same for the visit chooser that opens
        // after Return.
        QTimer::singleShot(0, [] {
            auto *finder = qobject_cast<TPatientSearchForm *>(QApplication::activeModalWidget());
            ASSERT_NE(finder, nullptr);
            auto *edit = finder->findChild<QLineEdit *>(QStringLiteral("SimpleSearChEdit"));
            typeText(edit, kHn);
            QTest::keyClick(edit, Qt::Key_Return);
            QTimer::singleShot(0, [] {
                auto *chooser = qobject_cast<TVNSelectForm *>(QApplication::activeModalWidget());
                ASSERT_NE(chooser, nullptr);
                // After the chooser's button, each dialog is rejected if it is still visible, so a
                // step that failed cannot leave a modal loop blocking the test.
                chooser->findChild<QPushButton *>(QStringLiteral("SeSkinButton2"))->click();
                if (chooser->isVisible())
                    chooser->reject();
            });
            if (finder->isVisible())
                finder->reject();
        });
        // The button opens the finder, and once both dialogs have closed, 500 ms of ticks let the
        // window load the visit.
        control<QPushButton>("cxButton3")->click();
        scheduler.advance(500ms);
    }

    // A click on the log list's row of a table's snapshot.
    void chooseSnapshot(const QString &table)
    {
        // Finds the first log row for the table and clicks the centre of its first cell, so the
        // window's own row handling runs as it would for a user's click.
        for (int row = 0; row < window->logCds.recordCount(); ++row) {
            if (window->logCds.valueAt(row, window->logCds.fieldIndex("table_name")).toString() == table) {
                QTableView *list = window->logGrid()->tableView();
                const QRect cell = list->visualRect(list->model()->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        }
        ADD_FAILURE() << "no snapshot of " << table.toStdString();
    }
    // A command of one of the window's menus, as its entry is clicked.
    void runMenu(const char *menu, const QString &entry)
    {
        // The entry is matched by its exact text, so these strings must follow the menu's labels.
        for (QAction *action : control<QMenu>(menu)->actions()) {
            if (action->text() == entry) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }
    void restoreAllCharges()
    {
        runMenu("snapshotMenu", QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง opitemrece"));
    }
    void restoreCurrentCharge()
    {
        runMenu("snapshotMenu", QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง opitemrece เฉพาะ Record นี้"));
    }
    void restoreVisit() { runMenu("snapshotMenu", QStringLiteral("นำเข้าฐานหลัก (กู้คืน) ตาราง ovst")); }
    void update(const char *tab) { control<QPushButton>(tab)->click(); }
    QString currentTab() { return control<QTabWidget>("currentTables")->currentWidget()->objectName(); }
    QVariant charge(const QString &guid, const QString &column)
    {
        // The column and the guid are the test's own constants and go straight into the statement.
        return db().scalar(
            QStringLiteral("select `%1` from opitemrece where hos_guid = '%2'").arg(column, guid));
    }
    // Counts the audit rows in zqvlog; each write these tests check adds one.
    int auditRows() { return db().scalar("select count(*) from zqvlog").toInt(); }

    platform::os::FakeScheduler scheduler { clock };
    platform::os::SystemKeyboardLayouts layouts;
    AnsweringQuestions questions;
    QStringList errors;
    std::unique_ptr<Tvn_stat_log_f> window;
};

TEST_F(SnapshotLogTest, ChoosingAVisitLoadsItsSnapshotsAndTablesAndASnapshotFrontsItsTab)
{
    chooseTheVisit();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(control<QLineEdit>("hn_select")->text(), kHn);
    EXPECT_EQ(control<QLineEdit>("ptname")->text(), "นายสมชาย ใจดี");
    EXPECT_EQ(control<QLineEdit>("vn_select")->text(), kVn);
    EXPECT_EQ(control<QLineEdit>("an_select")->text(), kAn);

    // The other visit's ovst row is not listed either, so the list holds only this visit's three
    // snapshots with a packet.
    EXPECT_EQ(window->logCds.recordCount(), 3); // the snapshot without a packet is left out
    EXPECT_EQ(window->opitemreceByVnCds.recordCount(), 2);
    EXPECT_EQ(window->opitemreceByAnCds.recordCount(), 3);
    // The by-admission grid's footers hold the total and the row count: 70.00 over three lines.
    EXPECT_EQ(window->chargesGrid(true)->footerText(0), "70.00");
    EXPECT_EQ(window->chargesGrid(true)->footerText(1), "3");
    EXPECT_EQ(window->ovstCds.recordCount(), 1);
    EXPECT_EQ(window->ovstdiagCds.recordCount(), 1);
    EXPECT_EQ(window->opdscreenCds.recordCount(), 1);
    // After the visit loads, the opdscreen tab is in front.
    EXPECT_EQ(currentTab(), "opdscreen");

    chooseSnapshot("opitemrece");
    ASSERT_EQ(window->snapshotCds.recordCount(), 3);
    // With an admission number set, the charges snapshot brings the by-admission tab to the front;
    // once the number is cleared it brings the by-visit tab instead.
    EXPECT_EQ(currentTab(), "opitemrece_by_an");
    const QAbstractItemModel *cells = window->snapshotGrid()->tableView()->model();
    const int picture = window->snapshotCds.fieldIndex("drug_picture");
    const int confirmed = window->snapshotCds.fieldIndex("confirmed");
    // The first row's picture is drawn as an image, and the confirmed field as a check box.
    EXPECT_FALSE(cells->data(cells->index(0, picture), Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(cells->data(cells->index(0, confirmed), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cells->data(cells->index(1, confirmed), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(cells->data(cells->index(2, confirmed), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The long note column is held at 100 pixels, and the print column is at least 30 wide.
    EXPECT_EQ(
        window->snapshotGrid()->tableView()->columnWidth(window->snapshotCds.fieldIndex("note_long")), 100);
    EXPECT_GE(window->snapshotGrid()->tableView()->columnWidth(window->snapshotCds.fieldIndex("print")), 30);

    chooseSnapshot("ovst");
    EXPECT_EQ(currentTab(), "ovst");
    // The ampersand, quotes, angle brackets and CR LF come back exactly as they are stored in the
    // snapshot.
    EXPECT_EQ(window->snapshotCds.value("diag_text").toString(), "ปวดหัว & \"ไข้\" <สูง>\r\nวันที่ 2");
    chooseSnapshot("opdscreen");
    EXPECT_EQ(currentTab(), "opdscreen");
    EXPECT_EQ(window->snapshotCds.value("hpi").toString(), "ไข้ 2 วัน");

    control<QLineEdit>("an_select")->clear();
    chooseSnapshot("opitemrece");
    EXPECT_EQ(currentTab(), "opitemrece_by_vn");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SnapshotLogTest, RestoreWritesEveryRowByItsGuidWithAnAuditEntry)
{
    chooseTheVisit();
    chooseSnapshot("opitemrece");
    restoreAllCharges();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // A restore asks for one confirmation and reports done.. when it has finished.
    EXPECT_EQ(questions.asked, QStringList { "ยืนยันการนำเข้าฐานหลัก  !!" });
    EXPECT_EQ(messages.messages, QStringList { "done.." });
    EXPECT_EQ(charge(kLine1, "qty").toInt(), 5);
    EXPECT_EQ(charge(kLine1, "sum_price").toDouble(), 50.0);
    EXPECT_EQ(charge(kLine3, "hn").toString(), kHn);
    EXPECT_EQ(charge(kLine3, "icode").toString(), "1000003");
    EXPECT_EQ(db().scalar("select count(*) from opitemrece").toInt(), 4);
    EXPECT_EQ(db().scalar("select concat(tablename, ' ', modifytype) from zqvlog").toString(),
        "opitemrece RESTORE");
    EXPECT_TRUE(db().scalar("select old_delta from zqvlog").toString().contains(kLine1));

    // The loader shows the restored lines.
    scheduler.advance(500ms);
    // The next 500 ms of ticks reloaded the charges, which now show four lines by admission.
    EXPECT_EQ(window->opitemreceByAnCds.recordCount(), 4);

    chooseSnapshot("ovst");
    // Restoring the visit snapshot writes its diag_text and oqueue back and adds a second audit
    // row.
    restoreVisit();
    EXPECT_EQ(db().scalar("select diag_text from ovst where vn = '670105080001'").toString(),
        "ปวดหัว & \"ไข้\" <สูง>\r\nวันที่ 2");
    EXPECT_EQ(db().scalar("select oqueue from ovst where vn = '670105080001'").toInt(), 12);
    EXPECT_EQ(auditRows(), 2);
}

TEST_F(SnapshotLogTest, RestoreOfAnotherTableOrPatientIsRefusedBeforeAnythingIsWritten)
{
    chooseTheVisit();
    chooseSnapshot("ovst");
    // The chosen snapshot is of ovst, so the charge restore is refused with an error naming that
    // table.
    restoreAllCharges();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("ovst") && errors[0].contains("Nothing was restored"))
        << errors[0].toStdString();

    chooseSnapshot("opitemrece");
    // An hn other than the snapshot's patient refuses even a single-row restore, and the error
    // names the typed hn.
    control<QLineEdit>("hn_select")->setText(QStringLiteral("6700999"));
    restoreCurrentCharge();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains("6700999")) << errors[1].toStdString();

    questions.answer = false;
    control<QLineEdit>("hn_select")->setText(kHn);
    restoreAllCharges();
    EXPECT_EQ(charge(kLine1, "qty").toInt(), 1);
    EXPECT_TRUE(charge(kLine3, "qty").isNull());
    EXPECT_EQ(auditRows(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(SnapshotLogTest, ARowTheDatabaseRefusesLeavesTheWholeRestoreUnstored)
{
    db().runScript("DELIMITER //\n"
                   "CREATE TRIGGER refuse_line_3 BEFORE INSERT ON opitemrece FOR EACH ROW BEGIN\n"
                   "  IF NEW.hos_guid = '{00000000-0000-0000-0000-000000000003}' THEN\n"
                   "    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'line 3 is locked';\n"
                   "  END IF;\n"
                   "END//\nDELIMITER ;\n");
    chooseTheVisit();
    chooseSnapshot("opitemrece");
    restoreAllCharges();
    // A single error carries the trigger's text and the count of unstored changes.
    ASSERT_EQ(messages.errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(
        messages.errors[0].contains("line 3 is locked") && messages.errors[0].contains("1 of the changes"))
        << messages.errors[0].toStdString();
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(charge(kLine1, "qty").toInt(), 1);
    EXPECT_EQ(auditRows(), 0);
}

// Two workstations write one snapshot's charge lines back, the other before this one, at each
// moment of its restore or after it: each line once, with the snapshot's values, on Zenvir's
// table and on one without its key.
TEST_F(SnapshotLogTest, TwoWorkstationsRestoringOneSnapshotWriteEachLineOnceAtEveryMoment)
{
    platform::dataset::ClientDataset snapshot;
    // The snapshot is read straight from the fixture, and all of its rows are restored.
    snapshot.open(readSnapshot(snapshotFile("opitemrece.xml")));
    QList<int> rows;
    for (int row = 0; row < snapshot.recordCount(); ++row)
        rows << row;
    // A copy of the starting rows lets each run put the table back before it begins.
    db().runScript("create table opitemrece_before as select * from opitemrece;");
    const auto restoreOn = [&](TYarvDM &dm) {
        // Restores the rows as charge lines for the visit and patient through the given data
        // module; a failure fails the test with its message.
        const SaveResult result
            = restoreSnapshot(dm, snapshot, "opitemrece", rows, chargeRestore(), kVn, kHn);
        EXPECT_TRUE(result.ok()) << result.message().toStdString();
    };
    for (const bool keyed : { true, false }) {
        SCOPED_TRACE(keyed ? "hos_guid is the key" : "no key");
        // Without the primary key the database accepts duplicate guids, so the checks below then
        // rest on the restore alone.
        if (!keyed)
            db().runScript("alter table opitemrece drop primary key;");
        // The first lambda resets the table, the next two restore through this workstation and
        // through another, and the last checks the table after each run.
        atEveryMomentOfSave(
            pump,
            [&] {
                db().runScript(
                    "delete from opitemrece; insert into opitemrece select * from opitemrece_before;");
            },
            [&] { restoreOn(dm()); }, [&] { restoreOn(otherWorkstation()); },
            [&] {
                EXPECT_EQ(db().scalar("select count(*) from opitemrece").toInt(), 4);
                EXPECT_EQ(db().scalar("select count(distinct hos_guid) from opitemrece").toInt(), 4);
                EXPECT_EQ(charge(kLine1, "qty").toInt(), 5);
                EXPECT_EQ(charge(kLine3, "icode").toString(), "1000003");
            });
    }
}

TEST_F(SnapshotLogTest, AnEditedChargeLineIsUpdatedWithItsAuditEntry)
{
    chooseTheVisit();
    // Saving with no change still asks, and reports Update Done., but writes no audit row.
    update("opitemrece_by_vn_update");
    EXPECT_EQ(messages.messages, QStringList { "Update Done." });
    EXPECT_EQ(auditRows(), 0);

    auto &charges = window->opitemreceByVnCds;
    ASSERT_TRUE(charges.locate("hos_guid", kLine1));
    charges.edit();
    charges.setValue("qty", 7);
    update("opitemrece_by_vn_update");
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(questions.asked, (QStringList { "Update Dataset ?", "Update Dataset ?" }));
    EXPECT_EQ(messages.messages.last(), "Update Done.");
    EXPECT_EQ(charge(kLine1, "qty").toInt(), 7);
    EXPECT_EQ(db().scalar("select concat(tablename, ' ', modifytype) from zqvlog").toString(), "SQL UPDATE");
    EXPECT_TRUE(db().scalar("select detail from zqvlog").toString().contains(kVn));
    EXPECT_TRUE(db().scalar("select new_delta from zqvlog").toString().contains("qty=\"7\""));
    EXPECT_EQ(charges.changeCount(), 0);
}

TEST_F(SnapshotLogTest, ASessionKilledBetweenTheAuditEntryAndTheChangeStoresNothing)
{
    // The trigger ends the session as soon as the audit row is inserted, before the edited line is
    // written.
    db().runScript("DELIMITER //\n"
                   "CREATE TRIGGER kill_after_audit AFTER INSERT ON zqvlog FOR EACH ROW BEGIN\n"
                   "  KILL CONNECTION_ID();\n"
                   "END//\nDELIMITER ;\n");
    chooseTheVisit();
    auto &charges = window->opitemreceByVnCds;
    ASSERT_TRUE(charges.locate("hos_guid", kLine1));
    charges.edit();
    charges.setValue("qty", 8);
    update("opitemrece_by_vn_update");

    // Exactly one error is shown, in either sink; it begins with the undo log message and counts
    // one unstored change.
    ASSERT_EQ(errors.size() + messages.errors.size(), 1)
        << (errors + messages.errors).join('\n').toStdString();
    const QString shown = (errors + messages.errors).first();
    EXPECT_TRUE(shown.startsWith("Error occur while save undo log : ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Changes not stored: 1.")) << shown.toStdString();
    EXPECT_FALSE(messages.messages.contains("Update Done."));
    EXPECT_TRUE(window->isVisible());
    // Neither the line nor the audit row is stored, while the dataset keeps the unsaved qty of 8,
    // so the change can be saved again.
    EXPECT_EQ(charge(kLine1, "qty").toInt(), 1);
    EXPECT_EQ(auditRows(), 0);
    EXPECT_EQ(charges.changeCount(), 1);
    EXPECT_EQ(charges.value("qty").toInt(), 8);
}

TEST_F(SnapshotLogTest, SaveToCdsWritesPacketsThatReadBackEqual)
{
    QTemporaryDir folder;
    QString offered;
    // The folder choice is replaced: the offered default is recorded and the temporary folder is
    // returned.
    window->chooseFolder = [&](const QString &defaultFolder) {
        offered = defaultFolder;
        return folder.path();
    };
    runMenu("snapshotMenu", QStringLiteral("Save to CDS"));
    // With no snapshot chosen, Save to CDS only asks the user to choose one.
    EXPECT_EQ(messages.messages, QStringList { "Choose a snapshot in the log list first." });

    chooseTheVisit();
    chooseSnapshot("ovst");
    runMenu("snapshotMenu", QStringLiteral("Save to CDS"));
    // The file name joins the table, the log time with its separators turned into underscores, and
    // the vn, so the ovst log time 2024-01-31 08:05:09 gives
    // ovst_2024_01_31_08_05_09_670105080001.cds, and that path is reported.
    const QString path = folder.filePath("ovst_2024_01_31_08_05_09_670105080001.cds");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(messages.messages.last(), path);
    // Reading the file back gives the same fields, kinds and values as the shown snapshot.
    EXPECT_EQ(contentOf(platform::dataset::readPacketFile(path)), contentOf(window->snapshotCds.toPacket()));

    chooseSnapshot("opitemrece");
    runMenu("snapshotMenu", QStringLiteral("Save to CDS"));
    const QString charges = folder.filePath("opitemrece_2024_01_05_07_30_00_670105080001.cds");
    EXPECT_EQ(
        contentOf(platform::dataset::readPacketFile(charges)), contentOf(window->snapshotCds.toPacket()));

    // The by-admission charges are saved under opitemrece_an_ followed by the an.
    runMenu("chargesByAnMenu", QStringLiteral("Save to CDS"));
    EXPECT_EQ(contentOf(platform::dataset::readPacketFile(folder.filePath("opitemrece_an_670000001.cds"))),
        contentOf(window->opitemreceByAnCds.toPacket()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SnapshotLogTest, UpdateNeedsTheRightAndTheWindowNeedsAdmin)
{
    // Gives admin1 the access right VIEW.
    db().runScript("INSERT INTO opduser (loginname, name, accessright) VALUES ('admin1', 'Admin', 'VIEW');");
    chooseTheVisit();
    // Update is refused before any confirmation, with an error naming the missing right
    // SQL_UPDATE.
    update("opitemrece_by_an_update");
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_EQ(messages.errors, QStringList { "Access denied\rSQL_UPDATE" });

    // Opening the log window through its entry function is refused without the ADMIN right.
    openVisitSnapshotLog(LookupServices { dm(), scheduler, layouts }, questions, nullptr);
    EXPECT_EQ(messages.errors.last(), "Access denied\rADMIN");
}

} // namespace
