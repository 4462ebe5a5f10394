#pragma once

#include "clinical/checklists/Checklist.h"
#include "platform/datawidgets/PageControl.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vintrak {

namespace platform::datawidgets {
    class DatasetGridView;
}

class ChecklistTarget;

// Every checklist window: the tabs of its definition down the left side, each a grid with
// the tick column and the type's name. "บันทึก" appends the ticked types to the main window
// and closes; closing any other way appends nothing. The window writes nothing itself.
class ChecklistWindow : public QDialog {
    Q_OBJECT
public:
    ChecklistWindow(TYarvDM &dm, ChecklistTarget &target, ChecklistId id, QWidget *parent = nullptr);
    ~ChecklistWindow() override;

    Checklist &checklist() { return m_checklist; }
    platform::datawidgets::PageControl *pages() const { return m_pages; }
    platform::datawidgets::DatasetGridView *grid(int tab) const { return m_grids.at(tab - 1); }
    QPushButton *saveButton() const { return m_save; } // cxButton2

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTab(int tab);
    void addSelectAllBoxes(QWidget *page, QVBoxLayout *pageLayout, const SelectAllBoxes &boxes);
    void confirm();
    void openIcd10Formula();

    TYarvDM &m_dm;
    ChecklistTarget &m_target;
    Checklist m_checklist;
    platform::datawidgets::PageControl *m_pages = nullptr;
    std::vector<platform::datawidgets::DatasetGridView *> m_grids;
    QPushButton *m_save = nullptr;
    bool m_loaded = false;
};

} // namespace vintrak
