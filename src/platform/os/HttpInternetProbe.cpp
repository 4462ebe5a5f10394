/*
 * Decides connectivity first from the system's word. If the system does not say offline and an
 * address is set, a HEAD request decides instead, and any HTTP answer counts. The wait is a nested
 * event loop that ends on the reply's finished signal or on a single-shot timer.
 */
#include "platform/os/HttpInternetProbe.h"

#include "platform/os/EventPump.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace vintrak::platform::os {

SystemConnection systemConnection()
{
    // False when no backend offers reachability, so the system cannot tell.
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return SystemConnection::Unknown;
    switch (QNetworkInformation::instance()->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return SystemConnection::Offline;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return SystemConnection::Connected; // an update server may well be on the local network
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return SystemConnection::Unknown;
}

HttpInternetProbe::HttpInternetProbe(
    Address probeAddress, std::chrono::milliseconds timeout, SystemState system)
    : m_probeAddress(std::move(probeAddress))
    , m_timeout(timeout)
    , m_system(std::move(system))
{
}

bool HttpInternetProbe::isInternetAvailable()
{
    if (m_system() == SystemConnection::Offline)
        return false;
    const QUrl address = m_probeAddress();
    // With no address set, Unknown and Connected both count as available.
    return address.isEmpty() || answers(address);
}

bool HttpInternetProbe::answers(const QUrl &address) const
{
    QNetworkAccessManager network;
    QNetworkRequest request(address);
    // Redirects are not followed, so a 3xx answer counts by itself and no second request goes out.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(network.head(request));

    // Waits like the data routines do: timers run meanwhile, user input waits.
    QEventLoop wait;
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // Tied to the loop as context, so the timer is dropped with it and cannot fire after the
    // check.
    QTimer::singleShot(m_timeout, &wait, &QEventLoop::quit);
    if (!reply->isFinished()) {
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        EventPump::releaseHeldInput();
    }

    // Still unfinished here means the timer ended the wait.
    if (!reply->isFinished()) {
        reply->abort();
        return false;
    }
    // Only an HTTP answer sets a status: a 404 counts as connected, a failed name lookup does not.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace vintrak::platform::os
