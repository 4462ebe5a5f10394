/*
 * Builds the four visit tabs on one data module and one service-date source, and gathers their
 * save steps and unsaved checks.
 */
#include "clinical/recordtabs/VisitTabs.h"

namespace vintrak {

VisitTabs::VisitTabs(TYarvDM &dm, AssessmentTab::ServiceDate serviceDate)
    : healthStatus(dm, Assessment::HealthStatus, serviceDate)
    , functionalStatus(dm, Assessment::FunctionalStatus, serviceDate)
    , anonymousClinic(dm)
    , history(dm)
{
}

void VisitTabs::saveWithTheOthers(SaveResult &result)
{
    // Both results are appended in this order even when the first one reports a refusal.
    appendSaveResult(result, healthStatus.saveWithTheOthers());
    appendSaveResult(result, functionalStatus.saveWithTheOthers());
}

bool VisitTabs::hasUnsavedChanges() const
{
    // The history tab is not asked here.
    return healthStatus.hasUnsavedChanges() || functionalStatus.hasUnsavedChanges()
        || anonymousClinic.hasUnsavedChanges();
}

} // namespace vintrak
