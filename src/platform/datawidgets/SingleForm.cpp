/*
 * Collects the owner's direct children that are windows, in child order, for the form-finding
 * templates declared alongside.
 */
#include "platform/datawidgets/SingleForm.h"

namespace vintrak::platform::datawidgets {

QList<QWidget *> openForms(const QWidget &owner)
{
    QList<QWidget *> forms;
    for (QObject *child : owner.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->isWindow())
            forms << widget;
    }
    return forms;
}

} // namespace vintrak::platform::datawidgets
