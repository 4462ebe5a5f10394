// How aligned and anchored controls are placed when their container is laid out.
#include "platform/forms/AlignLayout.h"

#include <gtest/gtest.h>

using namespace vintrak::platform::forms;

namespace {

LayoutItem aligned(Align align, QRect geometry, bool visible = true)
{
    LayoutItem item;
    item.align = align;
    item.geometry = geometry;
    item.visible = visible;
    return item;
}

LayoutItem anchored(Anchors anchors, QRect rect, QSize container)
{
    LayoutItem item;
    item.anchors = anchors;
    item.geometry = rect;
    item.anchorRect = rect;
    item.anchorContainer = container;
    return item;
}

TEST(AlignLayout, AlignedControlsShareTheClientAreaInThePlatformsOrder)
{
    // Stream order on purpose: client first, then the edges, two top panels out of order.
    std::vector<LayoutItem> items {
        aligned(Align::Client, { 0, 0, 10, 10 }),
        aligned(Align::Top, { 0, 40, 50, 20 }), // second from the top: it stands lower
        aligned(Align::Top, { 0, 0, 50, 30 }),
        aligned(Align::Bottom, { 0, 0, 50, 25 }),
        aligned(Align::Left, { 0, 0, 60, 50 }),
        aligned(Align::Right, { 0, 0, 70, 50 }),
    };
    arrange(items, QRect(0, 0, 400, 300), QSize(400, 300));
    EXPECT_EQ(items[2].geometry, QRect(0, 0, 400, 30));
    EXPECT_EQ(items[1].geometry, QRect(0, 30, 400, 20));
    EXPECT_EQ(items[3].geometry, QRect(0, 275, 400, 25));
    EXPECT_EQ(items[4].geometry, QRect(0, 50, 60, 225));
    EXPECT_EQ(items[5].geometry, QRect(330, 50, 70, 225));
    EXPECT_EQ(items[0].geometry, QRect(60, 50, 270, 225));
}

TEST(AlignLayout, HiddenControlsTakeNoPlaceAndTheClientRectCanBeInset)
{
    std::vector<LayoutItem> items {
        aligned(Align::Top, { 0, 0, 50, 30 }, false),
        aligned(Align::Client, { 0, 0, 10, 10 }),
    };
    arrange(items, QRect(2, 18, 196, 80), QSize(200, 100)); // a group box under its caption
    EXPECT_EQ(items[0].geometry, QRect(0, 0, 50, 30)) << "hidden: left where it was";
    EXPECT_EQ(items[1].geometry, QRect(2, 18, 196, 80));
}

TEST(AlignLayout, AnchoredControlsFollowTheContainersEdges)
{
    const QSize design(300, 200);
    const QRect rect(200, 150, 80, 25);
    std::vector<LayoutItem> items {
        anchored(Anchor::Right | Anchor::Bottom, rect, design), // keeps its distance
        anchored(Anchor::Left | Anchor::Top | Anchor::Right, rect, design), // stretches across
        anchored(Anchors(), QRect(100, 50, 100, 100), design), // keeps its relative place
        anchored(kDefaultAnchors, rect, design), // stays
    };
    arrange(items, QRect(0, 0, 400, 260), QSize(400, 260));
    EXPECT_EQ(items[0].geometry, QRect(300, 210, 80, 25));
    EXPECT_EQ(items[1].geometry, QRect(200, 150, 180, 25));
    EXPECT_EQ(items[2].geometry.center(), QRect(150, 80, 100, 100).center());
    EXPECT_EQ(items[3].geometry, rect);
}

} // namespace
