#pragma once

// What the start-up benchmarks share: the messages and the main window they run without, the
// files of a workstation whose settings name a given server, and the chain's run.

#include "data/DebugLog.h"
#include "data/UserMessages.h"
#include "platform/os/FakeScheduler.h"
#include "shell/ConnectionSettingsFile.h"
#include "shell/StartupChain.h"
#include "shell/StartupWork.h"

#include <QFile>
#include <QStringList>

#include <chrono>
#include <stdexcept>

namespace vintrak::bench {

struct Silent final : UserMessages, DebugLog {
    QStringList shown;
    void showMessage(const QString &text) override { shown << text; }
    void showError(const QString &text) override { shown << text; }
    void write(const QString &) override { }
};

struct NoView final : StartupView {
    void showStatus(Panel, const QString &) override { }
    void showOptions(const StartOptions &) override { }
    void setServiceDate(const QDateTime &) override { }
    void setTabVisible(const QString &, bool) override { }
    void showStaffDefaults(const QString &, bool) override { }
    StartOptions shownOptions() const override { return {}; }
    void openAlertWindow(AlertWindow, const QString &, const QString &) override { }
    void showConnectionDialog(const QString &) override { }
    void endApplication() override { }
    void update_now() override { }
};

// The pass phrase file and the enciphered settings of a nurse's workstation on `server`.
inline void writeWorkstationFiles(
    const StartupFiles &files, const ConnectionValues &server, const QByteArray &phrase)
{
    QFile phraseFile(files.passPhraseFile);
    if (!phraseFile.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the pass phrase file");
    phraseFile.write(phrase + '\n');
    phraseFile.close();
    ConnectionSettingsFile(files.settingsFile, files.passPhraseFile)
        .write({ server, true, QStringLiteral("1.4"), QStringLiteral("1.พยาบาล") });
}

// Runs the start-up chain of `work` to its end on the fake clock; what a step threw, or empty.
inline QString runStartupChain(platform::os::FakeScheduler &scheduler, StartupWork &work)
{
    QString failure;
    StartupChain chain(scheduler, work, [&failure](const std::function<void()> &step) {
        try {
            step();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
    });
    chain.start();
    scheduler.advance(std::chrono::seconds(5));
    return failure;
}

} // namespace vintrak::bench
