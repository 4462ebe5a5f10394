#pragma once

#include <QString>
#include <QStringList>

namespace vintrak {

namespace platform::dataset {
    class ClientDataset;
} // namespace platform::dataset

class SettingsValues;
class TYarvDM;

inline const QString kHnDigitRow = QStringLiteral("hn_digit");

// Session values that both the session load and the host-settings load read. Each raises
// DataError when the database refuses.

// What the session load read of the hospital and its login, handed on to the host-settings
// load of the same start so that it does not read them again.
struct HospitalAndLogin {
    QString loginName; // the login the values belong to
    QString hospitalCode;
    QString provinceCode;
    QString districtCode;
    QString subdistrictCode;
    QString doctorCode;
};

// chwpart, amppart and tmbpart of the hospital's hospcode row; kept when there is no row.
void loadHospitalAddressCodes(TYarvDM &dm);

// "hn_digit" as the hospital-number length: 7 when the row holds no whole number.
void loadHnLength(TYarvDM &dm);
// The same from settings rows already read (kHnDigitRow among them).
void loadHnLength(TYarvDM &dm, const SettingsValues &settings);

// opduser.doctorcode of the login; empty when opduser has no row for it.
void loadDoctorCode(TYarvDM &dm);

// One column of the login's opduser row as text; empty when there is no row or it is NULL.
QString opduserValue(TYarvDM &dm, const QString &column);
// Several columns of that row in one statement, in their order.
QStringList opduserValues(TYarvDM &dm, const QStringList &columns);

// Opens a lookup dataset on the rows of a program-written select.
void openLookup(TYarvDM &dm, platform::dataset::ClientDataset &dataset, const QString &sql);

} // namespace vintrak
