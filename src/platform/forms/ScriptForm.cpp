#include "platform/forms/ScriptForm.h"

#include "platform/forms/ComponentState.h"
#include "platform/forms/KeyEvents.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

namespace vintrak::platform::forms {

namespace {

    constexpr int kCloseActionNone = 0;
    constexpr int kCloseActionHide = 1;
    constexpr int kModalResultCancel = 2;

    enum BorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

} // namespace

ScriptForm::ScriptForm(QWidget *parent)
    : QDialog(parent)
{
    new KeyRouter(*this, [this] { return m_keyPreview; });
}

void ScriptForm::setModalResult(int result)
{
    m_modalResult = result;
    if (result == 0 || m_closeQueued)
        return;
    m_closeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_closeQueued = false;
            closeIfResultSet();
        },
        Qt::QueuedConnection);
}

void ScriptForm::closeForm()
{
    setModalResult(kModalResultCancel);
}

int ScriptForm::runModal()
{
    m_modalResult = 0;
    exec();
    return m_modalResult;
}

void ScriptForm::closeIfResultSet()
{
    if (m_modalResult == 0 || !isVisible())
        return;
    if (m_closeQueryHandler && !m_closeQueryHandler()) {
        m_modalResult = 0;
        return;
    }
    int action = kCloseActionHide;
    if (m_closeHandler && !m_closeHandler(action))
        action = kCloseActionNone;
    if (action == kCloseActionNone) {
        m_modalResult = 0;
        return;
    }
    done(m_modalResult);
}

void ScriptForm::setBorderStyle(int style)
{
    m_borderStyle = std::clamp(style, int(bsNone), int(bsSizeToolWin));
    const bool tool = m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin;
    Qt::WindowFlags flags = tool ? Qt::Tool : Qt::Dialog;
    if (m_borderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_borderStyle == bsSingle || m_borderStyle == bsSizeable)
        flags |= Qt::WindowMinMaxButtonsHint;
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (keepsSize()) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (shown)
        show();
}

bool ScriptForm::keepsSize() const
{
    return m_borderStyle == bsSingle || m_borderStyle == bsDialog || m_borderStyle == bsToolWindow;
}

void ScriptForm::resizeForm(QSize size)
{
    if (keepsSize())
        setFixedSize(size);
    else
        resize(size);
}

void ScriptForm::setActiveControl(QWidget *control)
{
    m_activeControl = control;
    if (control && isVisible())
        control->setFocus();
}

void ScriptForm::place()
{
    constexpr int kDesigned = 0;
    constexpr int kScreenCenter = 4;
    constexpr int kDesktopCenter = 5;
    if (m_placement == kDesigned) {
        move(m_designedPosition);
    } else if ((m_placement == kScreenCenter || m_placement == kDesktopCenter) && screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ScriptForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        place();
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_activeControl)
        m_activeControl->setFocus();
    emit shown();
}

void ScriptForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
    closeForm();
}

void ScriptForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Esc does nothing on a form without a Cancel button.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (button->property(kCancelButton).toBool() && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

void ScriptForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated();
}

} // namespace vintrak::platform::forms
