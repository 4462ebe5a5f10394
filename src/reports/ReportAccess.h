#pragma once

#include <QString>

namespace vintrak {

class TYarvDM;

// Whether the session's user may print the template `name` (its base name, never a variant).
// A template without rules is open to everybody; otherwise only to the logins of its "USER"
// rules and the groups of its "GROUP" rules, and a rule whose strict_time is "Y" admits only
// inside one of its time windows (bounds inclusive). Shows the refusal itself and answers
// false. Raises DataError when the database refuses.
bool CheckReportAccess(TYarvDM &dm, const QString &name);

} // namespace vintrak
