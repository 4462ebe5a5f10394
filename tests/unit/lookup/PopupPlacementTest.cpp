// Where the two finder popups open beside a control, near each screen edge.
#include "lookup/PopupPlacement.h"

#include <gtest/gtest.h>

using namespace vintrak;

namespace {

const QRect kScreen(0, 0, 1024, 768);
constexpr int kControlHeight = 21;

struct Placement {
    const char *name;
    QPoint control;
    QSize popup;
    QPoint patientFinder;
    QPoint itemFinder;
};

class PopupPlacementTable : public ::testing::TestWithParam<Placement> { };

TEST_P(PopupPlacementTable, OpensWhereTheScreenLeavesRoom)
{
    const Placement &p = GetParam();
    EXPECT_EQ(patientFinderPosition(p.control, kControlHeight, p.popup, kScreen), p.patientFinder);
    EXPECT_EQ(itemFinderPosition(p.control, kControlHeight, p.popup, kScreen), p.itemFinder);
}

INSTANTIATE_TEST_SUITE_P(Edges, PopupPlacementTable,
    ::testing::Values(
        // Room everywhere: the patient finder below the control, the item finder over it.
        Placement { "Room", { 100, 100 }, { 485, 320 }, { 100, 123 }, { 100, 100 } },
        // Near the bottom: above the control; the item finder ends level with its bottom.
        Placement { "Bottom", { 100, 600 }, { 485, 320 }, { 100, 278 }, { 100, 301 } },
        // Near the right edge: to the left of the control's left edge.
        Placement { "RightEdge", { 800, 100 }, { 485, 320 }, { 315, 123 }, { 315, 100 } },
        // Above would be off screen and left of the control too: never negative.
        Placement { "Negative", { 300, 300 }, { 485, 700 }, { 300, 10 }, { 300, -379 } },
        Placement { "NegativeLeft", { 200, 100 }, { 900, 320 }, { 10, 123 }, { 0, 100 } }),
    [](const ::testing::TestParamInfo<Placement> &info) { return std::string(info.param.name); });

} // namespace
