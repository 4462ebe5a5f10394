#pragma once

#include <QString>

namespace vintrak {

class TYarvDM;

// Whether the session's Zenvir user holds the right: its name occurs anywhere in the user's
// access-right text (case ignored; "SQL" is found in "SQL_UPDATE"), or that text holds
// "[ADMIN]". An empty user table grants every right. The first check of a right name
// registers it in accessoperation. Raises DataError when the database refuses.
bool CheckAccessRight(TYarvDM &dm, const QString &right);

// The refusal box naming the right of the latest check.
void ShowAccessDenied(TYarvDM &dm);

} // namespace vintrak
