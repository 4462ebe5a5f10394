#pragma once

#include "platform/os/ShellOpener.h"

#include <chrono>

namespace vintrak::platform::os {

// Hands the document to the desktop's opener (xdg-open) with the path as its one argument,
// so no shell ever reads the path, and waits for the opener's own answer: true only when it
// opened the document. Where the desktop has no opener of its own, xdg-open runs the
// document's program itself and answers when that ends; still running after `answerTimeout`,
// it counts as started and is left to run.
class XdgShellOpener final : public ShellOpener {
public:
    explicit XdgShellOpener(QString opener = QStringLiteral("xdg-open"),
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(5));

    bool openFile(const QString &path) override;
    bool openUrl(const QUrl &url) override;

private:
    bool start(const QString &argument);

    QString m_opener;
    std::chrono::milliseconds m_answerTimeout;
};

} // namespace vintrak::platform::os
