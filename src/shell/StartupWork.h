#pragma once

#include "data/SessionValues.h"
#include "shell/ConnectionSettingsFile.h"
#include "shell/OptionsFile.h"
#include "shell/StartupChain.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vintrak {

class TYarvDM;
struct RecordTabDatasets;

// Where the start-up finds its files.
struct StartupFiles {
    QString settingsFile; // CF-WIN32.INI in the program folder
    QString passPhraseFile; // vintrak.passphrase beside it, placed by the deployment
    QString optionsFile; // MORVIK.ini in the private work folder
    QString appLoginFile; // AppLogin.INI there, left by the Zenvir client
    QString yarvHdllFile; // YarvHDLL.ini there, removed at close
    QString installerFile; // Vintrak_for_Zenvir_update.exe there, the latest update download
    QString trustedCertificates; // vintrak-update.pem in the program folder, placed by the deployment
    QString programSettingsFile; // Vintrak.ini in the program folder: the deployment's settings

    // `workFolder` ends in a separator, as GetTempFolder gives it.
    static StartupFiles in(const QString &programFolder, const QString &workFolder);
};

// The window's side of the start-up: what the steps show and the dialogs they open.
class StartupView {
public:
    // Panels of the status bar that the start-up writes.
    enum class Panel { Connection = 1, User = 3, Workstation = 5, Patient = 7 };

    virtual ~StartupView() = default;
    virtual void showStatus(Panel panel, const QString &text) = 0;
    virtual void showOptions(const StartOptions &options) = 0;
    virtual void setServiceDate(const QDateTime &moment) = 0;
    virtual void setTabVisible(const QString &tab, bool visible) = 0;
    // After the record load: the staff boxes take the user's doctor code and, when the
    // visit's rows were loaded, the place box its first place.
    virtual void showStaffDefaults(const QString &doctorCode, bool visitLoaded) = 0;
    // Before the record load puts the visit's rows in place of rows typed since the last load
    // (after a new login): the question of every way out. True when the load may go on.
    virtual bool mayReplaceTypedWork() { return true; }
    // The option boxes as they stand now.
    virtual StartOptions shownOptions() const = 0;
    // An alert window of the visit, modal; `vn` and `hn` go to its public fields.
    enum class AlertWindow { TFcolorchart, TFcolorchart_2, Tipt_oper_order_edit_f };
    virtual void openAlertWindow(AlertWindow window, const QString &vn, const QString &hn) = 0;
    // The connection dialog, modal, with the reason the start cannot go on (empty when
    // there is no settings file yet).
    virtual void showConnectionDialog(const QString &reason) = 0;
    // Ends the program without closing the window (the options are not written).
    virtual void endApplication() = 0;
    // Offers the newer version; an installed one closes the window.
    virtual void update_now() = 0;
};

// The work of the start-up steps on the data module, without widgets.
class StartupWork final : public StartupSteps {
public:
    // Names the settings file and the login file in the data module.
    StartupWork(TYarvDM &dm, StartupView &view, RecordTabDatasets &datasets, StartupFiles files);

    bool connectAndDetectUser() override;
    void showConnectionStatus() override;
    void setServiceDate() override;
    void checkVersion() override;
    void readCurrentVisit() override;
    void showPatient() override;
    bool checkUser() override;
    void openAlertWindows() override;
    void loadHostSettings() override;
    void applyTabSwitches() override;
    void loadVisitRecords() override;

    const StartupFiles &files() const { return m_files; }
    // The options file from the first step on (the close writes it); none before.
    const std::optional<OptionsFile> &optionsFile() const { return m_optionsFile; }
    // The connection values that the first step deciphered.
    const ConnectionValues &connectionValues() const { return m_connection; }

    // The login found by user detection, the visit and its hn as the visit step read them.
    QString flogin;
    QString fvn_public;
    QString fhn_public;

private:
    void endForMissingSettings();
    // Reads the settings and the options and connects; why the start cannot go on that
    // way, if it cannot.
    std::optional<QString> readSettingsAndConnect(const ConnectionSettingsFile &settings);

    TYarvDM &m_dm;
    StartupView &m_view;
    RecordTabDatasets &m_datasets;
    StartupFiles m_files;
    std::optional<OptionsFile> m_optionsFile;
    ConnectionValues m_connection;
    std::optional<ConnectionValues> m_tried; // what CheckConnection was given
    std::optional<HospitalAndLogin> m_sessionRead; // by user detection, for the host settings
};

} // namespace vintrak
