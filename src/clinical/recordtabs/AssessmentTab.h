#pragma once

#include "clinical/recordtabs/VisitRow.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace vintrak {

class TYarvDM;

// A tab that keeps one assessment row per visit. The rows of the two tables must change
// together with kAssessmentTables in AssessmentTab.cpp.
struct AssessmentTable {
    QString table;
    QString keyField; // also the name of its counter
    QString choiceField; // the row is saved with the others only once this holds a value
    QString choiceCaption; // the box of choiceField
    QString tabCaption;
};

enum class Assessment { HealthStatus, FunctionalStatus };
const AssessmentTable &assessmentTable(Assessment assessment);

inline const QString kConfirmDelete = QStringLiteral("Please confirm delete data ?");

// The health-status (ovst_icf) and functional-status (ovst_functional) tabs.
class AssessmentTab {
public:
    using ServiceDate = std::function<QVariant()>;

    // `serviceDate` reads the service-date box of the SPECIAL PP tab.
    AssessmentTab(TYarvDM &dm, Assessment assessment, ServiceDate serviceDate);

    const AssessmentTable &table() const { return m_table; }
    platform::dataset::ClientDataset &dataset() { return m_row.dataset(); }
    VisitRow &row() { return m_row; }

    // Showing the tab: the visit's row, or a new one with its counter id, the visit, the
    // user's doctor code and the service date.
    VisitRow::Shown show();
    // The step of "บันทึก ทั้งหมด": sent only while the choice box shows a value. Changes
    // typed without it are held back, named in the result, and stay pending.
    SaveResult saveWithTheOthers();
    // The tab's own save.
    SaveResult save() { return m_row.save(); }
    SaveResult remove() { return m_row.remove(); }
    bool hasUnsavedChanges() const { return m_row.hasUnsavedChanges(); }

private:
    TYarvDM &m_dm;
    const AssessmentTable &m_table;
    ServiceDate m_serviceDate;
    VisitRow m_row;
};

} // namespace vintrak
