// The health-status, functional-status, anonymous-clinic and history tabs on their own
// tables: rows started for the visit, what reaches the database and what stays pending.
#include "clinical/recordtabs/VisitTabs.h"
#include "vintrak_test/DataModuleFixture.h"

namespace vintrak::test {
namespace {

    using platform::dataset::ClientDataset;

    // The visit number put in the session; rows started by the tabs carry it in vn, and the
    // fixture rows below are inserted under it.
    const QString kVisit = QStringLiteral("670301083000");
    // The one service time every VisitTabs here is given, so a new row's entry_datetime can be
    // compared exactly.
    const QDateTime kServiceDate(QDate(2024, 1, 4), QTime(13, 30));

    // Fixture for the visit tabs: the session holds a visit, patient, doctor and login before the
    // tabs are built, and each test gets a fresh VisitTabs on the fixture's data module.
    class VisitTabsTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            DataModuleTest::SetUp();
            session.vn = kVisit;
            session.hn = QStringLiteral("0000123");
            session.doctorCode = QStringLiteral("0101");
            session.loginName = QStringLiteral("somsri");
            // The lambda is the tabs' source of the service time; it always returns kServiceDate,
            // which a started row copies into entry_datetime.
            tabs = std::make_unique<VisitTabs>(dm(), [] { return QVariant(kServiceDate); });
        }
        void TearDown() override
        {
            // The tabs were built on dm(), so they are destroyed before the base fixture tears the
            // data module down.
            tabs.reset();
            DataModuleTest::TearDown();
        }
        // The table name is spliced into the SQL unquoted, so only the fixed table names of these
        // tests are passed.
        int count(const QString &table)
        {
            return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        }
        // Reads the first value of the query as text, so numbers and joined columns are compared
        // as strings.
        QString stored(const QString &sql) { return db().scalar(sql).toString(); }

        std::unique_ptr<VisitTabs> tabs;
    };

    // Each assessment tab with its table, its choice box and another of its fields.
    struct AssessmentCase {
        const char *name;
        Assessment assessment;
        // A field of the tab other than its choice box, typed to show a row whose choice is still
        // empty.
        const char *otherField;
    };
    void PrintTo(const AssessmentCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    // Runs each assessment test once on the health-status tab and once on the functional-status
    // tab, as chosen by the parameter.
    class AssessmentTabTest : public VisitTabsTest, public ::testing::WithParamInterface<AssessmentCase> {
    protected:
        AssessmentTab &tab()
        {
            // Any parameter other than HealthStatus selects the functional-status tab.
            return GetParam().assessment == Assessment::HealthStatus ? tabs->healthStatus
                                                                     : tabs->functionalStatus;
        }
        QString table() { return tab().table().table; }
        QString key() { return tab().table().keyField; }
        QString choice() { return tab().table().choiceField; }
        QString other() { return QString::fromLatin1(GetParam().otherField); }
        // Saves the tab together with the other tabs and returns the messages of rows held back;
        // only the first dataset's result is checked for failed rows, and an empty result passes.
        QStringList saved()
        {
            SaveResult result;
            tabs->saveWithTheOthers(result);
            EXPECT_TRUE(result.datasets.isEmpty() || result.datasets.first().failedCount() == 0)
                << result.message().toStdString();
            return result.heldBack;
        }
    };

    TEST_P(AssessmentTabTest, NewRowCarriesTheVisitAndIsStoredOnlyOnceItsChoiceIsMade)
    {
        EXPECT_EQ(tab().show(), VisitRow::Shown::Started);
        ClientDataset &row = tab().dataset();
        EXPECT_EQ(row.state(), ClientDataset::State::Insert);
        // The key is drawn when the row starts: 1 for the first showing, 2 for the next, and a
        // drawn number is not reused even though the untouched row is never stored.
        EXPECT_EQ(row.value(key()).toInt(), 1);
        EXPECT_EQ(row.value("vn").toString(), kVisit);
        EXPECT_EQ(row.value("doctor").toString(), "0101");
        EXPECT_EQ(row.value("entry_datetime").toDateTime(), kServiceDate);
        // The fields the program filled in when it started the row do not count as the user's
        // changes.
        EXPECT_FALSE(tab().hasUnsavedChanges());

        // Untouched: saving stores nothing and holds nothing back; showing again starts a
        // second row with a new number.
        EXPECT_TRUE(saved().isEmpty());
        EXPECT_EQ(count(table()), 0);
        EXPECT_EQ(tab().show(), VisitRow::Shown::Started);
        EXPECT_EQ(row.value(key()).toInt(), 2);

        row.setValue(choice(), 1);
        EXPECT_TRUE(tab().hasUnsavedChanges());
        EXPECT_TRUE(saved().isEmpty());
        // Key 2, the visit, the doctor and the service time reach the table only because the
        // choice was set; concat_ws joins them with '|'.
        EXPECT_EQ(stored(QStringLiteral("select concat_ws('|', %1, vn, doctor, entry_datetime, %2) from %3")
                             .arg(key(), choice(), table())),
            "2|670301083000|0101|2024-01-04 13:30:00|1");
        EXPECT_FALSE(tab().hasUnsavedChanges());
        EXPECT_TRUE(saved().isEmpty()); // nothing is sent twice
        EXPECT_EQ(count(table()), 1);

        // The stored row comes back in edit, and an edit of it is stored.
        EXPECT_EQ(tab().show(), VisitRow::Shown::Stored);
        // A row already stored for the visit is reopened in Edit state, not started again in
        // Insert.
        EXPECT_EQ(row.state(), ClientDataset::State::Edit);
        row.setValue(other(), 2);
        EXPECT_TRUE(saved().isEmpty());
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2").arg(other(), table())), "2");
    }

    TEST_P(AssessmentTabTest, TypingWithoutTheChoiceIsHeldBackAndSurvivesTheNextShowing)
    {
        tab().show();
        tab().dataset().setValue(other(), 2);
        // Without its choice the row is not stored; one message is returned, and it names the
        // choice box by its caption.
        const QStringList heldBack = saved();
        ASSERT_EQ(heldBack.size(), 1);
        EXPECT_TRUE(heldBack[0].contains(tab().table().choiceCaption)) << heldBack[0].toStdString();
        EXPECT_EQ(count(table()), 0);

        // Kept: the unsaved row, with its typed field and its key 1, is shown again instead of a
        // new one being started.
        EXPECT_EQ(tab().show(), VisitRow::Shown::Kept);
        EXPECT_EQ(tab().dataset().value(other()).toInt(), 2);
        EXPECT_EQ(tab().dataset().value(key()).toInt(), 1);

        // The tab's own save has no such condition.
        EXPECT_TRUE(tab().save().ok());
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2").arg(other(), table())), "2");
    }

    // Another visit became current (a log-out and login rerun the visit step): the typed row
    // of the first visit is not shown as the new visit's.
    TEST_P(AssessmentTabTest, TypedRowOfAnotherVisitIsNotKeptForTheCurrentOne)
    {
        tab().show();
        tab().dataset().setValue(other(), 2);
        // The session now points to another visit while the typed row still belongs to the first.
        session.vn = QStringLiteral("670302090000");

        EXPECT_EQ(tab().show(), VisitRow::Shown::Started);
        EXPECT_EQ(tab().dataset().value("vn").toString(), "670302090000");
        EXPECT_TRUE(tab().dataset().value(other()).isNull());
    }

    TEST_P(AssessmentTabTest, DeletingRemovesTheStoredRowAtOnceAndLeavesANewOne)
    {
        // Row 7 belongs to the current visit and row 8 to another one, so a delete must touch row
        // 7 only.
        db().runScript(QStringLiteral("INSERT INTO %1 (%2, vn, %3) VALUES (7, '%4', 1), (8, 'other', 1);")
                           .arg(table(), key(), choice(), kVisit));
        tab().show();
        tab().dataset().setValue(other(), 2); // changed, then deleted
        // The delete reaches the table immediately, even though the user had changed the row
        // first.
        EXPECT_TRUE(tab().remove().ok());
        EXPECT_EQ(stored(QStringLiteral("select group_concat(%1) from %2").arg(key(), table())), "8");
        EXPECT_FALSE(tab().hasUnsavedChanges());

        // A visit without a stored row: nothing to delete, the typed row stays.
        EXPECT_EQ(tab().show(), VisitRow::Shown::Started);
        tab().dataset().setValue(choice(), 1);
        // Deleting a row that was never stored succeeds and leaves the typed choice in place; the
        // one row counted is row 8 of the other visit.
        EXPECT_TRUE(tab().remove().ok());
        EXPECT_EQ(tab().dataset().state(), ClientDataset::State::Insert);
        EXPECT_EQ(tab().dataset().value(choice()).toInt(), 1);
        EXPECT_EQ(count(table()), 1);
    }

    TEST_P(AssessmentTabTest, RefusedDeleteIsReportedAndGivesTheRowBack)
    {
        db().runScript(QStringLiteral("INSERT INTO %1 (%2, vn, %3) VALUES (7, '%4', 1);")
                           .arg(table(), key(), choice(), kVisit));
        // A trigger refuses every delete on the table with its own message, which the tab has to
        // pass on in its result.
        db().runScript(QStringLiteral("CREATE TRIGGER keep_row BEFORE DELETE ON %1 FOR EACH ROW "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rows are kept'")
                           .arg(table()));
        tab().show();
        tab().dataset().setValue(other(), 2);
        const SaveResult result = tab().remove();
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.message().contains("rows are kept")) << result.message().toStdString();
        EXPECT_EQ(count(table()), 1);
        ClientDataset &row = tab().dataset();
        // After the refused delete the tab holds the stored row 7 again, showing the user's edit,
        // and changeCount() reads 0.
        ASSERT_EQ(row.recordCount(), 1);
        EXPECT_EQ(row.value(key()).toInt(), 7);
        EXPECT_EQ(row.value(other()).toInt(), 2); // as the user left it
        EXPECT_EQ(row.changeCount(), 0);
    }

    // The third argument names each test instance after the case's name field.
    INSTANTIATE_TEST_SUITE_P(Tabs, AssessmentTabTest,
        ::testing::Values(
            AssessmentCase { "HealthStatus", Assessment::HealthStatus, "ovst_icf_level_type_id" },
            AssessmentCase { "FunctionalStatus", Assessment::FunctionalStatus, "ovst_functional_score" }),
        [](const auto &info) { return std::string(info.param.name); });

    // The year in a consultation number moves to the next year from 1 October: 30 September keeps
    // its own year, 1 October and every later day of the year take the following year, and January
    // is back in its own year.
    TEST(ConsultationNumber, TakesTheNextYearFromOctober)
    {
        struct Case {
            QDate today;
            int number;
            const char *expected;
        };
        const Case cases[] = {
            { QDate(2024, 9, 30), 58, "2024/58" },
            { QDate(2024, 10, 1), 5, "2025/5" },
            { QDate(2024, 11, 15), 57, "2025/57" },
            { QDate(2024, 12, 31), 1000, "2025/1000" },
            { QDate(2025, 1, 1), 7, "2025/7" },
        };
        // Each case passes today and a number and expects "year/number"; the number is used as
        // given, with no padding.
        for (const Case &c : cases)
            EXPECT_EQ(consultationNumber(c.today, c.number), c.expected)
                << c.today.toString(Qt::ISODate).toStdString();
    }

    // Seeds one patient, three users of whom only two have an open session, and the serial of the
    // anonymous-clinic code at 56.
    class AnonymousClinicTest : public VisitTabsTest {
    protected:
        void SetUp() override
        {
            VisitTabsTest::SetUp();
            db().runScript(QStringLiteral(
                "INSERT INTO patient (hn, pname, fname, lname) VALUES ('0000123', 'นาง', 'มาลี', 'ศรีสุข');"
                "INSERT INTO opduser (loginname, name) VALUES ('somsri', 'สมศรี ใจดี'), ('away', 'ไม่อยู่'),"
                " ('chai', 'ชาย');"
                "INSERT INTO onlineuser (onlineid, zqvloginname) VALUES (1, 'somsri'), (2, 'chai');"
                "INSERT INTO serial (name, serial_no) VALUES ('yarv_opdscreen_clinic_anonymous_code_cn', "
                "56);"));
        }
        AnonymousClinicTab &clinic() { return tabs->anonymousClinic; }
        // concat_ws skips NULL columns, so a missing value shortens the string instead of leaving
        // an empty field.
        QString storedRow()
        {
            return stored(
                "select concat_ws('|', yarv_opdscreen_clinic_anonymous_id, code_cn, vn, hn, screen_date,"
                " screen_time, staff, purpose_test, purpose_test_note) from yarv_opdscreen_clinic_anonymous");
        }
    };

    TEST_F(AnonymousClinicTest, NewRecordIsNumberedForTheVisitAndStoredOnceTheUserFillsItIn)
    {
        const AnonymousClinicTab::Shown shown = clinic().show();
        EXPECT_EQ(shown.row, VisitRow::Shown::Started);
        // The patient name is built from title, first name and last name as stored, with two
        // spaces before the last name.
        EXPECT_EQ(shown.patientName, QStringLiteral("นางมาลี  ศรีสุข"));
        QStringList staff;
        for (ClientDataset &list = clinic().staffList(); !list.eof(); list.next())
            staff << list.value("loginname").toString();
        staff.sort();
        // The user without an onlineuser row is left out; the list is sorted because its order is
        // not checked.
        EXPECT_EQ(staff, QStringList({ "chai", "somsri" })); // the users with a session open

        // Untouched, the record is not stored; the next showing draws new numbers.
        EXPECT_TRUE(clinic().save().ok());
        EXPECT_EQ(count("yarv_opdscreen_clinic_anonymous"), 0);
        // This second showing draws fresh numbers: the stored row has id 2 and code number 58,
        // after the discarded first row took the serial from 56 to 57.
        clinic().show();

        ClientDataset &row = clinic().dataset();
        row.setValue("purpose_test", "7");
        row.setValue("purpose_test_note", QStringLiteral("ตรวจก่อนเข้าทำงาน"));
        EXPECT_TRUE(clinic().hasUnsavedChanges());
        EXPECT_TRUE(clinic().save().ok());
        EXPECT_EQ(storedRow(),
            QStringLiteral("2|2024/58|670301083000|0000123|2024-01-05|08:03:07|somsri|7|"
                           "ตรวจก่อนเข้าทำงาน"));
        // The consent form gets the visit number first and nine empty values after it.
        EXPECT_EQ(clinic().consentFormValues(), QStringList({ kVisit, "", "", "", "", "", "", "", "", "" }));

        // Shown again: the stored record, with the visit's hn written into it.
        db().runScript("UPDATE yarv_opdscreen_clinic_anonymous SET hn = NULL;");
        EXPECT_EQ(clinic().show().row, VisitRow::Shown::Stored);
        EXPECT_EQ(row.value("code_cn").toString(), "2024/58");
        EXPECT_TRUE(clinic().hasUnsavedChanges());
        EXPECT_TRUE(clinic().save().ok());
        EXPECT_EQ(stored("select hn from yarv_opdscreen_clinic_anonymous"), "0000123");
    }

    TEST_F(AnonymousClinicTest, WithoutACurrentVisitNothingIsStarted)
    {
        session.vn.clear();
        EXPECT_EQ(clinic().show().row, VisitRow::Shown::NoVisit);
        EXPECT_FALSE(clinic().dataset().isActive());
        EXPECT_TRUE(clinic().save().ok());
        // With no visit, no number is drawn: the only serial row matching yarv% is still the
        // seeded one.
        EXPECT_EQ(stored("select count(*) from serial where name like 'yarv%'"), "1"); // no number drawn
    }

    // The record tabs of one visit on two workstations, each nurse typing a field of her own.
    struct OneRowCase {
        const char *name;
        const char *table;
        const char *mine; // the field this workstation types
        const char *theirs; // and the other
        // Plain function pointers, so the case lists below use lambdas that capture nothing.
        void (*show)(VisitTabs &);
        VisitRow &(*row)(VisitTabs &);
    };
    void PrintTo(const OneRowCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    class OneRowPerVisitTest : public VisitTabsTest, public ::testing::WithParamInterface<OneRowCase> { };

    // Zenvir's tables hold no key on the visit: the other workstation saving before this one,
    // at each moment of its save or after it leaves one row with what both typed.
    TEST_P(OneRowPerVisitTest, TwoWorkstationsSavingOneVisitStoreOneRowAtEveryMoment)
    {
        const OneRowCase &c = GetParam();
        std::unique_ptr<VisitTabs> theirs;
        atEveryMomentOfSave(
            pump,
            [&] {
                // Every moment starts over with an empty table and fresh tabs on both
                // workstations, replacing the fixture's tabs, which TearDown then destroys.
                db().runScript(QStringLiteral("DELETE FROM %1;").arg(c.table));
                tabs = std::make_unique<VisitTabs>(dm(), [] { return QVariant(kServiceDate); });
                theirs
                    = std::make_unique<VisitTabs>(otherWorkstation(), [] { return QVariant(kServiceDate); });
                c.show(*tabs);
                c.show(*theirs);
                // Each workstation types a different field, 1 here and 2 there, so a single stored
                // row must hold both values.
                c.row(*tabs).dataset().setValue(c.mine, 1);
                c.row(*theirs).dataset().setValue(c.theirs, 2);
            },
            [&] { EXPECT_TRUE(c.row(*tabs).save().ok()); }, [&] { EXPECT_TRUE(c.row(*theirs).save().ok()); },
            [&] {
                // group_concat would join a second stored row with a comma, so "1|2" means exactly
                // one row with both fields.
                EXPECT_EQ(stored(QStringLiteral("select group_concat(concat_ws('|', %1, %2)) from %3")
                                     .arg(c.mine, c.theirs, c.table)),
                    "1|2");
                EXPECT_FALSE(c.row(*tabs).hasUnsavedChanges());
                EXPECT_FALSE(c.row(*theirs).hasUnsavedChanges());
            });
    }

    INSTANTIATE_TEST_SUITE_P(Tabs, OneRowPerVisitTest,
        ::testing::Values(OneRowCase { "AnonymousClinic", "yarv_opdscreen_clinic_anonymous", "purpose_test",
                              "risk_test", [](VisitTabs &t) { t.anonymousClinic.show(); },
                              [](VisitTabs &t) -> VisitRow & { return t.anonymousClinic.row(); } },
            OneRowCase { "HealthStatus", "ovst_icf", "ovst_icf_type_id", "ovst_icf_level_type_id",
                [](VisitTabs &t) { t.healthStatus.show(); },
                [](VisitTabs &t) -> VisitRow & { return t.healthStatus.row(); } },
            OneRowCase { "FunctionalStatus", "ovst_functional", "ovst_functional_type_id",
                "ovst_functional_score", [](VisitTabs &t) { t.functionalStatus.show(); },
                [](VisitTabs &t) -> VisitRow & { return t.functionalStatus.row(); } }),
        [](const auto &info) { return std::string(info.param.name); });

    class HistoryTabTest : public VisitTabsTest {
    protected:
        HistoryTab &history() { return tabs->history; }
    };

    TEST_F(HistoryTabTest, ShowsTheScreeningsHistoryLines)
    {
        // With no screening row show() returns no value, and the memo keeps what it had.
        EXPECT_FALSE(history().show().has_value()); // no screening: the memo keeps its text
        // The hpi text uses CRLF line breaks and ends with one; only the row of the current visit
        // is read.
        db().runScript(QStringLiteral("INSERT INTO opdscreen (vn, hpi) VALUES ('%1', '|ไข้ 2 วัน\r\nไอ\r\n');"
                                      "INSERT INTO opdscreen (vn, hpi) VALUES ('other', 'x');")
                           .arg(kVisit));
        // Lines are split on the breaks, the empty piece after the last break is dropped, and a
        // leading '|' is kept.
        EXPECT_EQ(history().show(), QStringList({ QStringLiteral("|ไข้ 2 วัน"), QStringLiteral("ไอ") }));
    }

    TEST_F(HistoryTabTest, PhrasesAndProtectedLines)
    {
        // Only phrases of the HPI kind count; the PE row must not match.
        db().runScript(
            QStringLiteral("INSERT INTO history_list VALUES (1, 'Fever', 'HPI'), (2, 'ไอ', 'PE');"));
        // Phrases match without regard to case, but only whole: "Fev" is no match, and a quoted
        // string is taken as a phrase, not as SQL.
        EXPECT_TRUE(history().isStoredPhrase("fever"));
        EXPECT_FALSE(history().isStoredPhrase(QStringLiteral("ไอ"))); // not an HPI phrase
        EXPECT_FALSE(history().isStoredPhrase("Fev"));
        EXPECT_FALSE(history().isStoredPhrase("' or '1'='1"));

        QStringList lines { "|by nurse", "Fever" };
        // addPhrase refuses a phrase already among the lines in any case, appends one that is new
        // as given, leading space included, and reports whether it added a line.
        EXPECT_FALSE(HistoryTab::addPhrase(lines, "FEVER"));
        EXPECT_TRUE(HistoryTab::addPhrase(lines, " cough"));
        EXPECT_EQ(lines, QStringList({ "|by nurse", "Fever", " cough" }));
        // A line is needed under the last line only when that line starts with '|'; a list with no
        // lines needs none.
        EXPECT_FALSE(HistoryTab::needsLineUnderProtected(lines));
        EXPECT_TRUE(HistoryTab::needsLineUnderProtected({ "a", "|b" }));
        EXPECT_FALSE(HistoryTab::needsLineUnderProtected({}));

        // A line starting with '|' is read-only only while noNurseEditOtherUser is set, and a '|'
        // later in the line does not count.
        EXPECT_FALSE(history().memoReadOnlyAt("|by nurse")); // the switch is off
        session.noNurseEditOtherUser = true;
        EXPECT_TRUE(history().memoReadOnlyAt("|by nurse"));
        EXPECT_FALSE(history().memoReadOnlyAt("by me |"));
    }

} // namespace
} // namespace vintrak::test
