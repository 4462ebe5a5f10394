// The postpartum check over a real database: who may have one, the visit it is tied to
// (made at the care time, chosen, or made now) and whose it is, and that the check, its
// visit and the visit's diagnosis are stored together or not at all, every refusal leaving
// the check as typed.
#include "clinical/registers/PostpartumCare.h"
#include "data/YarvDM.h"
#include "vintrak_test/DataModuleFixture.h"
#include "vintrak_test/HeldRecordLock.h"
#include "vintrak_test/QtPrinters.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    class PostpartumCareTest : public DataModuleTest {
    protected:
        // Adds registers.sql to the fixture data that the base test loads.
        QStringList extraFixtures() const override { return { QStringLiteral("registers.sql") }; }

        void SetUp() override
        {
            DataModuleTest::SetUp();
            // Visits made by a save take this department as cur_dep, as the visit checks expect
            // ("033").
            session.departmentCode = QStringLiteral("033");
        }

        // Opens a new check for person 1 and pregnancy 10, then types the date, time, place and
        // advice. The refusal tests check that the advice and time are still there after a failed
        // save.
        std::unique_ptr<PostpartumCare> openCheck(const QDate &date, const QTime &time, int location = 1)
        {
            auto care = std::make_unique<PostpartumCare>(dm(), 1, 10);
            care->open();
            care->cds.setValue(QStringLiteral("care_date"), date);
            care->cds.setValue(QStringLiteral("care_time"), time);
            care->cds.setValue(QStringLiteral("anc_preg_care_location_id"), location);
            care->cds.setValue(QStringLiteral("advice_text"), QStringLiteral("ให้นมบุตร"));
            return care;
        }

        // The chooser as a user answers it; records that it was asked.
        VisitChooser chooser(VisitChoice answer)
        {
            // Records "hn date" each time the save asks, then gives the fixed answer. noChooser
            // instead fails the test if the save opens the chooser at all.
            return [this, answer](const QString &hn, const QDate &date) {
                chooserAsked << hn + QLatin1Char(' ') + date.toString(Qt::ISODate);
                return answer;
            };
        }
        VisitChooser noChooser()
        {
            return [](const QString &, const QDate &) {
                ADD_FAILURE() << "the chooser opened";
                return VisitChoice {};
            };
        }

        QString storedCheck(int id)
        {
            // The ifnull turns a NULL vn into the text 'null'; without it, concat_ws would drop
            // the field and the check would show one field fewer.
            return db()
                .scalar(QStringLiteral(
                    "select concat_ws('|', person_anc_id, care_date, care_time, preg_care_number,"
                    " real_preg_care, anc_preg_care_location_id, advice_text, ifnull(vn, 'null'))"
                    " from person_anc_preg_care where person_anc_preg_care_id=%1")
                            .arg(id))
                .toString();
        }
        int rows(const char *table)
        {
            // The argument is pasted after "from", so callers add a where clause to the table name
            // to count only some rows.
            return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        }

        QStringList chooserAsked;
    };

    TEST_F(PostpartumCareTest, MotherMustStandInBothRegisters)
    {
        // N0001 has a patient but no person row. P0001 has person row 5 but no pregnancy. Only
        // M0001 is found, as person 1 with pregnancy 10.
        db().runScript("INSERT INTO patient (hn, cid) VALUES ('N0001', '9'), ('P0001', '8');"
                       "INSERT INTO person (person_id, patient_hn, cid) VALUES (5, 'P0001', '8');");
        const struct {
            const char *hn;
            QString refusal;
        } cases[] = {
            { "N0001", kNotInPersonRegister },
            { "P0001", kNotInPregnancyRegister },
            { "M0001", QString() },
        };
        for (const auto &c : cases) {
            const PostpartumMother mother = findPostpartumMother(dm(), QString::fromLatin1(c.hn));
            EXPECT_EQ(mother.refusal, c.refusal) << c.hn;
        }
        const PostpartumMother found = findPostpartumMother(dm(), QStringLiteral("M0001"));
        EXPECT_EQ(found.personId, 1);
        EXPECT_EQ(found.personAncId, 10);
    }

    TEST_F(PostpartumCareTest, TheNewerOfTwoPregnanciesGetsTheCheckAndItsNumber)
    {
        // Pregnancy 11 is a second pregnancy of person 1. The finder picks it over 10, and because
        // it has no checks yet its first check is number 1.
        db().runScript("INSERT INTO person_anc (person_anc_id, person_id) VALUES (11, 1);");
        const PostpartumMother mother = findPostpartumMother(dm(), QStringLiteral("M0001"));
        EXPECT_EQ(mother.personAncId, 11);
        PostpartumCare care(dm(), mother.personId, mother.personAncId);
        care.open();
        EXPECT_EQ(care.cds.value("preg_care_number").toInt(), 1); // the first check of this one
    }

    TEST_F(PostpartumCareTest, NewCheckTakesItsIdTodayAndTheNextNumber)
    {
        // The id is the counter plus one: 500 becomes 501. The date is the clock's today. The
        // number 3 follows the two checks already stored for pregnancy 10.
        db().runScript("INSERT INTO serial (name, serial_no) VALUES ('person_anc_preg_care_id', 500);");
        PostpartumCare care(dm(), 1, 10);
        care.open();
        EXPECT_EQ(care.pregCareId(), 501);
        EXPECT_EQ(care.cds.state(), ClientDataset::State::Insert);
        EXPECT_EQ(care.cds.value("care_date").toDate(), QDate(2024, 1, 5));
        EXPECT_EQ(care.cds.value("preg_care_number").toInt(), 3);
        EXPECT_EQ(care.cds.value("real_preg_care").toString(), "Y");
        EXPECT_EQ(care.LocationCDs.recordCount(), 2);
    }

    TEST_F(PostpartumCareTest, CheckAwayFromTheHospitalOrWithNewVisitsOffTouchesNoVisit)
    {
        // One case has the place away (2) with new visits allowed; the other has the place 1 with
        // NO_PCU_NEW_VISIT set to 'Y'. In both, the check is stored with a NULL vn and the chooser
        // never opens.
        const struct {
            int location;
            const char *newVisitSwitch;
        } cases[] = { { 2, "N" }, { 1, "Y" } };
        for (const auto &c : cases) {
            db().runScript(
                QStringLiteral("DELETE FROM sys_var WHERE sys_name='NO_PCU_NEW_VISIT';"
                               "INSERT INTO sys_var (sys_name, sys_value) VALUES ('NO_PCU_NEW_VISIT', '%1');")
                    .arg(QLatin1String(c.newVisitSwitch)));
            auto care = openCheck(QDate(2024, 1, 5), QTime(9, 30), c.location);
            const CareOutcome outcome = care->save(noChooser());
            EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
            EXPECT_TRUE(outcome.close);
            EXPECT_EQ(storedCheck(care->pregCareId()),
                QStringLiteral("10|2024-01-05|09:30:00|3|Y|%1|ให้นมบุตร|null").arg(c.location));
            // Deleting the check before the next case keeps the row count and the expected check
            // number 3 the same for both cases.
            db().runScript(
                QStringLiteral("DELETE FROM person_anc_preg_care WHERE person_anc_preg_care_id=%1;")
                    .arg(care->pregCareId()));
        }
        EXPECT_EQ(rows("ovst"), 1); // the newborn's visit only
        EXPECT_EQ(rows("ovstdiag"), 0);
    }

    TEST_F(PostpartumCareTest, VisitAtTheCareTimeSkipsReservedAndUsedNumbers)
    {
        // 093000 and 093003 are reserved in vn_lock and 093001 is another patient's visit. The
        // ovst_diag_id counter starts at 70, so the diagnosis takes id 71.
        db().runScript("INSERT INTO vn_lock (vn) VALUES ('670105093000'), ('670105093003');"
                       "INSERT INTO ovst (vn, hn, vstdate) VALUES ('670105093001', 'X0001', '2024-01-05');"
                       "INSERT INTO serial (name, serial_no) VALUES ('ovst_diag_id', 70);");
        auto care = openCheck(QDate(2024, 1, 5), QTime(9, 30));
        const CareOutcome outcome = care->save(noChooser());
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.close);
        EXPECT_EQ(care->visitNumber(), "670105093006");
        // The visit time's seconds match the number taken (09:30:06). The visit goes to the
        // mother's hn with the session department, and its hos_guid has 38 characters.
        EXPECT_EQ(
            db().scalar("select concat_ws('|', hn, vstdate, vsttime, cur_dep, pt_subtype, length(hos_guid))"
                        " from ovst where vn='670105093006'")
                .toString(),
            "M0001|2024-01-05|09:30:06|033|0|38");
        EXPECT_EQ(db().scalar("select concat_ws('|', ovst_diag_id, hn, icd10, diagtype) from ovstdiag"
                              " where vn='670105093006'")
                      .toString(),
            "71|M0001|Z392|1");
        EXPECT_EQ(storedCheck(care->pregCareId()), "10|2024-01-05|09:30:00|3|Y|1|ให้นมบุตร|670105093006");
    }

    TEST_F(PostpartumCareTest, ChosenVisitGetsTheRoutineDiagnosisOnlyWhenItHasNone)
    {
        // Two visits of the mother on the care day: 081000 has no diagnosis, and 111500 already
        // has J00.
        db().runScript("INSERT INTO ovst (vn, hn, vstdate, vsttime) VALUES"
                       " ('670105081000', 'M0001', '2024-01-05', '08:10:00'),"
                       " ('670105111500', 'M0001', '2024-01-05', '11:15:00');"
                       "INSERT INTO ovstdiag (ovst_diag_id, vn, hn, icd10, diagtype) VALUES"
                       " (5, '670105111500', 'M0001', 'J00', '1');");
        const struct {
            const char *vn;
            const char *diagnoses;
        } cases[] = {
            { "670105081000", "Z392" },
            { "670105111500", "J00" },
        };
        for (const auto &c : cases) {
            auto care = openCheck(QDate(2024, 1, 5), QTime(9, 30));
            const CareOutcome outcome = care->save(chooser({ true, QString::fromLatin1(c.vn) }));
            EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
            EXPECT_EQ(care->visitNumber(), c.vn);
            // The visit without a diagnosis gets Z392, while the one with J00 keeps only J00.
            EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(icd10) from ovstdiag where vn='%1'")
                                      .arg(QLatin1String(c.vn)))
                          .toString(),
                c.diagnoses);
        }
        // The chooser was asked once per save, each time with the mother's hn and the care date.
        // No visit was made, so ovst holds 3 rows: the existing one plus the two inserted.
        EXPECT_EQ(chooserAsked, QStringList({ "M0001 2024-01-05", "M0001 2024-01-05" }));
        EXPECT_EQ(rows("ovst"), 3);
    }

    // Two workstations tie a check to one chosen visit without a diagnosis: the routine diagnosis
    // is stored once, whenever the other saves; Zenvir's ovstdiag holds no key on the visit.
    TEST_F(PostpartumCareTest, TwoChecksOnAVisitWithoutDiagnosisGiveItOneRoutineDiagnosisAtEveryMoment)
    {
        const QString vn = QStringLiteral("670105081000");
        db().runScript("INSERT INTO ovst (vn, hn, vstdate, vsttime) VALUES"
                       " ('670105081000', 'M0001', '2024-01-05', '08:10:00');");
        std::unique_ptr<PostpartumCare> mine;
        std::unique_ptr<PostpartumCare> theirs;
        const VisitChooser chooseTheVisit = [vn](const QString &, const QDate &) {
            return VisitChoice { true, vn };
        };
        const auto typed = [](PostpartumCare &care) {
            care.open();
            care.cds.setValue(QStringLiteral("care_date"), QDate(2024, 1, 5));
            care.cds.setValue(QStringLiteral("care_time"), QTime(9, 30));
            care.cds.setValue(QStringLiteral("anc_preg_care_location_id"), 1);
        };
        atEveryMomentOfSave(
            pump,
            [&] {
                // Each run clears the diagnoses and any checks on the visit, so the count of 2
                // checks and the single Z392 come only from the two saves.
                db().runScript("DELETE FROM ovstdiag;"
                               " DELETE FROM person_anc_preg_care WHERE vn = '670105081000';");
                mine = std::make_unique<PostpartumCare>(dm(), 1, 10);
                theirs = std::make_unique<PostpartumCare>(otherWorkstation(), 1, 10);
                typed(*mine);
                typed(*theirs);
            },
            [&] { EXPECT_TRUE(mine->save(chooseTheVisit).message.isEmpty()); },
            [&] { EXPECT_TRUE(theirs->save(chooseTheVisit).message.isEmpty()); },
            [&] {
                EXPECT_EQ(db().scalar("select group_concat(concat(icd10, ':', diagtype)) from ovstdiag"
                                      " where vn = '670105081000'")
                              .toString(),
                    "Z392:1");
                EXPECT_EQ(db().scalar("select count(*) from person_anc_preg_care where vn = '670105081000'")
                              .toInt(),
                    2);
            });
    }

    // The visit's diagnoses are read again and stored under the lock named for them: while
    // another workstation holds it, the check is held back, nothing stored, the window open.
    TEST_F(PostpartumCareTest, WhileAnotherSavesTheVisitsDiagnosesTheCheckIsToldToSendAgain)
    {
        db().runScript("INSERT INTO ovst (vn, hn, vstdate, vsttime) VALUES"
                       " ('670105081000', 'M0001', '2024-01-05', '08:10:00');");
        // The lock on ovstdiag for this vn is held from another connection. A wait of zero makes
        // the save give up at once instead of waiting.
        HeldRecordLock lock(connection(), "ovstdiag", "670105081000");
        dm().setRecordLockWait(std::chrono::seconds(0));
        auto care = openCheck(QDate(2024, 1, 5), QTime(9, 30));
        const CareOutcome held = care->save(chooser({ true, QStringLiteral("670105081000") }));
        // A busy lock keeps the window open with kRecordBusy and stores neither the diagnosis nor
        // the check.
        EXPECT_EQ(held.message, kRecordBusy);
        EXPECT_FALSE(held.close);
        EXPECT_EQ(rows("ovstdiag"), 0);
        EXPECT_EQ(rows("person_anc_preg_care where vn = '670105081000'"), 0);

        // Once the lock is released, the same typed check saves and the visit gets Z392.
        lock.release();
        const CareOutcome saved = care->save(chooser({ true, QStringLiteral("670105081000") }));
        EXPECT_TRUE(saved.message.isEmpty()) << saved.message.toStdString();
        EXPECT_EQ(db().scalar("select group_concat(icd10) from ovstdiag").toString(), "Z392");
    }

    TEST_F(PostpartumCareTest, CancelledChooserMakesAVisitNowWithinThirtyDaysAndRefusesOlderChecks)
    {
        // Two mother's visits, 30 and 31 days before today, plus another patient's visit today at
        // 08:03:07, whose number the save finds taken.
        db().runScript("INSERT INTO ovst (vn, hn, vstdate, vsttime) VALUES"
                       " ('661206081000', 'M0001', '2023-12-06', '08:10:00'),"
                       " ('661205081000', 'M0001', '2023-12-05', '08:10:00'),"
                       " ('670105080307', 'X0001', '2024-01-05', '08:03:07');");

        auto late = openCheck(QDate(2023, 12, 5), QTime(9, 0)); // 31 days before today
        // With the chooser cancelled, a check from 31 days ago is refused with kNoLateVisit, and
        // the check count stays at the two already stored.
        const CareOutcome refused = late->save(chooser({ false, {} }));
        EXPECT_EQ(refused.message, kNoLateVisit);
        EXPECT_FALSE(refused.close);
        EXPECT_EQ(rows("person_anc_preg_care"), 2);

        auto recent = openCheck(QDate(2023, 12, 6), QTime(9, 0)); // 30 days before today
        const CareOutcome made = recent->save(chooser({ false, {} }));
        EXPECT_TRUE(made.message.isEmpty()) << made.message.toStdString();
        // Stamped now, not on the care date; this second's number was taken, so the next one.
        EXPECT_EQ(recent->visitNumber(), "670105080308");
        EXPECT_EQ(db().scalar("select concat_ws('|', hn, vstdate, vsttime) from ovst where vn='670105080308'")
                      .toString(),
            "M0001|2024-01-05|08:03:08");
    }

    // E0001 holds the mother's cid. Even so, the visit and the diagnosis go to M0001, and E0001
    // gets no visit.
    TEST_F(PostpartumCareTest, TheVisitIsTheRegistersPatientsWhenAnotherSharesTheCardNumber)
    {
        // Found first by the card number: a record made in error under the mother's number.
        db().runScript("INSERT INTO patient (hn, cid) VALUES ('E0001', '1111111111111');");
        auto care = openCheck(QDate(2024, 1, 5), QTime(9, 30));
        const CareOutcome outcome = care->save(noChooser());
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_EQ(db().scalar("select hn from ovst where vn='670105093000'").toString(), "M0001");
        EXPECT_EQ(db().scalar("select concat_ws('|', hn, icd10) from ovstdiag").toString(), "M0001|Z392");
        EXPECT_EQ(rows("ovst where hn='E0001'"), 0);
    }

    // Each refusal of the save leaves the window open with the check as typed, and nothing of
    // the check or a visit stored.
    struct Refusal {
        // The name of the case, used by PrintTo and as the test name.
        const char *name;
        const char *change; // made before the save
        QDate careDate;
        // What the chooser returns if the save asks it.
        VisitChoice choice;
        // When true, the chooser sets NO_PCU_NEW_VISIT to 'Y' while it is open, so the save meets
        // the switch only after the answer.
        bool chooserSwitchesNewVisitsOff;
        QString message;
    };

    // Makes gtest print a case by its name instead of its bytes.
    void PrintTo(const Refusal &r, std::ostream *out)
    {
        *out << r.name;
    }

    class RefusedSave : public PostpartumCareTest, public ::testing::WithParamInterface<Refusal> { };

    TEST_P(RefusedSave, KeepsTheTypedCheckAndStoresNothing)
    {
        const Refusal &r = GetParam();
        db().runScript(r.change);
        // Visits are counted after the change runs, so visits it inserts are not taken as stored
        // by the save.
        const int visits = rows("ovst");
        auto care = openCheck(r.careDate, QTime(9, 30));
        const CareOutcome outcome = care->save([&](const QString &, const QDate &) {
            if (r.chooserSwitchesNewVisitsOff)
                db().runScript("UPDATE sys_var SET sys_value='Y' WHERE sys_name='NO_PCU_NEW_VISIT';");
            return r.choice;
        });
        EXPECT_EQ(outcome.message, r.message);
        EXPECT_FALSE(outcome.close);
        EXPECT_EQ(care->cds.value("advice_text").toString(), QStringLiteral("ให้นมบุตร"));
        EXPECT_EQ(care->cds.value("care_time").toTime(), QTime(9, 30));
        EXPECT_EQ(care->cds.value("care_date").toDate(), r.careDate);
        // The two checks already stored remain the only ones.
        EXPECT_EQ(rows("person_anc_preg_care"), 2);
        EXPECT_EQ(rows("ovst"), visits);
        EXPECT_EQ(rows("ovstdiag"), 0);
    }

    // A mother's visit on 2024-01-05 and another on 2023-12-05. The Only variant holds just the
    // 2023-12-05 visit.
    const char kVisitThatDay[] = "INSERT INTO ovst (vn, hn, vstdate, vsttime) VALUES"
                                 " ('670105081000', 'M0001', '2024-01-05', '08:10:00'),"
                                 " ('661205081000', 'M0001', '2023-12-05', '08:10:00');";
    const char kVisitThatDayOnly[] = "INSERT INTO ovst (vn, hn, vstdate, vsttime) VALUES"
                                     " ('661205081000', 'M0001', '2023-12-05', '08:10:00');";

    // kInvalidHn when the mother's patient cid no longer matches, or her hn has no patient.
    // kInvalidVn when a confirmed choice has no vn. kNoLateVisit for a cancelled old check.
    // kNewVisitRefused when new visits are switched off while the chooser is open. kSendAgain when
    // every new number is refused as a duplicate.
    const Refusal kRefusals[] = {
        { "cardOfAnotherPatient", "UPDATE patient SET cid='0' WHERE hn='M0001';", QDate(2024, 1, 5), {},
            false, kInvalidHn },
        { "registerHnWithoutPatient", "UPDATE person SET patient_hn='Z0001' WHERE person_id=1;",
            QDate(2024, 1, 5), {}, false, kInvalidHn },
        { "chooserConfirmedWithoutARow", kVisitThatDay, QDate(2024, 1, 5), { true, {} }, false, kInvalidVn },
        { "cancelledForAnOldCheck", kVisitThatDayOnly, QDate(2023, 12, 5), {}, false, kNoLateVisit },
        { "newVisitsSwitchedOffMeanwhile", kVisitThatDay, QDate(2024, 1, 5), {}, true, kNewVisitRefused },
        // Each new number refused as taken, as many times as the save tries.
        { "everyNumberTaken",
            "CREATE TRIGGER taken BEFORE INSERT ON ovst FOR EACH ROW SIGNAL SQLSTATE '23000'"
            " SET MYSQL_ERRNO = 1062, MESSAGE_TEXT = 'Duplicate entry for key PRIMARY';",
            QDate(2024, 1, 5), {}, false, kSendAgain },
    };

    // Each instance is named by its case's name.
    INSTANTIATE_TEST_SUITE_P(PostpartumCare, RefusedSave, ::testing::ValuesIn(kRefusals),
        [](const auto &info) { return std::string(info.param.name); });

    TEST_F(PostpartumCareTest, ANewNumberTakenMeanwhileMovesOnToTheNext)
    {
        // Another workstation stores 093000 between the look-up and this insert.
        db().runScript("DELIMITER //\n"
                       "CREATE TRIGGER taken_meanwhile BEFORE INSERT ON ovst FOR EACH ROW BEGIN\n"
                       "  IF NEW.vn = '670105093000' THEN SIGNAL SQLSTATE '23000' SET MYSQL_ERRNO = 1062,"
                       "    MESSAGE_TEXT = 'Duplicate entry 670105093000 for key PRIMARY'; END IF;\n"
                       "END//\n"
                       "DELIMITER ;\n");
        auto care = openCheck(QDate(2024, 1, 5), QTime(9, 30));
        const CareOutcome outcome = care->save(noChooser());
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.close);
        EXPECT_EQ(care->visitNumber(), "670105093001");
        EXPECT_EQ(
            db().scalar("select concat_ws('|', hn, vsttime) from ovst where vn='670105093001'").toString(),
            "M0001|09:30:01");
        EXPECT_EQ(rows("ovstdiag where vn='670105093001'"), 1);
        EXPECT_EQ(rows("ovstdiag"), 1);
        EXPECT_EQ(storedCheck(care->pregCareId()), "10|2024-01-05|09:30:00|3|Y|1|ให้นมบุตร|670105093001");
    }

    // Another patient's visit takes the number this save makes, before the save, at each of its
    // moments or after it: the check and its routine diagnosis go to a visit of the mother's.
    TEST_F(PostpartumCareTest, AnotherPatientsVisitUnderTheNewNumberIsNeverTheMothers)
    {
        // X0009 is another patient who will own a visit with the same number.
        db().runScript("INSERT INTO patient (hn, cid) VALUES ('X0009', '9');");
        std::unique_ptr<PostpartumCare> care;
        CareOutcome outcome;
        atEveryMomentOfSave(
            pump,
            [&] {
                // Each run clears the 093 visits, all diagnoses and any check above 101, keeping
                // the two stored checks, so the runs do not see each other's rows.
                db().runScript("DELETE FROM ovst WHERE vn LIKE '670105093%'; DELETE FROM ovstdiag;"
                               " DELETE FROM person_anc_preg_care WHERE person_anc_preg_care_id > 101;");
                care = openCheck(QDate(2024, 1, 5), QTime(9, 30));
            },
            [&] { outcome = care->save(noChooser()); },
            [&] {
                // INSERT IGNORE adds nothing when the save has already taken 093000. Otherwise the
                // visit of X0009 holds the number first.
                db().runScript("INSERT IGNORE INTO ovst (vn, hn, vstdate, vsttime) VALUES"
                               " ('670105093000', 'X0009', '2024-01-05', '09:30:00');");
            },
            [&] {
                EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
                EXPECT_TRUE(outcome.close);
                EXPECT_EQ(
                    db().scalar(QStringLiteral("select hn from ovst where vn='%1'").arg(care->visitNumber()))
                        .toString(),
                    "M0001");
                EXPECT_EQ(db().scalar("select group_concat(concat_ws('|', o.hn, d.icd10)) from ovstdiag d"
                                      " join ovst o on o.vn = d.vn")
                              .toString(),
                    "M0001|Z392");
                // The last field of the stored check is its vn, so the check is tied to the visit
                // the save reports.
                EXPECT_EQ(storedCheck(care->pregCareId()).section('|', -1), care->visitNumber());
            });
    }

    // A second, older person row of the mother's hn, outside the pregnancy register.
    TEST_F(PostpartumCareTest, TheMotherIsThePersonRowWithThePregnancy)
    {
        // Person row 0 shares the mother's hn but has no pregnancy. Person 1 with pregnancy 10 is
        // still found.
        db().runScript(
            "INSERT INTO person (person_id, patient_hn, cid) VALUES (0, 'M0001', '1111111111111');");
        const PostpartumMother mother = findPostpartumMother(dm(), QStringLiteral("M0001"));
        EXPECT_EQ(mother.refusal, QString());
        EXPECT_EQ(mother.personId, 1);
        EXPECT_EQ(mother.personAncId, 10);
    }

    TEST_F(PostpartumCareTest, RefusedDiagnosisStoresNeitherVisitNorCheckAndTheNextSaveStoresThemOnce)
    {
        // The trigger refuses every diagnosis. The visit made in the same save is undone, so ovst
        // stays at 1 row and checks stay at 2.
        db().runScript("CREATE TRIGGER no_diagnosis BEFORE INSERT ON ovstdiag FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'diagnosis refused';");
        auto care = openCheck(QDate(2024, 1, 5), QTime(9, 30));
        const CareOutcome refused = care->save(noChooser());
        EXPECT_TRUE(refused.message.contains("diagnosis refused")) << refused.message.toStdString();
        EXPECT_FALSE(refused.close);
        EXPECT_EQ(rows("ovst"), 1);
        EXPECT_EQ(rows("person_anc_preg_care"), 2);

        db().runScript("DROP TRIGGER no_diagnosis;");
        const CareOutcome saved = care->save(noChooser());
        EXPECT_TRUE(saved.message.isEmpty()) << saved.message.toStdString();
        // The retry gets 093000 again, because the refused attempt left no visit under that
        // number.
        EXPECT_EQ(care->visitNumber(), "670105093000");
        EXPECT_EQ(rows("ovst"), 2);
        EXPECT_EQ(rows("ovstdiag"), 1);
        EXPECT_EQ(storedCheck(care->pregCareId()), "10|2024-01-05|09:30:00|3|Y|1|ให้นมบุตร|670105093000");
    }

    TEST_F(PostpartumCareTest, DeleteRemovesTheStoredCheckAndCloses)
    {
        // Opening the stored check 101 puts the dataset in Edit. remove() then deletes it and
        // closes the window, leaving check 100.
        PostpartumCare care(dm(), 1, 10, 101);
        care.open();
        ASSERT_EQ(care.cds.state(), ClientDataset::State::Edit);
        const CareOutcome outcome = care.remove();
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.close);
        EXPECT_EQ(
            db().scalar("select group_concat(person_anc_preg_care_id) from person_anc_preg_care").toString(),
            "100");
    }

} // namespace
} // namespace vintrak::test
