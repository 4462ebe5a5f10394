#include "platform/forms/AlignLayout.h"

#include <algorithm>

namespace vintrak::platform::forms {

namespace {

    // One axis of an anchored control: its start and length after the container grew by delta.
    void followAnchors(bool nearSide, bool farSide, int start, int length, int oldSize, int newSize,
        int &newStart, int &newLength)
    {
        const int delta = newSize - oldSize;
        newStart = start;
        newLength = length;
        if (nearSide && farSide)
            newLength = std::max(0, length + delta);
        else if (farSide)
            newStart = start + delta;
        else if (!nearSide && oldSize > 0)
            newStart = int((start + length / 2.0) * newSize / oldSize - length / 2.0);
    }

    void placeAnchored(LayoutItem &item, const QSize &containerSize)
    {
        if (item.anchors == kDefaultAnchors)
            return;
        const QRect &r = item.anchorRect;
        int x, width, y, height;
        followAnchors(item.anchors.testFlag(Anchor::Left), item.anchors.testFlag(Anchor::Right), r.x(),
            r.width(), item.anchorContainer.width(), containerSize.width(), x, width);
        followAnchors(item.anchors.testFlag(Anchor::Top), item.anchors.testFlag(Anchor::Bottom), r.y(),
            r.height(), item.anchorContainer.height(), containerSize.height(), y, height);
        item.geometry = QRect(x, y, width, height);
    }

    // Where a member of an alignment group stands, for ordering the group.
    int orderKey(const LayoutItem &item)
    {
        switch (item.align) {
        case Align::Top:
            return item.geometry.top();
        case Align::Bottom:
            return -(item.geometry.top() + item.geometry.height());
        case Align::Left:
            return item.geometry.left();
        case Align::Right:
            return -(item.geometry.left() + item.geometry.width());
        default:
            return 0;
        }
    }

    void placeAligned(LayoutItem &item, QRect &rest)
    {
        QRect &g = item.geometry;
        switch (item.align) {
        case Align::Top:
            g = QRect(rest.left(), rest.top(), rest.width(), g.height());
            rest.setTop(rest.top() + g.height());
            break;
        case Align::Bottom:
            g = QRect(rest.left(), rest.top() + rest.height() - g.height(), rest.width(), g.height());
            rest.setHeight(rest.height() - g.height());
            break;
        case Align::Left:
            g = QRect(rest.left(), rest.top(), g.width(), rest.height());
            rest.setLeft(rest.left() + g.width());
            break;
        case Align::Right:
            g = QRect(rest.left() + rest.width() - g.width(), rest.top(), g.width(), rest.height());
            rest.setWidth(rest.width() - g.width());
            break;
        case Align::Client:
            g = QRect(rest.topLeft(), QSize(std::max(0, rest.width()), std::max(0, rest.height())));
            break;
        case Align::None:
        case Align::Custom:
            break;
        }
    }

} // namespace

void arrange(std::vector<LayoutItem> &items, const QRect &client, const QSize &containerSize)
{
    for (LayoutItem &item : items) {
        if (item.align == Align::None || item.align == Align::Custom)
            placeAnchored(item, containerSize);
    }
    QRect rest = client;
    for (Align group : { Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client }) {
        std::vector<LayoutItem *> members;
        for (LayoutItem &item : items) {
            if (item.align == group && item.visible)
                members.push_back(&item);
        }
        std::stable_sort(members.begin(), members.end(),
            [](const LayoutItem *a, const LayoutItem *b) { return orderKey(*a) < orderKey(*b); });
        for (LayoutItem *item : members)
            placeAligned(*item, rest);
    }
}

} // namespace vintrak::platform::forms
