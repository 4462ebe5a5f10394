#pragma once

#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/Resolver.h"

#include <QString>

namespace vintrak {

class TYarvDM;

// The ICD-10 formulas: the icd10doctor rows that share one keyword are codes given together.
// Choosing a formula adds to the visit's diagnoses (ovstdiag) each of its codes that the
// visit does not have yet; saving stores the diagnoses' changes.
class Icd10Formula
{
public:
    using ClientDataset = platform::dataset::ClientDataset;

    // userDoctorCode becomes the doctor of every diagnosis added.
    Icd10Formula(TYarvDM &dm, const QString &userDoctorCode);

    ClientDataset &icd101_cds() { return m_icd101; }         // active ICD-10 names
    ClientDataset &icd10doctor_cds() { return m_keywords; }  // one row per keyword
    ClientDataset &icd10doctor_x_cds() { return m_formula; } // the chosen formula's rows
    ClientDataset &ovstdiag_cds() { return m_diagnoses; }    // the visit's diagnoses

    // The ICD-10 names and the keywords, then the visit's stored diagnoses.
    void open(const QString &vn);

    // Reloads the visit's stored diagnoses (dropping rows not stored), then adds each code
    // of the keyword's formula, in the formula's order, that the visit has not stored and
    // this choice has not added. The first code added to a visit without a principal
    // diagnosis (type "1") becomes it; every other added code is of type "4". An empty
    // keyword changes nothing. Returns the number of codes added.
    int choose(const QString &keyword, const QString &vn, const QString &hn);

    // Stores the diagnoses' changes in ovstdiag by its key; what was stored is merged, what
    // failed stays pending and is returned.
    platform::dataset::ResolveResult save();

private:
    void loadDiagnoses(const QString &vn);

    TYarvDM &m_dm;
    QString m_userDoctorCode;
    ClientDataset m_icd101;
    ClientDataset m_keywords;
    ClientDataset m_formula;
    ClientDataset m_diagnoses;
};

} // namespace vintrak
