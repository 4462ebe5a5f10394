/*
 * Downloads one http or https address into a file through QSaveFile. The body is written as it
 * arrives, and the file is committed only after the reply has finished with a 2xx status and no
 * network error. Progress is reported from the reply's downloadProgress signal. A nested event
 * loop that holds back user input waits for the finished signal. The outcome is then checked in a
 * fixed order: write failure, HTTP status, network error, commit.
 */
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

    // Until commit, QSaveFile writes to a temporary file; a throw before commit lets the
    // destructor discard it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw NetError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));

    QNetworkAccessManager network;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt takes the stall limit as an int in milliseconds: the default of 60 s becomes 60000.
    request.setTransferTimeout(static_cast<int>(m_stallTimeout.count()));
    const std::unique_ptr<QNetworkReply> reply(network.get(request));

    bool begun = false;
    QString writeError;
    // Runs on each readyRead and once more after the wait, to drain bytes still buffered. After
    // the first failed write, writeError keeps later writes out and abort ends the transfer.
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
            // std::exchange makes begins fire only on the first progress report of a non-redirect
            // answer; an unknown total such as -1 is passed on as 0.
            if (!std::exchange(begun, true) && progress.begins)
                progress.begins(total > 0 ? total : 0);
            if (progress.received)
                progress.received(received);
        });

    QEventLoop wait;
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // When the reply has already finished, its finished signal is past, so exec would have nothing
    // to quit it.
    if (!reply->isFinished()) {
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        os::EventPump::releaseHeldInput();
    }
    readAvailable();

    // Checked first because the abort after a failed write also sets OperationCanceledError, which
    // would otherwise read as a stall.
    if (!writeError.isEmpty())
        throw NetError(QStringLiteral("%1 cannot be written: %2").arg(path, writeError));
    const QString shown = address.toDisplayString();
    // No valid status means no HTTP answer came at all, such as when the host cannot be reached;
    // then error() alone decides.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only a 2xx answer is the file; a redirect that was not followed is not one either.
    if (status.isValid() && status.toInt() / 100 != 2)
        throw NetError(QStringLiteral("The download of %1 failed: HTTP %2 %3")
                           .arg(shown, status.toString(),
                               reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::OperationCanceledError: // the transfer timeout gives up this way
        throw NetError(QStringLiteral("The download of %1 failed: the server sent nothing for %2 seconds")
                           .arg(shown)
                           .arg(std::chrono::duration<double>(m_stallTimeout).count()));
    default:
        // A valid status means the server had answered before the break, so the size of the
        // partial file is named.
        if (status.isValid())
            throw NetError(QStringLiteral("The download of %1 failed: the connection broke off after %2 "
                                          "bytes (%3)")
                               .arg(shown)
                               .arg(file.size())
                               .arg(reply->errorString()));
        throw NetError(QStringLiteral("The download of %1 failed: %2").arg(shown, reply->errorString()));
    }
    // Commit moves the temporary file over the target.
    if (!file.commit())
        throw NetError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
}

} // namespace vintrak::platform::net
