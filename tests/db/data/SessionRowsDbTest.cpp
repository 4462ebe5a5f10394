// Settings rows, access rights, the audit log and the hospital lookups.
#include "data/AccessRights.h"
#include "data/AuditLog.h"
#include "data/DataError.h"
#include "data/LookupRoutines.h"
#include "data/SettingsRows.h"
#include "platform/dataset/PacketXml.h"
#include "vintrak_test/DataModuleFixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <future>
#include <thread>

namespace vintrak::test {
namespace {

    // Another workstation creating a row at the same moment as this one: it inserts the row in
    // a transaction of its own and commits only once this workstation's connection waits on
    // that row's lock, so both saw no row and both insert it.
    class CreatedMeanwhile {
    public:
        // Starts the other workstation on its own thread and blocks until that thread has run its
        // begin and insert, so when the constructor returns the row is inserted but not committed
        // and its lock is held. waitingConnection is the server connection id of the data module
        // whose statement is expected to block on that lock.
        CreatedMeanwhile(const TestDatabase &database, const QString &insert, qint64 waitingConnection)
        {
            // The promise carries whether the begin and insert succeeded from the thread back to
            // the constructor.
            std::promise<bool> inserted;
            std::future<bool> ready = inserted.get_future();
            // The lambda is mutable so that run can set the moved-in promise. It holds database by
            // reference, and the destructor joins the thread, so the thread ends before this
            // object does.
            m_thread = std::thread(
                [this, &database, insert, waitingConnection, p = std::move(inserted)]() mutable {
                    run(database, insert, waitingConnection, p);
                });
            // Blocks here until run sets the promise, so the test never calls the data module
            // before the other row exists.
            m_inserted = ready.get();
        }
        // Joining here means the other connection still commits, and its row lock is released,
        // when a test leaves early through a failed ASSERT.
        ~CreatedMeanwhile() { finish(); }

        bool inserted() const { return m_inserted; }
        // After this workstation's call: whether it had waited for the other's row.
        bool finish()
        {
            // The joinable check lets a test call finish and the destructor call it again. The
            // second call only returns the stored result.
            if (m_thread.joinable())
                m_thread.join();
            // m_waited is written only by the thread, so it is read after the join.
            return m_waited;
        }

    private:
        // Uses a separately named connection so that its transaction is not the data module's. The
        // insert it makes is only seen by others once the commit below has run.
        void run(const TestDatabase &database, const QString &insert, qint64 waitingConnection,
            std::promise<bool> &inserted)
        {
            const QString name = QStringLiteral("other_workstation");
            try {
                QSqlDatabase connection = database.open(name);
                QSqlQuery query(connection);
                // The explicit begin keeps the inserted row uncommitted. This workstation's own
                // insert of the same key must then wait for that row's lock until the commit
                // below.
                const bool ok = query.exec("begin") && query.exec(insert);
                // Setting the promise releases the constructor. From here the test runs its call
                // while this thread watches for the wait.
                inserted.set_value(ok);
                // A statement of that connection still running after this long waits on the lock: alone, it
                // takes a few milliseconds.
                const QString waiting
                    = QStringLiteral("select count(*) from information_schema.processlist "
                                     "where id = %1 and command <> 'Sleep' and time_ms > 300")
                          .arg(waitingConnection);
                // Polls every 10 ms for at most 20000 ms. The loop stops as soon as the wait is
                // seen, and is skipped entirely when the insert failed, so the commit follows at
                // once.
                QElapsedTimer waited;
                waited.start();
                while (ok && !m_waited && waited.elapsed() < 20000) {
                    // Counts as waiting only when the check runs, returns a row and reports a
                    // non-sleeping statement on that connection running past 300 ms.
                    m_waited = query.exec(waiting) && query.next() && query.value(0).toInt() > 0;
                    if (!m_waited)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                // The commit runs whether or not the wait was seen, so the other statement is
                // never left blocked when the poll times out.
                query.exec("commit");
            } catch (const std::exception &) {
                // If opening the connection throws, the constructor receives false instead of
                // waiting for a value that never comes.
                inserted.set_value(false);
            }
            // Removed after the try block has closed, once the QSqlDatabase and QSqlQuery handles
            // on that name have gone out of scope, because Qt warns when a connection that is
            // still in use is removed.
            QSqlDatabase::removeDatabase(name);
        }

        std::thread m_thread;
        // Whether the other workstation's begin and insert both succeeded, as reported through the
        // promise.
        bool m_inserted = false;
        // Whether this workstation's connection was seen waiting on the other row's lock.
        bool m_waited = false;
    };

    class SettingsRowsTest : public DataModuleTest {
    protected:
        // The data module's own server connection id, which CreatedMeanwhile watches in the
        // process list.
        qint64 connectionId() { return dm().GetSQLValue("select connection_id()").toLongLong(); }
    };

    // The first read creates the missing row with a NULL value and the second read finds it, so
    // exactly one row exists and both reads give an empty string without a message.
    TEST_F(SettingsRowsTest, MissingRowIsCreatedOnceWithItsNameAlone)
    {
        EXPECT_EQ(GetSysVar(dm(), "qiv_special_pp"), "");
        EXPECT_EQ(GetSysVar(dm(), "qiv_special_pp"), "");
        EXPECT_EQ(db().scalar("select count(*) from sys_var where sys_name = 'qiv_special_pp'").toInt(), 1);
        EXPECT_TRUE(db().scalar("select sys_value from sys_var where sys_name = 'qiv_special_pp'").isNull());
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_GT(pump.calls, 0);
    }

    TEST_F(SettingsRowsTest, ValuesAreReadAsStored)
    {
        // The doubled quote in the SQL stores a single quote, and the leading and trailing blanks
        // are kept on reading.
        db().runScript("insert into sys_var values ('hn_digit', '9'), ('quote\"d', ' it''s ');");
        EXPECT_EQ(GetSysVar(dm(), "hn_digit"), "9");
        EXPECT_EQ(GetSysVar(dm(), "quote\"d"), " it's ");
    }

    // Rows read together read as each reads alone: the server's name comparison (letter case,
    // trailing blanks) finds the stored row, and only the missing rows are created.
    TEST_F(SettingsRowsTest, RowsReadTogetherReadAsEachAlone)
    {
        // The NULL value of 'empty' reads as an empty string.
        db().runScript("insert into sys_var values ('hn_digit', '9'), ('empty', null), ('Mixed_Case', 'm');");
        // 'MIXED_case' finds 'Mixed_Case' and 'hn_digit ' finds 'hn_digit' through the server's
        // comparison. 'qiv_vaccine' and 'qiv_VACCINE' are both missing but compare equal, so only
        // one row is made.
        const struct {
            const char *name;
            const char *value;
        } cases[] = { { "hn_digit", "9" }, { "empty", "" }, { "MIXED_case", "m" }, { "hn_digit ", "9" },
            { "qiv_vaccine", "" }, { "qiv_VACCINE", "" } };
        QStringList names;
        for (const auto &c : cases)
            names << QString::fromLatin1(c.name);
        const SettingsValues values = GetSysVars(dm(), names);
        for (const auto &c : cases) {
            ASSERT_TRUE(values.find(QString::fromLatin1(c.name)).has_value()) << c.name;
            EXPECT_EQ(*values.find(QString::fromLatin1(c.name)), QString::fromUtf8(c.value)) << c.name;
        }
        // A name that was not asked for has no entry at all, which is different from an entry
        // holding an empty value.
        EXPECT_FALSE(values.find("not_asked").has_value());
        // The two spellings of the missing name leave one row stored under the first spelling,
        // with a NULL value.
        EXPECT_EQ(
            db().scalar("select group_concat(concat(sys_name, '=', coalesce(sys_value, 'NULL')) order by "
                        "sys_name) from sys_var")
                .toString(),
            "empty=NULL,hn_digit=9,Mixed_Case=m,qiv_vaccine=NULL");
        EXPECT_TRUE(messages.messages.isEmpty());
    }

    TEST_F(SettingsRowsTest, RowsThatCannotBeReadShowTheirErrorOneByOneAndHaveNoValue)
    {
        // With the table renamed every read fails. Each name then shows its own error, in the
        // order the names were given.
        db().runScript("rename table sys_var to sys_var_away;");
        const SettingsValues values = GetSysVars(dm(), { "qiv_vaccine", "hn_digit" });
        EXPECT_FALSE(values.find("qiv_vaccine").has_value());
        EXPECT_FALSE(values.find("hn_digit").has_value());
        // value() falls back to an empty string for a name that has no entry.
        EXPECT_EQ(values.value("hn_digit"), "");
        ASSERT_EQ(messages.messages.size(), 2);
        EXPECT_TRUE(messages.messages[0].startsWith("Error : Get Variable qiv_vaccine\r"));
        EXPECT_TRUE(messages.messages[1].startsWith("Error : Get Variable hn_digit\r"));
        // TryGetSysVar reports the unreadable row as nullopt rather than as empty.
        EXPECT_FALSE(TryGetSysVar(dm(), "hn_digit").has_value());
    }

    TEST_F(SettingsRowsTest, SetSysVarCreatesAndUpdatesInOneCall)
    {
        SetSysVar(dm(), "application_vintrak", "3690616");
        EXPECT_EQ(
            db().scalar("select sys_value from sys_var where sys_name = 'application_vintrak'").toString(),
            "3690616");
        // The second call updates the one row rather than adding another, as group_concat over the
        // whole table shows.
        SetSysVar(dm(), "application_vintrak", "3690617");
        EXPECT_EQ(db().scalar("select group_concat(sys_value) from sys_var").toString(), "3690617");
        EXPECT_EQ(GetSysVar(dm(), "application_vintrak"), "3690617");
        EXPECT_EQ(BoolToYN(true), "Y");
        EXPECT_EQ(BoolToYN(false), "N");
    }

    TEST_F(SettingsRowsTest, SetSysVarStoresNameAndValueWhenTheRowCouldNotBeCreatedFirst)
    {
        // The bare row (NULL value) is refused, the row with its value is not.
        db().runScript(
            "delimiter //\n"
            "create trigger no_bare_rows before insert on sys_var for each row "
            "if new.sys_value is null then signal sqlstate '45000' set message_text = 'bare row'; end if//");
        // Creating the bare row fails and is shown as a Get Variable error, yet the call still
        // stores the name together with its value.
        SetSysVar(dm(), "qiv_vaccine", "Y");
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].startsWith("Error : Get Variable qiv_vaccine\r"));
        EXPECT_TRUE(messages.messages[0].contains("bare row"));
        EXPECT_EQ(
            db().scalar("select concat(sys_name, '=', sys_value) from sys_var").toString(), "qiv_vaccine=Y");
    }

    TEST_F(SettingsRowsTest, FailedWriteIsAnError)
    {
        db().runScript("insert into sys_var values ('locked', 'N');\n"
                       "delimiter //\n"
                       "create trigger no_updates before update on sys_var for each row "
                       "signal sqlstate '45000' set message_text = 'read only here'//");
        // Unlike read errors, which are shown and give an empty string, a refused write throws a
        // DataError, and the stored value stays 'N'.
        try {
            SetSysVar(dm(), "locked", "Y");
            FAIL() << "the refused write passed as stored";
        } catch (const DataError &error) {
            EXPECT_TRUE(error.message().contains("read only here")) << error.what();
        }
        EXPECT_EQ(db().scalar("select sys_value from sys_var").toString(), "N");
    }

    TEST_F(SettingsRowsTest, ReadErrorsAreShownAndGiveEmpty)
    {
        db().runScript("drop table sys_var;");
        // The shown message carries the server's error text, which names the dropped table.
        EXPECT_EQ(GetSysVar(dm(), "hn_digit"), "");
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].startsWith("Error : Get Variable hn_digit\r"));
        EXPECT_TRUE(messages.messages[0].contains("sys_var"));
    }

    // The first start of a new version on a ward: two workstations read a missing row at once.
    TEST_F(SettingsRowsTest, RowCreatedByAnotherWorkstationMeanwhileIsRead)
    {
        // The other workstation's uncommitted row makes this read's creation of the row wait. Once
        // that row is committed, the read returns its 'Y' with no error, and one row remains.
        CreatedMeanwhile other(db(), "insert into sys_var values ('qiv_new_switch', 'Y')", connectionId());
        ASSERT_TRUE(other.inserted());
        EXPECT_EQ(GetSysVar(dm(), "qiv_new_switch"), "Y");
        EXPECT_TRUE(other.finish()) << "this workstation never waited for the other's row";
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        EXPECT_EQ(db().scalar("select count(*) from sys_var").toInt(), 1);
    }

    TEST_F(SettingsRowsTest, TryGetSysVarTellsAnUnreadableRowFromAnEmptyOne)
    {
        // A stored empty value and a missing row both give an empty QString. Only an unreadable
        // table gives nullopt, and that error is shown once.
        db().runScript("insert into sys_var values ('empty', '');");
        EXPECT_EQ(TryGetSysVar(dm(), "empty"), QString());
        EXPECT_EQ(TryGetSysVar(dm(), "missing"), QString());
        EXPECT_TRUE(messages.messages.isEmpty());
        db().runScript("drop table sys_var;");
        EXPECT_EQ(TryGetSysVar(dm(), "empty"), std::nullopt);
        EXPECT_EQ(messages.messages.size(), 1);
    }

    class AccessRightsTest : public DataModuleTest {
    protected:
        void addUsers()
        {
            // admin's text contains '[admin]', clerk's is a semicolon list, and nobody has NULL
            // rights.
            db().runScript("insert into opduser (loginname, accessright) values "
                           "('admin', 'x[admin]x'), ('clerk', 'REPORT;SQL_UPDATE'), ('nobody', null);");
        }
    };

    TEST_F(AccessRightsTest, EmptyUserTableGrantsEveryRight)
    {
        // With no rows in opduser, any login is granted any right.
        session.loginName = "anyone";
        EXPECT_TRUE(CheckAccessRight(dm(), "ADMIN"));
        EXPECT_TRUE(CheckAccessRight(dm(), "SQL_UPDATE"));
    }

    TEST_F(AccessRightsTest, RightsAreSubstringsOfTheUsersText)
    {
        addUsers();
        const struct {
            const char *login;
            const char *right;
            bool granted;
        } cases[] = {
            { "admin", "ANY_RIGHT", true }, // [ADMIN], case ignored
            { "admin", "ADMIN", true }, { "clerk", "SQL_UPDATE", true },
            { "clerk", "sql", true }, // a substring is enough
            { "clerk", "report;sql", true }, { "clerk", "ADMIN", false },
            { "clerk", "", false }, // an empty name is found nowhere
            { "nobody", "REPORT", false }, // NULL rights
            { "stranger", "REPORT", false }, // no user row
        };
        // Each check stores its right in session.lastRightName, including the denied ones, and
        // ShowAccessDenied later names that right.
        for (const auto &c : cases) {
            session.loginName = c.login;
            EXPECT_EQ(CheckAccessRight(dm(), c.right), c.granted) << c.login << " " << c.right;
            EXPECT_EQ(session.lastRightName, c.right);
        }
    }

    TEST_F(AccessRightsTest, FirstCheckOfARightRegistersItOnce)
    {
        addUsers();
        session.loginName = "clerk";
        // Registers each right once in accessoperation, with the access name 'Access_' followed by
        // the right. The repeated check adds no second row.
        CheckAccessRight(dm(), "SQL_UPDATE");
        CheckAccessRight(dm(), "SQL_UPDATE");
        CheckAccessRight(dm(), "ADMIN");
        EXPECT_EQ(
            db().scalar(
                    "select group_concat(rightname, '=', accessname order by rightname) from accessoperation")
                .toString(),
            "ADMIN=Access_ADMIN,SQL_UPDATE=Access_SQL_UPDATE");
    }

    TEST_F(AccessRightsTest, RightRegisteredByAnotherWorkstationMeanwhileIsNoError)
    {
        addUsers();
        session.loginName = "clerk";
        // The same connection id that SettingsRowsTest::connectionId reads, taken inline here.
        const qint64 connection = dm().GetSQLValue("select connection_id()").toLongLong();
        // The right is registered by the other workstation while the check runs. The check still
        // grants it without an error and leaves one row.
        CreatedMeanwhile other(
            db(), "insert into accessoperation values ('SQL_UPDATE', 'Access_SQL_UPDATE')", connection);
        ASSERT_TRUE(other.inserted());
        EXPECT_TRUE(CheckAccessRight(dm(), "SQL_UPDATE"));
        EXPECT_TRUE(other.finish()) << "this workstation never waited for the other's row";
        EXPECT_EQ(db().scalar("select count(*) from accessoperation").toInt(), 1);
    }

    TEST_F(AccessRightsTest, DeniedMessageNamesTheLastRight)
    {
        addUsers();
        session.loginName = "clerk";
        ASSERT_FALSE(CheckAccessRight(dm(), "ADMIN"));
        ShowAccessDenied(dm());
        // The message is 'Access denied', a carriage return, then the last right that was checked.
        EXPECT_EQ(messages.errors, QStringList { "Access denied\rADMIN" });
    }

    class AuditLogTest : public DataModuleTest {
    protected:
        void SetUp() override
        {
            DataModuleTest::SetUp();
            session.loginName = "auditor";
            session.computerName = "WS-07";
            // 'b' has a NULL value, so the logged old rows can show that a null is kept.
            db().runScript("insert into sys_var values ('a', '1'), ('b', null);");
        }
    };

    TEST_F(AuditLogTest, RowHoldsTheChangeAndTheRowsBeforeIt)
    {
        const QString select = "select * from sys_var where sys_name in (\"a\", \"b\") order by sys_name";
        // The arguments are the table name, the change type, the detail, the statement whose rows
        // are saved as they stood, and the new delta.
        AddAuditLog(dm(), "SQL", "UPDATE", select, select, "<new/>");
        const QString row
            = db().scalar(
                      "select concat_ws('|', zqvlog_id, tablename, modifytype, detail, logtime, loginname, "
                      "computer_name, new_delta, log_id) from zqvlog")
                  .toString();
        // zqvlog_id and log_id are both 1 for the first logged row.
        EXPECT_EQ(row, "1|SQL|UPDATE|" + select + "|2024-01-05 08:03:07|auditor|WS-07|<new/>|1");

        // old_delta holds the rows that the old statement selects as a packet, with the NULL of
        // 'b' read back as null.
        const QByteArray oldDelta = db().scalar("select old_delta from zqvlog").toString().toUtf8();
        const auto packet = platform::dataset::readPacketXml(oldDelta);
        ASSERT_EQ(packet.rows.size(), 2);
        EXPECT_EQ(packet.rows[0][packet.fieldIndex("sys_value")].toString(), "1");
        EXPECT_TRUE(packet.rows[1][packet.fieldIndex("sys_value")].isNull());

        // An empty old statement and an empty delta are accepted, and the next row takes id 2.
        AddAuditLog(dm(), "SQL", "UPDATE", "second", "", "");
        EXPECT_EQ(db().scalar("select max(zqvlog_id) from zqvlog").toInt(), 2);
    }

    TEST_F(AuditLogTest, EmptyDetailTakesTheOldStatementAndABlankOneLeavesNoOldRows)
    {
        // The empty detail takes the old statement's text. The statement of blanks stores no old
        // rows, and neither does the statement that finds none.
        AddAuditLog(dm(), "SQL", "UPDATE", "", "select * from sys_var where sys_name = \"none\"", "<d/>");
        AddAuditLog(dm(), "SQL", "UPDATE", "detail", "   ", "<d/>");
        EXPECT_EQ(db().scalar("select group_concat(detail order by zqvlog_id separator '|') from zqvlog")
                      .toString(),
            "select * from sys_var where sys_name = \"none\"|detail");
        EXPECT_EQ(db().scalar("select count(*) from zqvlog where coalesce(old_delta, '') = ''").toInt(), 2);
    }

    TEST_F(AuditLogTest, OlderTablesWithoutComputerName)
    {
        // The row is still stored when the computer_name column is absent from the table.
        db().runScript("alter table zqvlog drop column computer_name;");
        AddAuditLog(dm(), "SQL", "UPDATE", "detail", "", "<d/>");
        EXPECT_EQ(db().scalar("select loginname from zqvlog").toString(), "auditor");
    }

    TEST_F(AuditLogTest, RowThatCannotBeStoredIsAnError)
    {
        // A row already holding zqvlog_id 1 makes the next logged row clash, and that failure
        // surfaces as a DataError.
        db().runScript("insert into zqvlog (zqvlog_id) values (1);");
        EXPECT_THROW(AddAuditLog(dm(), "SQL", "UPDATE", "detail", "", "<d/>"), DataError);
    }

    TEST_F(AuditLogTest, ControlCharactersAreLoggedVisiblyAndTheLogIsStored)
    {
        // char(1) and char(31) are written as _x0001_ and _x001F_, while the tab is kept as it is.
        db().runScript(
            "insert into sys_var values (concat('a', char(1), 'b', char(9), 'c', char(31)), 'ctl');");
        const QString select = "select * from sys_var where sys_value = \"ctl\"";
        ASSERT_NO_THROW(AddAuditLog(dm(), "SQL", "UPDATE", select, select, "<d/>"));
        const auto packet = platform::dataset::readPacketXml(
            db().scalar("select old_delta from zqvlog").toString().toUtf8());
        ASSERT_EQ(packet.rows.size(), 1);
        EXPECT_EQ(packet.rows[0][packet.fieldIndex("sys_name")].toString(), "a_x0001_b\tc_x001F_");

        // A packet file keeps refusing them.
        const auto rows = requireRows(dm().GetCDSData(select));
        // writePacketXml throws on the same rows, although the audit log stored them.
        EXPECT_THROW(platform::dataset::writePacketXml(rows), DataError);
    }

    TEST_F(AuditLogTest, XmlDataOfNoRowsIsEmpty)
    {
        // A query that returns no rows gives an empty string rather than an empty packet.
        EXPECT_EQ(GetXMLData(dm(), "select * from sys_var where sys_name = ?", { "none" }), "");
        const QString xml = GetXMLData(dm(), "select * from sys_var where sys_name = ?", { "a" });
        EXPECT_TRUE(xml.contains("DATAPACKET")) << xml.toStdString();
        EXPECT_EQ(platform::dataset::readPacketXml(xml.toUtf8()).rows.size(), 1);
        // CurrentOnlineID returns the session's onlineId as it is set.
        session.onlineId = "42";
        EXPECT_EQ(CurrentOnlineID(dm()), "42");
    }

    using LookupRoutinesTest = DataModuleTest;

    TEST_F(LookupRoutinesTest, HospitalNameAndCodeGoToTheSession)
    {
        // With no opdconfig row the name is empty. After the insert, both lookups also store their
        // values in the session.
        EXPECT_EQ(GetHospitalName(dm()), "");
        db().runScript(
            "insert into opdconfig (hospitalcode, hospitalname) values ('10669', 'โรงพยาบาลทดสอบ');");
        EXPECT_EQ(GetHospitalCode(dm()), "10669");
        // The non-Latin name comes back intact through QString::fromUtf8.
        EXPECT_EQ(GetHospitalName(dm()), QString::fromUtf8("โรงพยาบาลทดสอบ"));
        EXPECT_EQ(session.hospitalCode, "10669");
        EXPECT_EQ(session.hospitalName, QString::fromUtf8("โรงพยาบาลทดสอบ"));
    }

    TEST_F(LookupRoutinesTest, FieldValueByKey)
    {
        db().runScript("insert into comdep values ('WS-01', ' 01'), ('O''BRIEN', '022');");
        // The stored ' 01' comes back as '01', and a key containing a quote is found.
        EXPECT_EQ(LookupFieldValue(dm(), "computer", "WS-01", "depcode", "comdep"), "01");
        EXPECT_EQ(LookupFieldValue(dm(), "computer", "O'BRIEN", "depcode", "comdep"), "022");
        // A missing key gives an empty string, but an unknown column throws a DataError.
        EXPECT_EQ(LookupFieldValue(dm(), "computer", "NONE", "depcode", "comdep"), "");
        // A field given as an expression is evaluated by the server, and only its value is
        // returned.
        EXPECT_EQ(LookupFieldValue(
                      dm(), "computer", "WS-01", "concat(computer, \"/\", trim(depcode)):place", "comdep"),
            "WS-01/01");
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_THROW(LookupFieldValue(dm(), "computer", "WS-01", "no_such_column", "comdep"), DataError);
    }

} // namespace
} // namespace vintrak::test
