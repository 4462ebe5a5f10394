#include "platform/forms/ControlLayout.h"

#include <QEvent>
#include <QWidget>

namespace vintrak::platform::forms {

ControlLayout::ControlLayout(QWidget *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("vintrak_control_layout"));
}

ControlLayout *ControlLayout::of(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window ? window->findChild<ControlLayout *>(
               QStringLiteral("vintrak_control_layout"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

ControlLayout::Entry *ControlLayout::find(const QWidget *control)
{
    return const_cast<Entry *>(std::as_const(*this).find(control));
}

const ControlLayout::Entry *ControlLayout::find(const QWidget *control) const
{
    if (!control)
        return nullptr;
    const auto children = m_children.constFind(control->parentWidget());
    if (children == m_children.constEnd())
        return nullptr;
    for (const Entry &entry : *children) {
        if (entry.control == control)
            return &entry;
    }
    return nullptr;
}

ControlLayout::Entry &ControlLayout::track(QWidget *control)
{
    if (Entry *entry = find(control))
        return *entry;
    QWidget *container = control->parentWidget();
    auto &children = m_children[container];
    if (children.isEmpty())
        container->installEventFilter(this);
    control->installEventFilter(this);
    Entry entry;
    entry.control = control;
    children.append(entry);
    anchorWhereItStands(children.last());
    return children.last();
}

void ControlLayout::anchorWhereItStands(Entry &entry)
{
    entry.anchorRect = entry.control->geometry();
    entry.anchorContainer = entry.control->parentWidget()->size();
}

Align ControlLayout::align(const QWidget *control) const
{
    const Entry *entry = find(control);
    return entry ? entry->align : Align::None;
}

void ControlLayout::setAlign(QWidget *control, Align align)
{
    if (!control->parentWidget())
        return;
    track(control).align = align;
    changed(control);
}

Anchors ControlLayout::anchors(const QWidget *control) const
{
    const Entry *entry = find(control);
    return entry ? entry->anchors : kDefaultAnchors;
}

void ControlLayout::setAnchors(QWidget *control, Anchors anchors)
{
    if (!control->parentWidget())
        return;
    Entry &entry = track(control);
    entry.anchors = anchors;
    anchorWhereItStands(entry);
}

void ControlLayout::start()
{
    for (auto &children : m_children) {
        for (Entry &entry : children) {
            if (entry.control)
                anchorWhereItStands(entry);
        }
    }
    m_started = true;
    // Outer containers first, so inner ones see their final size.
    QList<QWidget *> containers = m_children.keys();
    std::sort(containers.begin(), containers.end(), [this](QWidget *a, QWidget *b) {
        auto depth = [this](QWidget *w) {
            int d = 0;
            for (; w && w != m_form; w = w->parentWidget())
                ++d;
            return d;
        };
        return depth(a) < depth(b);
    });
    for (QWidget *container : containers)
        arrange(container);
}

void ControlLayout::arrange(QWidget *container)
{
    auto found = m_children.find(container);
    if (!m_started || found == m_children.end())
        return;
    QList<Entry> &children = *found;
    std::vector<LayoutItem> items;
    for (const Entry &entry : children) {
        if (!entry.control)
            continue;
        items.push_back(LayoutItem { entry.align, entry.anchors, entry.control->isVisibleTo(container),
            entry.control->geometry(), entry.anchorRect, entry.anchorContainer });
    }
    forms::arrange(items, container->contentsRect(), container->size());
    ++m_arranging;
    size_t i = 0;
    for (const Entry &entry : children) {
        if (entry.control)
            entry.control->setGeometry(items[i++].geometry);
    }
    --m_arranging;
}

void ControlLayout::changed(QWidget *control)
{
    if (m_arranging > 0)
        return;
    if (Entry *entry = find(control)) {
        anchorWhereItStands(*entry);
        if (entry->align != Align::None)
            arrange(control->parentWidget());
    }
}

bool ControlLayout::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        if (m_children.contains(widget))
            arrange(widget);
        changed(widget);
        break;
    case QEvent::Move:
        changed(widget);
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (find(widget) && find(widget)->align != Align::None)
            arrange(widget->parentWidget());
        break;
    default:
        break;
    }
    return false;
}

} // namespace vintrak::platform::forms
