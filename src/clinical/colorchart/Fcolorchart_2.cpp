/*
 * Shows the cardiovascular risk percentages of the current visit's patient. A grid over CVRisk
 * sits under the same risk legend as the first window. On the first showing, FormShow runs
 * showCvRisk with fvn, fhn, CDcolor and CVRisk. Only showPatient puts anything on screen, because
 * this dialog's result-date and kidney-panel callbacks do nothing.
 */
#include "clinical/colorchart/Fcolorchart_2.h"

#include "clinical/colorchart/RiskLegendBar.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_Fcolorchart_2.h"

#include <QTableView>

#include <utility>

namespace vintrak {

using platform::datawidgets::GridColumn;

TFcolorchart_2::TFcolorchart_2(TYarvDM &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFcolorchart_2>())
    , m_dm(dm)
{
    ui->setupUi(this);
    ui->legendLayout->addWidget(new RiskLegendBar(ui->legendPlace));
    // The colour column is not marked read-only, but the edit triggers set below still keep it
    // from being edited. The risk column has an empty header.
    m_grid = new platform::datawidgets::DatasetGridView(CVRisk,
        { GridColumn::text(QStringLiteral("อายุ"), QStringLiteral("age")).readOnly(),
            GridColumn::text(QStringLiteral("คลินิกDM"), QStringLiteral("ncd")).readOnly(),
            GridColumn::text(QStringLiteral("สูบบุหรี่"), QStringLiteral("smoke")).readOnly(),
            GridColumn::text(QStringLiteral("BP"), QStringLiteral("bps")).readOnly(),
            GridColumn::text(QStringLiteral("Cholesterol"), QStringLiteral("lab")).readOnly(),
            GridColumn::colour(QStringLiteral("สี"), QStringLiteral("color")),
            GridColumn::text(QString(), QStringLiteral("risk")).readOnly(),
            GridColumn::text(QStringLiteral("วันที่รับบริการ"), QStringLiteral("vstdate")).readOnly() },
        ui->gridPlace);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setNavigatorVisible(false);
    m_grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->gridLayout->addWidget(m_grid);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

TFcolorchart_2::~TFcolorchart_2() = default;

void TFcolorchart_2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads only on the first show event; later showings keep what was loaded.
    if (!std::exchange(m_shown, true))
        platform::datawidgets::runGuarded(this, [this] { FormShow(); });
}

void TFcolorchart_2::FormShow()
{
    ui->closeButton->setFocus();
    showCvRisk(m_dm, fvn, fhn, CDcolor, CVRisk, *this);
}

void TFcolorchart_2::showPatient(const QString &name)
{
    ui->patientName->setText(name);
}

} // namespace vintrak
