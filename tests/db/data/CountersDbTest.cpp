// Counters on both paths, the stored function's preparation, and many workstations
// drawing one counter at the same moment.
#include "data/Counters.h"
#include "data/DataError.h"
#include "vintrak_test/DataModuleFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>

#include <memory>
#include <vector>

namespace vintrak::test {
namespace {

    // The fixture adds two helpers to the data-module test: reading the stored function's body and
    // switching this session to the function path.
    class CountersTest : public DataModuleTest {
    protected:
        // Reads the stored definition from information_schema, so a test can compare the body
        // before and after preparation.
        QString serialFunctionBody()
        {
            return db()
                .scalar("select routine_definition from information_schema.routines "
                        "where routine_schema = database() and routine_name = 'get_serialnumber'")
                .toString();
        }
        // Asserts that preparation turned the function path on. If it did not, the failure prints
        // the messages it showed.
        void useFunctionPath()
        {
            prepareSerialNumberFunction(dm());
            ASSERT_TRUE(session.serialFunction) << messages.messages.join('\n').toStdString();
        }
    };

    // Both paths share the counter's row: the table gives 1 and 2, and the function then continues
    // with 3 on the same name. Each name keeps exactly one row.
    TEST_F(CountersTest, NewCounterStartsAtOneOnBothPaths)
    {
        EXPECT_EQ(GetSerialNumber(dm(), "pp_special_id"), 1);
        EXPECT_EQ(GetSerialNumber(dm(), "pp_special_id"), 2);
        useFunctionPath();
        EXPECT_EQ(GetSerialNumber(dm(), "pp_special_id"), 3);
        EXPECT_EQ(GetSerialNumber(dm(), "cgi_id"), 1);
        EXPECT_EQ(GetSerialNumber(dm(), "cgi_id"), 2);
        EXPECT_EQ(
            db().scalar("select count(*) from serial where name in ('pp_special_id', 'cgi_id')").toInt(), 2);
    }

    // A row whose serial_no is null counts as zero, so the next number is 1 on either path.
    TEST_F(CountersTest, NullSerialRowRestartsTheCounter)
    {
        db().runScript("insert into serial (name, serial_no) values ('a', null), ('b', null);");
        EXPECT_EQ(GetSerialNumber(dm(), "a"), 1);
        useFunctionPath();
        EXPECT_EQ(GetSerialNumber(dm(), "b"), 1);
        EXPECT_EQ(
            db().scalar("select group_concat(serial_no order by name) from serial where name in ('a','b')")
                .toString(),
            "1,1");
    }

    // The name holds a quote, a statement end, a comment marker, a placeholder, a backslash and a
    // double quote. Spliced into SQL, it would break the statement or run the drop. The check
    // query escapes backslash and single quote itself to find the row.
    TEST_F(CountersTest, NameIsBoundNotSpliced)
    {
        const QString name = "x'); drop table serial; -- :p \\ \"";
        EXPECT_EQ(GetSerialNumber(dm(), name), 1);
        useFunctionPath();
        EXPECT_EQ(GetSerialNumber(dm(), name), 2);
        EXPECT_EQ(db().scalar("select serial_no from serial where name = '"
                          + QString(name).replace("\\", "\\\\").replace("'", "''") + "'")
                      .toInt(),
            2);
    }

    // On the table path the empty name is a counter of its own. Through the function, an empty
    // name draws from the 'test' row, so the expected number is that row's value plus one, and the
    // '' row stays at 1.
    TEST_F(CountersTest, EmptyNameIsItsOwnCounterOnTheTableAndTestThroughTheFunction)
    {
        EXPECT_EQ(GetSerialNumber(dm(), ""), 1);
        useFunctionPath();
        const int test = db().scalar("select serial_no from serial where name = 'test'").toInt();
        EXPECT_EQ(GetSerialNumber(dm(), ""), test + 1);
        EXPECT_EQ(db().scalar("select serial_no from serial where name = ''").toInt(), 1);
    }

    TEST_F(CountersTest, ErrorInsideTheTableLockLeavesTheSessionUnlocked)
    {
        // The trigger raises SQLSTATE 45000 only on an update of the 'refused' row. The delimiter
        // line lets its body contain semicolons.
        db().runScript("delimiter //\n"
                       "create trigger serial_refuses before update on serial for each row "
                       "if new.name = 'refused' then signal sqlstate '45000' set message_text = 'refused "
                       "here'; end if//");
        // The draw must raise DataError carrying the server's own message text.
        try {
            GetSerialNumber(dm(), "refused");
            FAIL() << "the refused update did not raise";
        } catch (const DataError &error) {
            EXPECT_TRUE(error.message().contains("refused here")) << error.what();
        }
        // A session that still held LOCK TABLES could reach no other table.
        EXPECT_NO_THROW(dm().execute(Connection::Main, "select count(*) from sys_var"));
        // A new counter drawn after the failure still starts at 1.
        EXPECT_EQ(GetSerialNumber(dm(), "other"), 1);
    }

    // On a database without the function, preparation creates it and turns the function path on
    // without showing anything. Each preparation raises the 'test' counter by two: from 0 to 2
    // here, and to 4 after the second run.
    TEST_F(CountersTest, PreparationCreatesAMissingFunctionOnce)
    {
        prepareSerialNumberFunction(dm());
        EXPECT_TRUE(session.serialFunction);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        EXPECT_EQ(db().scalar("select serial_no from serial where name = 'test'").toInt(), 2);

        // A later run finds it working, leaves it and counts through the table.
        SessionState nextSession;
        // A second data module with a session of its own stands for a later start of the program
        // against the same database.
        TYarvDM next(nextSession, pump, messages, log, clock);
        next.CheckConnection(connectionValues(db()));
        prepareSerialNumberFunction(next);
        EXPECT_FALSE(nextSession.serialFunction);
        EXPECT_TRUE(messages.messages.isEmpty());
        EXPECT_EQ(db().scalar("select serial_no from serial where name = 'test'").toInt(), 4);
    }

    TEST_F(CountersTest, PreparationNeverReplacesAnExistingFunction)
    {
        struct Case {
            const char *name;
            const char *body;
            bool fatal;
        };
        // The "working" body returns 41 and is kept without a message. A body that returns 0, or
        // fails on a missing table, is also kept but shows the fatal message. In all three cases
        // the function path stays off.
        const Case cases[] = {
            { "working", "return 41;", false },
            { "answers zero", "return 0;", true },
            { "broken", "return (select serial_no from no_such_table limit 1);", true },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // Dropping and recreating the function for each case keeps one case's body from
            // reaching the next.
            db().runScript("drop function if exists get_serialnumber;");
            db().runScript(
                QString("create function get_serialnumber(param1 varchar(150)) returns int %1").arg(c.body));
            // The body is captured before preparation, so the comparison after it shows the
            // function was not replaced.
            const QString before = serialFunctionBody();
            // Cleared so that each case counts only its own messages.
            messages.messages.clear();
            prepareSerialNumberFunction(dm());
            EXPECT_FALSE(session.serialFunction);
            EXPECT_EQ(serialFunctionBody(), before);
            EXPECT_EQ(messages.messages,
                c.fatal ? QStringList { "Fatal error : SerialNumber function error" } : QStringList {});
        }
    }

    TEST_F(CountersTest, FailedCreationIsShownAndCountingFallsBackToTheTable)
    {
        // Without the serial table, preparation shows two messages: the creation error, with its
        // fixed prefix and carriage return, then the fatal message. Counting stays on the table
        // path.
        db().runScript("drop table serial;");
        prepareSerialNumberFunction(dm());
        EXPECT_FALSE(session.serialFunction);
        ASSERT_EQ(messages.messages.size(), 2);
        EXPECT_TRUE(messages.messages[0].startsWith("Error while create function get_serialnumber \r"));
        EXPECT_EQ(messages.messages[1], "Fatal error : SerialNumber function error");
    }

    // The stored function inserts a new counter's row; a second workstation drawing the same new
    // counter meanwhile collides with that insert once and must still get the next number.
    TEST_F(CountersTest, FunctionPathSurvivesTwoWorkstationsCreatingOneCounter)
    {
        // The first connection draws inside an open transaction, so the new counter's inserted row
        // stays uncommitted and keeps its locks until commit.
        prepareSerialNumberFunction(dm());
        QSqlQuery first(connection());
        ASSERT_TRUE(first.exec("begin"));
        ASSERT_TRUE(first.exec("select get_serialnumber('new_counter')"));

        QProcess second;
        // The second workstation is a worker process on the function path that draws a single
        // number of the same counter.
        second.start(COUNTER_WORKER, { db().name(), "function", "new_counter", "1" });
        ASSERT_TRUE(second.waitForReadyRead(30000));
        ASSERT_EQ(second.readLine().trimmed(), "ready");
        second.write("go\n");
        // Makes sure "go" has reached the worker before the waiting starts.
        ASSERT_TRUE(second.waitForBytesWritten());
        QElapsedTimer waited;
        waited.start();
        // Unblocked, the call takes far less than this; so after it the second one is waiting.
        const QString waiting
            = "select count(*) from information_schema.processlist where id <> connection_id() "
              "and command <> 'Sleep' and time_ms > 300";
        // Polls for any other connection that has been busy for more than 300 ms, which means the
        // worker is blocked on the first transaction's row. It gives up after 20 s.
        while (db().scalar(waiting).toInt() == 0)
            ASSERT_LT(waited.elapsed(), 20000) << "the second workstation never waited for the row";
        // The commit releases the row. The worker, having collided with the insert, must still get
        // the number after the first draw's 1.
        ASSERT_TRUE(first.exec("commit"));

        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(second.readAllStandardOutput().trimmed(), "2");
    }

    // Eight workstations draw 500 numbers each of one new counter at the same moment.
    class CounterConcurrencyTest : public CountersTest,
                                   public ::testing::WithParamInterface<const char *> { };

    // Eight processes are started first and all of them report "ready" before any receives "go",
    // so their draws overlap.
    TEST_P(CounterConcurrencyTest, EightWorkersGetDistinctNumbersWithoutGaps)
    {
        const QString path = GetParam();
        if (path == "function")
            prepareSerialNumberFunction(dm());
        constexpr int kWorkers = 8;
        constexpr int kEach = 500;
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < kWorkers; ++i) {
            auto worker = std::make_unique<QProcess>();
            worker->start(COUNTER_WORKER, { db().name(), path, "shared_counter", QString::number(kEach) });
            ASSERT_TRUE(worker->waitForStarted());
            workers.push_back(std::move(worker));
        }
        for (auto &worker : workers) {
            ASSERT_TRUE(worker->waitForReadyRead(30000)) << worker->readAllStandardError().toStdString();
            ASSERT_EQ(worker->readLine().trimmed(), "ready") << worker->readAllStandardError().toStdString();
        }
        for (auto &worker : workers)
            worker->write("go\n");
        QSet<int> numbers;
        int drawn = 0;
        // Each worker must end within 120 s with exit code 0. Blank lines, such as the one after
        // the trailing newline, are skipped.
        for (auto &worker : workers) {
            ASSERT_TRUE(worker->waitForFinished(120000));
            ASSERT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
            for (const QByteArray &line : worker->readAllStandardOutput().split('\n')) {
                if (line.trimmed().isEmpty())
                    continue;
                numbers.insert(line.toInt());
                ++drawn;
            }
        }
        // 4000 lines shows every draw printed, 4000 distinct values shows none repeated, and the
        // loop from 1 to 4000 shows no gaps. The counter's row ends at 4000.
        EXPECT_EQ(drawn, kWorkers * kEach);
        EXPECT_EQ(numbers.size(), kWorkers * kEach);
        for (int n = 1; n <= kWorkers * kEach; ++n)
            ASSERT_TRUE(numbers.contains(n)) << "missing " << n;
        EXPECT_EQ(db().scalar("select serial_no from serial where name = 'shared_counter'").toInt(),
            kWorkers * kEach);
    }

    // Runs the whole concurrency check once on the table path and once on the function path.
    INSTANTIATE_TEST_SUITE_P(BothPaths, CounterConcurrencyTest, ::testing::Values("table", "function"));

} // namespace
} // namespace vintrak::test
