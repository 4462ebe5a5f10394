#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QString>
#include <QVariant>

namespace vintrak {

// Without a current visit nothing is stored for one: the code tabs' saves and the diagnoses
// of a formula say so.
inline const QString kNoVisitNumber = QStringLiteral("ไม่พบ visit number  !");

// What a checklist reads from the main window and appends to; the main window implements
// it. Its openers have checked the staff, place and service-date boxes already. The visit,
// its hn and the hospital code come from the session.
class ChecklistTarget {
public:
    virtual ~ChecklistTarget() = default;

    // The visit's rows (pp_special_cds, ovst_community_service_cds). Their before-post
    // steps give each new row its id and the visit's values.
    virtual platform::dataset::ClientDataset &ppSpecialDataset() = 0;
    virtual platform::dataset::ClientDataset &communityServiceDataset() = 0;

    // The main window's boxes; null when a box is empty.
    virtual QVariant staffKey() const = 0; // cxLookupComboBox1, a doctor code
    virtual QVariant placeKey() const = 0; // cxLookupComboBox2
    virtual QVariant serviceDate() const = 0; // cxDateEdit1, date and time
    virtual QVariant communityStaffKey() const = 0; // cxLookupComboBox4, a doctor code
};

} // namespace vintrak
