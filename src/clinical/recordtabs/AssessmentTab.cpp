/*
 * Describes the two assessment tables and keeps the visit's row of one of them through a VisitRow.
 * show() starts a missing row with its counter key, the visit, the doctor code and the service
 * date. saveWithTheOthers sends the row only once its choice field holds a value, and otherwise
 * reports typed changes as held back.
 */
#include "clinical/recordtabs/AssessmentTab.h"

#include "data/Counters.h"
#include "data/YarvDM.h"

namespace vintrak {

namespace {

    // In the order of Assessment.
    const AssessmentTable kAssessmentTables[] = {
        { QStringLiteral("ovst_icf"), QStringLiteral("ovst_icf_id"), QStringLiteral("ovst_icf_type_id"),
            QStringLiteral("รหัสสภาวะสุขภาพ"), QStringLiteral("การประเมินสภาวะสุขภาพ") },
        { QStringLiteral("ovst_functional"), QStringLiteral("ovst_functional_id"),
            QStringLiteral("ovst_functional_type_id"), QStringLiteral("วิธีประเมิน"),
            QStringLiteral("การตรวจประเมินความบกพร่องทางสุขภาพ") },
    };

} // namespace

const AssessmentTable &assessmentTable(Assessment assessment)
{
    // The enum's value indexes the array, so both must keep the same order.
    return kAssessmentTables[static_cast<int>(assessment)];
}

AssessmentTab::AssessmentTab(TYarvDM &dm, Assessment assessment, ServiceDate serviceDate)
    : m_dm(dm)
    , m_table(assessmentTable(assessment))
    , m_serviceDate(std::move(serviceDate))
    , m_row(dm, m_table.table, m_table.keyField, { QStringLiteral("entry_datetime") })
{
}

VisitRow::Shown AssessmentTab::show()
{
    return m_row.show([this](platform::dataset::ClientDataset &row) {
        row.setValue(m_table.keyField, GetSerialNumber(m_dm, m_table.keyField));
        row.setValue(QStringLiteral("vn"), m_dm.session().vn);
        row.setValue(QStringLiteral("doctor"), m_dm.session().doctorCode);
        // The service date is read when the row is started, not when it is saved.
        row.setValue(QStringLiteral("entry_datetime"), m_serviceDate());
    });
}

SaveResult AssessmentTab::saveWithTheOthers()
{
    platform::dataset::ClientDataset &rows = m_row.dataset();
    // A current row exists when the dataset is open and either inserting or not empty.
    const bool hasRow = rows.isActive()
        && (rows.state() == platform::dataset::ClientDataset::State::Insert || !rows.isEmpty());
    const bool chosen = hasRow && !rows.value(m_table.choiceField).isNull();
    if (chosen)
        return m_row.save();
    SaveResult result;
    // Without pending changes the result is empty and nothing is reported.
    if (m_row.hasUnsavedChanges())
        result.heldBack << QStringLiteral("The record of the tab \"%1\" was not saved: its box \"%2\" shows "
                                          "no value. Choose one and save again.")
                               .arg(m_table.tabCaption, m_table.choiceCaption);
    return result;
}

} // namespace vintrak
