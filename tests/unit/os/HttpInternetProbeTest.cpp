// The internet probe against a web server on this machine.
#include "platform/os/HttpInternetProbe.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using vintrak::platform::os::HttpInternetProbe;

namespace {

// Answers every request with `response`; an empty response leaves the client waiting.
class TinyWebServer {
public:
    explicit TinyWebServer(QByteArray response)
        : m_response(std::move(response))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                if (!m_response.isEmpty()) {
                    socket->write(m_response);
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

} // namespace

TEST(HttpInternetProbe, AnyAnswerOfAWebServerMeansConnected)
{
    for (const QByteArray &status : { QByteArray("204 No Content"), QByteArray("404 Not Found"),
             QByteArray("302 Found\r\nLocation: http://127.0.0.1:1/") }) {
        TinyWebServer server("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        EXPECT_TRUE(HttpInternetProbe(server.url(), 5s).isInternetAvailable()) << status.constData();
    }
}

TEST(HttpInternetProbe, NoServerMeansNotConnected)
{
    QUrl closedPort;
    {
        TinyWebServer gone("");
        closedPort = gone.url();
    }
    EXPECT_FALSE(HttpInternetProbe(closedPort, 5s).isInternetAvailable());
}

TEST(HttpInternetProbe, ServerThatNeverAnswersTimesOut)
{
    TinyWebServer silent("");
    EXPECT_FALSE(HttpInternetProbe(silent.url(), 200ms).isInternetAvailable());
}
