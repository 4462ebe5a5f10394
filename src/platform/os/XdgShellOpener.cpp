#include "platform/os/XdgShellOpener.h"

#include "platform/os/EventPump.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace vintrak::platform::os {

XdgShellOpener::XdgShellOpener(QString opener, std::chrono::milliseconds answerTimeout)
    : m_opener(std::move(opener))
    , m_answerTimeout(answerTimeout)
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
    // No parent: a process object is killed when it is destroyed, and an opener that is still
    // running may be the document's program. It frees itself when it ends.
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);

    QEventLoop wait;
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    QTimer::singleShot(m_answerTimeout, &wait, &QEventLoop::quit);
    process->start(m_opener, { argument });
    if (process->state() != QProcess::NotRunning) {
        // As the data routines wait: the screen repaints, user input waits.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        EventPump::releaseHeldInput();
    }

    if (process->state() != QProcess::NotRunning)
        return true;
    const bool opened = process->error() == QProcess::UnknownError
        && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

} // namespace vintrak::platform::os
