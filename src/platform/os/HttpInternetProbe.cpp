#include "platform/os/HttpInternetProbe.h"

#include "platform/os/EventPump.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace vintrak::platform::os {

HttpInternetProbe::HttpInternetProbe(QUrl probeAddress, std::chrono::milliseconds timeout)
    : m_probeAddress(std::move(probeAddress))
    , m_timeout(timeout)
{
}

bool HttpInternetProbe::isInternetAvailable()
{
    QNetworkAccessManager network;
    QNetworkRequest request(m_probeAddress);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(network.head(request));

    // Waits like the data routines do: timers run meanwhile, user input waits.
    QEventLoop wait;
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(m_timeout, &wait, &QEventLoop::quit);
    if (!reply->isFinished()) {
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        EventPump::releaseHeldInput();
    }

    if (!reply->isFinished()) {
        reply->abort();
        return false;
    }
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace vintrak::platform::os
