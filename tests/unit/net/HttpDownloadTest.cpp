// Downloads from a web server on this machine into a folder of the test's own.
#include "platform/net/HttpDownload.h"

#include "platform/net/NetError.h"
#include "vintrak_test/LocalWebServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vintrak::test {
namespace {

    using namespace std::chrono_literals;
    using platform::net::DownloadProgress;
    using platform::net::HttpDownload;
    using platform::net::NetError;

    // Reads the whole file. A missing or unreadable file gives the marker <missing>, so a failed
    // comparison shows that case.
    QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Each test gets its own local server and temporary folder. The target sits alone in that
    // folder, so folderEntries reveals any file left beside it.
    class HttpDownloadTest : public ::testing::Test {
    protected:
        // The message of the NetError that the download raised; empty when it succeeded.
        QString failure(const QUrl &address, const HttpDownload &download = HttpDownload())
        {
            // Only NetError is caught; any other exception leaves this helper and fails the test.
            try {
                download.get(address, target);
            } catch (const NetError &error) {
                return error.text();
            }
            return {};
        }
        // Only the target itself is left in the folder: no temporary file stays behind.
        QStringList folderEntries() const
        {
            return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        }

        LocalWebServer server;
        QTemporaryDir folder;
        // Declared after folder so that folder exists when the path is built. A test may reassign
        // it before calling failure.
        QString target = folder.filePath(QStringLiteral("update.exe"));
    };

    TEST_F(HttpDownloadTest, StoresTheBodyAndReportsTheSizeThenTheBytesRead)
    {
        // 300000 bytes cycling through 0..250, so a chunk that is dropped or out of order changes
        // the content.
        QByteArray body(300'000, 'x');
        for (int i = 0; i < body.size(); ++i)
            body[i] = char(i % 251);
        server.answer("/new/setup.exe", { .body = body });

        QList<qint64> begins;
        QList<qint64> received;
        // begins is called with the announced size, and received with the running total of bytes
        // read.
        HttpDownload().get(server.url("/new/setup.exe"), target,
            { .begins = [&](qint64 size) { begins << size; },
                .received = [&](qint64 bytes) { received << bytes; } });

        EXPECT_EQ(fileBytes(target), body);
        EXPECT_EQ(begins, QList<qint64>({ body.size() }));
        ASSERT_FALSE(received.isEmpty());
        EXPECT_EQ(received.last(), body.size());
        // The last total equals the body size, and the totals never decrease.
        EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
        EXPECT_EQ(folderEntries(), QStringList({ "update.exe" }));
    }

    TEST_F(HttpDownloadTest, FollowsARedirectAndReportsOnlyTheFinalBody)
    {
        server.answer(
            "/old", { .status = "302 Found", .body = "moved", .extraHeaders = "Location: /new\r\n" });
        server.answer("/new", { .body = "installer bytes" });
        QList<qint64> begins;
        HttpDownload().get(server.url("/old"), target, { .begins = [&](qint64 size) { begins << size; } });
        EXPECT_EQ(fileBytes(target), "installer bytes");
        // begins gets only the 15-byte size of the final body; the 302's body is neither stored
        // nor reported.
        EXPECT_EQ(begins, QList<qint64>({ 15 }));
    }

    // Whatever goes wrong, the error names it and an earlier download stays as it was.
    TEST_F(HttpDownloadTest, AFailedDownloadRaisesAndLeavesTheEarlierFile)
    {
        server.answer("/broken", { .status = "500 Internal Server Error", .body = "oops" });
        // Answers that are not the file, though they carry a body and no error.
        server.answer("/choices", { .status = "300 Multiple Choices", .body = "pick one" });
        server.answer("/unchanged", { .status = "304 Not Modified", .body = "cached" });
        server.answer("/odd", { .status = "399 Odd", .body = "odd" });
        server.answer("/short", { .body = QByteArray(4000, 'y'), .cutShort = true });
        server.answer("/silent", { .silent = true });
        struct Case {
            const char *name;
            QUrl address;
            QString expected;
            HttpDownload download;
        };
        // Each case names a text the error must contain, ignoring case. Only the stalled case uses
        // the 300 ms HttpDownload; the rest use the default.
        const Case cases[] = {
            { "missing", server.url("/missing"), "HTTP 404 Not Found", HttpDownload() },
            { "server error", server.url("/broken"), "HTTP 500 Internal Server Error", HttpDownload() },
            { "300", server.url("/choices"), "HTTP 300 Multiple Choices", HttpDownload() },
            { "304", server.url("/unchanged"), "HTTP 304 Not Modified", HttpDownload() },
            { "399", server.url("/odd"), "HTTP 399 Odd", HttpDownload() },
            { "cut short", server.url("/short"), "connection", HttpDownload() },
            { "stalled", server.url("/silent"), "failed", HttpDownload(300ms) },
            { "nobody listens", LocalWebServer::closedPortUrl("/x"), "refused", HttpDownload() },
            { "file scheme", QUrl::fromLocalFile("/etc/passwd"), "not a web address", HttpDownload() },
            { "no scheme", QUrl("patch.example/setup.exe"), "not a web address", HttpDownload() },
            { "ftp", QUrl("ftp://127.0.0.1/setup.exe"), "not a web address", HttpDownload() },
        };
        // Before each case the target is rewritten with known bytes, so any failure that touched
        // it would show.
        for (const Case &c : cases) {
            {
                QFile earlier(target);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.write("earlier download");
            }
            const QString message = failure(c.address, c.download);
            EXPECT_TRUE(message.contains(c.expected, Qt::CaseInsensitive))
                << c.name << ": " << message.toStdString();
            // No failure may be reported as a 200 answer, whether the answer was a 3xx, a body cut
            // short or a stall.
            EXPECT_FALSE(message.contains("HTTP 200")) << c.name << ": " << message.toStdString();
            EXPECT_EQ(fileBytes(target), "earlier download") << c.name;
            // Only the target remains, so a failed transfer leaves no partial file beside it.
            EXPECT_EQ(folderEntries(), QStringList({ "update.exe" })) << c.name;
        }
    }

    TEST_F(HttpDownloadTest, AnAddressWithAPasswordDoesNotShowItInTheError)
    {
        QUrl address = server.url("/missing");
        address.setUserName("patch");
        address.setPassword("s3cret-word");
        // The 404 is still reported, but the password from the address's user info must not appear
        // in the text.
        const QString message = failure(address);
        EXPECT_TRUE(message.contains("404")) << message.toStdString();
        EXPECT_FALSE(message.contains("s3cret-word")) << message.toStdString();
    }

    TEST_F(HttpDownloadTest, AFolderThatCannotBeWrittenIsNamed)
    {
        server.answer("/a", { .body = "abc" });
        // failure() downloads into target, so this reassignment points it into a folder that does
        // not exist.
        target = folder.filePath("no-such-folder/update.exe");
        const QString message = failure(server.url("/a"));
        EXPECT_TRUE(message.contains("cannot be written")) << message.toStdString();
        // The unwritable target is found before any request is made, so the server has logged
        // none.
        EXPECT_TRUE(server.requested.isEmpty()); // nothing is fetched that cannot be kept
    }

} // namespace
} // namespace vintrak::test
