#pragma once

#include <QString>

namespace vintrak {

// The questions that windows put to the user; the program asks with message boxes, tests
// answer from a script.
class UserQuestions {
public:
    virtual ~UserQuestions() = default;
    // A warning with the buttons OK and Cancel; true for OK.
    virtual bool confirmWarning(const QString &text) = 0;
    // A confirmation with the buttons Yes and No; true for Yes.
    virtual bool confirm(const QString &text) = 0;

    enum class UnsavedWork { Save, Discard, Stay };
    // Typed work would be lost on the way out: the buttons Save, Discard and Cancel (stay).
    // One that cannot ask stays, so no work is ever dropped unasked.
    virtual UnsavedWork askAboutUnsavedWork(const QString & /*text*/) { return UnsavedWork::Stay; }
};

} // namespace vintrak
