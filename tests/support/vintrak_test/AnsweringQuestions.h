#pragma once

#include "data/UserQuestions.h"

#include <QStringList>

namespace vintrak::test {

// The user's part in a test: every question is recorded and given the same answer; the
// question about unsaved work gets `unsavedWork`.
struct AnsweringQuestions final : UserQuestions {
    bool answer = true;
    UnsavedWork unsavedWork = UnsavedWork::Stay;
    QStringList asked;
    bool confirmWarning(const QString &text) override
    {
        asked << text;
        return answer;
    }
    bool confirm(const QString &text) override { return confirmWarning(text); }
    UnsavedWork askAboutUnsavedWork(const QString &text) override
    {
        asked << text;
        return unsavedWork;
    }
};

} // namespace vintrak::test
