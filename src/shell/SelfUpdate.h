#pragma once

#include <QString>
#include <QtGlobal>

namespace vintrak {

class TYarvDM;
class UserQuestions;

namespace platform::os {
    class InternetProbe;
    class ShellOpener;
} // namespace platform::os
namespace platform::net {
    class HttpDownload;
    class InstallerVerifier;
} // namespace platform::net

// This program's build, stored in "application_vintrak" and shown in the main window's caption.
constexpr int kProgramBuild = 3690616;

// The workstation's side of an update. The installer is started as the desktop opens a file.
struct UpdateTools {
    platform::os::InternetProbe &internet;
    const platform::net::HttpDownload &download;
    platform::net::InstallerVerifier &verifier;
    platform::os::ShellOpener &opener;
};

// Where the update finds its row of patch and its files.
struct UpdateFiles {
    QString executableName; // the running program's file name: the key of its patch row
    QString installerFile; // Vintrak_for_Zenvir_update.exe in the private work folder
    QString trustedCertificates; // the deployment's certificates that an installer must chain to
};

// What the update needs of the main window.
class UpdateWindow {
public:
    virtual ~UpdateWindow() = default;
    // The reading of the download begins: its expected size (0 when unknown).
    virtual void IdHTTP1WorkBegin(qint64 expected) = 0;
    virtual void IdHTTP1Work(qint64 received) = 0;
    // While the download and its check run, the pointer shows that the program works.
    virtual void showBusy(bool busy) = 0;
    // Before the installer starts: typed work is saved or let go; false when the user stays,
    // and the program goes on without the new version.
    virtual bool askBeforeClosing() = 0;
    // The installer runs: the program ends through the window's close command.
    virtual void closeForUpdate() = 0;
};

// The version passage of the visit step. Stores this build in "application_vintrak" when the
// row is empty, then compares: true when a newer build has run against this database (the
// caller offers the update); otherwise stores this build again. A stored text that is not a
// whole number is left as it is and raises an error that says so.
bool VersionIsBehind(TYarvDM &dm, int build);

// RunProgram's show mode of a normal window.
constexpr int kShowNormal = 1;

// Starts `file` as the desktop opens it; true when the desktop's opener answered that it did.
// The opener knows one verb, "open" (also when none is given), and takes neither parameters
// nor a folder: a start that asks for them is not made. The show mode is the desktop's to
// decide, and no process handle comes back from it.
bool RunProgram(platform::os::ShellOpener &opener, const QString &verb, const QString &file,
    const QString &parameters = {}, int showMode = kShowNormal, const QString &folder = {});

enum class UpdateOutcome {
    NoInternet, // told so
    Declined, // at the confirmation, or staying with unsaved work
    NoInstaller, // the download left no file
    Untrusted, // the signature check failed, told so
    NotStarted, // the installer could not be started, told so
    Started, // the installer runs and the window is closing
};

// update_now: asks, downloads the installer named in patch for this program, checks its
// signature and starts it. Raises "Invalid Upgrade URL" when patch has no address for the
// program, and NetError when the download fails; the installer is never started unchecked.
// Every failure leaves the program running: the caller shows it and goes on.
UpdateOutcome update_now(TYarvDM &dm, UserQuestions &questions, const UpdateTools &tools,
    const UpdateFiles &files, UpdateWindow &window);

} // namespace vintrak
