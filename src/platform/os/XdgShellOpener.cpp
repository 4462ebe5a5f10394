#include "platform/os/XdgShellOpener.h"

#include <QFileInfo>
#include <QProcess>

namespace vintrak::platform::os {

XdgShellOpener::XdgShellOpener(QString opener)
    : m_opener(std::move(opener))
{
}

bool XdgShellOpener::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Absolute, so a name that starts with "-" cannot pass for an option.
    return start(QFileInfo(path).absoluteFilePath());
}

bool XdgShellOpener::openUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    return start(url.toString(QUrl::FullyEncoded));
}

bool XdgShellOpener::start(const QString &argument)
{
    return QProcess::startDetached(m_opener, { argument });
}

} // namespace vintrak::platform::os
