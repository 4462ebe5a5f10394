// The CGI-S and SMI-V records against the server: counters brought up to the stored ids, one
// row per visit, details that follow the ticks, and a header with its details stored together.
#include "clinical/psychiatric/PsychRecords.h"
#include "vintrak_test/PsychFixture.h"

#include <optional>

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // Fixture for the CGI-S tests. It adds nothing to PsychTest, so dm(), scalar(), count(), the
    // clock and the session used below all come through it.
    class CgiRecordTest : public PsychTest { };

    TEST_F(CgiRecordTest, NewRowTakesTheVisitPatientAndSessionValues)
    {
        // The counter stands at 3, and another visit already holds id 41. The new row must
        // therefore take 42, one above the largest stored id, and not 4.
        db().runScript("insert into serial (name, serial_no) values ('cgi_id', 3);"
                       "insert into cgi (id, hcode, vn) values (41, '10670', 'other');");
        // The record is built on the visit and patient. open() starts the visit's row and fills it
        // from the fixture's visit and patient and from the session, before any value is set here.
        CgiRecord record(dm(), kPsychVn, kPsychHn);
        record.open();
        record.dataset().setValue("cgis_score", 5);
        record.dataset().setValue("clinic", "2");
        ASSERT_TRUE(record.save().ok());

        // concat_ws skips NULLs, so ifnull turns a NULL dx3 into '-'. Without it the later fields
        // would shift left in the compared string.
        const QString row
            = QStringLiteral("select concat_ws('|', id, hcode, vdate, vn, hn, sex, dob, pdx, dx0, "
                             "dx1, dx2, ifnull(dx3,'-'), cgis_score, clinic, `user`, dupdate) "
                             "from cgi where vn='%1'")
                  .arg(kPsychVn);
        // The expected row takes id 42 from the counter rule, and sex, birth date and diagnoses
        // from the fixture's patient and visit. It takes the user from the session login and
        // dupdate from the fixture clock.
        EXPECT_EQ(scalar(row).toString(),
            QStringLiteral("42|10670|2024-01-05|%1|%2|1|1980-02-29|F200|F102|Z720|I10|-|5|2|nurse1|"
                           "2024-01-05 08:03:07")
                .arg(kPsychVn, kPsychHn));
        // A second save with nothing changed must still succeed. The count that follows covers the
        // other visit's row and this one.
        EXPECT_TRUE(record.save().ok());
        EXPECT_EQ(count("select count(*) from cgi"), 2); // nothing sent twice
    }

    TEST_F(CgiRecordTest, ReopeningEditsTheOneRowOfTheVisit)
    {
        {
            // The inner scope destroys the first record before the second is made, so the second
            // opening sees only what the server holds.
            CgiRecord first(dm(), kPsychVn, kPsychHn);
            first.open();
            first.dataset().setValue("cgis_score", 3);
            ASSERT_TRUE(first.save().ok());
        }
        // The clock moves two hours so that the stamp written by the second save can be told apart
        // from the first one.
        clock.advance(std::chrono::hours(2));
        // Opening the same visit again must load the stored row, not start a new one.
        CgiRecord again(dm(), kPsychVn, kPsychHn);
        again.open();
        // Saved without edits, the one row keeps score 3, and its dupdate moves from 08:03:07 to
        // 10:03:07, two hours later.
        ASSERT_TRUE(again.save().ok());
        EXPECT_EQ(count("select count(*) from cgi"), 1);
        EXPECT_EQ(scalar("select cgis_score from cgi").toInt(), 3);
        EXPECT_EQ(scalar("select cast(dupdate as char) from cgi").toString(), "2024-01-05 10:03:07");
    }

    // The next id is above every stored id and above every number the counter gave already.
    TEST_F(CgiRecordTest, CounterIsBroughtUpToTheLargestStoredIdButNeverDown)
    {
        // Each case holds a name for the trace, a script that sets the counter and the stored ids,
        // and the id the new row must take.
        struct Case {
            const char *name;
            const char *setup;
            int expectedId;
        };
        // Traced: counter 3 with id 41 stored gives 42. Counter 100 with id 41 gives 101, so the
        // counter is not brought down. No serial row gives 42. Counter 7 with an empty table gives
        // 8.
        const Case cases[] = {
            { "counter behind the table",
                "insert into serial values ('cgi_id', 3);"
                "insert into cgi (id, hcode) values (41, 'x');",
                42 },
            { "counter ahead of the table",
                "insert into serial values ('cgi_id', 100);"
                "insert into cgi (id, hcode) values (41, 'x');",
                101 },
            { "no counter row yet", "insert into cgi (id, hcode) values (41, 'x');", 42 },
            { "empty table", "insert into serial values ('cgi_id', 7);", 8 },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // Both tables are emptied first, so each case starts from its own setup only.
            db().runScript("delete from serial; delete from cgi;");
            db().runScript(QString::fromUtf8(c.setup));
            CgiRecord record(dm(), kPsychVn, kPsychHn);
            record.open();
            // The id is read straight after open(), so the counter is brought up at opening, not
            // at save.
            EXPECT_EQ(record.dataset().value("id").toInt(), c.expectedId);
        }
    }

    TEST_F(CgiRecordTest, RemovingDeletesAStoredRowAndDropsANewOne)
    {
        // This record was opened but never saved. Removing it must still report success and leave
        // the table empty.
        CgiRecord unsaved(dm(), kPsychVn, kPsychHn);
        unsaved.open();
        EXPECT_TRUE(unsaved.remove().ok());
        EXPECT_EQ(count("select count(*) from cgi"), 0);

        // The stored row matches the visit number, so the record opened next loads it, and
        // remove() deletes it from the server.
        db().runScript(
            QStringLiteral("insert into cgi (id, hcode, vn) values (5, '10670', '%1');").arg(kPsychVn));
        CgiRecord stored(dm(), kPsychVn, kPsychHn);
        stored.open();
        EXPECT_TRUE(stored.remove().ok());
        EXPECT_EQ(count("select count(*) from cgi"), 0);
    }

    TEST_F(CgiRecordTest, RefusedSaveIsReportedAndStaysPending)
    {
        session.loginName = QString(151, u'n'); // wider than cgi.user
        CgiRecord record(dm(), kPsychVn, kPsychHn);
        record.open();
        // The too-wide login makes the server refuse the row. The message names the cgi table, and
        // the dataset still counts pending changes, so nothing is lost from the window.
        const SaveResult result = record.save();
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message().contains("cgi")) << result.message().toStdString();
        EXPECT_GT(record.dataset().changeCount(), 0);
        EXPECT_EQ(count("select count(*) from cgi"), 0);
    }

    // Two windows on one visit, on two workstations, both save: one row, the later rating on it.
    TEST_F(CgiRecordTest, TwoWorkstationsSavingOneVisitStoreOneRow)
    {
        // The second record is opened through otherWorkstation() instead of dm(), as a second
        // workstation on the same visit would be.
        CgiRecord first(dm(), kPsychVn, kPsychHn);
        CgiRecord second(otherWorkstation(), kPsychVn, kPsychHn);
        // Both records open before either saves, so each starts out believing the visit has no
        // row.
        first.open();
        second.open();
        first.dataset().setValue("cgis_score", 3);
        first.dataset().setValue("clinic", "2");
        ASSERT_TRUE(first.save().ok());
        second.dataset().setValue("cgis_score", 5);
        // The second save must land on the row the first one stored. The expected single row has
        // the first record's id, the later score 5 and the first save's clinic 2.
        const SaveResult result = second.save();
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        EXPECT_EQ(scalar("select group_concat(concat_ws('/', id, cgis_score, clinic)) from cgi").toString(),
            QStringLiteral("%1/5/2").arg(first.dataset().value("id").toString()));
    }

    // As the original program created cgi, without the key on the visit: the other
    // workstation saving before this one, at each moment of its save or after it.
    TEST_F(CgiRecordTest, WithoutTheKeyTwoWorkstationsStoreOneRowAtEveryMoment)
    {
        // With x_vn dropped, the single row per visit checked below has to come from the records'
        // own save logic.
        db().runScript("alter table cgi drop key x_vn;");
        // Each record is held in an optional so the setup lambda can build fresh records in place
        // for every round.
        std::optional<CgiRecord> mine;
        std::optional<CgiRecord> theirs;
        // The four lambdas are the setup, this workstation's save, the other workstation's save,
        // and the check that runs after each round.
        atEveryMomentOfSave(
            pump,
            [&] {
                // Each round starts from an empty table, so the check sees only that round's rows.
                db().runScript("delete from cgi;");
                mine.emplace(dm(), kPsychVn, kPsychHn);
                theirs.emplace(otherWorkstation(), kPsychVn, kPsychHn);
                mine->open();
                theirs->open();
                // The two records change different fields. The single expected row "3/2" therefore
                // shows that both saves reached the same row, whatever their order.
                mine->dataset().setValue("cgis_score", 3);
                theirs->dataset().setValue("clinic", "2");
            },
            [&] { EXPECT_TRUE(mine->save().ok()); }, [&] { EXPECT_TRUE(theirs->save().ok()); },
            [&] {
                EXPECT_EQ(
                    scalar("select group_concat(concat_ws('/', cgis_score, clinic)) from cgi").toString(),
                    "3/2");
            });
    }

    // Fixture for SMI-V screening, with helpers that act on one question's item list as the grid
    // does and that read the stored details back.
    class SmiRecordTest : public PsychTest {
    protected:
        // Ticks (or unticks) the item of `type` in the question's list, as the grid does.
        static void tick(SmiRecord &record, int question, int type, const QString &value)
        {
            // items(question) is the item list of one question. If the type is not in that list,
            // the ASSERT ends this helper only, not the calling test.
            ClientDataset &items = record.items(question);
            ASSERT_TRUE(items.locate("psych_smi_type_id", type));
            // The value is changed inside edit() and post(), as a grid cell change is, so the
            // dataset records it as a change for the next save.
            items.edit();
            items.setValue("active", value);
            items.post();
        }
        // Collects the active value of every item of one question, in the dataset's row order.
        static QStringList shown(SmiRecord &record, int question)
        {
            QStringList values;
            ClientDataset &items = record.items(question);
            for (int row = 0; row < items.recordCount(); ++row)
                values << items.valueAt(row, items.fieldIndex("active")).toString();
            return values;
        }
        // Lists each stored detail as type@note, ordered by type. In the expected values the note
        // holds the save moment without zero padding, for example 8:3:7 for 08:03:07.
        QStringList storedTypes()
        {
            QStringList types;
            // The query runs on the fixture's connection, not through the record, so it reads what
            // the server holds rather than the record's datasets.
            QSqlQuery q(connection());
            q.exec(
                "select psych_smi_type_id, psych_smi_note from psych_smi_detail order by psych_smi_type_id");
            while (q.next())
                types << q.value(0).toString() + "@" + q.value(1).toString();
            return types;
        }
    };

    TEST_F(SmiRecordTest, ItemListsFollowTheCatalogueQuestions)
    {
        // The record takes only the data module; the visit and patient are given to open().
        SmiRecord record(dm());
        record.open(kPsychVn, kPsychHn);
        // Question 0 lists two items and questions 1 to 3 list one each, following the catalogue
        // the fixture provides.
        EXPECT_EQ(record.items(0).recordCount(), 2);
        EXPECT_EQ(record.items(1).recordCount(), 1);
        EXPECT_EQ(record.items(2).recordCount(), 1);
        EXPECT_EQ(record.items(3).recordCount(), 1);
        // This visit has no stored header yet, so the record starts a new one.
        EXPECT_FALSE(record.isStoredHeader());
        EXPECT_EQ(shown(record, 0), QStringList({ "5", "5" })); // catalogue values: unticked
    }

    TEST_F(SmiRecordTest, TicksBecomeDetailsAndAnUntickDeletesItsDetail)
    {
        // A header with id 60 on another visit brings the next header id up to 61.
        db().runScript("insert into psych_smi (psych_smi_id, vn) values (60, 'older visit');");
        {
            SmiRecord record(dm());
            record.open(kPsychVn, kPsychHn);
            // The header id is already known after open(), before any save.
            EXPECT_EQ(record.headerId(), "61");
            // The header's own flag is ticked, together with type 12 in question 0 and type 31 in
            // question 2.
            record.header().setValue("psych_smi_active", SmiRecord::kTicked);
            tick(record, 0, 12, SmiRecord::kTicked);
            tick(record, 2, 31, SmiRecord::kTicked);
            ASSERT_TRUE(record.save().ok());
        }
        // Only ticked items become detail rows, and each is noted with the moment of the save.
        EXPECT_EQ(storedTypes(), QStringList({ "12@2024-01-05 8:3:7", "31@2024-01-05 8:3:7" }));
        // The header stores the session login as both doctor and staff, lastupdate from the clock,
        // and the ticked flag as 1.
        EXPECT_EQ(scalar(QStringLiteral(
                             "select concat_ws('|', hn, psych_smi_date, psych_smi_time, psych_smi_doctor, "
                             "staff, lastupdate, psych_smi_active) from psych_smi where vn='%1'")
                             .arg(kPsychVn))
                      .toString(),
            QStringLiteral("%1|2024-01-05|08:15:00|nurse1|nurse1|2024-01-05 08:03:07|1").arg(kPsychHn));

        // The clock moves ten minutes, so details rewritten by the next save carry 8:13:7 rather
        // than 8:3:7.
        clock.advance(std::chrono::minutes(10));
        SmiRecord again(dm());
        again.open(kPsychVn, kPsychHn);
        EXPECT_TRUE(again.isStoredHeader());
        // On reopening, a stored tick shows as "1" and an untick as "0", replacing the catalogue's
        // "5".
        EXPECT_EQ(shown(again, 0), QStringList({ "0", "1" }));
        EXPECT_EQ(shown(again, 2), QStringList({ "1" }));
        // Unticking type 31 deletes its detail at the save. Type 12, still ticked, is kept and
        // noted with the new moment.
        tick(again, 2, 31, SmiRecord::kUnticked);
        ASSERT_TRUE(again.save().ok());
        EXPECT_EQ(storedTypes(), QStringList({ "12@2024-01-05 8:13:7" }));
        // There are still two headers, the other visit's and this one's, reused rather than added
        // again.
        EXPECT_EQ(count("select count(*) from psych_smi"), 2);
    }

    TEST_F(SmiRecordTest, AnsweringNoKeepsTheStoredDetails)
    {
        // A stored, active header with one detail whose note reads 'earlier'.
        db().runScript(
            QStringLiteral("insert into psych_smi (psych_smi_id, vn, psych_smi_active) values (7, '%1', '1');"
                           "insert into psych_smi_detail values (1, 7, 12, 'earlier');")
                .arg(kPsychVn));
        SmiRecord record(dm());
        record.open(kPsychVn, kPsychHn);
        // Answering no only sets the header flag to 0; the save does not delete the stored
        // details.
        record.header().setValue("psych_smi_active", SmiRecord::kUnticked);
        ASSERT_TRUE(record.save().ok());
        EXPECT_EQ(storedTypes(), QStringList({ "12@earlier" }));
        EXPECT_EQ(scalar("select psych_smi_active from psych_smi").toString(), "0");
    }

    TEST_F(SmiRecordTest, RefusedHeaderStoresNoDetailAndKeepsBothPending)
    {
        session.loginName = QString(151, u'n'); // wider than psych_smi.staff
        SmiRecord record(dm());
        record.open(kPsychVn, kPsychHn);
        record.header().setValue("psych_smi_active", SmiRecord::kTicked);
        tick(record, 1, 21, SmiRecord::kTicked);
        // The refused header rolls back the whole save. No detail is stored, and the one ticked
        // item is still counted as a pending change.
        const SaveResult result = record.save();
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.rolledBack);
        EXPECT_EQ(count("select count(*) from psych_smi_detail"), 0);
        EXPECT_EQ(record.details().changeCount(), 1);

        // The login and the header's staff and doctor are put back to a value that fits, so the
        // retry can pass.
        session.loginName = "nurse1";
        record.header().edit();
        record.header().setValue("staff", "nurse1");
        record.header().setValue("psych_smi_doctor", "nurse1");
        ASSERT_TRUE(record.save().ok()); // the second save sends the kept changes once
        // The pending detail is stored exactly once, with the moment of this save.
        EXPECT_EQ(storedTypes(), QStringList({ "21@2024-01-05 8:3:7" }));
    }

    // Two workstations screen one visit: one header, taken by the later save, and one detail per
    // item ticked on either.
    TEST_F(SmiRecordTest, TwoWorkstationsSavingOneVisitStoreOneHeader)
    {
        SmiRecord first(dm());
        SmiRecord second(otherWorkstation());
        first.open(kPsychVn, kPsychHn);
        second.open(kPsychVn, kPsychHn);
        // The first workstation ticks type 12 and saves, storing the visit's header.
        first.header().setValue("psych_smi_active", SmiRecord::kTicked);
        tick(first, 0, 12, SmiRecord::kTicked);
        ASSERT_TRUE(first.save().ok());
        // One minute later, so notes written by the second save read 8:4:7.
        clock.advance(std::chrono::minutes(1));
        second.header().setValue("psych_smi_active", SmiRecord::kTicked);
        tick(second, 0, 12, SmiRecord::kTicked);
        tick(second, 1, 21, SmiRecord::kTicked);
        // The second save reuses the first header's id. Type 12, ticked on both workstations,
        // stays one detail; type 21 adds a second. Both are noted by the later save.
        const SaveResult result = second.save();
        ASSERT_TRUE(result.ok()) << result.message().toStdString();

        EXPECT_EQ(count("select count(*) from psych_smi"), 1);
        EXPECT_EQ(second.headerId(), first.headerId());
        EXPECT_EQ(storedTypes(), QStringList({ "12@2024-01-05 8:4:7", "21@2024-01-05 8:4:7" }));
        EXPECT_EQ(count(QStringLiteral("select count(*) from psych_smi_detail where psych_smi_id='%1'")
                            .arg(first.headerId())),
            2);
    }

    TEST_F(CgiRecordTest, HeadingNamesThePatientAndTheAgeOfTheVisit)
    {
        // The heading joins the patient's name and the age at the visit. An unknown patient and
        // visit still give both labels with empty values instead of an error.
        EXPECT_EQ(
            psychPatientHeading(dm(), kPsychHn, kPsychVn), QStringLiteral("ชื่อ - สกุล นายสมชาย ใจดี อายุ : 43"));
        EXPECT_EQ(psychPatientHeading(dm(), "nobody", "none"), QStringLiteral("ชื่อ - สกุล  อายุ : "));
    }

} // namespace
} // namespace vintrak::test
