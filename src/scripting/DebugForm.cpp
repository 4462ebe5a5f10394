/*
 * Hosts the debug window built from its designer form; adding a line first restores or shows the
 * window and raises it to the front, then appends the line to its memo.
 */
#include "scripting/DebugForm.h"

#include "ui_DebugForm.h"

namespace vintrak {

TDebugForm::TDebugForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::TDebugForm>())
{
    m_ui->setupUi(this);
}

TDebugForm::~TDebugForm() = default;

void TDebugForm::addLine(const QString &text)
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    m_ui->DebugMemo->appendPlainText(text);
}

QPlainTextEdit *TDebugForm::DebugMemo() const
{
    return m_ui->DebugMemo;
}

} // namespace vintrak
