#pragma once

#include "platform/dataset/ClientDataset.h"
#include "reports/VeskDebtReport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TVeskDebt_OPD_F;
}

namespace vintrak {

class TYarvDM;

namespace platform::datawidgets {
    class DatasetGridView;
} // namespace platform::datawidgets
namespace platform::os {
    class ShellOpener;
} // namespace platform::os

// The outpatient debt report: a date range, an optional payment right, the detail grid and
// its export. No query fills the grid, since the tables it would read are not Zenvir tables
// this program knows: showing and printing prepare the report's inputs and stop there.
class TVeskDebt_OPD_F final : public QDialog {
    Q_OBJECT
public:
    // `exportFolder`: the private work folder (with its separator), where export.xls goes.
    // The wait window belongs to `parent` when there is one, so the next use shows it again.
    TVeskDebt_OPD_F(
        TYarvDM &dm, platform::os::ShellOpener &opener, QString exportFolder, QWidget *parent = nullptr);
    ~TVeskDebt_OPD_F() override;

    platform::dataset::ClientDataset pttype_cds;
    platform::dataset::ClientDataset load_vesk_Debt_cds;
    platform::datawidgets::DatasetGridView *cxGrid1 = nullptr;
    // What the latest show or print command prepared.
    VeskDebtInputs lastInputs;

private:
    void FormCreate();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();
    void prepare(bool forPrint);

    std::unique_ptr<Ui::TVeskDebt_OPD_F> ui;
    TYarvDM &m_dm;
    platform::os::ShellOpener &m_opener;
    QString m_exportFolder;
};

// The debt-report command of the main window: the window for users who hold "ADMIN", the
// access-denied message for others.
void openVeskDebtReport(
    TYarvDM &dm, platform::os::ShellOpener &opener, const QString &exportFolder, QWidget *parent);

} // namespace vintrak
