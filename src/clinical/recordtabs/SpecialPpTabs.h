#pragma once

#include "clinical/checklists/ChecklistTarget.h"
#include "clinical/recordtabs/RecordTabDatasets.h"
#include "data/SaveCommand.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace vintrak {

class TYarvDM;

// What the boxes of the two tabs show at the moment they are read. A key is null and a
// name empty when its box has no choice; the date is null when its box is empty.
struct SpecialPpBoxes {
    QVariant staffKey; // cxLookupComboBox1, a doctor code
    QString staffName;
    QVariant placeKey; // cxLookupComboBox2
    QString placeName;
    QVariant typeKey; // cxLookupComboBox3
    QString typeName;
    QVariant serviceDate; // cxDateEdit1, date and time
    QVariant communityStaffKey; // cxLookupComboBox4, a doctor code
    QString communityStaffName;
};

inline const QString kInvalidStaff = QStringLiteral("invalid เจ้าหน้าที่ !");
inline const QString kInvalidPlace = QStringLiteral("invalid  สถานที่  !");
inline const QString kInvalidServiceType = QStringLiteral("invalid  การให้บริการ  !");
inline const QString kInvalidServiceDate = QStringLiteral("invalid  วันที่ให้บริการ  !");

// The logic of the main window's SPECIAL PP and COMUNITY SERVICE tabs: the before-post
// steps of the visit's two datasets, the add-row command, the checks before a checklist
// opens and the save commands. It is the checklists' view of the main window.
class SpecialPpTabs final : public ChecklistTarget {
public:
    using BoxReader = std::function<SpecialPpBoxes()>;

    // Installs the before-post steps on the datasets; `boxes` is read at each use.
    SpecialPpTabs(TYarvDM &dm, RecordTabDatasets &datasets, BoxReader boxes);

    // Before-post steps: a new row gets its counter id and the visit's values, whatever
    // the caller put there; an edited row is left alone.
    void pp_special_cdsBeforePost(platform::dataset::ClientDataset &row, bool isNew);
    void ovst_community_service_cdsBeforePost(platform::dataset::ClientDataset &row, bool isNew);

    // The message of the first failed check; empty when the command may go on.
    QString addRowRefusal() const;
    QString checklistRefusal() const;
    QString saveRefusal() const; // no current visit

    // Adds one row of the chosen type (the same type may be added more than once).
    // Returns the refusal and adds nothing when a check fails.
    QString addRow();

    // Before a community checklist: the empty pending row goes, a typed row and a pending
    // edit are posted, so the checklist's rows follow them and nothing typed is lost.
    void endPendingCommunityRow();

    // "บันทึก ทั้งหมด": the prevention-and-promotion rows always, the community rows only
    // when the community staff box shows a name; otherwise the community changes are held
    // back, named in the result, and stay pending.
    SaveResult saveAll();
    // The tabs' own save commands.
    SaveResult savePpSpecial();
    SaveResult saveCommunityServices();
    // Some change of either tab is not stored yet (a row typed but not posted included); a row
    // left in edit with its stored values is none.
    bool hasUnsavedChanges() const { return hasUnsavedPpSpecial() || hasUnsavedCommunityServices(); }
    bool hasUnsavedPpSpecial() const;
    bool hasUnsavedCommunityServices() const;

    // The current visit, from the session.
    QString visitNumber() const;
    QString visitHn() const;
    QString hospitalCode() const;

    // ChecklistTarget
    platform::dataset::ClientDataset &ppSpecialDataset() override { return m_datasets.pp_special_cds; }
    platform::dataset::ClientDataset &communityServiceDataset() override
    {
        return m_datasets.ovst_community_service_cds;
    }
    QVariant staffKey() const override { return m_boxes().staffKey; }
    QVariant placeKey() const override { return m_boxes().placeKey; }
    QVariant serviceDate() const override { return m_boxes().serviceDate; }
    QVariant communityStaffKey() const override { return m_boxes().communityStaffKey; }

private:
    enum class TypeCheck { Checked, Skipped };
    // The checks in their order: staff, place, service type (add-row only), date.
    QString boxRefusal(TypeCheck type) const;
    VisitRowSet ppSpecialRows();
    VisitRowSet communityRows();
    // Why the community changes were not saved and which grid rows they are; empty when
    // there are none.
    QString communityChangesHeldBack() const;

    TYarvDM &m_dm;
    RecordTabDatasets &m_datasets;
    BoxReader m_boxes;
};

} // namespace vintrak
