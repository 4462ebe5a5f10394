#include "shell/FeatureSwitches.h"

#include "data/SettingsRows.h"

namespace vintrak {

const QList<FeatureSwitch> &featureSwitches()
{
    static const QList<FeatureSwitch> switches = {
        { "qiv_special_pp", { "cxTabSheet1", "cxTabSheet2" }, "SPECIAL PP และ COMUNITY SERVICE", "N" },
        { "qiv_clinic_anonimus", { "cxTabSheet3" }, "แบบบันทึกการให้การปรึกษาคลินิกนิรนาม", "N" },
        { "qiv_icf_status", { "cxTabSheet4" }, "การประเมินสภาวะสุขภาพ", "N" },
        { "qiv_functional", { "cxTabSheet5" }, "การตรวจประเมินความบกพร่องทางสุขภาพ", "N" },
        { "qiv_vaccine", { "cxTabSheet6" }, "บันทึกข้อมูลวัคซีน บัญชี3 Vaccine", "N" },
        { "qiv_emergency", { "cxTabSheet7" }, "ระบบงานห้องฉุกเฉิน", "B" },
        { "qiv_psychiatry", { "cxTabSheet8" }, "ประเมินทางจิตเวช", "B" },
        { "qiv_opdscreen", { "cxTabSheet9" }, "ข้อมูลซักประวัติทั่วไป", "B" },
    };
    return switches;
}

QString switchValue(const FeatureSwitch &featureSwitch, bool ticked)
{
    return ticked ? QStringLiteral("Y") : featureSwitch.uncheckedValue;
}

QList<TabVisibility> readTabSwitches(TYarvDM &dm)
{
    QStringList rows;
    for (const FeatureSwitch &featureSwitch : featureSwitches())
        rows << featureSwitch.settingsRow;
    const SettingsValues values = GetSysVars(dm, rows);
    QList<TabVisibility> tabs;
    for (const FeatureSwitch &featureSwitch : featureSwitches()) {
        for (const QString &tab : featureSwitch.tabs)
            tabs.append({ tab, values.value(featureSwitch.settingsRow) == u"Y" });
    }
    return tabs;
}

std::optional<QString> readSwitch(TYarvDM &dm, const FeatureSwitch &featureSwitch)
{
    return TryGetSysVar(dm, featureSwitch.settingsRow);
}

} // namespace vintrak
