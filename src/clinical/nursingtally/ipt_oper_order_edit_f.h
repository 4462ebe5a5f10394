#pragma once

#include "clinical/nursingtally/NursingTally.h"
#include "platform/dataset/ClientDataset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tipt_oper_order_edit_f;
}

namespace vintrak {

class TYarvDM;

namespace platform::datawidgets {
    class DatasetGridView;
}

// A ward's daily tally of nursing activities: choose the date and the ward, load, type the
// counts of the three shifts, save.
class Tipt_oper_order_edit_f final : public QDialog {
    Q_OBJECT
public:
    explicit Tipt_oper_order_edit_f(TYarvDM &dm, QWidget *parent = nullptr);
    ~Tipt_oper_order_edit_f() override;

    NursingTally &tally() { return m_tally; }
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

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
};

} // namespace vintrak
