#pragma once

#include "data/DebugLog.h"
#include "data/SessionState.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "platform/os/EventPump.h"
#include "vintrak_test/TestDatabase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace vintrak::test {

struct RecordedMessages : UserMessages {
    QStringList messages;
    QStringList errors;
    void showMessage(const QString &text) override { messages << text; }
    void showError(const QString &text) override { errors << text; }
};

struct RecordedLog : DebugLog {
    QStringList lines;
    void write(const QString &line) override { lines << line; }
};

// Counts the event pumps of the work it serves and, when told, runs an action at one of them:
// another workstation acting at that moment of this one's work.
struct CountingPump : platform::os::EventPump {
    int calls = 0;
    void pump() override
    {
        ++calls;
        if (calls == m_actAt && m_action)
            std::exchange(m_action, {})();
    }
    // From now on: `action` runs once, at the call-th pump.
    void actAt(int call, std::function<void()> action)
    {
        calls = 0;
        m_actAt = call;
        m_action = std::move(action);
    }
    bool acted() const { return !m_action; }

private:
    int m_actAt = 0;
    std::function<void()> m_action;
};

// Another workstation acting at every moment of this one's save. `prepare` makes both ready
// afresh (the stored rows as the test needs them, the windows open, the typing done), `save` is
// this workstation's save and `act` the other's; `check` judges what is stored. The other acts
// before the save, at each event pump the save makes, and after it.
inline void atEveryMomentOfSave(CountingPump &pump, const std::function<void()> &prepare,
    const std::function<void()> &save, const std::function<void()> &act, const std::function<void()> &check)
{
    {
        SCOPED_TRACE("the other workstation saves before this one");
        prepare();
        act();
        save();
        check();
    }
    int pumps = 0;
    {
        SCOPED_TRACE("the other workstation saves after this one");
        prepare();
        const int before = pump.calls;
        save();
        pumps = pump.calls - before;
        act();
        check();
    }
    for (int moment = 1; moment <= pumps; ++moment) {
        SCOPED_TRACE(QStringLiteral("the other workstation saves at pump %1 of %2 of this one's save")
                         .arg(moment)
                         .arg(pumps)
                         .toStdString());
        prepare();
        pump.actAt(moment, act);
        save();
        EXPECT_TRUE(pump.acted());
        check();
    }
}

inline ConnectionValues connectionValues(const TestDatabase &db, const ServerAddress &s)
{
    return { s.host, db.name(), s.user, s.password, QString::number(s.port) };
}

inline ConnectionValues connectionValues(const TestDatabase &db)
{
    return connectionValues(db, db.server());
}

// A data module connected to the test's own database.
class DataModuleTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_dm = std::make_unique<TYarvDM>(session, pump, messages, log, clock);
        m_dm->CheckConnection(connectionValues(db()));
        ASSERT_TRUE(m_dm->isOpen(Connection::Main)) << m_dm->lastConnectionError().toStdString();
        ASSERT_TRUE(m_dm->isOpen(Connection::Mirror));
    }
    void TearDown() override
    {
        m_other.reset();
        m_dm.reset();
        DbTest::TearDown();
    }

    TYarvDM &dm() { return *m_dm; }
    // Where the second workstation connects: the same server, or another node of a cluster.
    virtual ServerAddress otherServer() const { return server(); }
    // A second workstation on the same database: a data module of its own, on connections of
    // its own, with a copy of this one's session values.
    TYarvDM &otherWorkstation()
    {
        if (!m_other) {
            m_otherSession = session;
            m_other = std::make_unique<TYarvDM>(m_otherSession, pump, messages, log, clock);
            m_other->CheckConnection(connectionValues(db(), otherServer()));
        }
        return *m_other;
    }

    SessionState session;
    CountingPump pump;
    RecordedMessages messages;
    RecordedLog log;
    platform::format::FakeClock clock { QDateTime(QDate(2024, 1, 5), QTime(8, 3, 7)) };

private:
    std::unique_ptr<TYarvDM> m_dm;
    SessionState m_otherSession;
    std::unique_ptr<TYarvDM> m_other;
};

} // namespace vintrak::test
