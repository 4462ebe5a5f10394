#pragma once

#include <QString>

namespace vintrak::platform::os {

// The per-user folder for temporary and work files (options file, report work
// files, exports, downloads). Only its owner may enter it: mode 0700.
class PrivateFolder {
public:
    // The folder of the current user, made ready (see ensure). Throws OsError.
    static QString path();

    // Where the folder of a user lies: inside the user's cache folder, which
    // survives a log-out as the program's options must; when the user has none,
    // a folder named after the user id inside the temporary folder.
    static QString locationFor(const QString &cacheFolder, const QString &tempFolder, uint userId);

    // Creates `folder` with mode 0700 when it is missing (its parent must exist).
    // An existing folder must be a real folder owned by the current user; wider
    // permissions are narrowed to 0700. Returns the path; throws OsError when the
    // folder is a link, not a folder, belongs to someone else or cannot be made.
    static QString ensure(const QString &folder);
};

} // namespace vintrak::platform::os
