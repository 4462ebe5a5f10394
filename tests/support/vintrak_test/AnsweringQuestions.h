#pragma once

#include "data/UserQuestions.h"

#include <QStringList>

namespace vintrak::test {

// The user's part in a test: every question is recorded and given the same answer.
struct AnsweringQuestions final : UserQuestions {
    bool answer = true;
    QStringList asked;
    bool confirmWarning(const QString &text) override
    {
        asked << text;
        return answer;
    }
    bool confirm(const QString &text) override { return confirmWarning(text); }
};

} // namespace vintrak::test
