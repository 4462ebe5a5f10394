#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

namespace vintrak::platform::datawidgets {

// The program's open forms: the windows that `owner` (the main window) holds, in the order
// they were made. A closed form is only hidden, so it stays in the list until the owner
// ends and frees it.
QList<QWidget *> openForms(const QWidget &owner);

// The first open form that is a T or derived from it; none when there is none.
template <class T> T *FindFormByClass(const QWidget &owner)
{
    for (QWidget *form : openForms(owner)) {
        if (T *found = dynamic_cast<T *>(form))
            return found;
    }
    return nullptr;
}

// Shows the open T whose caption is `caption` (any T when it is empty) without making it
// modal, so a window such as a wait box is made once and shown again at each use. When there
// is none, a T is made with `args` and `owner` as its parent and, when a caption is given,
// takes it. With `restore`, a minimised form comes back to its normal size.
template <class T, class... Args>
T *ShowSingleForm(QWidget &owner, const QString &caption, bool restore, Args &&...args)
{
    T *form = nullptr;
    for (QWidget *open : openForms(owner)) {
        T *candidate = dynamic_cast<T *>(open);
        if (candidate && (caption.isEmpty() || candidate->windowTitle() == caption)) {
            form = candidate;
            break;
        }
    }
    if (!form) {
        form = new T(std::forward<Args>(args)..., &owner);
        form->setWindowFlag(Qt::Window);
        if (!caption.isEmpty())
            form->setWindowTitle(caption);
    }
    if (restore && form->isMinimized())
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->show();
    return form;
}

template <class T, class... Args> T *ActivateForm(QWidget &owner, const QString &caption, Args &&...args)
{
    return ShowSingleForm<T>(owner, caption, true, std::forward<Args>(args)...);
}

} // namespace vintrak::platform::datawidgets
