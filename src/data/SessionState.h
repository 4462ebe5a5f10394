#pragma once

#include "platform/os/KeyboardLayouts.h"

#include <QString>

namespace vintrak {

// The values the program holds once per run about who works where. main() owns the one
// instance and hands it down by reference; tests build their own.
struct SessionState {
    // Zenvir user of this workstation (login name in opduser).
    QString loginName;
    // Set only by the login dialog.
    QString onlineId;
    // opduser.name, groupname, doctorcode and drug_access_level of the login.
    QString fullName;
    QString groupName;
    QString doctorCode;
    int drugAccessLevel = 0;

    QString hospitalCode;
    QString hospitalName;
    // chwpart, amppart and tmbpart of the hospital's hospcode row.
    QString provinceCode;
    QString districtCode;
    QString subdistrictCode;

    // Workstation host name, as the computer-name routine gives it.
    QString computerName;
    // First IPv4 address of the workstation, dotted.
    QString ipv4Address;
    // comdep.depcode of this workstation.
    QString departmentCode;
    // The Thai and US English layouts loaded at the first showing.
    platform::os::InputLanguageLayouts keyboardLayouts;

    // "Y" when the settings file asks for Unicode on the mirror connection.
    QString useUtf8;
    // "MySQL" once the session is loaded.
    QString databaseKind;

    // True only when this run created the stored counter function and it answered;
    // otherwise counters go through the serial table.
    bool serialFunction = false;

    // The right asked for by the latest access check; the refusal message names it.
    QString lastRightName;

    // Replication of the Zenvir database: on from the data module's creation until the
    // host-settings load reads it from the database.
    bool replication = false;

    // Digits of a hospital number ("hn_digit", 7 when that is no whole number).
    int hnLength = 0;
    // "no_nurse_edit_other_user_cc" is "Y": nurses may not change other users' memo lines.
    bool noNurseEditOtherUser = false;

    // The current visit, its patient and its admission.
    QString vn;
    QString hn;
    QString an;
};

} // namespace vintrak
