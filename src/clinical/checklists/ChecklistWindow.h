#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"
#include "clinical/checklists/Checklist.h"
#include "platform/datawidgets/PageControl.h"

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vintrak {

namespace platform::datawidgets {
    class DatasetGridView;
}

class ChecklistTarget;
class UserQuestions;

// Every checklist window: the tabs of its definition down the left side, each a grid with
// the tick column and the type's name. "บันทึก" appends the ticked types to the main window
// and closes; every other way out asks first over ticks not yet appended. The window writes
// nothing itself.
class ChecklistWindow : public RecordWindow {
    Q_OBJECT
public:
    ChecklistWindow(TYarvDM &dm, UserQuestions &questions, ChecklistTarget &target, ChecklistId id,
        QWidget *parent = nullptr);
    ~ChecklistWindow() override;

    Checklist &checklist() { return m_checklist; }
    platform::datawidgets::PageControl *pages() const { return m_pages; }
    platform::datawidgets::DatasetGridView *grid(int tab) const { return m_grids.at(tab - 1); }
    QPushButton *saveButton() const { return m_save; } // cxButton2

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { confirm(); }

private:
    QWidget *buildTab(int tab);
    void addSelectAllBoxes(QWidget *page, QVBoxLayout *pageLayout, const SelectAllBoxes &boxes);
    void confirm();
    void openIcd10Formula();

    TYarvDM &m_dm;
    UserQuestions &m_questions; // for the ICD-10 formula window
    ChecklistTarget &m_target;
    Checklist m_checklist;
    platform::datawidgets::PageControl *m_pages = nullptr;
    std::vector<platform::datawidgets::DatasetGridView *> m_grids;
    QPushButton *m_save = nullptr;
    bool m_loaded = false;
    ShownValues m_shownValues; // the ticks as loaded
};

} // namespace vintrak
