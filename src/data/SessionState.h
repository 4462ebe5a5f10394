#pragma once

#include <QString>

namespace vintrak {

// The values the program holds once per run about who works where. main() owns the one
// instance and hands it down by reference; tests build their own.
struct SessionState
{
    // Zenvir user of this workstation (login name in opduser).
    QString loginName;
    // Set only by the login dialog.
    QString onlineId;

    QString hospitalCode;
    QString hospitalName;

    // Workstation host name, as the computer-name routine gives it.
    QString computerName;

    // "Y" when the settings file asks for Unicode on the mirror connection.
    QString useUtf8;

    // True only when this run created the stored counter function and it answered;
    // otherwise counters go through the serial table.
    bool serialFunction = false;

    // The right asked for by the latest access check; the refusal message names it.
    QString lastRightName;

    // Replication of the Zenvir database: on from the data module's creation until the
    // host-settings load reads it from the database.
    bool replication = false;
};

} // namespace vintrak
