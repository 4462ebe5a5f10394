#pragma once

#include "data/UserMessages.h"
#include "data/UserQuestions.h"

namespace vintrak {

// The program's messages and questions as message boxes over the active window.
class MessageBoxes final : public UserMessages, public UserQuestions {
public:
    void showMessage(const QString &text) override;
    void showError(const QString &text) override;
    bool confirmWarning(const QString &text) override;
    bool confirm(const QString &text) override;
    UnsavedWork askAboutUnsavedWork(const QString &text) override;
};

} // namespace vintrak
