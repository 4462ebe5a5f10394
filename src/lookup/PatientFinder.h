#pragma once

#include "lookup/PatientSearchCondition.h"
#include "platform/dataset/DataPacket.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vintrak {

class TYarvDM;

// The patients of a finder condition, at most `rowLimit` of them.
platform::dataset::DataPacket findPatients(
    TYarvDM &dm, const PatientSearchCondition &condition, int rowLimit);

// The details line of a found patient: birth date, its age today and the citizen card.
struct PatientDetails {
    QString cardLabel; // "dd-mm-eeee : cardno", the year in the Buddhist era
    QString ageText; // "y ปี m เดือน d วัน"
};

// None when the patient's details cannot be read (no birth date, say): the finder then
// leaves what it showed.
std::optional<PatientDetails> patientDetails(TYarvDM &dm, const QString &hn, const QDate &today);

// The address search behind the finder's hidden address edit: "house village subdistrict
// district province", each a name prefix; a part left out is the hospital's own.
struct AddressSearch {
    QString statusText;
    platform::dataset::DataPacket patients;
};
AddressSearch searchPatientsByAddress(TYarvDM &dm, const QString &text);

} // namespace vintrak
