#include "clinical/nursingtally/NursingTally.h"
#include "data/DataError.h"
#include "vintrak_test/ImageServerFixture.h"

namespace vintrak::test {
namespace {

    const QDate kDay(2024, 1, 5);

    // The tally's tables live on the image server's database, the wards on the main one.
    class NursingTallyTest : public ImageServerTest {
    protected:
        void SetUp() override
        {
            ImageServerTest::SetUp();
            db().runScript("INSERT INTO ward (ward, name) VALUES ('01', 'อายุรกรรมชาย'), ('02', 'ศัลยกรรม'), "
                           "('03', 'พิเศษ');");
            imageDb().runScript("INSERT INTO ipt_oper_code_yarv (ipt_oper_code, name, price, ward) VALUES "
                                "('A1', 'เช็ดตัวลดไข้', 20, '01'), ('A2', 'ให้อาหารทางสายยาง', 30, '01'), "
                                "('B1', 'ทำแผล', 50, '02');");
        }
        int count(const QString &table) { return imageDb().scalar("SELECT count(*) FROM " + table).toInt(); }
        QString orderValue(const char *code, const char *column)
        {
            return imageDb()
                .scalar(QStringLiteral("SELECT %1 FROM ipt_oper_order_yarv WHERE ipt_oper_code='%2'")
                            .arg(column, code))
                .toString();
        }
        void setCounts(
            NursingTally &tally, const QVariant &night, const QVariant &morning, const QVariant &afternoon)
        {
            auto &orders = tally.orders();
            if (orders.state() == platform::dataset::ClientDataset::State::Browse)
                orders.edit();
            orders.setValue("count_1", night);
            orders.setValue("count_2", morning);
            orders.setValue("count_3", afternoon);
            orders.post();
        }
    };

    TEST_F(NursingTallyTest, FirstLoadStoresAHeadAndAZeroRowPerActivityOfTheWard)
    {
        NursingTally tally(dm());
        tally.load(kDay, "01");

        EXPECT_EQ(tally.headId(), 1); // from the counter
        EXPECT_EQ(count("ipt_oper_head_yarv"), 1);
        EXPECT_EQ(imageDb().scalar("SELECT ward FROM ipt_oper_head_yarv").toString(), "01");
        EXPECT_EQ(imageDb().scalar("SELECT ipt_oper_head_date FROM ipt_oper_head_yarv").toDate(), kDay);
        EXPECT_EQ(imageDb().scalar("SELECT ipt_oper_head_detail FROM ipt_oper_head_yarv").toString(), "");
        EXPECT_EQ(imageDb().scalar("SELECT hos_guid FROM ipt_oper_head_yarv").toString().size(), 38);

        EXPECT_EQ(count("ipt_oper_order_yarv"), 2); // only the ward's own activities
        EXPECT_EQ(orderValue("A2", "ipt_oper_name"), QStringLiteral("ให้อาหารทางสายยาง"));
        EXPECT_EQ(orderValue("A2", "total"), "0");
        EXPECT_EQ(orderValue("A2", "ipt_oper_date"), "2024-01-05");
        EXPECT_EQ(orderValue("A2", "ipt_oper_head_id"), "1");
        EXPECT_EQ(imageDb()
                      .scalar("SELECT count(*) FROM ipt_oper_order_yarv WHERE ipt_oper_order_id IN (1, 2)")
                      .toInt(),
            2);

        // The rows are loaded, the first one in edit with the moment of loading.
        ASSERT_EQ(tally.orders().recordCount(), 2);
        EXPECT_EQ(tally.orders().state(), platform::dataset::ClientDataset::State::Edit);
        EXPECT_EQ(tally.orders().value("last_modify").toDateTime(), clock.now());
    }

    TEST_F(NursingTallyTest, CountsAreTotalledAndTheNextLoadShowsThemWithoutCreatingRows)
    {
        {
            NursingTally tally(dm());
            tally.load(kDay, "01");
            setCounts(tally, 2, 3, 4);
            tally.orders().next();
            setCounts(tally, 1, QVariant(), 5); // a cleared count counts 0
            tally.save();
        }
        EXPECT_EQ(orderValue("A1", "total"), "9");
        EXPECT_EQ(orderValue("A2", "total"), "6");
        // Stored as none done, not left empty.
        EXPECT_EQ(
            imageDb()
                .scalar("SELECT ifnull(count_2, 'empty') FROM ipt_oper_order_yarv WHERE ipt_oper_code='A2'")
                .toString(),
            "0");
        EXPECT_EQ(imageDb()
                      .scalar("SELECT last_modify FROM ipt_oper_order_yarv WHERE ipt_oper_code='A1'")
                      .toDateTime(),
            clock.now());

        NursingTally again(dm());
        again.load(kDay, "01");
        EXPECT_EQ(again.headId(), 1);
        EXPECT_EQ(count("ipt_oper_head_yarv"), 1);
        EXPECT_EQ(count("ipt_oper_order_yarv"), 2);
        EXPECT_EQ(again.orders().value("count_2").toInt(), 3);
        EXPECT_EQ(again.orders().value("total").toInt(), 9);

        // Another day of the ward is a head of its own.
        again.load(kDay.addDays(1), "01");
        EXPECT_EQ(again.headId(), 2);
        EXPECT_EQ(count("ipt_oper_order_yarv"), 4);
    }

    // Loading another ward or day over typed counts stores them rather than dropping them; a
    // refusal keeps them shown.
    TEST_F(NursingTallyTest, LoadingAnotherHeadKeepsTheCountsTypedForTheFirst)
    {
        NursingTally tally(dm());
        tally.load(kDay, "01");
        setCounts(tally, 2, 3, 4);
        tally.load(kDay, "02");
        EXPECT_EQ(tally.headId(), 2);
        EXPECT_EQ(orderValue("A1", "total"), "9");

        // A head only looked at keeps its rows as they were.
        tally.load(kDay.addDays(1), "01");
        tally.load(kDay, "02");
        EXPECT_EQ(imageDb()
                      .scalar("SELECT count(*) FROM ipt_oper_order_yarv WHERE last_modify IS NOT NULL "
                              "AND ipt_oper_head_id = 3")
                      .toInt(),
            0);

        tally.orders().edit();
        tally.orders().setValue("count_1", 5);
        imageDb().runScript("DELETE FROM ipt_oper_order_yarv WHERE ipt_oper_code='B1';");
        EXPECT_THROW(tally.load(kDay, "01"), DataError);
        EXPECT_EQ(tally.headId(), 2);
        EXPECT_EQ(tally.orders().value("count_1").toInt(), 5);
        EXPECT_GT(tally.orders().changeCount(), 0);
    }

    // Another workstation stores the head of the ward and day between this one's look-up and its
    // insert (here while this one draws the head's counter): its head is taken, with the rows it
    // seeded and counted, and nothing is stored twice.
    TEST_F(NursingTallyTest, AHeadStoredMeanwhileByAnotherWorkstationIsTaken)
    {
        db().runScript(QStringLiteral(
            "DELIMITER //\n"
            "CREATE TRIGGER other_workstation AFTER UPDATE ON serial FOR EACH ROW "
            "IF NEW.name = 'ipt_oper_head_id' AND NOT EXISTS (SELECT 1 FROM `%1`.ipt_oper_head_yarv) THEN "
            "  INSERT INTO `%1`.ipt_oper_head_yarv VALUES (50, '01', '2024-01-05', '', 'theirs'); "
            "  INSERT INTO `%1`.ipt_oper_order_yarv (ipt_oper_order_id, ipt_oper_head_id, ipt_oper_code, "
            "    count_1, total) VALUES (500, 50, 'A1', 3, 3); "
            "END IF//\n"
            "DELIMITER ;\n")
                           .arg(imageDb().name()));
        NursingTally tally(dm());
        tally.load(kDay, "01");

        EXPECT_EQ(tally.headId(), 50);
        EXPECT_EQ(count("ipt_oper_head_yarv"), 1);
        EXPECT_EQ(count("ipt_oper_order_yarv"), 1);
        ASSERT_EQ(tally.orders().recordCount(), 1);
        EXPECT_EQ(tally.orders().value("count_1").toInt(), 3);
    }

    // The night nurse counts shift 1 and saves; the morning nurse, whose window was loaded
    // before, counts shift 2 and saves: the total is the sum of what is stored.
    TEST_F(NursingTallyTest, TheTotalIsTheSumOfTheStoredCountsOfTwoWindows)
    {
        NursingTally night(dm());
        night.load(kDay, "01");
        TYarvDM &other = otherWorkstation();
        platform::dataset::ClientDataset lookups[6];
        LoadHostSettings(other, { lookups[0], lookups[1], lookups[2], lookups[3], lookups[4], lookups[5] });
        NursingTally morning(other);
        morning.load(kDay, "01");
        for (NursingTally *tally : { &night, &morning })
            ASSERT_TRUE(tally->orders().locate("ipt_oper_code", "A1"));

        setCounts(night, 2, 0, 0);
        night.save();
        setCounts(morning, 0, 3, 0);
        morning.save();
        EXPECT_EQ(
            imageDb()
                .scalar("SELECT concat_ws('|', count_1, count_2, count_3, total) FROM ipt_oper_order_yarv "
                        "WHERE ipt_oper_code='A1'")
                .toString(),
            "2|3|0|5");
    }

    TEST_F(NursingTallyTest, AWardWithoutActivitiesGetsAHeadAndNoRows)
    {
        NursingTally tally(dm());
        tally.load(kDay, "03");
        EXPECT_EQ(count("ipt_oper_head_yarv"), 1);
        EXPECT_TRUE(tally.orders().isEmpty());
        tally.save();
        EXPECT_EQ(count("ipt_oper_order_yarv"), 0);
    }

    TEST_F(NursingTallyTest, SavingBeforeAnyLoadSendsNothing)
    {
        NursingTally tally(dm());
        tally.save();
        EXPECT_EQ(count("ipt_oper_head_yarv"), 0);
        EXPECT_EQ(count("ipt_oper_order_yarv"), 0);
    }

    // A row the server refuses stores no head either: a head without its rows would never be
    // seeded again.
    TEST_F(NursingTallyTest, ARefusedRowStoresNoHead)
    {
        imageDb().runScript(
            "INSERT INTO ipt_oper_order_yarv (ipt_oper_order_id, ipt_oper_head_id, ipt_oper_code) "
            "VALUES (2, 99, 'X');");
        NursingTally tally(dm());
        EXPECT_THROW(tally.load(kDay, "01"), DataError);
        EXPECT_EQ(count("ipt_oper_head_yarv"), 0);
        EXPECT_EQ(count("ipt_oper_order_yarv"), 1);
    }

    TEST_F(NursingTallyTest, ARefusedCountStaysPendingAndIsSentAgain)
    {
        NursingTally tally(dm());
        tally.load(kDay, "01");
        setCounts(tally, 2, 3, 4);
        imageDb().runScript("DELETE FROM ipt_oper_order_yarv WHERE ipt_oper_code='A1';");
        EXPECT_THROW(tally.save(), DataError);
        EXPECT_GT(tally.orders().changeCount(), 0);
    }

    TEST_F(NursingTallyTest, WithoutTheTallysTablesALoadStoresNothing)
    {
        imageDb().runScript("DROP TABLE ipt_oper_order_yarv;");
        NursingTally tally(dm());
        EXPECT_THROW(tally.load(kDay, "01"), DataError);
        EXPECT_EQ(count("ipt_oper_head_yarv"), 0);
    }

    TEST_F(NursingTallyTest, WithoutAnImageServerALoadFails)
    {
        SessionState otherSession;
        TYarvDM noImageServer(otherSession, pump, messages, log, clock);
        noImageServer.CheckConnection(connectionValues(db()));
        NursingTally tally(noImageServer);
        EXPECT_THROW(tally.load(kDay, "01"), DataError);
        EXPECT_EQ(count("ipt_oper_head_yarv"), 0);
    }

    TEST_F(NursingTallyTest, CatalogueRowsAreAddedChangedAndDeleted)
    {
        NursingCatalogue catalogue(dm());
        catalogue.open();
        EXPECT_EQ(catalogue.wards().recordCount(), 3);
        auto &activities = catalogue.activities();
        ASSERT_EQ(activities.recordCount(), 3);
        ASSERT_TRUE(activities.locate("ipt_oper_code", "B1"));
        activities.deleteRecord();
        ASSERT_TRUE(activities.locate("ipt_oper_code", "A1"));
        activities.edit();
        activities.setValue("price", 25);
        activities.post();
        activities.append();
        activities.setValue("ipt_oper_code", "C1");
        activities.setValue("name", QStringLiteral("ดูดเสมหะ"));
        activities.setValue("ward", "03");
        catalogue.save(); // posts the pending row

        EXPECT_EQ(count("ipt_oper_code_yarv"), 3);
        EXPECT_EQ(
            imageDb().scalar("SELECT price FROM ipt_oper_code_yarv WHERE ipt_oper_code='A1'").toInt(), 25);
        EXPECT_EQ(imageDb().scalar("SELECT ward FROM ipt_oper_code_yarv WHERE ipt_oper_code='C1'").toString(),
            "03");
        EXPECT_EQ(activities.changeCount(), 0);

        // A code the ward has already is refused and stays pending.
        activities.append();
        activities.setValue("ipt_oper_code", "A1");
        activities.setValue("ward", "01");
        EXPECT_THROW(catalogue.save(), DataError);
        EXPECT_EQ(activities.changeCount(), 1);
    }

    // A save that the server refuses in part keeps only the refused change pending: the
    // stored one is not sent again, so the next save goes through once the cause is gone.
    TEST_F(NursingTallyTest, APartlyRefusedCatalogueSaveSendsOnlyTheRefusedRowAgain)
    {
        NursingCatalogue catalogue(dm());
        catalogue.open();
        auto &activities = catalogue.activities();
        activities.append();
        activities.setValue("ipt_oper_code", "C1");
        activities.setValue("ward", "03");
        activities.post();
        activities.append();
        activities.setValue("ipt_oper_code", "A1"); // the ward has it already
        activities.setValue("ward", "01");
        activities.post();
        EXPECT_THROW(catalogue.save(), DataError);
        EXPECT_EQ(activities.changeCount(), 1);
        EXPECT_EQ(count("ipt_oper_code_yarv"), 4);

        imageDb().runScript("DELETE FROM ipt_oper_code_yarv WHERE ipt_oper_code='A1';");
        EXPECT_NO_THROW(catalogue.save());
        EXPECT_EQ(activities.changeCount(), 0);
        EXPECT_EQ(count("ipt_oper_code_yarv"), 4);
        EXPECT_EQ(
            imageDb().scalar("SELECT count(*) FROM ipt_oper_code_yarv WHERE ipt_oper_code='C1'").toInt(), 1);
    }

    TEST_F(NursingTallyTest, APartlyRefusedTallySaveSendsOnlyTheRefusedRowAgain)
    {
        NursingTally tally(dm());
        tally.load(kDay, "01");
        setCounts(tally, 2, 3, 4);
        tally.orders().next();
        setCounts(tally, 1, 1, 1);
        // The second row's total no longer fits: only that change is refused.
        imageDb().runScript("ALTER TABLE ipt_oper_order_yarv ADD CONSTRAINT small_total CHECK (total <> 3);");
        EXPECT_THROW(tally.save(), DataError);
        EXPECT_EQ(tally.orders().changeCount(), 1);
        EXPECT_EQ(orderValue("A1", "total"), "9");

        imageDb().runScript("ALTER TABLE ipt_oper_order_yarv DROP CONSTRAINT small_total;"
                            "UPDATE ipt_oper_order_yarv SET count_1=7 WHERE ipt_oper_code='A1';");
        EXPECT_NO_THROW(tally.save());
        EXPECT_EQ(tally.orders().changeCount(), 0);
        EXPECT_EQ(orderValue("A2", "total"), "3");
        EXPECT_EQ(orderValue("A1", "count_1"), "7"); // the stored row was not sent a second time
    }

} // namespace
} // namespace vintrak::test
