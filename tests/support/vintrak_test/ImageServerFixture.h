#pragma once

// The nursing tally's image server as a database of its own beside the test's, reached as the
// host settings reach it: through the settings rows SEPARATE_IMAGE_SERVER and
// SEPARATE_IMAGE_DATABASE. The tally's tables are there only (fixtures/image_server.sql) and
// the wards on the main database only, so a statement sent on the wrong connection fails.
#include "data/HostSettings.h"
#include "vintrak_test/DataModuleFixture.h"

#include <QSqlQuery>

namespace vintrak::test {

// The image server is named without a port, so "localhost" reaches the sandbox through its
// socket, whose path the client library reads from the environment when it first starts.
inline const bool kImageServerSocket = qputenv("MYSQL_UNIX_PORT", qgetenv("VINTRAK_TEST_DB_SOCKET"));

// The value of SEPARATE_IMAGE_DATABASE that names `database` on the test server.
inline QString imageServerSetting(const ServerAddress &server, const QString &database)
{
    return QStringLiteral("localhost:%1:%2:%3").arg(database, server.user, server.password);
}

class ImageServerTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kImageServerSocket);
        DataModuleTest::SetUp();
        m_image = std::make_unique<TestDatabase>(
            QStringLiteral("image_server"), QStringList {}, QStringLiteral("image_server.sql"));
        setSysVar(QStringLiteral("SEPARATE_IMAGE_SERVER"), QStringLiteral("Y"));
        setSysVar(
            QStringLiteral("SEPARATE_IMAGE_DATABASE"), imageServerSetting(db().server(), m_image->name()));
        platform::dataset::ClientDataset lookups[6];
        LoadHostSettings(dm(), { lookups[0], lookups[1], lookups[2], lookups[3], lookups[4], lookups[5] });
        ASSERT_TRUE(dm().isOpen(Connection::ImageServer)) << log.lines.join('\n').toStdString();
        messages.messages.clear();
        messages.errors.clear();
    }
    void TearDown() override
    {
        DataModuleTest::TearDown();
        m_image.reset();
    }

    TestDatabase &imageDb() { return *m_image; }

private:
    void setSysVar(const QString &name, const QString &value)
    {
        QSqlQuery q(connection());
        q.prepare(QStringLiteral("replace into sys_var (sys_name, sys_value) values (?, ?)"));
        q.addBindValue(name);
        q.addBindValue(value);
        ASSERT_TRUE(q.exec());
    }

    std::unique_ptr<TestDatabase> m_image;
};

} // namespace vintrak::test
