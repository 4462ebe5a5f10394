#pragma once

#include "clinical/colorchart/KidneyFunction.h"
#include "platform/dataset/ClientDataset.h"

#include <QString>

namespace vintrak {

class TYarvDM;

// What the kidney and cardiovascular windows show while their showing proceeds. An error
// stops the showing where it was raised; what was shown before stays.
class ColorChartView {
public:
    virtual ~ColorChartView() = default;
    virtual void showPatient(const QString &name) = 0;
    // The kidney panel's title with the date of the creatinine result.
    virtual void showResultDate(const QString &title) = 0;
    // An empty text leaves its label as designed.
    virtual void showKidneyPanel(const KidneyPanelTexts &texts) = 0;
};

// The first window: the patient's colour-chart rows of the last five visit dates into
// `CDcolor`, the latest creatinine with its estimates, and the visit's ovst_gfr row stored
// through `ovstGfr`. Nothing happens without a visit.
void showColorChart(TYarvDM &dm, const QString &fvn, const QString &fhn,
    platform::dataset::ClientDataset &CDcolor, platform::dataset::ClientDataset &ovstGfr,
    ColorChartView &view);

// The second window: the patient's name, then the last five visits with the risk percentage
// of the host's ThaiCVRiskCal and the stored colour of its level into `CVRisk`. A database
// without that function stops the showing with kMissingRiskFunctionText.
extern const QString kMissingRiskFunctionText;
void showCvRisk(TYarvDM &dm, const QString &fvn, const QString &fhn,
    platform::dataset::ClientDataset &CDcolor, platform::dataset::ClientDataset &CVRisk,
    ColorChartView &view);

} // namespace vintrak
