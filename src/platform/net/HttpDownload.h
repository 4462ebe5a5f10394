#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace vintrak::platform::net {

// What a download reports while it reads the answer.
struct DownloadProgress {
    // The reading begins: the expected size in bytes, 0 when the server does not say.
    std::function<void(qint64 expected)> begins;
    // Bytes read so far.
    std::function<void(qint64 received)> received;
};

// GETs a web address (http or https) into a file. The body goes to a temporary file beside
// the target, which is renamed into place only when the whole answer has arrived: a failed
// download leaves an earlier file of that name as it was. Redirects are followed, but not
// from https down to http.
class HttpDownload {
public:
    // A transfer that receives nothing for `stallTimeout` is given up.
    explicit HttpDownload(std::chrono::milliseconds stallTimeout = std::chrono::seconds(60));

    // Waits as the data routines do: timers and repaints run meanwhile, user input waits.
    // Throws NetError when the address is not a web address, the final answer's status is not
    // 2xx, the connection breaks or stalls, or the file cannot be written.
    void get(const QUrl &address, const QString &path, const DownloadProgress &progress = {}) const;

private:
    std::chrono::milliseconds m_stallTimeout;
};

} // namespace vintrak::platform::net
