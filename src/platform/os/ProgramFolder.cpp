/*
 * Picks the program folder from the facts of this process: the executable's folder, whether it is
 * a writable directory, and the user's configuration folder with "/vintrak" appended. choose makes
 * the decision, and mkpath then creates the chosen folder; an existing one also passes.
 */
#include "platform/os/ProgramFolder.h"

#include "platform/os/OsError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vintrak::platform::os {

QString ProgramFolder::path()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QFileInfo executableFolderInfo(executableFolder);
    const QString userConfiguration = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString configurationFolder = userConfiguration + QStringLiteral("/vintrak");
    const QString folder = choose(executableFolder,
        executableFolderInfo.isDir() && executableFolderInfo.isWritable(), configurationFolder);
    if (!QDir().mkpath(folder))
        throw OsError(QStringLiteral("The program folder %1 cannot be created").arg(folder));
    return folder;
}

QString ProgramFolder::choose(
    const QString &executableFolder, bool executableFolderWritable, const QString &configurationFolder)
{
    // The path is cleaned either way, so "/opt/app/" comes back as "/opt/app".
    return QDir::cleanPath(executableFolderWritable ? executableFolder : configurationFolder);
}

} // namespace vintrak::platform::os
