#pragma once

#include "data/YarvDM.h"

#include <QString>

#include <optional>

namespace vintrak {

namespace platform::dataset {
    class ClientDataset;
} // namespace platform::dataset

class SettingsValues;
struct HospitalAndLogin;

// The main window's datasets behind the lists of the community-service, health-status
// and functional-status tabs and the check-status list; the host-settings load fills them.
struct HostLookupDatasets {
    platform::dataset::ClientDataset &ovst_icf_level_type_cds;
    platform::dataset::ClientDataset &ovst_icf_type_cds;
    platform::dataset::ClientDataset &ovst_functional_type_cds;
    platform::dataset::ClientDataset &ovst_functional_dependent_type_cds;
    platform::dataset::ClientDataset &ovst_community_service_type_cds;
    platform::dataset::ClientDataset &pttype_check_status_list_cds;
};

// Reads Zenvir's configuration for this hospital, workstation and user into the session,
// registers the workstation in comdep when it has no department, opens the separate image
// server when the hospital keeps one, creates the program's own tables when they are
// missing, and loads the lookups. The caller (the host-settings timer step) enables the
// record-loading step before it calls this.
//
// Errors of the configuration block are shown as one message and the load goes on; a
// failing image server is only noted in the debug log. Any other database error raises
// DataError and ends the load there: the lookups loaded so far stay loaded.
void LoadHostSettings(TYarvDM &dm, const HostLookupDatasets &lookups);
// The same after the session load of this start, taking the values it read instead of reading
// them again (the doctor code only while the session holds the login they were read for).
void LoadHostSettings(TYarvDM &dm, const HostLookupDatasets &lookups, const HospitalAndLogin &read);

// The image server that a "SEPARATE_IMAGE_DATABASE" value names ("server:database:user:
// password", each field as it stands); none when it names no password. No port is named: the
// connection's default applies.
std::optional<ConnectionValues> imageServerValues(const QString &setting);

// Opens the image server when the hospital keeps one ("SEPARATE_IMAGE_SERVER" is "Y" and
// "SEPARATE_IMAGE_DATABASE" names it). One that cannot be reached stays closed, noted in the
// debug log only; the nursing tally then says why it does not open.
void openImageServer(TYarvDM &dm);
// The same from settings rows already read (both SEPARATE_IMAGE_ rows among them).
void openImageServer(TYarvDM &dm, const SettingsValues &settings);

} // namespace vintrak
