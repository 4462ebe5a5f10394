#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace vintrak {

class TYarvDM;

inline const QString kNotInChildRegister = QStringLiteral("คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 3 !!");
inline const QString kNoPersonRow = QStringLiteral("ไม่พบทะเบียนในบัญชี 1 !");

// The main window's register tab at its showing: the session's admission number becomes
// that of the current visit; true when there is one, so the tab's buttons may work.
bool loadVisitAdmission(TYarvDM &dm);

// The newborn of the current visit in the person and child registers; a refusal when the
// child is missing from either.
struct NewbornAdmission {
    QString refusal {};
    QString an {};
    QString vn {}; // the admission's visit
    QString hn {};
};
NewbornAdmission findNewborn(TYarvDM &dm, const QString &hn, const QString &an);

// The logic of the newborn window: the child's person, birth and service rows of the
// admission day, its vaccine details and one charge line per vaccine on the admission.
class NewbornRecord {
public:
    NewbornRecord(TYarvDM &dm, QString an, QString vn, QString hn);

    // The lookup lists of the window.
    void loadLookups();
    // Loads the child's rows and leaves them in editing; a new service row of the admission
    // day takes its measures from the birth row. The refusal when the child has no person
    // row, and nothing is loaded.
    QString open();
    bool isLoaded() const { return m_loaded; }

    enum class Parent { Mother, Father };
    // The mother's or father's id, name and card from the person row of `hn`; the name. An
    // hn of no person changes nothing.
    QString fillParent(Parent parent, const QString &hn);

    // The lot popup: the vaccine's name and group, and the active lots of the group.
    QString vaccineName(const QVariant &vaccineId);
    QString vaccineGroup(const QString &vaccineName);
    void loadLots(const QString &group);
    // The chosen lot and its expiry date go to the current detail.
    void lotChosen(const QString &vaccineName, const QString &lot);
    // Takes the current lot out of the list (never stored).
    void removeLot();

    // Stores every row and the charge lines in one transaction. A refused change leaves
    // everything pending.
    SaveResult save();

    QString personId() const { return m_personId; }
    QString serviceId() const { return m_serviceId; }
    QDate regdate() const { return m_regdate; }

    platform::dataset::ClientDataset person_cds;
    platform::dataset::ClientDataset person_labour_cds;
    platform::dataset::ClientDataset person_wbc_service_cds;
    platform::dataset::ClientDataset person_wbc_vaccine_detail_cds;
    platform::dataset::ClientDataset vaccine_lot_cds;

    // Lookups.
    platform::dataset::ClientDataset wbc_vaccine_cds;
    platform::dataset::ClientDataset doctor_cds;
    platform::dataset::ClientDataset person_labour_place_cds;
    platform::dataset::ClientDataset person_labour_type_cds;
    platform::dataset::ClientDataset person_labour_doctor_type_cds;
    platform::dataset::ClientDataset thalassaemia_location_type_cds;
    platform::dataset::ClientDataset labor_ba_cds;
    platform::dataset::ClientDataset person_labour_birth_no_cds;
    platform::dataset::ClientDataset hospcode_cds;

private:
    void dropDetailsWithoutVaccine();
    void prepareChargeLines();
    QString serviceDateText() const;
    QList<SaveSource> sources();
    bool takeStored();

    TYarvDM &m_dm;
    QString m_an;
    QString m_vn;
    QString m_hn;
    QString m_personId;
    QString m_personWbcId;
    QString m_serviceId;
    QDate m_regdate;
    bool m_loaded = false;
    bool m_createdLabour = false; // the birth row and the service row were made here
    bool m_createdService = false;
    std::vector<std::unique_ptr<platform::dataset::ClientDataset>> m_chargeLines;
};

} // namespace vintrak
