#pragma once

#include <QString>

namespace vintrak::platform::os {

// The folder that files "beside the executable" live in (settings file, stored
// scripts, spreadsheet exports): the executable's own folder when the user may
// write there, otherwise the user's configuration folder for the program.
class ProgramFolder {
public:
    // The folder for this process; the configuration folder is created when it
    // is the one chosen. Throws OsError when it cannot be created.
    static QString path();

    // The choice itself, with the facts of the system as parameters.
    static QString choose(
        const QString &executableFolder, bool executableFolderWritable, const QString &configurationFolder);
};

} // namespace vintrak::platform::os
