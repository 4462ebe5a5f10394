// The print status balloon's outline and window region.
#include "reports/BalloonOutline.h"

#include <gtest/gtest.h>

using namespace vintrak;

namespace {

const QSize kClient(443, 241);

TEST(BalloonOutline, PointsFollowTheSizeAndTail)
{
    const QPolygon outline = balloonOutline(kClient, 60);
    ASSERT_EQ(outline.size(), 54);
    EXPECT_EQ(outline.first(), outline.last());
    const std::pair<int, QPoint> landmarks[] = {
        { 0, { 5, 0 } }, // top edge, left end
        { 8, { 0, 5 } }, // top left corner done
        { 9, { 0, 220 } }, // left edge ends at H - 21
        { 15, { 4, 224 } }, // body bottom edge starts
        { 16, { 51, 224 } }, // tail's vertical side, top
        { 17, { 51, 240 } }, // tail's lowest point at H - 1
        { 36, { 60, 224 } }, // tail joins the body again at T
        { 37, { 438, 224 } }, // bottom edge ends at W - 5
        { 43, { 442, 220 } }, // right edge starts at H - 21
        { 44, { 442, 5 } }, // right edge ends at 5
        { 52, { 437, 0 } }, // top edge, right end at W - 6
    };
    for (const auto &[index, point] : landmarks)
        EXPECT_EQ(outline[index], point) << "point " << index;
    for (int i = 1; i < outline.size(); ++i) {
        const QPoint step = outline[i] - outline[i - 1];
        EXPECT_TRUE(step.x() == 0 || step.y() == 0 || std::abs(step.x()) == 1) << "step into point " << i;
        EXPECT_TRUE(QRect(QPoint(0, 0), kClient).contains(outline[i])) << "point " << i;
    }
}

TEST(BalloonOutline, TailStaysInsideTheBody)
{
    EXPECT_EQ(balloonOutline(kClient, 0)[36], QPoint(15, 224));
    EXPECT_EQ(balloonOutline(kClient, 1000)[36], QPoint(433, 224));
}

TEST(BalloonOutline, RegionCoversOnlyTheBalloon)
{
    const QRegion region = balloonRegion(kClient, 60);
    for (const QPoint inside : { QPoint(221, 120), QPoint(0, 100), QPoint(442, 100), QPoint(221, 0),
             QPoint(221, 224), QPoint(55, 231), QPoint(6, 1) })
        EXPECT_TRUE(region.contains(inside)) << inside.x() << "," << inside.y();
    for (const QPoint outside : { QPoint(0, 0), QPoint(442, 0), QPoint(0, 240), QPoint(442, 240),
             QPoint(221, 225), QPoint(100, 235), QPoint(40, 235), QPoint(443, 100) })
        EXPECT_FALSE(region.contains(outside)) << outside.x() << "," << outside.y();
}

} // namespace
