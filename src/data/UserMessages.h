#pragma once

#include <QString>

namespace vintrak {

// The message boxes that data routines ask for; the shell shows them as dialogs, tests
// record them. Data code never opens a widget itself.
class UserMessages {
public:
    virtual ~UserMessages() = default;
    // A plain message with an OK button.
    virtual void showMessage(const QString &text) = 0;
    // An error box with an OK button.
    virtual void showError(const QString &text) = 0;
};

} // namespace vintrak
