#include "clinical/RecordWindow.h"

#include "clinical/UnsavedWork.h"
#include "platform/datawidgets/ErrorGuard.h"

namespace vintrak {

RecordWindow::RecordWindow(UserQuestions &questions, QString caption, QWidget *parent)
    : QDialog(parent)
    , m_questions(questions)
    , m_caption(std::move(caption))
{
}

void RecordWindow::reject()
{
    if (!hasUnsavedChanges()) {
        QDialog::reject();
        return;
    }
    if (mayLeaveUnsavedWork(m_questions, { m_caption }, [this] { return saveBeforeClosing(); })) {
        discardChanges();
        QDialog::reject();
    }
}

bool RecordWindow::mayReplaceUnsavedWork(const std::function<bool()> &save)
{
    return !hasUnsavedChanges() || mayLeaveUnsavedWork(m_questions, { m_caption }, save);
}

// The save command closes the window itself when it stored everything; one that stored all
// and left the window open is closed here. A refusal keeps window and work.
bool RecordWindow::saveBeforeClosing()
{
    platform::datawidgets::runGuarded(this, [this] { saveChanges(); });
    if (isVisible() && !hasUnsavedChanges())
        accept();
    return false; // the window is closed already, or stays
}

} // namespace vintrak
