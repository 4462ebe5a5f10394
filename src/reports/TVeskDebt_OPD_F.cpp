/*
 * Builds the outpatient debt dialog: two date-only boxes, a payment-right box whose lookup list
 * comes from the pttype table, and a read-only grid over a dataset that holds the report's fields
 * and no rows. The show and print buttons pass the boxes' values through prepareVeskDebtInputs
 * into lastInputs, then briefly open and close the wait window while the grid is disabled. The
 * export button writes the grid's dataset to export.xls in the work folder and opens that file.
 * openVeskDebtReport checks the ADMIN right before it creates the dialog and runs it modally.
 */
#include "reports/TVeskDebt_OPD_F.h"

#include "data/AccessRights.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/datawidgets/SingleForm.h"
#include "platform/os/EventPump.h"
#include "platform/os/ShellOpener.h"
#include "platform/xls/DatasetWorkbook.h"
#include "reports/TWaitStatusForm.h"
#include "ui_TVeskDebt_OPD_F.h"

namespace vintrak {

using platform::datawidgets::DatasetGridView;
using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

TVeskDebt_OPD_F::TVeskDebt_OPD_F(
    TYarvDM &dm, platform::os::ShellOpener &opener, QString exportFolder, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TVeskDebt_OPD_F>())
    , m_dm(dm)
    , m_opener(opener)
    , m_exportFolder(std::move(exportFolder))
{
    ui->setupUi(this);
    resize(1049, 664);
    if (parent)
        move(parent->geometry().center() - rect().center());
    ui->cxDateEdit1->setDateOnly(true);
    ui->cxDateEdit2->setDateOnly(true);

    // The dataset must be open before the grid is built over it, because the grid's columns and
    // the count footer on opd are bound to it.
    load_vesk_Debt_cds.open(emptyVeskDebtPacket());
    QList<GridColumn> columns;
    for (const QString &field : veskDebtFields())
        columns << GridColumn::text(field, field).readOnly();
    cxGrid1 = new DatasetGridView(load_vesk_Debt_cds, columns, ui->cxTabSheet1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setNavigatorVisible(false);
    cxGrid1->addFooterSummary(DatasetGridView::Summary::Count, QStringLiteral("opd"));
    ui->gridLayout->addWidget(cxGrid1);

    // Each of the three command buttons runs its handler inside runGuarded, with this dialog as
    // the owner, rather than calling the handler directly from the click.
    const auto onClick = [this](QPushButton *button, void (TVeskDebt_OPD_F::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { runGuarded(this, [this, handler] { (this->*handler)(); }); });
    };
    onClick(ui->cxButton2, &TVeskDebt_OPD_F::cxButton2Click);
    onClick(ui->cxButton3, &TVeskDebt_OPD_F::cxButton3Click);
    onClick(ui->cxButton4, &TVeskDebt_OPD_F::cxButton4Click);
    // Close only rejects the dialog, which ends the exec() call in openVeskDebtReport.
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate runs after setupUi, so pttype_select already exists when its lookup is attached.
    FormCreate();
}

TVeskDebt_OPD_F::~TVeskDebt_OPD_F() = default;

void TVeskDebt_OPD_F::FormCreate()
{
    pttype_cds.open(requireRows(m_dm.GetCDSData(QStringLiteral("select * from pttype"))));
    ui->pttype_select->setLookup({ &pttype_cds, QStringLiteral("pttype"), QStringLiteral("name") });
}

void TVeskDebt_OPD_F::cxButton2Click()
{
    prepare(false);
}

void TVeskDebt_OPD_F::cxButton3Click()
{
    prepare(true);
}

void TVeskDebt_OPD_F::prepare(bool forPrint)
{
    // lastInputs is replaced on every show or print; if prepareVeskDebtInputs raises, the
    // assignment never happens and the previous inputs stay.
    lastInputs = prepareVeskDebtInputs(
        m_dm, ui->cxDateEdit1->value(), ui->cxDateEdit2->value(), ui->pttype_select->displayText(), forPrint);

    // The wait window is opened and then looked up under the same owner: the parent when there is
    // one, otherwise this dialog.
    QWidget &owner = parentWidget() ? *parentWidget() : *this;
    platform::datawidgets::ActivateForm<TWaitStatusForm>(owner, QString());
    cxGrid1->setEnabled(false);
    if (auto *wait = platform::datawidgets::FindFormByClass<TWaitStatusForm>(owner))
        wait->close();
    cxGrid1->setEnabled(true);
    m_dm.eventPump().pump();
}

void TVeskDebt_OPD_F::cxButton4Click()
{
    // The file name is appended directly, so m_exportFolder must end with its separator; for
    // example "/tmp/work/" gives "/tmp/work/export.xls".
    const QString path = m_exportFolder + QStringLiteral("export.xls");
    platform::xls::saveDatasetAsXls(load_vesk_Debt_cds, path);
    m_opener.openFile(path);
}

void openVeskDebtReport(
    TYarvDM &dm, platform::os::ShellOpener &opener, const QString &exportFolder, QWidget *parent)
{
    // A user without ADMIN gets only the access-denied message, and no dialog is created.
    if (!CheckAccessRight(dm, QStringLiteral("ADMIN"))) {
        ShowAccessDenied(dm);
        return;
    }
    // The dialog lives on the stack for the modal exec() and is destroyed when exec() returns.
    TVeskDebt_OPD_F window(dm, opener, exportFolder, parent);
    window.exec();
}

} // namespace vintrak
