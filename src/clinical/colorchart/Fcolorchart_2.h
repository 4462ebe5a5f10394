#pragma once

#include "clinical/colorchart/ColorChart.h"
#include "platform/dataset/ClientDataset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFcolorchart_2;
}

namespace vintrak {

class TYarvDM;

namespace platform::datawidgets {
    class DatasetGridView;
}

// The patient alert of the current visit as risk percentages: the host's risk of each of the
// last five visits with the colour of its level.
class TFcolorchart_2 final : public QDialog, private ColorChartView {
    Q_OBJECT
public:
    explicit TFcolorchart_2(TYarvDM &dm, QWidget *parent = nullptr);
    ~TFcolorchart_2() override;

    QString fvn;
    QString fhn;

    platform::dataset::ClientDataset CVRisk;
    platform::dataset::ClientDataset CDcolor;
    platform::datawidgets::DatasetGridView *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void showPatient(const QString &name) override;
    void showResultDate(const QString &) override { }
    void showKidneyPanel(const KidneyPanelTexts &) override { }

    std::unique_ptr<Ui::TFcolorchart_2> ui;
    TYarvDM &m_dm;
    platform::datawidgets::DatasetGridView *m_grid;
    bool m_shown = false;
};

} // namespace vintrak
