/*
 * Loads the lookup lists and a visit's stored diagnoses into four client datasets, and turns the
 * icd10doctor rows of a chosen keyword into new, unsaved ovstdiag rows in m_diagnoses. open must
 * run first, because it sets the visit and patient numbers that choose and save read. Each choice
 * reloads the stored diagnoses before adding any rows. save passes the pending rows to
 * saveVisitRows, together with a rule that keeps the visit at one principal diagnosis.
 */
#include "clinical/checklists/Icd10Formula.h"

#include "clinical/DatasetEditing.h"
#include "clinical/checklists/ChecklistTarget.h"
#include "data/Counters.h"
#include "data/LookupRoutines.h"
#include "data/SmallRoutines.h"
#include "data/YarvDM.h"

#include <QSet>

#include <algorithm>

namespace vintrak {

namespace {

    // These are the diagnosis types written into diagtype. save compares against the same
    // constants, so both paths agree on which rows are principal.
    const QString kPrincipalDiagnosis = QStringLiteral("1");
    const QString kOtherDiagnosis = QStringLiteral("4");
    // Used by loadDiagnoses and also as the requery in save, so saved rows are read back with the
    // same query and binding.
    const QString kVisitDiagnoses = QStringLiteral("select * from ovstdiag where vn=?");

} // namespace

// Only the names are set here; every dataset stays closed until open fills it.
Icd10Formula::Icd10Formula(TYarvDM &dm)
    : m_dm(dm)
{
    m_icd101.setObjectName(QStringLiteral("icd101_cds"));
    m_keywords.setObjectName(QStringLiteral("icd10doctor_cds"));
    m_formula.setObjectName(QStringLiteral("icd10doctor_x_cds"));
    m_diagnoses.setObjectName(QStringLiteral("ovstdiag_cds"));
}

void Icd10Formula::open(const QString &vn, const QString &hn)
{
    m_vn = vn;
    m_hn = hn;
    m_icd101.open(
        requireRows(m_dm.GetCDSData(QStringLiteral("select * from icd101 where active_status=\"Y\""))));
    // Gives one row per formula, in keyword order, with empty keywords left out; this is the list
    // a keyword chooser offers.
    m_keywords.open(requireRows(m_dm.GetCDSData(
        QStringLiteral("select distinct keyword from icd10doctor where keyword<>\"\" order by keyword"))));
    loadDiagnoses();
}

void Icd10Formula::loadDiagnoses()
{
    // Opening a new packet replaces whatever m_diagnoses held, including rows that were appended
    // but not yet saved.
    m_diagnoses.open(requireRows(m_dm.GetCDSData(kVisitDiagnoses, { m_vn })));
}

int Icd10Formula::choose(const QString &keyword)
{
    // This is checked before the visit number, so an empty keyword returns 0 even when no visit is
    // set.
    if (keyword.isEmpty())
        return 0;
    if (m_vn.isEmpty())
        throw DataError(kNoVisitNumber);
    // Reloading drops rows that an earlier choice appended but did not save, so choosing several
    // times does not pile up unsaved rows.
    loadDiagnoses();
    m_formula.open(requireRows(
        m_dm.GetCDSData(QStringLiteral("select * from icd10doctor where keyword=?"), { keyword })));
    // A keyword with no rows adds nothing and leaves m_diagnoses freshly reloaded.
    if (m_formula.isEmpty())
        return 0;

    const auto visit = requireRows(
        m_dm.GetCDSData(QStringLiteral("select vstdate,vsttime from ovst where vn=?"), { m_vn }));
    // A visit number without an ovst row still gets codes, with a null visit date and time.
    const QVariant visitDate = visit.rows.isEmpty() ? QVariant() : visit.rows.first().at(0);
    const QVariant visitTime = visit.rows.isEmpty() ? QVariant() : visit.rows.first().at(1);
    const auto count = [this](const QString &sql, const QVariantList &values) {
        return m_dm.GetSQLValue(sql, values).toInt();
    };
    // This is not const because it turns true after the first added code. Example: a visit without
    // a principal diagnosis and a formula A, B gives A type "1" and B type "4". If a principal
    // diagnosis is already stored, both get "4".
    bool hasPrincipal
        = count(QStringLiteral("select count(*) from ovstdiag where vn=? and diagtype=\"1\""), { m_vn }) > 0;
    const QString hospitalCode = GetHospitalCode(m_dm);

    // The server count below sees only stored rows, so this set is what stops a formula that lists
    // one code twice from adding it twice.
    QSet<QString> added;
    for (m_formula.first(); !m_formula.eof(); m_formula.next()) {
        const QString code = m_formula.value(QStringLiteral("icdcode")).toString();
        if (code.isEmpty() || added.contains(code)
            || count(QStringLiteral("select count(*) from ovstdiag where vn=? and icd10=?"), { m_vn, code })
                > 0)
            continue;
        const QString diagnosisType = hasPrincipal ? kOtherDiagnosis : kPrincipalDiagnosis;
        appendPosted(m_diagnoses, [&] {
            m_diagnoses.setValue(
                QStringLiteral("ovst_diag_id"), GetSerialNumber(m_dm, QStringLiteral("ovst_diag_id")));
            m_diagnoses.setValue(QStringLiteral("vn"), m_vn);
            m_diagnoses.setValue(QStringLiteral("icd10"), code);
            m_diagnoses.setValue(QStringLiteral("hn"), m_hn);
            m_diagnoses.setValue(QStringLiteral("vstdate"), visitDate);
            m_diagnoses.setValue(QStringLiteral("vsttime"), visitTime);
            m_diagnoses.setValue(QStringLiteral("diagtype"), diagnosisType);
            // icd103 takes the first three characters of the code; for example "E119" gives "E11".
            m_diagnoses.setValue(QStringLiteral("icd103"), code.left(3));
            m_diagnoses.setValue(QStringLiteral("hcode"), hospitalCode);
            m_diagnoses.setValue(QStringLiteral("doctor"), m_dm.session().doctorCode);
            m_diagnoses.setValue(QStringLiteral("hos_guid"), NewGUIDString());
        });
        // The code is recorded only after its row is appended, so skipped codes are never counted.
        added.insert(code);
        hasPrincipal = true;
    }
    // Example: a three-code formula with one code already stored returns 2.
    return int(added.size());
}

SaveResult Icd10Formula::save()
{
    // The visit holds each code once, and one principal diagnosis: a code that another
    // workstation stored meanwhile is not stored twice, nor a second principal diagnosis.
    const auto keepOnePrincipal
        = [](const platform::dataset::DataPacket &stored, QList<platform::dataset::Row> &added) {
              // The stored packet and the added rows both come from kVisitDiagnoses, so one field
              // index serves both.
              const int typeField = stored.fieldIndex(QStringLiteral("diagtype"));
              const bool storedPrincipal = std::any_of(
                  stored.rows.begin(), stored.rows.end(), [typeField](const platform::dataset::Row &row) {
                      return row.at(typeField).toString() == kPrincipalDiagnosis;
                  });
              // Only type "1" rows change, and only when a stored principal diagnosis exists. A
              // stored "1" turns an added "1" into "4"; an added "4" is left as it is.
              for (platform::dataset::Row &row : added) {
                  if (storedPrincipal && row.at(typeField).toString() == kPrincipalDiagnosis)
                      row[typeField] = kOtherDiagnosis;
              }
          };
    // Rows are written to ovstdiag keyed on ovst_diag_id. The source's query and visit number let
    // saveVisitRows read back what was stored and compare codes by icd10.
    return saveVisitRows(m_dm,
        { .source = { &m_diagnoses, kVisitDiagnoses, { m_vn },
              { QStringLiteral("ovstdiag"), { QStringLiteral("ovst_diag_id") } } },
            .visit = m_vn,
            .codeField = QStringLiteral("icd10"),
            .fitAdded = keepOnePrincipal });
}

} // namespace vintrak
