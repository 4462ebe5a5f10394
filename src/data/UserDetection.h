#pragma once

#include "data/SessionValues.h"

#include <QString>

namespace vintrak {

namespace platform::dataset {
    class ClientDataset;
} // namespace platform::dataset

class TYarvDM;

// The main window's datasets behind the staff, place and code boxes of the
// prevention-and-promotion tabs; user detection loads them.
struct StaffLookupDatasets {
    platform::dataset::ClientDataset &pp_special_service_place_type_cds;
    platform::dataset::ClientDataset &doctor_cds;
    platform::dataset::ClientDataset &pp_special_code_cds;
};

// USERNAME of section LOGIN in the login file that the Zenvir client leaves in the
// temporary folder. Empty when the file or the key is missing, or the file cannot be read,
// as the profile functions answer.
QString CheckApplogin(const QString &appLoginIniFile);

// Finds the Zenvir user of this computer and loads the session for it: the login of the
// computer's Zenvir session (onlineuser), else the login file's user, which counts only when
// opduser knows that login. Sets the session's login name and full name (empty when nobody
// is found), runs LoadSessionInfo and loads the staff lookups. `computerName` is the name
// that Zenvir keeps in onlineuser.servername (GetComputerNameStr); the login file is the data
// module's applogin_ini_file. A database error raises DataError and ends the detection there.
// Gives what the session load read.
HospitalAndLogin check_YarvH(TYarvDM &dm, const QString &computerName, const StaffLookupDatasets &lookups);

// The hospital and user values of the session for its current login name, and the
// preparation of the counter function. Run by user detection and again after a login.
// A database error raises DataError; settings-row and counter problems are shown instead.
// Gives the hospital and login values it read, as the session now holds them.
HospitalAndLogin LoadSessionInfo(TYarvDM &dm);

} // namespace vintrak
