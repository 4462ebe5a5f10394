#pragma once

#include <QString>

namespace vintrak {

class TYarvDM;

// The visit that the Zenvir side leaves in the settings row "vn_online_for_yarvhos" (one row
// for the whole database), with its hn and admission number, stored in the session. A
// missing row or NULL gives empty values. Raises DataError when the database refuses.
void readCurrentVisit(TYarvDM &dm);

// Title, given name, a blank and the surname; empty for an unknown hn or a NULL part.
QString visitPatientName(TYarvDM &dm, const QString &hn);

} // namespace vintrak
