#pragma once

#include "clinical/nursingtally/NursingTally.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tipt_oper_setting_f;
}

namespace vintrak {

class TYarvDM;

namespace platform::datawidgets {
    class DatasetGridView;
}

// The catalogue of nursing activities of every ward: add, change and delete rows, then save.
class Tipt_oper_setting_f final : public QDialog {
    Q_OBJECT
public:
    explicit Tipt_oper_setting_f(TYarvDM &dm, QWidget *parent = nullptr);
    ~Tipt_oper_setting_f() override;

    NursingCatalogue &catalogue() { return m_catalogue; }
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void saveClick();

    std::unique_ptr<Ui::Tipt_oper_setting_f> ui;
    TYarvDM &m_dm;
    NursingCatalogue m_catalogue;
    platform::datawidgets::DatasetGridView *m_grid;
    bool m_shown = false;
};

} // namespace vintrak
