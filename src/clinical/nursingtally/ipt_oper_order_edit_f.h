#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"
#include "clinical/nursingtally/NursingTally.h"
#include "platform/dataset/ClientDataset.h"

#include <memory>

namespace Ui {
class Tipt_oper_order_edit_f;
}

namespace vintrak {

class TYarvDM;
class UserQuestions;

namespace platform::datawidgets {
    class DatasetGridView;
}

// A ward's daily tally of nursing activities: choose the date and the ward, load, type the
// counts of the three shifts, save.
class Tipt_oper_order_edit_f final : public RecordWindow {
    Q_OBJECT
public:
    Tipt_oper_order_edit_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent = nullptr);
    ~Tipt_oper_order_edit_f() override;

    NursingTally &tally() { return m_tally; }
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { saveClick(); }

private:
    void settingClick();
    void loadClick();
    void saveClick();

    std::unique_ptr<Ui::Tipt_oper_order_edit_f> ui;
    TYarvDM &m_dm;
    platform::dataset::ClientDataset m_wards;
    NursingTally m_tally;
    platform::datawidgets::DatasetGridView *m_grid;
    bool m_shown = false;
    ShownValues m_shownValues; // the counts as loaded
};

} // namespace vintrak
