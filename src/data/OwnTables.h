#pragma once

#include <QString>

namespace vintrak {

class SettingsValues;
class TYarvDM;

// The settings row that remembers the server version under which the tables were last found
// complete: they are looked for once per server version, not at every start.
inline const QString kOwnTablesCheckedRow = QStringLiteral("vintrak_own_tables_checked");

// Creates the program's own tables (the rabies report's header and positions, the CGI-S
// ratings) on the main connection when they are missing; a table that exists is left as it
// is. A table that cannot be created is shown with the database's message and the others are
// still tried.
void createOwnTables(TYarvDM &dm);
// The same with the settings rows already read (kOwnTablesCheckedRow among them).
void createOwnTables(TYarvDM &dm, const SettingsValues &settings);

} // namespace vintrak
