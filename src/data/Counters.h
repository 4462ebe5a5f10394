#pragma once

#include <QString>

namespace vintrak {

class TYarvDM;

// Makes sure the stored counter function exists, creating it only when it is missing (an
// existing one, working or not, is left alone), and sets the session's serial-function flag
// when this run created it and it answers. Problems are shown, never thrown: start-up goes on.
void prepareSerialNumberFunction(TYarvDM &dm);

// The next number of the named counter; a counter without a row starts at 0, so its first
// number is 1. Every number is distinct from any number of workstations, on one server or on
// any nodes of a cluster: a draw that conflicts with another's is made again. Raises DataError
// when the database refuses, or inside a transaction.
int GetSerialNumber(TYarvDM &dm, const QString &name);

} // namespace vintrak
