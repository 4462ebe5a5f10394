/*
 * Does the work of each start-up step for the chain: it finds the files, connects the mirror from
 * the settings file or through the connection dialog, and detects the user. It then shows the
 * connection, the patient and the alert windows the options ask for, and loads the host settings,
 * tab switches and visit records. State passes between steps through members: m_connection and
 * m_tried hold the connection values, m_sessionRead holds the user detection's result, and
 * m_optionsFile holds the options file from the first step on. The constructor points the data
 * module at the settings and login files before any step runs.
 */
#include "shell/StartupWork.h"

#include "clinical/recordtabs/RecordTabDatasets.h"
#include "data/HostSettings.h"
#include "data/SmallRoutines.h"
#include "data/UserDetection.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "shell/ConnectionCheck.h"
#include "shell/CurrentVisit.h"
#include "shell/FeatureSwitches.h"
#include "shell/SelfUpdate.h"

namespace vintrak {

StartupFiles StartupFiles::in(const QString &programFolder, const QString &workFolder)
{
    // A separator is added after programFolder here, while workFolder must already end with one.
    // The values follow StartupFiles' field order.
    return { programFolder + QStringLiteral("/CF-WIN32.INI"),
        programFolder + QStringLiteral("/vintrak.passphrase"), workFolder + QStringLiteral("MORVIK.ini"),
        workFolder + QStringLiteral("AppLogin.INI"), workFolder + QStringLiteral("YarvHDLL.ini"),
        workFolder + QStringLiteral("Vintrak_for_Zenvir_update.exe"),
        programFolder + QStringLiteral("/vintrak-update.pem"),
        programFolder + QStringLiteral("/Vintrak.ini") };
}

StartupWork::StartupWork(TYarvDM &dm, StartupView &view, RecordTabDatasets &datasets, StartupFiles files)
    : m_dm(dm)
    , m_view(view)
    , m_datasets(datasets)
    , m_files(std::move(files))
{
    m_dm.qiv_ini_file = m_files.settingsFile;
    m_dm.applogin_ini_file = m_files.appLoginFile; // where user detection looks for the login file
}

bool StartupWork::connectAndDetectUser()
{
    m_view.showStatus(StartupView::Panel::User, QStringLiteral("check YarvH"));
    // Each run of the first step opens the options file again, replacing any earlier one.
    m_optionsFile.emplace(m_files.optionsFile);
    const ConnectionSettingsFile settings(m_files.settingsFile, m_files.passPhraseFile);
    // With no settings file the dialog opens empty and the program then ends. The ending runs
    // whether the dialog returns or throws, and the exception goes on to the chain's guard.
    if (!settings.exists()) {
        try {
            m_view.showConnectionDialog(QString());
        } catch (...) {
            endForMissingSettings();
            throw;
        }
        endForMissingSettings();
        return false;
    }

    // Settings that cannot be read or do not connect open the dialog, filled with what could
    // be read; what it stores is used from here on.
    if (const std::optional<QString> reason = readSettingsAndConnect(settings)) {
        m_view.showConnectionDialog(*reason);
        // Reads the settings again, since the dialog may have stored new ones.
        m_connection = settings.readConnectionValues(); // still unreadable: the step ends here
        m_dm.session().useUtf8 = settings.useUtf8();
        // Connects again only when the mirror is still closed and the values differ from the last
        // attempt, so unchanged values are not retried.
        if (!m_dm.isOpen(Connection::Mirror) && m_tried != m_connection) {
            m_tried = m_connection;
            m_dm.CheckConnection(m_connection);
        }
    }
    // If check_YarvH throws, m_sessionRead stays empty, and loadHostSettings later takes its
    // overload without a session.
    m_sessionRead.reset(); // a detection that fails hands nothing on
    m_sessionRead = check_YarvH(m_dm, GetComputerNameStr(), m_datasets.staffLookups());
    flogin = m_dm.session().loginName;
    m_view.showStatus(StartupView::Panel::User, m_dm.session().fullName);
    return true;
}

std::optional<QString> StartupWork::readSettingsAndConnect(const ConnectionSettingsFile &settings)
{
    std::optional<QString> unreadable;
    try {
        m_connection = settings.readConnectionValues();
        // The mirror's character set follows the settings file from the first connection on.
        m_dm.session().useUtf8 = settings.useUtf8();
    } catch (const UnreadableSettingsError &error) {
        unreadable = error.text();
    }
    // The options are shown even when the settings were unreadable, before that case returns.
    if (const auto options = m_optionsFile->read())
        m_view.showOptions(*options);
    if (unreadable)
        return unreadable;

    m_tried = m_connection;
    m_dm.CheckConnection(m_connection);
    if (m_dm.isOpen(Connection::Mirror))
        return std::nullopt;
    // The password is taken out of the driver's error text before it reaches the dialog.
    return QStringLiteral("The Zenvir database %1 on %2 cannot be opened: %3")
        .arg(m_connection.database, m_connection.server,
            withoutPassword(m_dm.lastConnectionError(), m_connection.password));
}

void StartupWork::endForMissingSettings()
{
    m_optionsFile.reset(); // the program ends without writing the options
    m_dm.messages().showMessage(QStringLiteral("กรุณาปิดโปรแกรมแล้วเปิดใช้งานใหม่ !!"));
    m_view.endApplication();
}

void StartupWork::showConnectionStatus()
{
    const SessionState &session = m_dm.session();
    m_view.showStatus(StartupView::Panel::Connection, m_connection.server + u'/' + m_connection.database);
    m_view.showStatus(
        StartupView::Panel::Workstation, session.computerName + QStringLiteral(" | ") + session.ipv4Address);
}

void StartupWork::setServiceDate()
{
    m_view.setServiceDate(m_dm.clock().now());
}

void StartupWork::checkVersion()
{
    // A throw from VersionIsBehind ends this part only; the chain's guard shows it.
    if (VersionIsBehind(m_dm, kProgramBuild))
        m_view.update_now();
}

void StartupWork::readCurrentVisit()
{
    vintrak::readCurrentVisit(m_dm);
    // Copies the visit number and hn that readCurrentVisit stored in the session.
    fvn_public = m_dm.session().vn;
    fhn_public = m_dm.session().hn;
}

void StartupWork::showPatient()
{
    const QString hn = m_dm.session().hn;
    m_view.showStatus(StartupView::Panel::Patient, hn + QStringLiteral(" : ") + visitPatientName(m_dm, hn));
}

bool StartupWork::checkUser()
{
    // A non-empty login name counts as a found user.
    if (!m_dm.session().loginName.isEmpty())
        return true;
    m_dm.messages().showMessage(QStringLiteral("ไม่พบ user ที่ใช้งาน Zenvir !"));
    return false;
}

void StartupWork::openAlertWindows()
{
    using AlertWindow = StartupView::AlertWindow;
    // Each box is read when its turn comes, after the window before it has closed.
    const auto open = [this](bool StartOptions::*box, AlertWindow window) {
        if (m_view.shownOptions().*box)
            m_view.openAlertWindow(window, m_dm.session().vn, m_dm.session().hn);
    };
    // The windows open in this fixed order, each only if its box is ticked at that moment.
    open(&StartOptions::CVD_Risk_show, AlertWindow::TFcolorchart);
    open(&StartOptions::CVD_Risk_show2, AlertWindow::TFcolorchart_2);
    open(&StartOptions::ipt_oper_show, AlertWindow::Tipt_oper_order_edit_f);
}

void StartupWork::loadHostSettings()
{
    // Passes the detection's result when the first step got one.
    if (m_sessionRead)
        LoadHostSettings(m_dm, m_datasets.hostLookups(), *m_sessionRead);
    else
        LoadHostSettings(m_dm, m_datasets.hostLookups());
}

void StartupWork::applyTabSwitches()
{
    for (const TabVisibility &tab : readTabSwitches(m_dm))
        m_view.setTabVisible(tab.tab, tab.visible);
}

void StartupWork::loadVisitRecords()
{
    // If the view will not give up typed work, neither the records nor the staff defaults are
    // loaded.
    if (!m_view.mayReplaceTypedWork())
        return;
    vintrak::loadVisitRecords(m_dm, m_datasets);
    // The flag is true only when the session has a visit number.
    m_view.showStaffDefaults(m_dm.session().doctorCode, !m_dm.session().vn.isEmpty());
}

} // namespace vintrak
