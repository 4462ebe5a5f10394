#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vintrak {

class TYarvDM;

// One feature switch of the hospital: a settings row that shows or hides record tabs of
// the main window. On only when the row holds exactly "Y".
struct FeatureSwitch {
    QString settingsRow; // also the name of its box in the switch dialog
    QStringList tabs; // object names of the tab pages it shows, in the order they are set
    QString groupCaption; // in the switch dialog
    QString uncheckedValue; // stored when the box is unticked
};

// The eight switches in the order of the dialog and of the tab-switch step.
const QList<FeatureSwitch> &featureSwitches();

// The value the switch dialog stores for a box.
QString switchValue(const FeatureSwitch &featureSwitch, bool ticked);

struct TabVisibility {
    QString tab;
    bool visible = false;
    bool operator==(const TabVisibility &) const = default;
};

// The tab-switch step: each tab's switch read (a settings row that is missing is created
// empty, and one that cannot be read counts as off).
QList<TabVisibility> readTabSwitches(TYarvDM &dm);

// A switch's stored value for the switch dialog; none, after the error was shown, when it
// cannot be read. A missing row is created and reads as empty.
std::optional<QString> readSwitch(TYarvDM &dm, const FeatureSwitch &featureSwitch);

} // namespace vintrak
