#pragma once

#include <QString>

#include <optional>

namespace vintrak {

class TYarvDM;

// The sys_value of a settings row; a missing row is created holding only its name. Errors
// are shown ("Error : Get Variable ...") and give an empty value: settings reads never stop
// the caller.
QString GetSysVar(TYarvDM &dm, const QString &name);
// As GetSysVar, but a row that cannot be read gives no value (after its error was shown)
// where GetSysVar gives the same empty text as an empty row.
std::optional<QString> TryGetSysVar(TYarvDM &dm, const QString &name);

// Stores a settings row's value, creating the row with name and value when it is missing.
// Raises DataError when the row cannot be stored.
void SetSysVar(TYarvDM &dm, const QString &name, const QString &value);

// "Y" or "N", the way switches are stored.
QString BoolToYN(bool flag);

} // namespace vintrak
