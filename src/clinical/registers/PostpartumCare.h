#pragma once

#include "data/SaveCommand.h"
#include "platform/dataset/ClientDataset.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace vintrak {

class TYarvDM;

inline const QString kNotInPersonRegister = QStringLiteral("คนไข้ไม่ได้อยู่ในทะเบียน บัญชี1 !!");
inline const QString kNotInPregnancyRegister = QStringLiteral("คนไข้ไม่ได้อยู่ในทะเบียน บัญชี 2 !!");
inline const QString kInvalidCareDate = QStringLiteral("Invalid care_date");
inline const QString kInvalidCareTime = QStringLiteral("Invalid care_time");
inline const QString kInvalidHn = QStringLiteral("Invalid HN");
inline const QString kInvalidVn = QStringLiteral("Invalid VN");
inline const QString kSendAgain = QStringLiteral("Please send again");
inline const QString kNoLateVisit = QStringLiteral("ไม่สามารถส่งตรวจย้อนหลังได้");
inline const QString kNewVisitRefused = QStringLiteral("ระบบไม่อนุญาตให้เพิ่ม Visit");

// The mother of the current patient in the person and pregnancy registers; a refusal when
// she is missing from either.
struct PostpartumMother {
    QString refusal {};
    int personId = 0;
    int personAncId = 0;
};
PostpartumMother findPostpartumMother(TYarvDM &dm, const QString &hn);

// The visit chooser as the save asks it: confirmed or not, and the chosen visit number
// (empty when the user confirmed without a row).
struct VisitChoice {
    bool confirmed = false;
    QString vn {};
};
using VisitChooser = std::function<VisitChoice(const QString &hn, const QDate &date)>;

// What a save or delete ended in: a message to show (none when all went well) and whether
// the window closes.
struct CareOutcome {
    QString message {};
    bool close = false;
};

// The logic of the postpartum check window: one check row of a pregnancy and, for a check
// at the hospital, the outpatient visit it belongs to.
class PostpartumCare {
public:
    PostpartumCare(TYarvDM &dm, int personId, int personAncId, int pregCareId = 0);

    // Loads the locations and the check; a new check gets its counter id, today's date,
    // the next check number and "counts here".
    void open();

    // Stores the check, with its visit and diagnosis in the same transaction. Every refusal
    // leaves everything pending and the window open.
    CareOutcome save(const VisitChooser &chooseVisit);
    // Deletes the shown check at once.
    CareOutcome remove();

    platform::dataset::ClientDataset cds;
    platform::dataset::ClientDataset LocationCDs;
    platform::dataset::ClientDataset lcds; // "Y" normal, "N" abnormal
    platform::dataset::ClientDataset levelcds; // the items of the albumin and sugar boxes

    int pregCareId() const { return m_pregCareId; }
    // The visit of the latest save; empty when it made none.
    QString visitNumber() const { return m_vn; }

private:
    struct Visit {
        enum class Stamp { Chosen, CareTime, Now };
        QString vn;
        QDateTime moment;
        Stamp stamp = Stamp::Chosen;
        int step = 0; // how far the next number of a new visit moves on
        QString stopMessage; // set when the save ends here
    };
    Visit findOrMakeVisit(
        const QString &hn, const QDate &careDate, const QTime &careTime, const VisitChooser &chooseVisit);
    // The next number of a new visit that neither vn_lock nor ovst holds.
    void takeFreeNumber(Visit &visit);
    bool visitNumberTaken(const QString &vn);
    // The register's hn when the patient of that hn has the register's card number; else empty.
    QString registerHn();
    // None when the number's visit, read again, is another patient's.
    std::optional<SaveResult> saveWithVisit(const Visit &visit, const QString &hn);
    // False, and nothing prepared, when the visit of `vn` is another patient's.
    bool prepareVisitRows(const QString &vn, const QString &hn, const QDateTime &moment);
    SaveSource checkSource();

    TYarvDM &m_dm;
    int m_personId;
    int m_personAncId;
    int m_pregCareId;
    QString m_vn;
};

} // namespace vintrak
