#pragma once

#include "data/HostSettings.h"
#include "data/UserDetection.h"
#include "platform/dataset/ClientDataset.h"

namespace vintrak {

class TYarvDM;

// The datasets of the main window's record tabs. The window owns them for its whole life;
// the start-up loads them and the checklists append to the visit's rows.
struct RecordTabDatasets {
    using ClientDataset = platform::dataset::ClientDataset;

    // Staff, place and code lists (user detection).
    ClientDataset pp_special_service_place_type_cds;
    ClientDataset doctor_cds;
    ClientDataset pp_special_code_cds;

    // Lists of the community-service, health-status and functional-status tabs (host settings).
    ClientDataset ovst_icf_level_type_cds;
    ClientDataset ovst_icf_type_cds;
    ClientDataset ovst_functional_type_cds;
    ClientDataset ovst_functional_dependent_type_cds;
    ClientDataset ovst_community_service_type_cds;
    ClientDataset pttype_check_status_list_cds;

    // The current visit's rows.
    ClientDataset pp_special_type_cds;
    ClientDataset pp_special_cds;
    ClientDataset ovst_community_service_cds;

    StaffLookupDatasets staffLookups();
    HostLookupDatasets hostLookups();
};

// The record-loading step: the visit's prevention-and-promotion and community-service rows.
// Without a current visit both stay closed. The first prevention-and-promotion row is left
// in edit (its saves write the visit's hn into it); the community rows are left with their first row in edit,
// or with a new row started when the visit has none. Raises DataError when the database refuses.
void loadVisitRecords(TYarvDM &dm, RecordTabDatasets &datasets);

} // namespace vintrak
