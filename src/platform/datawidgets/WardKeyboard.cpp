#include "platform/datawidgets/WardKeyboard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace vintrak::platform::datawidgets {

WardKeyboard::WardKeyboard(QCoreApplication &application)
    : m_application(application)
{
    m_application.installEventFilter(this);
}

WardKeyboard::~WardKeyboard()
{
    m_application.removeEventFilter(this);
}

namespace {

    bool isContextMenuKey(const QKeyEvent &key)
    {
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
            || (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    }

    // As a right-click on the focused control would, at its current item or its middle; a control
    // without a menu of its own passes the event on to its parents.
    void openContextMenu(QWidget &focus)
    {
        QPoint at = focus.rect().center();
        QPoint global = focus.mapToGlobal(at);
        // A scroll area's menu is placed in its viewport.
        if (auto *view = qobject_cast<QAbstractItemView *>(&focus); view && view->currentIndex().isValid()) {
            at = view->visualRect(view->currentIndex()).center();
            global = view->viewport()->mapToGlobal(at);
        }
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, global);
        QApplication::sendEvent(&focus, &menu);
    }

} // namespace

bool WardKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // A box that the nurse has not entered lets the wheel pass on to the page around it: the
    // wheel gives it no focus, and the event, left unaccepted, goes on to the box's parent.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Wheel) {
        auto *box = qobject_cast<QWidget *>(watched);
        if (!box || !(qobject_cast<QAbstractSpinBox *>(box) || qobject_cast<QComboBox *>(box)))
            return false;
        if (event->type() == QEvent::Polish) {
            if (box->focusPolicy() == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (box->hasFocus())
            return false;
        event->ignore();
        return true;
    }
    // The context menu from the keyboard comes from its key press alone, on every platform; the
    // one some platforms make of the Menu key themselves would be a second.
    if (event->type() == QEvent::ContextMenu && event->spontaneous()
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The first to hear the key, the focused control, opens its menu; no parent hears it after.
    if (isContextMenuKey(*key) && watched->isWidgetType()) {
        openContextMenu(*static_cast<QWidget *>(watched));
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
        || !button->hasFocus() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace vintrak::platform::datawidgets
