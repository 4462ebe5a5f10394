#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"

#include <QString>

namespace vintrak {

class TYarvDM;

// The ICD-10 formulas: the icd10doctor rows that share one keyword are codes given together.
// Choosing a formula adds to a visit's diagnoses (ovstdiag) each of its codes that the visit
// does not have yet, with the user of the session as their doctor; saving stores them.
class Icd10Formula {
public:
    using ClientDataset = platform::dataset::ClientDataset;

    explicit Icd10Formula(TYarvDM &dm);

    ClientDataset &icd101_cds() { return m_icd101; } // active ICD-10 names
    ClientDataset &icd10doctor_cds() { return m_keywords; } // one row per keyword
    ClientDataset &icd10doctor_x_cds() { return m_formula; } // the chosen formula's rows
    ClientDataset &ovstdiag_cds() { return m_diagnoses; } // the visit's diagnoses

    // The ICD-10 names, the keywords and the visit's stored diagnoses.
    void open(const QString &vn, const QString &hn);

    // Reloads the visit's stored diagnoses (dropping rows not stored), then adds each code
    // of the keyword's formula, in the formula's order, that the visit has not stored and
    // this choice has not added. The first code added to a visit without a principal
    // diagnosis (type "1") becomes it; every other added code is of type "4". An empty
    // keyword changes nothing; a formula row without a code is skipped. Without a visit it is
    // refused (DataError) and adds nothing. Returns the number of codes added.
    int choose(const QString &keyword);

    // Stores the diagnoses' changes in ovstdiag by its key. What was stored is merged; what
    // failed stays pending, to be sent again by the next save. An added code that the visit
    // has stored by then is dropped, and an added principal diagnosis becomes of type "4"
    // when the visit has one stored by then.
    SaveResult save();

private:
    void loadDiagnoses();

    TYarvDM &m_dm;
    QString m_vn;
    QString m_hn;
    ClientDataset m_icd101;
    ClientDataset m_keywords;
    ClientDataset m_formula;
    ClientDataset m_diagnoses;
};

} // namespace vintrak
