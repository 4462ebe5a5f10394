#include "clinical/recordtabs/RecordTabDatasets.h"

#include "data/YarvDM.h"

namespace vintrak {

StaffLookupDatasets RecordTabDatasets::staffLookups()
{
    return { pp_special_service_place_type_cds, doctor_cds, pp_special_code_cds };
}

HostLookupDatasets RecordTabDatasets::hostLookups()
{
    return { ovst_icf_level_type_cds, ovst_icf_type_cds, ovst_functional_type_cds,
        ovst_functional_dependent_type_cds, ovst_community_service_type_cds, pttype_check_status_list_cds };
}

void loadVisitRecords(TYarvDM &dm, RecordTabDatasets &datasets)
{
    const SessionState &session = dm.session();
    datasets.pp_special_cds.close();
    datasets.ovst_community_service_cds.close();
    if (session.vn.isEmpty())
        return;

    datasets.pp_special_type_cds.open(requireRows(dm.GetCDSData(
        QStringLiteral("select pp_special_type_id,pp_special_type_name,hos_guid from pp_special_type"))));

    auto &pp = datasets.pp_special_cds;
    pp.open(
        requireRows(dm.GetCDSData(QStringLiteral("select * from pp_special where vn=?"), { session.vn })));
    // The visit's hn reaches the first row when the rows are saved: the program's own fill,
    // written onto the row as stored then, is no work of the user's.
    if (!pp.isEmpty())
        pp.edit();

    auto &community = datasets.ovst_community_service_cds;
    community.open(requireRows(
        dm.GetCDSData(QStringLiteral("select * from ovst_community_service where vn=?"), { session.vn })));
    if (community.isEmpty())
        community.insert();
    else
        community.edit();
}

} // namespace vintrak
