#pragma once

// A web server on the loopback interface for the download tests, and the signed and unsigned
// installers that the signature checks read.
#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <stdexcept>

namespace vintrak::test {

// Answers each GET by its path with what the test set; an unknown path gets 404.
class LocalWebServer {
public:
    struct Answer {
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray extraHeaders; // whole lines, each ending in \r\n
        bool cutShort = false; // announces the whole body, sends half of it and hangs up
        bool silent = false; // reads the request and never answers
    };

    LocalWebServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        if (!m_server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("the test web server cannot listen");
    }

    void answer(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // A port where nothing listens.
    static QUrl closedPortUrl(const QString &path)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }

    QStringList requested;

private:
    void serve(QTcpSocket *socket)
    {
        auto *request = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [request] { delete request; });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            const QString path = QString::fromLatin1(line.value(1));
            request->clear();
            requested << path;
            const auto found = m_answers.constFind(path);
            const Answer answer
                = found != m_answers.cend() ? *found : Answer { "404 Not Found", "no such file" };
            if (answer.silent)
                return;
            const QByteArray body = answer.cutShort ? answer.body.left(answer.body.size() / 2) : answer.body;
            socket->write("HTTP/1.1 " + answer.status
                + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n"
                + answer.extraHeaders + "Connection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
};

// What tests/fixtures/installer/make_test_installers.sh makes, once per test program: a
// trusted and an untrusted test root, an unsigned installer and one signed under each root.
class TestInstallers {
public:
    static const TestInstallers &get()
    {
        static const TestInstallers made;
        return made;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString trusted() const { return path(QStringLiteral("trusted.pem")); }
    QString other() const { return path(QStringLiteral("other.pem")); }
    QString signedInstaller() const { return path(QStringLiteral("signed.exe")); }
    QString signedByOther() const { return path(QStringLiteral("signed_by_other.exe")); }
    QString unsignedInstaller() const { return path(QStringLiteral("unsigned.exe")); }

private:
    TestInstallers()
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
            { QStringLiteral(VINTRAK_FIXTURES "/installer/make_test_installers.sh"), m_dir.path() });
        if (!script.waitForFinished(120'000) || script.exitCode() != 0)
            throw std::runtime_error("the test installers cannot be made: " + script.readAll().toStdString());
    }

    QTemporaryDir m_dir;
};

} // namespace vintrak::test
