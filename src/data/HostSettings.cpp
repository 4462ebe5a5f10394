#include "data/HostSettings.h"

#include "data/AccessRights.h"
#include "data/DataError.h"
#include "data/DebugLog.h"
#include "data/LookupRoutines.h"
#include "data/OwnTables.h"
#include "data/SessionValues.h"
#include "data/SettingsRows.h"
#include "data/SmallRoutines.h"
#include "data/UserMessages.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/os/EventPump.h"

namespace vintrak {

namespace {

    using platform::dataset::ClientDataset;

    const QString kConfigurationFailed = QStringLiteral("Error While Init Start HN and AN Number");
    const QString kNewWorkstationDepartment = QStringLiteral("000");

    QStringList names(std::initializer_list<const char *> latin1)
    {
        QStringList list;
        for (const char *name : latin1)
            list << QString::fromLatin1(name);
        return list;
    }

    const QString kImageDatabaseRow = QStringLiteral("SEPARATE_IMAGE_DATABASE");
    const QString kImageServerRow = QStringLiteral("SEPARATE_IMAGE_SERVER");

    // A department that cannot be read counts as none: the workstation is registered with
    // "000", and a refused registration still leaves it "000".
    void loadDepartment(TYarvDM &dm)
    {
        SessionState &session = dm.session();
        const QString computer = session.computerName.toUpper();
        QString department;
        try {
            department = LookupFieldValue(dm, QStringLiteral("computer"), computer, QStringLiteral("depcode"),
                QStringLiteral("comdep"));
        } catch (const DataError &) {
        }
        if (department.isEmpty()) {
            department = kNewWorkstationDepartment;
            const QString sql = QStringLiteral("select * from comdep where computer = ?");
            try {
                ClientDataset comdep;
                comdep.open(requireRows(dm.GetCDSData(sql, { computer })));
                comdep.append();
                comdep.setValue(QStringLiteral("computer"), computer);
                comdep.setValue(QStringLiteral("depcode"), department);
                comdep.post();
                dm.ApplyCDSDelta(comdep.delta(), sql, { computer });
            } catch (const DataError &) {
            }
        }
        session.departmentCode = department;
    }

    void requireWholeNumber(const ClientDataset &opdconfig, const QString &field)
    {
        const QString text = opdconfig.value(field).toString();
        bool whole = false;
        text.toInt(&whole);
        if (!whole)
            throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }

    // Zenvir's configuration must be complete: a missing field, a start number that is no
    // whole number or a refused statement ends the block (DataError). Of what it reads, only
    // the no-nurse-edit switch is kept. The finance fields and the dtdepname department, read
    // with their errors ignored, are left out since nothing uses them. `adminChecked` tells
    // whether the block got as far as its access check.
    void readConfiguration(TYarvDM &dm, bool &adminChecked)
    {
        ClientDataset opdconfig;
        opdconfig.open(requireRows(dm.GetCDSData(QStringLiteral("select * from opdconfig"))));
        opdconfig.value(QStringLiteral("searchopdcard"));
        requireWholeNumber(opdconfig, QStringLiteral("anstartnumber"));
        requireWholeNumber(opdconfig, QStringLiteral("hnstartnumber"));
        for (const char *field : { "opddepcode", "erdepcode", "screendepcode", "xraydepcode", "rxdepcode" })
            opdconfig.value(QString::fromLatin1(field));

        // Most are read only so that they exist (missing ones are created).
        const SettingsValues settings = GetSysVars(dm,
            names({ "depcode_ipd_rx", "depcode_opd_finance", "depcode_ipd_finance",
                "unknown_lab_service_code", "home_income", "depcode_anc", "depcode_baby", "depcode_fp",
                "check_icd_vwxy", "no_nurse_edit_other_user_cc", "finance_style", "ipd_drug_income",
                "opd_transfer_drug_income" }));
        dm.GetSQLValue(QStringLiteral("select count(*) as cc from income where income = ?"),
            { settings.value(QStringLiteral("home_income")) });
        dm.session().noNurseEditOtherUser
            = settings.value(QStringLiteral("no_nurse_edit_other_user_cc")) == u"Y";

        dm.GetSQLList(QStringLiteral("select income from income where income_group = \"12\""));
        CheckAccessRight(dm, QStringLiteral("ADMIN"));
        adminChecked = true;
    }

    int drugAccessLevel(TYarvDM &dm)
    {
        try {
            bool whole = false;
            const int level = opduserValue(dm, QStringLiteral("drug_access_level")).toInt(&whole);
            return whole ? level : 0;
        } catch (const DataError &) {
            return 0;
        }
    }

    bool hasReplication(TYarvDM &dm)
    {
        try {
            return dm.GetSQLValue(QStringLiteral("select count(*) as cc from replicate_slave")).toInt() > 0;
        } catch (const DataError &) {
            return false;
        }
    }

} // namespace

void openImageServer(TYarvDM &dm)
{
    openImageServer(dm, GetSysVars(dm, { kImageDatabaseRow, kImageServerRow }));
}

void openImageServer(TYarvDM &dm, const SettingsValues &settings)
{
    if (settings.value(kImageServerRow) != u"Y")
        return;
    const std::optional<ConnectionValues> values = imageServerValues(settings.value(kImageDatabaseRow));
    if (!values)
        return;
    try {
        dm.setUpImageServer(*values);
    } catch (const DataError &error) {
        dm.debugLog().write(error.message());
    }
}

std::optional<ConnectionValues> imageServerValues(const QString &setting)
{
    // Fields as they stand: a password may begin or end with a blank.
    const auto field = [&setting](int n) { return GetDelimitedField(setting, n); };
    ConnectionValues values { field(1), field(2), field(3), field(4), QString() };
    if (values.password.isEmpty())
        return std::nullopt;
    return values;
}

namespace {

    // The values of `read` stand in for those the session load read.
    void loadHostSettings(TYarvDM &dm, const HostLookupDatasets &lookups, const HospitalAndLogin *read)
    {
        SessionState &session = dm.session();
        session.databaseKind = QStringLiteral("MySQL");
        if (read)
            session.hospitalCode = read->hospitalCode;
        else
            GetHospitalCode(dm);
        openLookup(
            dm, lookups.pttype_check_status_list_cds, QStringLiteral("select * from pttype_check_status"));
        if (read) {
            session.provinceCode = read->provinceCode;
            session.districtCode = read->districtCode;
            session.subdistrictCode = read->subdistrictCode;
        } else {
            loadHospitalAddressCodes(dm);
        }
        loadDepartment(dm);

        bool adminChecked = false;
        try {
            readConfiguration(dm, adminChecked);
        } catch (const DataError &) {
            dm.messages().showMessage(kConfigurationFailed);
        }
        // The block's own check, when it got that far, did the same.
        if (!adminChecked)
            CheckAccessRight(dm, QStringLiteral("ADMIN"));

        if (read && read->loginName == session.loginName)
            session.doctorCode = read->doctorCode;
        else
            loadDoctorCode(dm);
        dm.eventPump().pump();
        session.drugAccessLevel = drugAccessLevel(dm);
        // Most are read only so that they exist (missing ones are created).
        const SettingsValues settings = GetSysVars(dm,
            names({ "hn_digit", "dm_clinic_code", "doctor_fee_icode1", "doctor_fee_icode2",
                "check_chronic_visit", "disable_vn_lock", "run_resync_vn_script", "vn_lock_timeout",
                "ht_clinic_code", "base_web_url", "drug_nc_paidst", "hide_item_price", "lock_vn_when_paid",
                "alert_arrear_opd", "new_patient_fee_icode", "print_nondrug_sticker", "NURSE_SERVICE_INCOME",
                "non_drug_account_income", "lab_link_bloodgr", "SEPARATE_IMAGE_DATABASE",
                "SEPARATE_IMAGE_SERVER" })
                << kOwnTablesCheckedRow);
        loadHnLength(dm, settings);
        session.replication = hasReplication(dm);

        openImageServer(dm, settings);
        createOwnTables(dm, settings);

        openLookup(dm, lookups.ovst_icf_level_type_cds, QStringLiteral("select * from ovst_icf_level_type"));
        openLookup(dm, lookups.ovst_icf_type_cds, QStringLiteral("select * from ovst_icf_type"));
        openLookup(
            dm, lookups.ovst_functional_type_cds, QStringLiteral("select * from ovst_functional_type"));
        openLookup(dm, lookups.ovst_functional_dependent_type_cds,
            QStringLiteral("select * from ovst_functional_dependent_type"));
        openLookup(dm, lookups.ovst_community_service_type_cds,
            QStringLiteral("select * from ovst_community_service_type"));
    }

} // namespace

void LoadHostSettings(TYarvDM &dm, const HostLookupDatasets &lookups)
{
    loadHostSettings(dm, lookups, nullptr);
}

void LoadHostSettings(TYarvDM &dm, const HostLookupDatasets &lookups, const HospitalAndLogin &read)
{
    loadHostSettings(dm, lookups, &read);
}

} // namespace vintrak
