#pragma once

#include "platform/dataset/ClientDataset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tpp_special_code_f;
}

namespace vintrak {

class TYarvDM;

namespace platform::datawidgets {
    class DatasetGridView;
}

// A viewer of the host catalogue of prevention-and-promotion codes. It opens empty and
// lists the catalogue on "ค้นหา"; nothing typed into it is stored.
class Tpp_special_code_f final : public QDialog {
    Q_OBJECT
public:
    explicit Tpp_special_code_f(TYarvDM &dm, QWidget *parent = nullptr);
    ~Tpp_special_code_f() override;

    platform::dataset::ClientDataset pp_special_code_cds;
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

private:
    void cxButton4Click();
    void chooseExcelFile();

    std::unique_ptr<Ui::Tpp_special_code_f> ui;
    TYarvDM &m_dm;
    platform::datawidgets::DatasetGridView *m_grid;
};

} // namespace vintrak
