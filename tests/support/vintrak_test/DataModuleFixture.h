#pragma once

#include "data/DebugLog.h"
#include "data/SessionState.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "platform/os/EventPump.h"
#include "vintrak_test/TestDatabase.h"

#include <QStringList>

#include <memory>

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

struct CountingPump : platform::os::EventPump {
    int calls = 0;
    void pump() override { ++calls; }
};

inline ConnectionValues connectionValues(const TestDatabase &db)
{
    const ServerAddress &s = db.server();
    return { s.host, db.name(), s.user, s.password, QString::number(s.port) };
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
    // A second workstation on the same database: a data module of its own, on connections of
    // its own, with a copy of this one's session values.
    TYarvDM &otherWorkstation()
    {
        if (!m_other) {
            m_otherSession = session;
            m_other = std::make_unique<TYarvDM>(m_otherSession, pump, messages, log, clock);
            m_other->CheckConnection(connectionValues(db()));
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
