// The rabies exposure report of a visit on the server: what the first opening makes, what a
// save stores and how a refused save leaves everything pending.
#include "clinical/rabies/RabiesReport.h"
#include "data/DataError.h"
#include "data/OwnTables.h"
#include "vintrak_test/DataModuleFixture.h"

#include <optional>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // Visit and patient numbers shared by every test in this file; the setup inserts the patient
    // row for kHn.
    const QString kVn = QStringLiteral("670105080000");
    const QString kHn = QStringLiteral("000012345");

    // Fixture that creates the report's own tables, a patient aged 40, and both counters, with the
    // header counter at 10 and the detail counter at 200.
    class RabiesReportTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            DataModuleTest::SetUp();
            // createOwnTables must report no errors; otherwise every later test would run without
            // the report's tables.
            createOwnTables(dm());
            ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join('\n').toStdString();
            // The birthday is set 40 years before the server's date, so the age read by the report
            // is 40.
            db().runScript(
                QStringLiteral("insert into patient (hn, pname, fname, lname, birthday) values "
                               "('%1', 'นาย', 'สมชาย', 'ใจกล้า', date_sub(curdate(), interval 40 year));"
                               "insert into serial (name, serial_no) values "
                               "('yarv_opdscreen_rabies_36_id', 10), "
                               "('yarv_opdscreen_rabies_36_detail_id', 200);")
                    .arg(kHn));
        }

        // Reads one counter's current value from serial.
        int counter(const char *name)
        {
            return db()
                .scalar(QStringLiteral("select serial_no from serial where name='%1'").arg(name))
                .toInt();
        }
        int rows(const char *table)
        {
            return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        }
        // Walks the dataset from the first row to the end, collecting one field's values, and
        // leaves the cursor at eof.
        static QStringList column(ClientDataset &rows, const char *field)
        {
            QStringList values;
            for (rows.first(); !rows.eof(); rows.next())
                values << rows.value(field).toString();
            return values;
        }
        // Stores a header with choice3_1 5 and an older screen date and stamp, then one detail for
        // each given number with licked_bleeding 'Y'.
        void storeReport(int headerId, const QStringList &numbers)
        {
            db().runScript(
                QStringLiteral("insert into yarv_opdscreen_rabies_36 "
                               "(yarv_opdscreen_rabies_36_id, vn, hn, screen_date, choice3_1, last_update) "
                               "values (%1, '%2', '%3', '2023-12-30', 5, '2023-12-30 10:00:00');")
                    .arg(headerId)
                    .arg(kVn, kHn));
            // Detail ids start at 900, well away from the counter's values near 200.
            int id = 900;
            for (const QString &number : numbers)
                db().runScript(
                    QStringLiteral("insert into yarv_opdscreen_rabies_36_detail "
                                   "(yarv_opdscreen_rabies_36_detail_id, yarv_opdscreen_rabies_36_id, vn, "
                                   "number, licked_bleeding) values (%1, %2, '%3', '%4', 'Y');")
                        .arg(id++)
                        .arg(headerId)
                        .arg(kVn, number));
        }
    };

    TEST_F(RabiesReportTest, FirstOpeningMakesHeaderAndEightPositionsThatOnlySaveStores)
    {
        RabiesReport report(dm(), kVn, kHn);
        report.open();

        // Opening draws one header id (10 to 11) and eight detail ids (200 to 208) but writes no
        // report row.
        EXPECT_EQ(counter("yarv_opdscreen_rabies_36_id"), 11);
        EXPECT_EQ(counter("yarv_opdscreen_rabies_36_detail_id"), 208);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36"), 0);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 0);
        EXPECT_EQ(report.headerId(), 11);
        // The name joins the patient's prefix, first name and last name, and the age comes from
        // the birthday.
        EXPECT_EQ(report.patientName(), QStringLiteral("นายสมชาย ใจกล้า"));
        EXPECT_EQ(report.ageYears().toInt(), 40);
        // The window lists eight body positions in this fixed order.
        EXPECT_EQ(column(report.positions(), "name"),
            QStringList({ "ศรีษะ", "หน้า", "ลำคำ", "มือ", "แขน", "ลำตัว", "ขา", "เท้า" }));

        report.header().setValue("choice3_1", 6);
        report.header().setValue("choice3_1_specify", QStringLiteral("กระรอก"));
        // setRecNo(3) selects position number 3, as the stored bitten_bleeding check below shows,
        // so record numbers count from 1.
        report.details().setRecNo(3);
        report.details().edit();
        report.details().setValue("bitten_bleeding", "Y");
        // Two minutes pass before the save, so the edited position's stamp differs from the stamp
        // set at opening.
        clock.advance(std::chrono::minutes(2));
        const SaveResult result = report.save();
        ASSERT_TRUE(result.ok()) << result.message().toStdString();

        // The header keeps the drawn id 11, the edited choices and the stamp of opening (08:03:07,
        // not the save at 08:05:07). Choice columns left unset stay NULL.
        EXPECT_EQ(db().scalar("select concat_ws('|', yarv_opdscreen_rabies_36_id, vn, hn, screen_date, "
                              "choice3_1, choice3_1_specify, last_update, coalesce(choice2_1, 'null')) "
                              "from yarv_opdscreen_rabies_36")
                      .toString(),
            QStringLiteral("11|670105080000|000012345|2024-01-05|6|กระรอก|2024-01-05 08:03:07|null"));
        // All eight positions are stored under ids 201 to 208, each carrying header 11 and the
        // visit.
        EXPECT_EQ(
            db().scalar("select group_concat(concat_ws(':', yarv_opdscreen_rabies_36_detail_id, number, "
                        "yarv_opdscreen_rabies_36_id, vn) order by number) "
                        "from yarv_opdscreen_rabies_36_detail")
                .toString(),
            "201:1:11:670105080000,202:2:11:670105080000,203:3:11:670105080000,204:4:11:670105080000,"
            "205:5:11:670105080000,206:6:11:670105080000,207:7:11:670105080000,208:8:11:670105080000");
        // Only the edited position carries the later moment.
        EXPECT_EQ(db().scalar("select group_concat(number, '=', coalesce(bitten_bleeding, '-'), '@', "
                              "time(last_update) order by number) from yarv_opdscreen_rabies_36_detail "
                              "where number in ('2', '3')")
                      .toString(),
            "2=-@08:03:07,3=Y@08:05:07");

        // Nothing is sent twice.
        EXPECT_TRUE(report.save().ok());
        // After the repeated save there is still one header and there are still eight positions.
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36"), 1);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 8);

        // loadPrintRows fills a separate dataset with one print row per position.
        report.loadPrintRows();
        EXPECT_EQ(report.printRows().recordCount(), 8);
    }

    TEST_F(RabiesReportTest, AReportNeverSavedLeavesNoRowsAndTheNextOpeningDrawsNewIds)
    {
        {
            // Opened, then destroyed without a save.
            RabiesReport first(dm(), kVn, kHn);
            first.open();
        }
        RabiesReport second(dm(), kVn, kHn);
        second.open();
        // Ids drawn by the unsaved opening are not reused: this opening gets header 12 and details
        // starting at 209.
        EXPECT_EQ(second.headerId(), 12);
        EXPECT_EQ(column(second.details(), "yarv_opdscreen_rabies_36_detail_id").first(), "209");
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36"), 0);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 0);
    }

    TEST_F(RabiesReportTest, StoredReportOpensWithItsRowsSortedByPositionAndDrawsNoCounter)
    {
        // The details are inserted out of order.
        storeReport(7, { "5", "1", "8", "3", "2", "7", "4", "6" });
        RabiesReport report(dm(), kVn, kHn);
        report.open();

        // Opening a stored report leaves both counters untouched.
        EXPECT_EQ(counter("yarv_opdscreen_rabies_36_id"), 10);
        EXPECT_EQ(counter("yarv_opdscreen_rabies_36_detail_id"), 200);
        EXPECT_EQ(report.headerId(), 7);
        EXPECT_EQ(report.header().value("choice3_1").toInt(), 5);
        // The details come back sorted by number, whatever order they were inserted in.
        EXPECT_EQ(
            column(report.details(), "number"), QStringList({ "1", "2", "3", "4", "5", "6", "7", "8" }));
        EXPECT_EQ(column(report.details(), "licked_bleeding"), QStringList(8, "Y"));

        // The opening stamps the header; its other values stay as stored.
        ASSERT_TRUE(report.save().ok());
        // Screen date and choice3_1 stay as stored, and last_update becomes the opening moment.
        EXPECT_EQ(db().scalar("select concat_ws('|', screen_date, choice3_1, last_update) "
                              "from yarv_opdscreen_rabies_36")
                      .toString(),
            "2023-12-30|5|2024-01-05 08:03:07");
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 8);
    }

    TEST_F(RabiesReportTest, ARefusedPositionStoresNothingAndKeepsEveryChangeForTheNextSave)
    {
        RabiesReport report(dm(), kVn, kHn);
        report.open();
        // One header change and one position change, the latter with a value too wide for its
        // column.
        report.header().setValue("choice4_3", 2);
        report.details().last();
        report.details().edit();
        report.details().setValue("scratched_bleeding", "YYY"); // wider than the column

        // The refused position rolls back the whole save. The header is not stored either, and the
        // message names the detail table.
        const SaveResult refused = report.save();
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.rolledBack);
        EXPECT_TRUE(refused.message().contains("yarv_opdscreen_rabies_36_detail"))
            << refused.message().toStdString();
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36"), 0); // the header waits for its positions
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 0);

        // Only the bad value is corrected. The header change made before the refusal is still
        // pending and goes out with this save.
        report.details().last();
        report.details().edit();
        report.details().setValue("scratched_bleeding", "Y");
        const SaveResult stored = report.save();
        ASSERT_TRUE(stored.ok()) << stored.message().toStdString();
        // choice4_3 survives from before the refused save.
        EXPECT_EQ(db().scalar("select choice4_3 from yarv_opdscreen_rabies_36").toInt(), 2);
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 8);
        EXPECT_EQ(
            db().scalar("select number from yarv_opdscreen_rabies_36_detail where scratched_bleeding='Y'")
                .toString(),
            "8");
    }

    // Two workstations open the report of one visit and both save: the visit keeps one header
    // and eight positions, the second workstation's answers on the first one's rows.
    TEST_F(RabiesReportTest, TwoWorkstationsSavingOneVisitStoreOneReport)
    {
        RabiesReport first(dm(), kVn, kHn);
        RabiesReport second(otherWorkstation(), kVn, kHn);
        first.open();
        // Both reports open before any save, each drawing its own header and detail ids.
        second.open();

        first.header().setValue("choice3_1", 1);
        first.details().edit();
        first.details().setValue("bitten_bleeding", "Y"); // position 1
        ASSERT_TRUE(first.save().ok());
        second.header().setValue("choice3_2", 2);
        // Record number 2 is position 2.
        second.details().setRecNo(2);
        second.details().edit();
        second.details().setValue("licked_bleeding", "Y");
        // The second save must land on the first report's header and positions instead of adding
        // its own.
        const SaveResult result = second.save();
        ASSERT_TRUE(result.ok()) << result.message().toStdString();

        EXPECT_EQ(second.headerId(), first.headerId());
        // The one header carries the first workstation's choice3_1 of 1 and the second's choice3_2
        // of 2.
        EXPECT_EQ(
            db().scalar(
                    "select group_concat(concat_ws('/', yarv_opdscreen_rabies_36_id, choice3_1, choice3_2)) "
                    "from yarv_opdscreen_rabies_36")
                .toString(),
            QStringLiteral("%1/1/2").arg(first.headerId()));
        EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 8);
        // The first workstation's positions (ids 201 to 208) carry both answers.
        EXPECT_EQ(
            db().scalar("select group_concat(number order by number) from yarv_opdscreen_rabies_36_detail "
                        "where yarv_opdscreen_rabies_36_detail_id between 201 and 208 "
                        "and (bitten_bleeding='Y' or licked_bleeding='Y')")
                .toString(),
            "1,2");

        // A fresh opening of the visit finds only eight positions.
        RabiesReport reopened(dm(), kVn, kHn);
        reopened.open();
        EXPECT_EQ(reopened.details().recordCount(), 8);
    }

    // As the original program created the table, without the key on the visit: the other
    // workstation saving before this one, at each moment of its save or after it.
    TEST_F(RabiesReportTest, WithoutTheKeyTwoWorkstationsStoreOneReportAtEveryMoment)
    {
        // With x_vn dropped, the server no longer refuses a second header (as the key does in the
        // later test), so one report per visit depends on the saves alone.
        db().runScript("alter table yarv_opdscreen_rabies_36 drop key x_vn;");
        // Each report is held in an optional so that every round builds fresh reports.
        std::optional<RabiesReport> mine;
        std::optional<RabiesReport> theirs;
        atEveryMomentOfSave(
            pump,
            [&] {
                db().runScript(
                    "delete from yarv_opdscreen_rabies_36; delete from yarv_opdscreen_rabies_36_detail;");
                mine.emplace(dm(), kVn, kHn);
                theirs.emplace(otherWorkstation(), kVn, kHn);
                mine->open();
                theirs->open();
                // The two reports set different header choices, so the one expected row "1/2"
                // shows that both saves reached it.
                mine->header().setValue("choice3_1", 1);
                theirs->header().setValue("choice3_2", 2);
            },
            [&] { EXPECT_TRUE(mine->save().ok()); }, [&] { EXPECT_TRUE(theirs->save().ok()); },
            [&] {
                EXPECT_EQ(db().scalar("select group_concat(concat_ws('/', choice3_1, choice3_2)) from "
                                      "yarv_opdscreen_rabies_36")
                              .toString(),
                    "1/2");
                // Eight positions, not sixteen, and both reports end up on the same header id.
                EXPECT_EQ(rows("yarv_opdscreen_rabies_36_detail"), 8);
                EXPECT_EQ(mine->headerId(), theirs->headerId());
            });
    }

    // A visit that the original program stored twice: the window shows and prints the
    // positions of the header it took.
    TEST_F(RabiesReportTest, AVisitStoredTwiceShowsThePositionsOfTheHeaderTaken)
    {
        // The key is dropped so that a second header for the visit can be inserted directly.
        db().runScript("alter table yarv_opdscreen_rabies_36 drop key x_vn;");
        QStringList numbers;
        for (int number = 1; number <= 8; ++number)
            numbers << QString::number(number);
        // Header 30 with positions 1 to 8, then header 31 with a copy of each of them under ids
        // 100 higher.
        storeReport(30, numbers);
        db().runScript(
            QStringLiteral("insert into yarv_opdscreen_rabies_36 (yarv_opdscreen_rabies_36_id, vn, hn) "
                           "values (31, '%1', '%2');"
                           "insert into yarv_opdscreen_rabies_36_detail (yarv_opdscreen_rabies_36_detail_id, "
                           "yarv_opdscreen_rabies_36_id, vn, number) select "
                           "yarv_opdscreen_rabies_36_detail_id + 100, 31, vn, "
                           "number from yarv_opdscreen_rabies_36_detail;")
                .arg(kVn, kHn));
        RabiesReport report(dm(), kVn, kHn);
        report.open();
        const int taken = report.headerId();
        // Either header may be taken; the checks that follow only require the shown positions to
        // belong to it.
        ASSERT_TRUE(taken == 30 || taken == 31) << taken;
        EXPECT_EQ(report.details().recordCount(), 8);
        EXPECT_EQ(
            column(report.details(), "yarv_opdscreen_rabies_36_id"), QStringList(8, QString::number(taken)));
        // The print rows also come from the taken header alone: eight, not sixteen.
        report.loadPrintRows();
        EXPECT_EQ(report.printRows().recordCount(), 8);
    }

    // A second header that slips past the window is refused by the server.
    TEST_F(RabiesReportTest, TheServerRefusesASecondHeaderForAVisit)
    {
        // Header 30 with no positions, and the x_vn key left in place.
        storeReport(30, {});
        // The key refuses a second header for kVn, and runScript raises this as
        // std::runtime_error.
        EXPECT_THROW(db().runScript(QStringLiteral("insert into yarv_opdscreen_rabies_36 "
                                                   "(yarv_opdscreen_rabies_36_id, vn) values (31, '%1');")
                                        .arg(kVn)),
            std::runtime_error);
    }

    TEST_F(RabiesReportTest, WithoutItsTablesTheOpeningFailsAndDrawsNoCounter)
    {
        // Dropping both tables makes open() throw.
        db().runScript("drop table yarv_opdscreen_rabies_36; drop table yarv_opdscreen_rabies_36_detail;");
        RabiesReport report(dm(), kVn, kHn);
        EXPECT_THROW(report.open(), DataError);
        // After the failure the report is not open and the header counter is still 10, so no id
        // was drawn.
        EXPECT_FALSE(report.isOpen());
        EXPECT_EQ(counter("yarv_opdscreen_rabies_36_id"), 10);
    }

} // namespace
} // namespace vintrak::test
