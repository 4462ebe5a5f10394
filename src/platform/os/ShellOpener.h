#pragma once

#include <QString>
#include <QUrl>

namespace vintrak::platform::os {

// Opens a document or a web page with the program the desktop associates
// with it, as a double click would. Answers whether the opening was started.
class ShellOpener {
public:
    virtual ~ShellOpener() = default;

    virtual bool openFile(const QString &path) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
};

} // namespace vintrak::platform::os
