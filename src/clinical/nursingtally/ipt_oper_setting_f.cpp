/*
 * Shows the catalogue of nursing activities of every ward in an editable grid where rows may be
 * added. The catalogue is opened on the first show; save stores it and closes the dialog with
 * accept, while close rejects without storing.
 */
#include "clinical/nursingtally/ipt_oper_setting_f.h"

#include "data/UserMessages.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_ipt_oper_setting_f.h"

#include <utility>

namespace vintrak {

using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

Tipt_oper_setting_f::Tipt_oper_setting_f(TYarvDM &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tipt_oper_setting_f>())
    , m_dm(dm)
    , m_catalogue(dm)
{
    ui->setupUi(this);
    // Every column is typed; the ward column stores the `ward` key and drops down the names of the
    // catalogue's wards dataset.
    m_grid = new platform::datawidgets::DatasetGridView(m_catalogue.activities(),
        { GridColumn::text(QStringLiteral("ID"), QStringLiteral("ipt_oper_code")),
            GridColumn::text(QStringLiteral("ชื่อกิจกรรมพยาบาล"), QStringLiteral("name")),
            GridColumn::text(QStringLiteral("ราคา"), QStringLiteral("price")),
            GridColumn::lookup(QStringLiteral("ward"), QStringLiteral("ward"),
                { &m_catalogue.wards(), QStringLiteral("ward"), QStringLiteral("name") })
                .dropDown() },
        ui->catalogueGroup);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setAppendAllowed(true);
    ui->gridLayout->addWidget(m_grid);

    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

Tipt_oper_setting_f::~Tipt_oper_setting_f() = default;

void Tipt_oper_setting_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange makes this run on the first show only, so a re-show keeps the edits in
    // progress.
    if (!std::exchange(m_shown, true))
        runGuarded(this, [this] { m_catalogue.open(); });
}

void Tipt_oper_setting_f::saveClick()
{
    // When the database refuses, DataError skips the message and accept, leaving the dialog open
    // with its edits pending.
    m_catalogue.save();
    m_dm.messages().showMessage(QStringLiteral("Save Success .."));
    accept();
}

} // namespace vintrak
