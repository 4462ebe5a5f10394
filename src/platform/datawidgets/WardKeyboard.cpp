#include "platform/datawidgets/WardKeyboard.h"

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

bool WardKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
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
