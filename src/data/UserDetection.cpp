#include "data/UserDetection.h"

#include "data/Counters.h"
#include "data/DataError.h"
#include "data/LookupRoutines.h"
#include "data/SessionValues.h"
#include "data/SettingsRows.h"
#include "data/YarvDM.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/ini/IniFile.h"

namespace vintrak {

namespace {

    // The newest session of this computer that names a user: an older one may be a colleague's
    // that Zenvir never cleared, or a row without a login.
    QString onlineLogin(TYarvDM &dm, const QString &computerName)
    {
        return dm
            .GetSQLValue(QStringLiteral("select zqvloginname from onlineuser where servername = ?"
                                        " and zqvloginname <> \"\" order by onlineid desc limit 1"),
                { computerName })
            .toString();
    }

    // The login as opduser spells it, since the server finds it regardless of case and trailing
    // blanks; empty when opduser does not know it.
    QString knownLogin(TYarvDM &dm, const QString &login)
    {
        return dm
            .GetSQLValue(
                QStringLiteral("select loginname from opduser where loginname = ? limit 1"), { login })
            .toString();
    }

} // namespace

QString CheckApplogin(const QString &appLoginIniFile)
{
    using namespace platform::ini;
    try {
        return IniFile::fromFile(appLoginIniFile, CodePage::cp874())
            .value(QStringLiteral("LOGIN"), QStringLiteral("USERNAME"), QString());
    } catch (const IniError &) {
    } catch (const CodePageError &) {
    }
    return {};
}

HospitalAndLogin check_YarvH(TYarvDM &dm, const QString &computerName, const StaffLookupDatasets &lookups)
{
    SessionState &session = dm.session();
    const QString appLoginUser = CheckApplogin(dm.applogin_ini_file);

    QString login = onlineLogin(dm, computerName);
    // Anyone can leave a login file behind; it names a user only when Zenvir knows the login.
    if (login.isEmpty() && !appLoginUser.isEmpty())
        login = knownLogin(dm, appLoginUser);
    session.loginName = login;
    session.fullName = opduserValue(dm, QStringLiteral("name"));

    const HospitalAndLogin read = LoadSessionInfo(dm);

    openLookup(dm, lookups.pp_special_service_place_type_cds,
        QStringLiteral("select * from pp_special_service_place_type"));
    openLookup(dm, lookups.doctor_cds, QStringLiteral("select * from doctor where active=\"Y\""));
    openLookup(dm, lookups.pp_special_code_cds, QStringLiteral("select * from pp_special_code"));
    return read;
}

HospitalAndLogin LoadSessionInfo(TYarvDM &dm)
{
    SessionState &session = dm.session();
    // Rows read only so that they exist, with the one the session keeps.
    const SettingsValues settings = GetSysVars(dm,
        { QStringLiteral("applicationversion"), kHnDigitRow, QStringLiteral("dm_clinic_code"),
            QStringLiteral("non_drug_account_income"), QStringLiteral("NURSE_SERVICE_INCOME") });
    GetHospitalCode(dm);
    loadHospitalAddressCodes(dm);
    loadHnLength(dm, settings);
    session.databaseKind = QStringLiteral("MySQL");
    const QStringList login
        = opduserValues(dm, { QStringLiteral("groupname"), QStringLiteral("doctorcode") });
    session.groupName = login[0];
    // The first income of group 14 was read here too, its errors ignored; nothing uses it.
    session.doctorCode = login[1];
    prepareSerialNumberFunction(dm);
    return { session.loginName, session.hospitalCode, session.provinceCode, session.districtCode,
        session.subdistrictCode, session.doctorCode };
}

} // namespace vintrak
