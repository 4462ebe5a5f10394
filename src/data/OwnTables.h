#pragma once

namespace vintrak {

class TYarvDM;

// Creates the program's own tables (the rabies report's header and positions, the CGI-S
// ratings) on the main connection when they are missing; a table that exists is left as it
// is. A table that cannot be created is shown with the database's message and the others are
// still tried.
void createOwnTables(TYarvDM &dm);

} // namespace vintrak
