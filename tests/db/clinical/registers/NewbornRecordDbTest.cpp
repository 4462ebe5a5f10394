// The newborn record over a real database: the register tab's admission, who may have a
// record, the service row of the admission day, the vaccines and their charge lines, stored
// together or not at all, and the lot list.
#include "clinical/registers/NewbornRecord.h"
#include "clinical/registers/PostpartumCare.h"
#include "data/DataError.h"
#include "data/YarvDM.h"
#include "vintrak_test/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // The admission number, the visit that findNewborn returns for it, and the child's hn that
    // each record in these tests is opened with.
    const QString kAn = QStringLiteral("670000001");
    const QString kAdmissionVisit = QStringLiteral("670104221500");
    const QString kChild = QStringLiteral("B0001");

    class NewbornRecordTest : public DataModuleTest {
    protected:
        // Adds registers.sql to the fixture data that the base test loads.
        QStringList extraFixtures() const override { return { QStringLiteral("registers.sql") }; }

        void SetUp() override
        {
            DataModuleTest::SetUp();
            // The counters start at 30 and 60, so the first service row takes id 31 and the first
            // vaccine detail takes id 61, as later tests expect.
            db().runScript("INSERT INTO serial (name, serial_no) VALUES ('person_wbc_service_id', 30),"
                           " ('person_wbc_vaccine_detail_id', 60);");
        }

        // Lookups are loaded before open(). A non-empty refusal from open() fails the test, but
        // the record is still returned so the caller's checks can run.
        std::unique_ptr<NewbornRecord> openRecord(const QString &vn = kAdmissionVisit)
        {
            auto record = std::make_unique<NewbornRecord>(dm(), kAn, vn, kChild);
            record->loadLookups();
            const QString refusal = record->open();
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            return record;
        }
        // Gives the pending (or a new) detail a vaccine and a staff member.
        static void enterVaccine(NewbornRecord &record, int vaccine, bool newRow)
        {
            // With newRow false, this fills the detail row that open() leaves pending. The doctor
            // D01 and lot L-100 then show up in both the stored detail and its charge line.
            ClientDataset &details = record.person_wbc_vaccine_detail_cds;
            if (newRow)
                details.append();
            details.setValue(QStringLiteral("wbc_vaccine_id"), vaccine);
            details.setValue(QStringLiteral("doctor_code"), QStringLiteral("D01"));
            details.setValue(QStringLiteral("vaccine_lotno"), QStringLiteral("L-100"));
        }
        QString value(const QString &sql) { return db().scalar(sql).toString(); }
        int rows(const char *table)
        {
            // The table name is pasted into the SQL as it stands.
            return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        }
        QString chargeLine(const QString &guid)
        {
            // concat_ws drops NULL columns instead of leaving an empty field, so a NULL column
            // shifts the later fields of the joined text rather than showing as an empty slot.
            return value(
                QStringLiteral("select concat_ws('|', an, icode, qty, idr, unitprice, vstdate, vsttime, "
                               "doctor, rxdate, rxtime,"
                               " hcode, print, dep_code, order_no, sub_type, pttype, income, staff, "
                               "doctor_lock, paidst, item_no,"
                               " last_modified, sum_price, cost) from opitemrece where hos_guid='%1'")
                    .arg(guid));
        }
    };

    TEST_F(NewbornRecordTest, RegisterTabTakesTheAdmissionOfTheCurrentVisit)
    {
        // The first visit has an admission, so session.an takes its number. The second has none,
        // so session.an becomes empty. The stale value set before each call shows that the
        // function overwrites session.an in both cases.
        const struct {
            const char *vn;
            bool admitted;
            const char *an;
        } cases[] = { { "670104221500", true, "670000001" }, { "670105080000", false, "" } };
        for (const auto &c : cases) {
            session.vn = QString::fromLatin1(c.vn);
            session.an = QStringLiteral("stale");
            EXPECT_EQ(loadVisitAdmission(dm()), c.admitted) << c.vn;
            EXPECT_EQ(session.an, c.an) << c.vn;
        }
    }

    TEST_F(NewbornRecordTest, ChildMustStandInBothRegisters)
    {
        // Z0001 is refused because it is not in the person register, and M0001 because it is not
        // in the child register. Only B0001 passes, with an empty refusal.
        const struct {
            const char *hn;
            QString refusal;
        } cases[] = {
            { "Z0001", kNotInPersonRegister },
            { "M0001", kNotInChildRegister },
            { "B0001", QString() },
        };
        for (const auto &c : cases)
            EXPECT_EQ(findNewborn(dm(), QString::fromLatin1(c.hn), kAn).refusal, c.refusal) << c.hn;
        // A newborn that is found carries the visit of the admission.
        EXPECT_EQ(findNewborn(dm(), kChild, kAn).vn, kAdmissionVisit);

        // Opening a record for an hn with no person row returns kNoPersonRow. Saving that record
        // afterwards throws DataError rather than returning a failed SaveResult.
        NewbornRecord noPerson(dm(), kAn, kAdmissionVisit, QStringLiteral("Z0001"));
        EXPECT_EQ(noPerson.open(), kNoPersonRow);
        EXPECT_THROW(noPerson.save(), DataError);
    }

    // A second, older person row of the child's hn, outside the child register, is not the child.
    TEST_F(NewbornRecordTest, TheChildIsThePersonRowInTheChildRegister)
    {
        // Person row 0 shares the child's hn. The record still resolves to person 2 and reads that
        // person's birth row, with a birth weight of 3100.
        db().runScript(
            "INSERT INTO person (person_id, patient_hn, cid) VALUES (0, 'B0001', '2222222222222');");
        EXPECT_EQ(findNewborn(dm(), kChild, kAn).refusal, QString());
        auto record = openRecord();
        EXPECT_EQ(record->personId(), "2");
        EXPECT_EQ(record->person_labour_cds.value("birth_weight").toInt(), 3100);
    }

    // Two windows of one admission, the other saving before this one, at each moment of its
    // save or after it: the child keeps one birth row and one service row of the day, holding
    // the vaccines of both windows.
    TEST_F(NewbornRecordTest, TwoWindowsOfOneAdmissionStoreOneServiceRowAtEveryMoment)
    {
        std::unique_ptr<NewbornRecord> mine;
        std::unique_ptr<NewbornRecord> theirs;
        SaveResult theirSave;
        // The four lambdas are the setup, this window's save, the other workstation's save and the
        // checks. The setup empties the four tables so every run starts from the same state.
        atEveryMomentOfSave(
            pump,
            [&] {
                db().runScript("DELETE FROM person_labour; DELETE FROM person_wbc_service;"
                               " DELETE FROM person_wbc_vaccine_detail; DELETE FROM opitemrece;");
                mine = openRecord();
                theirs = std::make_unique<NewbornRecord>(otherWorkstation(), kAn, kAdmissionVisit, kChild);
                theirs->loadLookups();
                ASSERT_EQ(theirs->open(), QString());
                // Each window types a different vaccine and a different birth-row field, so the
                // checks can show that the work of both windows was kept.
                enterVaccine(*mine, 1, false);
                mine->person_labour_cds.setValue("gravida", 2);
                enterVaccine(*theirs, 2, false);
                theirs->person_labour_cds.setValue("baby_no", 1);
            },
            [&] {
                const SaveResult result = mine->save();
                EXPECT_TRUE(result.ok()) << result.message().toStdString();
            },
            [&] {
                const SaveResult result = theirs->save();
                EXPECT_TRUE(result.ok()) << result.message().toStdString();
            },
            [&] {
                // "2|2|1" is person 2, gravida 2 from this window and baby_no 1 from the other,
                // all in a single birth row.
                EXPECT_EQ(
                    value("select concat_ws('|', person_id, gravida, baby_no) from person_labour"), "2|2|1");
                EXPECT_EQ(rows("person_wbc_service"), 1);
                EXPECT_EQ(value("select group_concat(wbc_vaccine_id order by wbc_vaccine_id) from "
                                "person_wbc_vaccine_detail d join person_wbc_service s on "
                                "s.person_wbc_service_id = d.person_wbc_service_id"),
                    "1,2");
                // opitemrece was emptied in the setup, so these two rows are the charge lines of
                // the two vaccines.
                EXPECT_EQ(rows("opitemrece"), 2);
            });
    }

    TEST_F(NewbornRecordTest, NewServiceRowTakesTheBirthMeasuresAndIsStoredWithNothingTyped)
    {
        auto record = openRecord();
        // The service id is taken at open, before anything is stored: counter 30 plus one.
        EXPECT_EQ(record->serviceId(), "31");
        const SaveResult result = record->save();
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        // The service date and vn are those of the admission visit. The birth weight of 3100 is
        // stored as body_weight 3.1.
        EXPECT_EQ(
            value("select concat_ws('|', person_wbc_service_id, person_wbc_id, service_date, vn, body_weight,"
                  " height, head_length, wbc_location_type_id) from person_wbc_service"),
            "31|20|2024-01-04|670104221500|3.1|50|34|1");
        // The person row's last_update is stamped with the test clock's current time. The charge
        // lines below carry the same moment.
        EXPECT_EQ(value("select date_format(last_update, '%Y-%m-%d %H:%i:%s') from person where person_id=2"),
            "2024-01-05 08:03:07");
        EXPECT_EQ(rows("person_wbc_vaccine_detail"), 0);
        // With no vaccine entered, no charge line is added. The single opitemrece row was already
        // there before the save.
        EXPECT_EQ(rows("opitemrece"), 1);

        // The next opening finds the stored row of that day.
        auto again = openRecord();
        EXPECT_EQ(again->serviceId(), "31");
        // On reopening, the stored row of that day is edited instead of a new one being inserted.
        EXPECT_EQ(again->person_wbc_service_cds.state(), ClientDataset::State::Edit);
    }

    TEST_F(NewbornRecordTest, TwoSavesUpdateTheSameChargeLineOfEachVaccine)
    {
        auto first = openRecord();
        enterVaccine(*first, 1, false);
        ASSERT_TRUE(first->save().ok());
        const QString guid
            = value("select opi_guid from person_wbc_vaccine_detail where person_wbc_vaccine_detail_id=61");
        // 38 characters is the length of a GUID written with braces.
        ASSERT_EQ(guid.size(), 38);
        EXPECT_EQ(
            value("select concat_ws('|', person_wbc_service_id, wbc_vaccine_id, vaccine_lotno, doctor_code)"
                  " from person_wbc_vaccine_detail"),
            "31|1|L-100|D01");
        // vstdate and vsttime come from the admission visit, while rxdate, rxtime and
        // last_modified come from the clock. sum_price 120 is qty 1 times unitprice 120.
        EXPECT_EQ(chargeLine(guid),
            "670000001|3000001|1|N/"
            "A|120|2024-01-04|22:15:00|D01|2024-01-05|08:03:07|10670|N|021|7|1|10|14|nurse1|N"
            "|02|1|2024-01-05 08:03:07|120|120");

        // The second save, two hours later, rewrites the same charge line, found through its guid.
        // The counts stay at two charge lines and one detail, and only the rx time and
        // last_modified move to 10:03:07.
        clock.advance(std::chrono::hours(2));
        auto second = openRecord();
        ASSERT_EQ(second->person_wbc_vaccine_detail_cds.recordCount(), 1);
        ASSERT_TRUE(second->save().ok());
        EXPECT_EQ(rows("opitemrece"), 2);
        EXPECT_EQ(rows("person_wbc_vaccine_detail"), 1);
        EXPECT_EQ(value(QStringLiteral("select concat_ws('|', rxdate, rxtime, last_modified) from opitemrece"
                                       " where hos_guid='%1'")
                            .arg(guid)),
            "2024-01-05|10:03:07|2024-01-05 10:03:07");
    }

    TEST_F(NewbornRecordTest, DetailWithoutVaccineIsNeitherStoredNorCharged)
    {
        auto record = openRecord();
        ClientDataset &details = record->person_wbc_vaccine_detail_cds;
        // A posted detail with a lot but no vaccine sits beside a second detail that has vaccine
        // 2. Only vaccine 2 is stored, and only its charge line (icode 3000002) joins the existing
        // row.
        details.setValue(QStringLiteral("vaccine_lotno"), QStringLiteral("L-100")); // a lot, no vaccine
        details.post();
        enterVaccine(*record, 2, true);
        const SaveResult result = record->save();
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        EXPECT_EQ(value("select group_concat(wbc_vaccine_id) from person_wbc_vaccine_detail"), "2");
        EXPECT_EQ(
            value("select group_concat(icode) from opitemrece where hos_guid <> '{EXISTING}'"), "3000002");
    }

    TEST_F(NewbornRecordTest, RefusedChargeLineStoresNothingAndTheNextSaveStoresEverythingOnce)
    {
        // The trigger refuses every charge-line insert. The whole save must fail with the
        // trigger's text, storing no service row or detail and leaving person.last_update NULL.
        db().runScript("CREATE TRIGGER no_charge BEFORE INSERT ON opitemrece FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bill closed';");
        auto record = openRecord();
        enterVaccine(*record, 1, false);
        const SaveResult refused = record->save();
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.message().contains("bill closed")) << refused.message().toStdString();
        EXPECT_EQ(rows("person_wbc_service"), 0);
        EXPECT_EQ(rows("person_wbc_vaccine_detail"), 0);
        EXPECT_TRUE(db().scalar("select last_update from person where person_id=2").isNull());

        // With the trigger gone, the same unchanged record stores everything exactly once: one
        // service row, one detail joined to its charge line, and that line beside the existing
        // row.
        db().runScript("DROP TRIGGER no_charge;");
        const SaveResult saved = record->save();
        ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
        EXPECT_EQ(rows("person_wbc_service"), 1);
        EXPECT_EQ(value("select count(*) from person_wbc_vaccine_detail d join opitemrece o on "
                        "o.hos_guid=d.opi_guid"),
            "1");
        EXPECT_EQ(rows("opitemrece"), 2);
    }

    TEST_F(NewbornRecordTest, AdmissionVisitWithoutTimeStopsTheSaveBeforeAnythingIsStored)
    {
        // The save throws before storing anything. No service row appears and opitemrece keeps
        // only its existing row.
        auto record = openRecord(QStringLiteral("670199999999"));
        enterVaccine(*record, 1, false);
        EXPECT_THROW(record->save(), DataError);
        EXPECT_EQ(rows("person_wbc_service"), 0);
        EXPECT_EQ(rows("opitemrece"), 1);
    }

    TEST_F(NewbornRecordTest, ParentsComeFromTheirPersonRows)
    {
        auto record = openRecord();
        // fillParent returns the name from the parent's person row. The save then stores that
        // row's person id, name and cid for each parent.
        EXPECT_EQ(record->fillParent(NewbornRecord::Parent::Mother, QStringLiteral("M0001")), "นางแม่ ทดสอบ");
        EXPECT_EQ(record->fillParent(NewbornRecord::Parent::Father, QStringLiteral("F0001")), "นายพ่อ ทดสอบ");
        // The small edit's first text, or a cancelled search, is no hn: the father stays.
        EXPECT_EQ(
            record->fillParent(NewbornRecord::Parent::Father, QStringLiteral("TempHNEdit")), "นายพ่อ ทดสอบ");
        ASSERT_TRUE(record->save().ok());
        EXPECT_EQ(value("select concat_ws('|', mother_person_id, mother_name, mother_cid, father_person_id,"
                        " father_name, father_cid) from person where person_id=2"),
            "1|นางแม่ ทดสอบ|1111111111111|3|นายพ่อ ทดสอบ|3333333333333");
    }

    TEST_F(NewbornRecordTest, LotListHoldsTheGroupsActiveLotsAndAChosenLotGivesItsExpiry)
    {
        auto record = openRecord();
        // Vaccine 1 is named BCG, and its group picks the lots to list.
        const QString name = record->vaccineName(1);
        ASSERT_EQ(name, "BCG");
        record->loadLots(record->vaccineGroup(name));
        ClientDataset &lots = record->vaccine_lot_cds;
        QStringList listed;
        for (int row = 0; row < lots.recordCount(); ++row)
            listed << lots.valueAt(row, 0).toString();
        // The list is sorted so the check does not depend on the order the rows come back in.
        listed.sort();
        EXPECT_EQ(listed, QStringList({ "L-100", "L-NODATE" }));

        ClientDataset &detail = record->person_wbc_vaccine_detail_cds;
        // Choosing L-100 sets its expiry date. Choosing L-NODATE, which has no date, clears the
        // expiry to NULL and still sets the lot number.
        record->lotChosen(name, QStringLiteral("L-100"));
        EXPECT_EQ(detail.value("vaccine_expire_date").toDate(), QDate(2025, 6, 30));
        record->lotChosen(name, QStringLiteral("L-NODATE"));
        EXPECT_TRUE(detail.value("vaccine_expire_date").isNull());
        EXPECT_EQ(detail.value("vaccine_lotno").toString(), "L-NODATE");

        // removeLot takes a lot off the list, going from two rows to one, while
        // person_vaccine_group_lot still holds 4 rows afterwards.
        record->removeLot();
        EXPECT_EQ(lots.recordCount(), 1);
        EXPECT_EQ(rows("person_vaccine_group_lot"), 4);
    }

} // namespace
} // namespace vintrak::test
