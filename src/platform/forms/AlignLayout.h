#pragma once

#include <QFlags>
#include <QRect>

#include <vector>

namespace vintrak::platform::forms {

// In the order of the streams' TAlign.
enum class Align { None, Top, Bottom, Left, Right, Client, Custom };

// The bits of the streams' TAnchors (akLeft, akTop, akRight, akBottom).
enum class Anchor { Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)
constexpr Anchors kDefaultAnchors = Anchors(Anchor::Left) | Anchor::Top;

// One child control of a container, as the alignment sees it.
struct LayoutItem {
    Align align = Align::None;
    Anchors anchors = kDefaultAnchors;
    bool visible = true;
    QRect geometry; // in the container's coordinates; arrange() moves it
    QRect anchorRect; // where the control stood ...
    QSize anchorContainer; // ... when the container had this size
};

// Places the children of one container as the original platform does. Visible aligned
// children take their place in the order top, bottom, left, right, client, each group
// ordered by where its members stand now (stream order breaks ties): top and bottom ones
// span the remaining width at their own height, left and right ones the remaining height at
// their own width, and client ones the rest of `client`. The other children follow their
// anchors: anchored on both sides they stretch with the container, on one side they keep
// their distance to it, on neither they keep their relative place.
void arrange(std::vector<LayoutItem> &items, const QRect &client, const QSize &containerSize);

} // namespace vintrak::platform::forms
