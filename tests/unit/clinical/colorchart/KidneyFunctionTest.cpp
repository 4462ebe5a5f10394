/*
 * Checks the kidney function estimates against worked cases. estimateKidneyFunction turns
 * creatinine, age, weight and sex into four estimates, and ckdStage maps an estimate to a stage
 * text. estimateText formats a number, and texts builds the panel strings from the estimates and
 * the creatinine. Sex comes from a numeric factor through sexOfFactor, and a missing weight leaves
 * out only the clearance.
 */
#include "clinical/colorchart/KidneyFunction.h"

#include <gtest/gtest.h>

namespace vintrak {
namespace {

    // Worked cases of the four estimates (creatinine mg/dL, age, weight kg), to two decimals.
    struct WorkedCase {
        const char *name;
        double creatinine;
        double age;
        double weight;
        Sex sex;
        double ckdEpi;
        // The crcl column agrees with (140 − age) × weight / (72 × creatinine), times 0.85 for
        // women. male60 gives 80 × 70 / 72 = 77.78; femaleAtBend gives 95 × 55 / 50.4 × 0.85 =
        // 88.12.
        double crcl;
        double thaiEgfr;
        double mdrd;
    };

    // Lets gtest name a failing parameter by its case name instead of printing the struct's bytes.
    void PrintTo(const WorkedCase &c, std::ostream *out)
    {
        *out << c.name;
    }

    const WorkedCase kWorkedCases[] = {
        { "male60", 1.0, 60, 70, Sex::Male, 81.44, 77.78, 84.60, 81.01 },
        // At the bend of the curve the lower exponent applies (the ratio is 1 either way).
        { "maleAtBend", 0.9, 50, 60, Sex::Male, 99.24, 83.33, 98.85, 94.93 },
        { "femaleAtBend", 0.7, 45, 55, Sex::Female, 104.97, 88.12, 90.51, 96.18 },
        { "femaleBelowBend", 0.6, 40, 50, Sex::Female, 114.38, 98.38, 107.66, 117.68 },
        { "femaleAboveBend", 2.5, 72, 48, Sex::Female, 18.63, 15.41, 25.92, 20.12 },
        { "maleBelowBend", 0.5, 30, 80, Sex::Male, 145.42, 244.44, 195.98, 207.51 },
        { "maleFailing", 6.0, 65, 50, Sex::Male, 9.01, 8.68, 17.98, 10.08 },
    };

    class WorkedCases : public ::testing::TestWithParam<WorkedCase> { };

    TEST_P(WorkedCases, GiveThePublishedEstimates)
    {
        const WorkedCase &c = GetParam();
        const KidneyEstimates e = estimateKidneyFunction(c.creatinine, c.age, c.weight, c.sex);
        // A tolerance of 0.005 accepts any computed value that rounds to the listed two decimals.
        EXPECT_NEAR(e.ckdEpi, c.ckdEpi, 0.005);
        ASSERT_TRUE(e.crcl.has_value());
        EXPECT_NEAR(*e.crcl, c.crcl, 0.005);
        EXPECT_NEAR(e.thaiEgfr, c.thaiEgfr, 0.005);
        EXPECT_NEAR(e.mdrd, c.mdrd, 0.005);
    }

    // The name generator reports each instance under its case name, such as male60.
    INSTANTIATE_TEST_SUITE_P(KidneyFunction, WorkedCases, ::testing::ValuesIn(kWorkedCases),
        [](const auto &info) { return std::string(info.param.name); });

    TEST(KidneyFunction, OnlyAFactorOfExactlyOneIsMale)
    {
        EXPECT_EQ(sexOfFactor(1), Sex::Male);
        EXPECT_EQ(sexOfFactor(0.85), Sex::Female);
        EXPECT_EQ(sexOfFactor(0), Sex::Female); // no patient row
        // The factor is compared exactly: anything other than 1, even slightly above it, counts as
        // female.
        EXPECT_EQ(sexOfFactor(1.0000001), Sex::Female);
    }

    TEST(KidneyFunction, StagesTakeTheHigherStageAtEachBound)
    {
        struct Row {
            double value;
            const char *described;
            const char *plain;
        };
        // Each bound belongs to the higher stage: 90 is stage 1 and 89.999 is stage 2, and
        // likewise at 60, 30 and 15. The plain wording drops the description except at stage 5.
        const Row rows[] = {
            { 140, "Stage 1", "Stage 1" },
            { 90, "Stage 1", "Stage 1" },
            { 89.999, "Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย", "Stage 2" },
            { 60, "Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย", "Stage 2" },
            { 59.99, "Stage 3 GFR ลดลงปานกลาง", "Stage 3" },
            { 30, "Stage 3 GFR ลดลงปานกลาง", "Stage 3" },
            { 29.5, "Stage 4 GFR ลดลงมาก", "Stage 4" },
            { 15, "Stage 4 GFR ลดลงมาก", "Stage 4" },
            { 14.999, "Stage 5 ไตวายระยะสุดท้าย", "Stage 5 ไตวายระยะสุดท้าย" },
            { 0.5, "Stage 5 ไตวายระยะสุดท้าย", "Stage 5 ไตวายระยะสุดท้าย" },
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(row.value);
            EXPECT_EQ(ckdStage(row.value, StageWording::Described), QString::fromUtf8(row.described));
            EXPECT_EQ(ckdStage(row.value, StageWording::Plain), QString::fromUtf8(row.plain));
        }
    }

    TEST(KidneyFunction, EstimateTextsHaveAtMostTwoDecimalsAndNoLeadingZero)
    {
        EXPECT_EQ(estimateText(85.456), "85.46");
        EXPECT_EQ(estimateText(90), "90");
        // 84.598 rounds to 84.60, and the trailing zero is dropped.
        EXPECT_EQ(estimateText(84.598), "84.6");
        EXPECT_EQ(estimateText(0.5), ".5");
        // The stage is decided on the unrounded value: 89.996 reads "90" and is stage 2.
        EXPECT_EQ(estimateText(89.996), "90");
        EXPECT_EQ(ckdStage(89.996, StageWording::Plain), "Stage 2");
    }

    TEST(KidneyFunction, PanelTextsOfTheWorkedMale)
    {
        // texts takes the creatinine as its own argument; 1.0 is printed as 1, and 1.25 stays
        // 1.25.
        const KidneyPanelTexts texts = estimateKidneyFunction(1.0, 60, 70, Sex::Male).texts(1.0);
        EXPECT_EQ(texts.creatinine, "1");
        // The clearance carries the plain stage and the normal range. CKD-EPI and Thai eGFR carry
        // the described stage, and MDRD carries the plain one.
        EXPECT_EQ(texts.crcl, QStringLiteral("77.78 (Stage 2) (ค่าปกติ 90-140)"));
        EXPECT_EQ(texts.ckdEpi, QStringLiteral("81.44 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
        EXPECT_EQ(texts.thaiEgfr, QStringLiteral("84.6 (ml/min/1.73 m2) (Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย)"));
        EXPECT_EQ(texts.mdrd, QStringLiteral("81.01 (ml/min/1.73 m2) (Stage 2)"));
        EXPECT_EQ(estimateKidneyFunction(1.25, 60, 70, Sex::Male).texts(1.25).creatinine, "1.25");
    }

    TEST(KidneyFunction, WithoutAWeightOnlyTheClearanceIsMissing)
    {
        // Zero and negative weights both count as missing. The clearance shows a dash, and the
        // three other estimates keep the values of male60.
        for (const double weight : { 0.0, -70.0 }) {
            SCOPED_TRACE(weight);
            const KidneyPanelTexts texts = estimateKidneyFunction(1.0, 60, weight, Sex::Male).texts(1.0);
            EXPECT_EQ(texts.crcl, "-");
            EXPECT_TRUE(texts.ckdEpi.startsWith("81.44 ")) << texts.ckdEpi.toStdString();
            EXPECT_TRUE(texts.thaiEgfr.startsWith("84.6 ")) << texts.thaiEgfr.toStdString();
            EXPECT_TRUE(texts.mdrd.startsWith("81.01 ")) << texts.mdrd.toStdString();
        }
    }

} // namespace
} // namespace vintrak
