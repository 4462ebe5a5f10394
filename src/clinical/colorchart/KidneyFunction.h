#pragma once

#include <QString>

#include <optional>

namespace vintrak {

// The four filtration-rate estimates of the kidney panel. Creatinine in mg/dL, age in
// years, weight in kg. Powers are taken as exp(ln(x) * y), so every argument raised to a
// power must be above 0.
enum class Sex { Male, Female };

// The panel reads the sex from `if(sex=1,1,0.85)`: male only for a factor of exactly 1,
// anything else (a missing patient row included) female.
Sex sexOfFactor(double factor);

// CKD-EPI 2009, without the race coefficient.
double ckdEpi(double creatinine, double age, Sex sex);
// Cockcroft-Gault creatinine clearance, in ml/min.
double cockcroftGault(double creatinine, double age, double weight, Sex sex);
double thaiEgfr(double creatinine, double age, Sex sex);
// MDRD with the 186 coefficient.
double mdrd(double creatinine, double age, Sex sex);

// The stage texts: CKD-EPI and Thai eGFR say what the stage means, Cockcroft-Gault and
// MDRD name it only (but the last). Decided on the unrounded value; a bound takes the
// higher stage.
enum class StageWording { Described, Plain };
QString ckdStage(double value, StageWording wording);

// An estimate as the panel and ovst_gfr hold it: "#.##" (85.456 "85.46", 90 "90", 0.5 ".5").
QString estimateText(double value);

// The value labels of the kidney panel.
struct KidneyPanelTexts {
    QString creatinine;
    QString crcl;
    QString ckdEpi;
    QString thaiEgfr;
    QString mdrd;
};

struct KidneyEstimates {
    std::optional<double> crcl; // none without a weight above 0; shown as "-"
    double ckdEpi = 0;
    double thaiEgfr = 0;
    double mdrd = 0;

    KidneyPanelTexts texts(double creatinine) const;
};

// Needs a creatinine and an age above 0; the clearance also a weight above 0.
KidneyEstimates estimateKidneyFunction(double creatinine, double age, double weight, Sex sex);

} // namespace vintrak
