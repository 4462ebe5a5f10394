#pragma once

#include <QString>

namespace vintrak {

class TYarvDM;

// Patient and Thai identity routines. Every code and hn is bound to its statement; a NULL
// name or address part reads as empty. Database errors raise DataError.

// Title and given name joined without a blank, then two blanks and the surname, or, with a
// middle name, one blank, the middle name, one blank and the surname. Empty for an unknown hn.
QString GetPatientName(TYarvDM &dm, const QString &hn);
bool PatientExists(TYarvDM &dm, const QString &hn);
// House number, village number, road, subdistrict, district and province in Thai; Bangkok
// (province "10") names its subdistrict and district in the city's own way. Empty for an
// unknown hn; a code that names nothing appears as "Unknown".
QString PatientAddressText(TYarvDM &dm, const QString &hn);

// Names of address codes; "Unknown" when the code names nothing.
QString ProvinceName(TYarvDM &dm, const QString &province);
QString DistrictName(TYarvDM &dm, const QString &district, const QString &province);
QString SubdistrictName(
    TYarvDM &dm, const QString &subdistrict, const QString &district, const QString &province);
// False for codes holding a blank and for a subdistrict code that is not two characters.
bool IsValidSubdistrict(
    TYarvDM &dm, const QString &subdistrict, const QString &district, const QString &province);

// 13 characters in the dashed forms 1-4-5-2-1 (citizen id) and 2-4-6-1; a text of 17
// characters is taken as already dashed; any other length gives an empty text.
QString FormatCID13(const QString &text);
QString FormatCode13(const QString &text);

// The check digit of a Thai citizen id: the first twelve ASCII digits weighted 13 down to 2,
// then (11 - sum mod 11) mod 10 must be the 13th. Characters after the 13th are not looked at.
bool IsValidCID13(const QString &text);

} // namespace vintrak
