#pragma once

#include "platform/os/ShellOpener.h"

namespace vintrak::platform::os {

// Hands the document to the desktop's opener (xdg-open), started detached
// with the path as its one argument, so no shell ever reads the path.
class XdgShellOpener final : public ShellOpener {
public:
    explicit XdgShellOpener(QString opener = QStringLiteral("xdg-open"));

    bool openFile(const QString &path) override;
    bool openUrl(const QUrl &url) override;

private:
    bool start(const QString &argument);

    QString m_opener;
};

} // namespace vintrak::platform::os
