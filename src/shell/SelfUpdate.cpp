/*
 * Keeps the build number stored in the database in step with this program, and carries out the
 * self-update. update_now checks the internet, asks for confirmation and takes the installer's
 * address from the patch row. It then downloads with progress and a busy pointer, verifies the
 * signature, lets the window keep or drop typed work, starts the installer and only then closes
 * the window. Each early stop returns its UpdateOutcome and leaves the program running.
 */
#include "shell/SelfUpdate.h"

#include "data/SettingsRows.h"
#include "data/UserMessages.h"
#include "data/UserQuestions.h"
#include "data/YarvDM.h"
#include "platform/error/Error.h"
#include "platform/format/IntText.h"
#include "platform/net/HttpDownload.h"
#include "platform/net/InstallerVerifier.h"
#include "platform/os/InternetProbe.h"
#include "platform/os/ShellOpener.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

namespace vintrak {

namespace {

    // The settings row that holds the build number last recorded against this database.
    const QString kBuildRow = QStringLiteral("application_vintrak");

} // namespace

bool VersionIsBehind(TYarvDM &dm, int build)
{
    const QString ours = QString::number(build);
    QString storedText = GetSysVar(dm, kBuildRow);
    // On the first run against a database the row is empty: this build is stored and read back, so
    // the comparison below uses what the database now holds.
    if (storedText.isEmpty()) {
        SetSysVar(dm, kBuildRow, ours);
        storedText = GetSysVar(dm, kBuildRow);
    }
    int stored = 0;
    // A non-numeric text throws before anything is written, so the row keeps its text.
    if (!platform::format::tryStrToInt(storedText, stored))
        throw platform::error::Error(
            QStringLiteral("The build number stored in %1, \"%2\", is not a whole number: it is left as "
                           "it is, and no newer version is looked for.")
                .arg(kBuildRow, storedText));
    // Example: stored 12 and build 10 give true and leave 12 in place. Stored 10 and build 12
    // rewrite the row to "12" and give false.
    if (build < stored)
        return true;
    // Also rewrites an equal number in other text, such as "012" for build 12.
    if (storedText != ours)
        SetSysVar(dm, kBuildRow, ours);
    return false;
}

bool RunProgram(platform::os::ShellOpener &opener, const QString &verb, const QString &file,
    const QString &parameters, int /*showMode*/, const QString &folder)
{
    // An empty verb or "OPEN" is accepted, and any other verb is refused. Parameters or a folder
    // also refuse the start without calling the opener.
    if ((!verb.isEmpty() && verb.compare(u"open", Qt::CaseInsensitive) != 0) || !parameters.isEmpty()
        || !folder.isEmpty())
        return false;
    return opener.openFile(file);
}

UpdateOutcome update_now(TYarvDM &dm, UserQuestions &questions, const UpdateTools &tools,
    const UpdateFiles &files, UpdateWindow &window)
{
    if (!tools.internet.isInternetAvailable()) {
        dm.messages().showMessage(QStringLiteral("โปรตตรวจสอบ Internet ! "));
        return UpdateOutcome::NoInternet;
    }
    if (!questions.confirm(QStringLiteral("Please confirm Download New Version and install  ?")))
        return UpdateOutcome::Declined;

    // The address is the url of the patch row keyed by the running program's file name, trimmed.
    const QString address
        = dm.GetSQLValue(QStringLiteral("select url from patch where filename=?"), { files.executableName })
              .toString()
              .trimmed();
    if (address.isEmpty())
        throw platform::error::Error(QStringLiteral("Invalid Upgrade URL"));

    {
        window.showBusy(true);
        // The guard clears the busy pointer on every exit from this block: the returns below and a
        // download that throws.
        const auto idle = qScopeGuard([&window] { window.showBusy(false); });
        tools.download.get(QUrl(address), files.installerFile,
            { .begins = [&window](qint64 expected) { window.IdHTTP1WorkBegin(expected); },
                .received = [&window](qint64 received) { window.IdHTTP1Work(received); } });
        // A download that ends without a file stops here, before verification.
        if (!QFileInfo(files.installerFile).isFile())
            return UpdateOutcome::NoInstaller;
        const platform::net::Verdict verdict
            = tools.verifier.verify(files.installerFile, files.trustedCertificates);
        if (!verdict.trusted) {
            dm.messages().showError(
                QStringLiteral("The new version was downloaded but not installed: ") + verdict.problem);
            return UpdateOutcome::Untrusted;
        }
    }

    // Asked only after a trusted installer is on disk, so staying costs nothing but the download.
    if (!window.askBeforeClosing())
        return UpdateOutcome::Declined;
    // Ending the program without an installer running would leave the workstation with none.
    if (!RunProgram(tools.opener, QStringLiteral("open"), files.installerFile, {}, kShowNormal, {})) {
        dm.messages().showError(
            QStringLiteral("The installer %1 could not be started").arg(files.installerFile));
        return UpdateOutcome::NotStarted;
    }
    // Reached only once the opener reported a start.
    window.closeForUpdate();
    return UpdateOutcome::Started;
}

} // namespace vintrak
