#pragma once

#include <QDialog>

#include <functional>

namespace vintrak {

class UserQuestions;

// A record window. Every way out (its close button, Esc, the close box, a close that follows
// another command) comes through reject(), which asks first while the window holds work not
// yet stored; a window opened and left as it was closes without a question.
class RecordWindow : public QDialog {
    Q_OBJECT
public:
    // `caption` names the window in the question.
    RecordWindow(UserQuestions &questions, QString caption, QWidget *parent);

    void reject() override;

protected:
    // Some value that the user typed, chose or ticked is not stored yet.
    virtual bool hasUnsavedChanges() const = 0;
    // The window's own save command, as its "บันทึก" runs it: it shows what went wrong, and
    // closes the window when it stored everything.
    virtual void saveChanges() = 0;
    // The user let the work go on the way out: a window whose work lives on in its opener's
    // datasets puts it back here.
    virtual void discardChanges() { }
    UserQuestions &questions() const { return m_questions; }
    // Closes without asking, after a command that leaves nothing to lose (a delete).
    void closeWithoutAsking() { QDialog::reject(); }
    // Before a command that puts other rows in place of the window's work (a load), the same
    // question as on the way out; `save` answers whether it stored everything. True when the
    // command may go on: nothing was pending, it was stored, or the user let it go.
    bool mayReplaceUnsavedWork(const std::function<bool()> &save);

private:
    bool saveBeforeClosing();

    UserQuestions &m_questions;
    QString m_caption;
};

} // namespace vintrak
