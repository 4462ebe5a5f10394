#include "platform/net/HttpDownload.h"

#include "platform/net/NetError.h"
#include "platform/os/EventPump.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include <memory>

namespace vintrak::platform::net {

HttpDownload::HttpDownload(std::chrono::milliseconds stallTimeout)
    : m_stallTimeout(stallTimeout)
{
}

void HttpDownload::get(const QUrl &address, const QString &path, const DownloadProgress &progress) const
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw NetError(
            QStringLiteral("%1 is not a web address that can be downloaded").arg(address.toDisplayString()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw NetError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));

    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_stallTimeout.count()));
    const std::unique_ptr<QNetworkReply> reply(network.get(request));

    bool begun = false;
    QString writeError;
    const auto readAvailable = [&] {
        const QByteArray bytes = reply->readAll();
        if (writeError.isEmpty() && file.write(bytes) != bytes.size()) {
            writeError = file.errorString();
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), readAvailable);
    QObject::connect(
        reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&](qint64 received, qint64 total) {
            // A redirect's own body is not the download.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 3)
                return;
            if (!std::exchange(begun, true) && progress.begins)
                progress.begins(total > 0 ? total : 0);
            if (progress.received)
                progress.received(received);
        });

    QEventLoop wait;
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!reply->isFinished()) {
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        os::EventPump::releaseHeldInput();
    }
    readAvailable();

    if (!writeError.isEmpty())
        throw NetError(QStringLiteral("%1 cannot be written: %2").arg(path, writeError));
    if (reply->error() != QNetworkReply::NoError) {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            throw NetError(QStringLiteral("The download of %1 failed: HTTP %2 %3")
                               .arg(address.toDisplayString(), status.toString(),
                                   reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        throw NetError(QStringLiteral("The download of %1 failed: %2")
                           .arg(address.toDisplayString(), reply->errorString()));
    }
    if (!file.commit())
        throw NetError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
}

} // namespace vintrak::platform::net
