// The internet probe against a web server on this machine, with the system's word given.
#include "platform/os/HttpInternetProbe.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using vintrak::platform::os::HttpInternetProbe;
using vintrak::platform::os::SystemConnection;

namespace {

// Answers every request with `response`; an empty response leaves the client waiting.
class TinyWebServer {
public:
    // Listens on a loopback port picked at listen time; url() reads that port back.
    explicit TinyWebServer(QByteArray response)
        : m_response(std::move(response))
    {
        // Sockets from nextPendingConnection are children of the server, so they are destroyed
        // with it.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The request is drained and ignored. With an empty response nothing is written
                // and the connection stays open, so the client waits until its timeout.
                socket->readAll();
                if (!m_response.isEmpty()) {
                    socket->write(m_response);
                    // Closing after the reply marks the end of a Connection: close response for
                    // the client.
                    socket->disconnectFromHost();
                }
            });
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/probe").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
    QByteArray m_response;
};

// Each of the probe's inputs is a lambda returning a fixed value: the address, and the system's
// view of the connection.
HttpInternetProbe probe(const QUrl &address, std::chrono::milliseconds timeout = 5s,
    SystemConnection system = SystemConnection::Unknown)
{
    return HttpInternetProbe([address] { return address; }, timeout, [system] { return system; });
}

} // namespace

TEST(HttpInternetProbe, AnyAnswerOfAWebServerMeansConnected)
{
    // The 302 must count by itself, because following its Location to port 1 would reach no server
    // and fail.
    for (const QByteArray &status : { QByteArray("204 No Content"), QByteArray("404 Not Found"),
             QByteArray("302 Found\r\nLocation: http://127.0.0.1:1/") }) {
        TinyWebServer server("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(probe(server.url()).isInternetAvailable()) << status.constData();
    }
}

TEST(HttpInternetProbe, NoServerMeansNotConnected)
{
    QUrl closedPort;
    {
        // The server dies at the end of this scope, so nothing listens at the saved address any
        // more.
        TinyWebServer gone("");
        closedPort = gone.url();
    }
    EXPECT_FALSE(probe(closedPort).isInternetAvailable());
}

TEST(HttpInternetProbe, ServerThatNeverAnswersTimesOut)
{
    TinyWebServer silent("");
    // The silent server accepts but never replies; the 200 ms timeout keeps the test short.
    EXPECT_FALSE(probe(silent.url(), 200ms).isInternetAvailable());
}

// No address set: the system's word alone, and no request goes out. Offline: no request either.
TEST(HttpInternetProbe, WithoutAnAddressTheSystemDecides)
{
    // With an empty address, Unknown counts as connected and only Offline does not.
    const std::pair<SystemConnection, bool> cases[] = {
        { SystemConnection::Connected, true },
        { SystemConnection::Unknown, true },
        { SystemConnection::Offline, false },
    };
    for (const auto &[system, connected] : cases)
        EXPECT_EQ(probe(QUrl(), 5s, system).isInternetAvailable(), connected) << int(system);

    TinyWebServer server("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Offline wins even when a server would answer, and Connected still lets the request decide.
    EXPECT_FALSE(probe(server.url(), 5s, SystemConnection::Offline).isInternetAvailable());
    EXPECT_TRUE(probe(server.url(), 5s, SystemConnection::Connected).isInternetAvailable());
}
