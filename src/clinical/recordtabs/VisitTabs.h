#pragma once

#include "clinical/recordtabs/AnonymousClinicTab.h"
#include "clinical/recordtabs/AssessmentTab.h"
#include "clinical/recordtabs/HistoryTab.h"

namespace vintrak {

// The main window's health-status, functional-status, anonymous-clinic and history tabs.
struct VisitTabs {
    VisitTabs(TYarvDM &dm, AssessmentTab::ServiceDate serviceDate);

    AssessmentTab healthStatus; // ovst_icf_cds
    AssessmentTab functionalStatus; // ovst_functional_cds
    AnonymousClinicTab anonymousClinic; // yarv_opdscreen_clinic_anonymous_cds
    HistoryTab history;

    // The steps of "บันทึก ทั้งหมด" for these tabs, added to `result`: the health status,
    // then the functional status. The counselling record has its own save.
    void saveWithTheOthers(SaveResult &result);
    bool hasUnsavedChanges() const;
};

} // namespace vintrak
