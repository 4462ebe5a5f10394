#pragma once

#include "clinical/recordtabs/VisitRow.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vintrak {

class TYarvDM;

inline const QString kClinicAnonymousForm = QStringLiteral("FORM-clinic_anonymous");

// The consultation number of a record started on `today`: {year}/{number}, the year being
// the next one from October on, the number drawn from one counter for all years.
QString consultationNumber(const QDate &today, int number);

// The anonymous-clinic counselling record of the visit (yarv_opdscreen_clinic_anonymous).
class AnonymousClinicTab {
public:
    explicit AnonymousClinicTab(TYarvDM &dm);

    platform::dataset::ClientDataset &dataset() { return m_row.dataset(); }
    // The users who have a Zenvir session open on some computer: the staff list.
    platform::dataset::ClientDataset &staffList() { return m_staff; }
    VisitRow &row() { return m_row; }

    struct Shown {
        VisitRow::Shown row;
        QString patientName; // of the visit's hn
    };
    // Showing the tab: the staff list, then the visit's record or a new one with its counter
    // id, consultation number, the visit, today, the time of day and the user as staff. In
    // both cases the record takes the visit's hn.
    Shown show();
    SaveResult save() { return m_row.save(); }
    bool hasUnsavedChanges() const { return m_row.hasUnsavedChanges(); }
    // The consent form's parameter values: the record's vn, then nine empty ones.
    QStringList consentFormValues() const;

private:
    void startRow(platform::dataset::ClientDataset &row);

    TYarvDM &m_dm;
    platform::dataset::ClientDataset m_staff;
    VisitRow m_row;
};

} // namespace vintrak
