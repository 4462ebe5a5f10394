#include "Icd10Formula.h"

#include "DatasetEditing.h"

#include "data/Counters.h"
#include "data/LookupRoutines.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"

#include <QSet>

namespace vintrak {

namespace {

const QString kPrincipalDiagnosis = QStringLiteral("1");
const QString kOtherDiagnosis = QStringLiteral("4");

} // namespace

Icd10Formula::Icd10Formula(TYarvDM &dm, const QString &userDoctorCode)
    : m_dm(dm)
    , m_userDoctorCode(userDoctorCode)
{
    m_icd101.setObjectName(QStringLiteral("icd101_cds"));
    m_keywords.setObjectName(QStringLiteral("icd10doctor_cds"));
    m_formula.setObjectName(QStringLiteral("icd10doctor_x_cds"));
    m_diagnoses.setObjectName(QStringLiteral("ovstdiag_cds"));
}

void Icd10Formula::open(const QString &vn)
{
    m_icd101.open(requireRows(m_dm.GetCDSData(QStringLiteral("select * from icd101 where active_status=\"Y\""))));
    m_keywords.open(requireRows(m_dm.GetCDSData(
        QStringLiteral("select distinct keyword from icd10doctor where keyword<>\"\" order by keyword"))));
    loadDiagnoses(vn);
}

void Icd10Formula::loadDiagnoses(const QString &vn)
{
    m_diagnoses.open(requireRows(m_dm.GetCDSData(QStringLiteral("select * from ovstdiag where vn=?"), {vn})));
}

int Icd10Formula::choose(const QString &keyword, const QString &vn, const QString &hn)
{
    if (keyword.isEmpty())
        return 0;
    loadDiagnoses(vn);
    m_formula.open(
        requireRows(m_dm.GetCDSData(QStringLiteral("select * from icd10doctor where keyword=?"), {keyword})));
    if (m_formula.isEmpty())
        return 0;

    const auto visit
        = requireRows(m_dm.GetCDSData(QStringLiteral("select vstdate,vsttime from ovst where vn=?"), {vn}));
    const QVariant visitDate = visit.rows.isEmpty() ? QVariant() : visit.rows.first().at(0);
    const QVariant visitTime = visit.rows.isEmpty() ? QVariant() : visit.rows.first().at(1);
    const auto count
        = [this](const QString &sql, const QVariantList &values) { return m_dm.GetSQLValue(sql, values).toInt(); };
    bool hasPrincipal = count(QStringLiteral("select count(*) from ovstdiag where vn=? and diagtype=\"1\""), {vn}) > 0;
    const QString hospitalCode = GetHospitalCode(m_dm);

    QSet<QString> added;
    for (m_formula.first(); !m_formula.eof(); m_formula.next()) {
        const QString code = m_formula.value(QStringLiteral("icdcode")).toString();
        if (added.contains(code)
            || count(QStringLiteral("select count(*) from ovstdiag where vn=? and icd10=?"), {vn, code}) > 0)
            continue;
        const QString diagnosisType = hasPrincipal ? kOtherDiagnosis : kPrincipalDiagnosis;
        appendPosted(m_diagnoses, [&] {
            m_diagnoses.setValue(QStringLiteral("ovst_diag_id"), GetSerialNumber(m_dm, QStringLiteral("ovst_diag_id")));
            m_diagnoses.setValue(QStringLiteral("vn"), vn);
            m_diagnoses.setValue(QStringLiteral("icd10"), code);
            m_diagnoses.setValue(QStringLiteral("hn"), hn);
            m_diagnoses.setValue(QStringLiteral("vstdate"), visitDate);
            m_diagnoses.setValue(QStringLiteral("vsttime"), visitTime);
            m_diagnoses.setValue(QStringLiteral("diagtype"), diagnosisType);
            m_diagnoses.setValue(QStringLiteral("icd103"), code.left(3));
            m_diagnoses.setValue(QStringLiteral("hcode"), hospitalCode);
            m_diagnoses.setValue(QStringLiteral("doctor"), m_userDoctorCode);
            m_diagnoses.setValue(QStringLiteral("hos_guid"), NewGUIDString());
        });
        added.insert(code);
        hasPrincipal = true;
    }
    return int(added.size());
}

platform::dataset::ResolveResult Icd10Formula::save()
{
    if (!m_diagnoses.isActive())
        return {};
    postPending(m_diagnoses);
    const platform::dataset::ResolveTarget table{QStringLiteral("ovstdiag"), {QStringLiteral("ovst_diag_id")}};
    const auto result = m_dm.ApplyCDSDelta(m_diagnoses.delta(), QStringLiteral("select * from ovstdiag"), {}, table);
    m_diagnoses.mergeChangeLog(result.applied);
    return result;
}

} // namespace vintrak
