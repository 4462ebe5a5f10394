/*
 * Shows the colour-chart risk of the current visit's patient with the kidney panel. A read-only
 * grid over CDcolor sits under a legend of the risk levels. On the dialog's first showing,
 * FormShow runs showColorChart, which fills CDcolor and ovst_gfr_cds from fvn and fhn and calls
 * back into this dialog's showPatient, showResultDate and showKidneyPanel. The opener must set fvn
 * and fhn before showing the dialog, because they are read only at that moment.
 */
#include "clinical/colorchart/Fcolorchart.h"

#include "clinical/colorchart/RiskLegendBar.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_Fcolorchart.h"

#include <QTableView>

#include <utility>

namespace vintrak {

using platform::datawidgets::GridColumn;

TFcolorchart::TFcolorchart(TYarvDM &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFcolorchart>())
    , m_dm(dm)
{
    ui->setupUi(this);
    ui->legendLayout->addWidget(new RiskLegendBar(ui->legendPlace));
    // The grid reads its rows from CDcolor, which showColorChart fills later in FormShow.
    m_grid = new platform::datawidgets::DatasetGridView(CDcolor,
        { GridColumn::text(QStringLiteral("อายุ"), QStringLiteral("age")).readOnly(),
            GridColumn::text(QStringLiteral("คลินิก"), QStringLiteral("ncd")).readOnly(),
            GridColumn::text(QStringLiteral("สูบบุหรี่"), QStringLiteral("smokes")).readOnly(),
            GridColumn::text(QStringLiteral("BP"), QStringLiteral("bp")).readOnly(),
            GridColumn::text(QStringLiteral("Cholesterol"), QStringLiteral("cholesterol")).readOnly(),
            GridColumn::text(QStringLiteral("ผลการประเมิน"), QStringLiteral("color")).readOnly(),
            GridColumn::text(QStringLiteral("วันที่รับบริการ"), QStringLiteral("vstdate")).readOnly() },
        ui->gridPlace);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setNavigatorVisible(false);
    // The columns are already read-only; turning off the edit triggers also stops any cell from
    // opening an editor.
    m_grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->gridLayout->addWidget(m_grid);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

TFcolorchart::~TFcolorchart() = default;

void TFcolorchart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange sets the flag and returns its old value, so only the first show event loads
    // the chart. Hiding and showing the dialog again does not query again.
    if (!std::exchange(m_shown, true))
        platform::datawidgets::runGuarded(this, [this] { FormShow(); });
}

void TFcolorchart::FormShow()
{
    ui->closeButton->setFocus();
    // The dialog passes itself as the view through its private ColorChartView base, which is
    // reachable inside the class.
    showColorChart(m_dm, fvn, fhn, CDcolor, ovst_gfr_cds, *this);
}

void TFcolorchart::showPatient(const QString &name)
{
    ui->patientName->setText(name);
}

void TFcolorchart::showResultDate(const QString &title)
{
    ui->gfrTitle->setText(title);
}

void TFcolorchart::showKidneyPanel(const KidneyPanelTexts &texts)
{
    // Each label is paired with its text so that one loop can skip empty texts and leave those
    // labels as designed. A missing clearance comes as "-", which is not empty, so it replaces the
    // label.
    const std::pair<QLabel *, QString> values[] = { { ui->creatinineValue, texts.creatinine },
        { ui->crclValue, texts.crcl }, { ui->ckdEpiValue, texts.ckdEpi },
        { ui->thaiEgfrValue, texts.thaiEgfr }, { ui->mdrdValue, texts.mdrd } };
    for (const auto &[label, text] : values) {
        if (!text.isEmpty())
            label->setText(text);
    }
}

} // namespace vintrak
