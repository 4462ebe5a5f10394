/*
 * Computes the four filtration-rate estimates from creatinine, age, weight and sex, names the CKD
 * stage of a value, and builds the kidney panel's label texts from the estimates.
 */
#include "clinical/colorchart/KidneyFunction.h"

#include "platform/format/FloatText.h"

#include <cmath>

namespace vintrak {

namespace {

    // Works in long double and returns to double. The base must be above 0, because the logarithm
    // of 0 or a negative number gives no usable power.
    double power(double base, double exponent)
    {
        return double(
            std::exp(std::log(static_cast<long double>(base)) * static_cast<long double>(exponent)));
    }

} // namespace

Sex sexOfFactor(double factor)
{
    // A factor of 1.0 gives male; 0.85, or any other value, gives female.
    return factor == 1 ? Sex::Male : Sex::Female;
}

double ckdEpi(double creatinine, double age, Sex sex)
{
    const bool male = sex == Sex::Male;
    const double kappa = male ? 0.9 : 0.7;
    // The exponent switches at kappa. For a man, creatinine 0.8 (at most 0.9) gives -0.411, and
    // 1.2 gives -1.209.
    const double alpha = creatinine <= kappa ? (male ? -0.411 : -0.329) : -1.209;
    return (male ? 141 : 144) * power(creatinine / kappa, alpha) * power(0.993, age);
}

double cockcroftGault(double creatinine, double age, double weight, Sex sex)
{
    // Worked example for a man aged 60 weighing 70 kg with creatinine 1.0: 80 × 70 / 72 = 77.78
    // ml/min.
    return (140 - age) * weight * (sex == Sex::Male ? 1 : 0.85) / (72 * creatinine);
}

double thaiEgfr(double creatinine, double age, Sex sex)
{
    return 375.5 * power(creatinine, -0.848) * power(age, -0.364) * (sex == Sex::Male ? 1 : 0.712);
}

double mdrd(double creatinine, double age, Sex sex)
{
    return 186 * power(creatinine, -1.154) * power(age, -0.203) * (sex == Sex::Male ? 1 : 0.742);
}

QString ckdStage(double value, StageWording wording)
{
    const bool described = wording == StageWording::Described;
    // Each test is on the unrounded value, so 89.999 falls to Stage 2 even though it prints as
    // "90".
    if (value >= 90)
        return QStringLiteral("Stage 1");
    if (value >= 60)
        return described ? QStringLiteral("Stage 2 ไตผิดปรกติ GFR ลดลงเล็กน้อย") : QStringLiteral("Stage 2");
    if (value >= 30)
        return described ? QStringLiteral("Stage 3 GFR ลดลงปานกลาง") : QStringLiteral("Stage 3");
    if (value >= 15)
        return described ? QStringLiteral("Stage 4 GFR ลดลงมาก") : QStringLiteral("Stage 4");
    // Below 15, both wordings return the same described text.
    return QStringLiteral("Stage 5 ไตวายระยะสุดท้าย");
}

QString estimateText(double value)
{
    return platform::format::formatFloat(QStringLiteral("#.##"), value);
}

KidneyPanelTexts KidneyEstimates::texts(double creatinine) const
{
    const auto perArea = [](double value, StageWording wording) {
        return estimateText(value) + QStringLiteral(" (ml/min/1.73 m2)") + QStringLiteral(" (")
            + ckdStage(value, wording) + u')';
    };
    // The fields follow KidneyPanelTexts in order: creatinine, clearance, CKD-EPI, Thai eGFR,
    // MDRD.
    return { platform::format::floatToStr(creatinine),
        crcl ? estimateText(*crcl) + QStringLiteral(" (") + ckdStage(*crcl, StageWording::Plain)
                + QStringLiteral(") (ค่าปกติ 90-140)")
             : QStringLiteral("-"),
        perArea(ckdEpi, StageWording::Described), perArea(thaiEgfr, StageWording::Described),
        perArea(mdrd, StageWording::Plain) };
}

KidneyEstimates estimateKidneyFunction(double creatinine, double age, double weight, Sex sex)
{
    // Without a weight above 0, the clearance is left empty rather than computed.
    return { weight > 0 ? std::optional(cockcroftGault(creatinine, age, weight, sex)) : std::nullopt,
        ckdEpi(creatinine, age, sex), thaiEgfr(creatinine, age, sex), mdrd(creatinine, age, sex) };
}

} // namespace vintrak
