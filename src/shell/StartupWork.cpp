#include "shell/StartupWork.h"

#include "clinical/RecordTabDatasets.h"
#include "data/HostSettings.h"
#include "data/SmallRoutines.h"
#include "data/UserDetection.h"
#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/format/Clock.h"
#include "shell/CurrentVisit.h"
#include "shell/FeatureSwitches.h"

namespace vintrak {

StartupFiles StartupFiles::in(const QString &programFolder, const QString &workFolder)
{
    return { programFolder + QStringLiteral("/CF-WIN32.INI"),
        programFolder + QStringLiteral("/vintrak.passphrase"), workFolder + QStringLiteral("MORVIK.ini"),
        workFolder + QStringLiteral("AppLogin.INI"), workFolder + QStringLiteral("YarvHDLL.ini") };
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
    m_optionsFile.emplace(m_files.optionsFile);
    const ConnectionSettingsFile settings(m_files.settingsFile, m_files.passPhraseFile);
    if (!settings.exists()) {
        try {
            m_view.showConnectionDialog();
        } catch (...) {
            endForMissingSettings();
            throw;
        }
        endForMissingSettings();
        return false;
    }

    m_connection = settings.readConnectionValues();
    if (const auto options = m_optionsFile->read())
        m_view.showOptions(*options);
    // The mirror's character set follows the settings file from the first connection on.
    m_dm.session().useUtf8 = settings.useUtf8();
    m_dm.CheckConnection(m_connection);
    if (!m_dm.isOpen(Connection::Mirror))
        m_view.showConnectionDialog();
    check_YarvH(m_dm, GetComputerNameStr(), m_datasets.staffLookups());
    flogin = m_dm.session().loginName;
    m_view.showStatus(StartupView::Panel::User, m_dm.session().fullName);
    return true;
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
    // The comparison with the newest build that ran on this database arrives with the
    // self-update.
}

void StartupWork::readCurrentVisit()
{
    vintrak::readCurrentVisit(m_dm);
    fvn_public = m_dm.session().vn;
    fhn_public = m_dm.session().hn;
}

void StartupWork::showPatient()
{
    const QString hn = m_dm.session().hn;
    m_view.showStatus(StartupView::Panel::Patient, hn + QStringLiteral(" : ") + visitPatientName(m_dm, hn));
}

void StartupWork::checkUser()
{
    if (m_dm.session().loginName.isEmpty())
        m_dm.messages().showMessage(QStringLiteral("ไม่พบ user ที่ใช้งาน Zenvir !"));
}

void StartupWork::loadHostSettings()
{
    LoadHostSettings(m_dm, m_datasets.hostLookups());
}

void StartupWork::applyTabSwitches()
{
    for (const TabVisibility &tab : readTabSwitches(m_dm))
        m_view.setTabVisible(tab.tab, tab.visible);
}

void StartupWork::loadVisitRecords()
{
    vintrak::loadVisitRecords(m_dm, m_datasets);
    m_view.showStaffDefaults(m_dm.session().doctorCode, !m_dm.session().vn.isEmpty());
}

} // namespace vintrak
