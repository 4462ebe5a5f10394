#pragma once

#include "clinical/colorchart/ColorChart.h"
#include "platform/dataset/ClientDataset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFcolorchart;
}

namespace vintrak {

class TYarvDM;

namespace platform::datawidgets {
    class DatasetGridView;
}

// The patient alert of the current visit: the colour-chart risk of the last five visit dates
// and the latest creatinine with its filtration-rate estimates, which it stores for the visit.
class TFcolorchart final : public QDialog, private ColorChartView {
    Q_OBJECT
public:
    explicit TFcolorchart(TYarvDM &dm, QWidget *parent = nullptr);
    ~TFcolorchart() override;

    QString fvn;
    QString fhn;

    platform::dataset::ClientDataset CDcolor;
    platform::dataset::ClientDataset ovst_gfr_cds;
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void showPatient(const QString &name) override;
    void showResultDate(const QString &title) override;
    void showKidneyPanel(const KidneyPanelTexts &texts) override;

    std::unique_ptr<Ui::TFcolorchart> ui;
    TYarvDM &m_dm;
    platform::datawidgets::DatasetGridView *m_grid;
    bool m_shown = false;
};

} // namespace vintrak
