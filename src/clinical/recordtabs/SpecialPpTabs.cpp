/*
 * Drives the SPECIAL PP and COMUNITY SERVICE tabs over the datasets of RecordTabDatasets. The
 * constructor installs before-post hooks that fill keys, visit and box values on new rows. The
 * refusal methods check the boxes, read through m_boxes, before adding and saving. Saving goes
 * through saveVisitRows with a VisitRowSet naming each dataset's query, target table and key.
 * saveAll saves community rows only when a community staff member is chosen, and otherwise reports
 * their pending changes as held back.
 */
#include "clinical/recordtabs/SpecialPpTabs.h"

#include "clinical/DatasetEditing.h"
#include "data/Counters.h"
#include "data/YarvDM.h"

#include <algorithm>

namespace vintrak {

using platform::dataset::ClientDataset;

namespace {

    const QString kVisitPpSpecialRows = QStringLiteral("select * from pp_special where vn=?");
    const QString kVisitCommunityRows = QStringLiteral("select * from ovst_community_service where vn=?");

} // namespace

SpecialPpTabs::SpecialPpTabs(TYarvDM &dm, RecordTabDatasets &datasets, BoxReader boxes)
    : m_dm(dm)
    , m_datasets(datasets)
    , m_boxes(std::move(boxes))
{
    // The hooks capture this.
    m_datasets.pp_special_cds.setBeforePost(
        [this](ClientDataset &row, bool isNew) { pp_special_cdsBeforePost(row, isNew); });
    m_datasets.ovst_community_service_cds.setBeforePost(
        [this](ClientDataset &row, bool isNew) { ovst_community_service_cdsBeforePost(row, isNew); });
}

void SpecialPpTabs::pp_special_cdsBeforePost(ClientDataset &row, bool isNew)
{
    // Only new rows are filled; edited stored rows keep their keys and values.
    if (!isNew)
        return;
    // The boxes are read once per post.
    const SpecialPpBoxes boxes = m_boxes();
    row.setValue(QStringLiteral("pp_special_id"), GetSerialNumber(m_dm, QStringLiteral("pp_special_id")));
    row.setValue(QStringLiteral("vn"), visitNumber());
    row.setValue(QStringLiteral("dest_hospcode"), hospitalCode());
    row.setValue(QStringLiteral("doctor"), boxes.staffKey);
    row.setValue(QStringLiteral("pp_special_service_place_type_id"), boxes.placeKey);
    row.setValue(QStringLiteral("entry_datetime"), boxes.serviceDate);
}

void SpecialPpTabs::ovst_community_service_cdsBeforePost(ClientDataset &row, bool isNew)
{
    if (!isNew)
        return;
    row.setValue(QStringLiteral("ovst_community_service_id"),
        GetSerialNumber(m_dm, QStringLiteral("ovst_community_service_id")));
    row.setValue(QStringLiteral("vn"), visitNumber());
    row.setValue(QStringLiteral("entry_datetime"), m_boxes().serviceDate);
}

// The checklist needs no service type; adding a row does.
QString SpecialPpTabs::checklistRefusal() const
{
    return boxRefusal(TypeCheck::Skipped);
}

QString SpecialPpTabs::addRowRefusal() const
{
    return boxRefusal(TypeCheck::Checked);
}

// Checked in order staff, place, type (only when Checked), date; the first failing one's message
// is returned, and an empty result means accepted.
QString SpecialPpTabs::boxRefusal(TypeCheck type) const
{
    const SpecialPpBoxes boxes = m_boxes();
    if (boxes.staffName.isEmpty())
        return kInvalidStaff;
    if (boxes.placeName.isEmpty())
        return kInvalidPlace;
    if (type == TypeCheck::Checked && boxes.typeName.isEmpty())
        return kInvalidServiceType;
    if (boxes.serviceDate.isNull())
        return kInvalidServiceDate;
    return {};
}

QString SpecialPpTabs::saveRefusal() const
{
    // Saving is refused only without a visit number.
    return visitNumber().isEmpty() ? kNoVisitNumber : QString();
}

QString SpecialPpTabs::addRow()
{
    if (const QString refusal = addRowRefusal(); !refusal.isEmpty())
        return refusal;
    const SpecialPpBoxes boxes = m_boxes();
    // A type with no code gives an empty string below.
    const QVariant code = m_dm.GetSQLValue(
        QStringLiteral("select pp_special_code from pp_special_type where pp_special_type_id=?"),
        { boxes.typeKey });
    ClientDataset &rows = m_datasets.pp_special_cds;
    // Only type, text, code and hn are set here; for a new row, key, visit, hospital, staff, place
    // and date come from pp_special_cdsBeforePost.
    appendPosted(rows, [&] {
        rows.setValue(QStringLiteral("hn"), visitHn());
        rows.setValue(QStringLiteral("pp_special_type_id"), boxes.typeKey);
        rows.setValue(QStringLiteral("pp_special_text"), boxes.typeName);
        rows.setValue(QStringLiteral("pp_special_code"), code.isNull() ? QString() : code.toString());
    });
    return {};
}

void SpecialPpTabs::endPendingCommunityRow()
{
    ClientDataset &rows = m_datasets.ovst_community_service_cds;
    // Ends the current row's edit only on an open dataset.
    if (rows.isActive())
        rows.endEditing();
}

// The visit holds each service type once; the hn that loading gives the visit's first row is
// the program's own.
VisitRowSet SpecialPpTabs::ppSpecialRows()
{
    // Rows are matched in pp_special by pp_special_id; the service type is the row's code field.
    return { .source = { .dataset = &m_datasets.pp_special_cds,
                 .sql = kVisitPpSpecialRows,
                 .values = { visitNumber() },
                 .target = { QStringLiteral("pp_special"), { QStringLiteral("pp_special_id") } } },
        .visit = visitNumber(),
        .codeField = QStringLiteral("pp_special_type_id"),
        .ownFill = { { QStringLiteral("hn"), visitHn() } } };
}

VisitRowSet SpecialPpTabs::communityRows()
{
    return { .source = { .dataset = &m_datasets.ovst_community_service_cds,
                 .sql = kVisitCommunityRows,
                 .values = { visitNumber() },
                 .target = { QStringLiteral("ovst_community_service"),
                     { QStringLiteral("ovst_community_service_id") } } },
        .visit = visitNumber(),
        .codeField = QStringLiteral("ovst_community_service_type_id") };
}

SaveResult SpecialPpTabs::saveAll()
{
    SaveResult result = saveVisitRows(m_dm, ppSpecialRows());
    // With a community staff member the community result is merged in; without one, only a message
    // about their pending changes is added.
    if (!m_boxes().communityStaffName.isEmpty())
        appendSaveResult(result, saveVisitRows(m_dm, communityRows()));
    else if (const QString heldBack = communityChangesHeldBack(); !heldBack.isEmpty())
        result.heldBack << heldBack;
    return result;
}

QString SpecialPpTabs::communityChangesHeldBack() const
{
    const ClientDataset &rows = m_datasets.ovst_community_service_cds;
    if (!rows.isActive())
        return {};
    // One-based: rowOf gives a zero-based position, so the row at position 2 becomes row 3.
    QList<int> gridRows; // as the column "ลำดับ" numbers them
    int deleted = 0;
    for (const platform::dataset::Change &change : rows.delta().changes) {
        if (change.kind == platform::dataset::ChangeKind::Delete)
            ++deleted;
        else
            gridRows << rows.rowOf(change.rowId) + 1;
    }
    // The current row's edit is not yet in the delta; recNo is compared as a one-based number.
    if (rows.isModified() && !gridRows.contains(rows.recNo()))
        gridRows << rows.recNo();
    // Nothing pending gives no message.
    if (gridRows.isEmpty() && deleted == 0)
        return {};
    std::sort(gridRows.begin(), gridRows.end());
    QStringList which;
    if (!gridRows.isEmpty()) {
        QStringList numbers;
        for (int row : gridRows)
            numbers << QString::number(row);
        // Rows 1 and 3 changed and two rows deleted read "rows 1, 3 and 2 deleted rows".
        which << (gridRows.size() == 1 ? QStringLiteral("row %1") : QStringLiteral("rows %1"))
                     .arg(numbers.join(QStringLiteral(", ")));
    }
    if (deleted > 0)
        which << (deleted == 1 ? QStringLiteral("1 deleted row")
                               : QStringLiteral("%1 deleted rows").arg(deleted));
    return QStringLiteral("The community services of the COMUNITY SERVICE tab were not saved (%1): the "
                          "tab's box \"เจ้าหน้าที่\" shows no staff member. Choose one and save again.")
        .arg(which.join(QStringLiteral(" and ")));
}

bool SpecialPpTabs::hasUnsavedPpSpecial() const
{
    return hasPendingChanges(m_datasets.pp_special_cds);
}

bool SpecialPpTabs::hasUnsavedCommunityServices() const
{
    return hasPendingChanges(m_datasets.ovst_community_service_cds);
}

SaveResult SpecialPpTabs::savePpSpecial()
{
    return saveVisitRows(m_dm, ppSpecialRows());
}

SaveResult SpecialPpTabs::saveCommunityServices()
{
    return saveVisitRows(m_dm, communityRows());
}

// The visit's numbers are read from the session at each call, so they follow a change of visit.
QString SpecialPpTabs::visitNumber() const
{
    return m_dm.session().vn;
}

QString SpecialPpTabs::visitHn() const
{
    return m_dm.session().hn;
}

QString SpecialPpTabs::hospitalCode() const
{
    return m_dm.session().hospitalCode;
}

} // namespace vintrak
