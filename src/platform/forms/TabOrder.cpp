#include "platform/forms/TabOrder.h"

#include "platform/forms/ComponentState.h"

#include <QWidget>

#include <algorithm>

namespace vintrak::platform::forms {

void applyTabOrder(QWidget &container)
{
    QList<QWidget *> ordered;
    for (QWidget *child : container.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kTabOrder).isValid())
            ordered.append(child);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](QWidget *a, QWidget *b) {
        return a->property(kTabOrder).toLongLong() < b->property(kTabOrder).toLongLong();
    });
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

} // namespace vintrak::platform::forms
