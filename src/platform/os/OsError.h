#pragma once

#include <QString>

#include <stdexcept>

namespace vintrak::platform::os {

// A fact about the workstation that could not be found or made safe (the work
// folder, the computer name); the message is meant for the user.
class OsError : public std::runtime_error {
public:
    explicit OsError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromStdString(what()); }
};

} // namespace vintrak::platform::os
