/*
 * A maximized dialog that lists the pp_special_code catalogue in a read-only grid, with a row
 * count under the code column. It starts from an empty packet that defines the catalogue's four
 * columns, so the grid has columns before any query runs. The search button replaces that packet
 * with the host rows. The Excel file button only fills in the file name box.
 */
#include "clinical/checklists/pp_special_code_f.h"

#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_pp_special_code_f.h"

#include <QFileDialog>
#include <QTableView>

namespace vintrak {

namespace {

    using platform::dataset::DataPacket;
    using platform::dataset::FieldDef;
    using platform::dataset::FieldKind;

    // The catalogue's columns, for the empty list the window opens with.
    DataPacket emptyCatalogue()
    {
        // Builds a string field of the given width; for example, text("code", 6) is a
        // six-character text field.
        const auto text = [](const char *name, int width) {
            FieldDef field;
            field.name = QString::fromLatin1(name);
            field.kind = FieldKind::String;
            field.size = width;
            return field;
        };
        DataPacket packet;
        packet.fields = { text("code", 6), text("name", 250), text("pp_special_code_group", 1),
            text("pp_special_code_subgroup", 2) };
        // code is marked as the key field, matching its place as the first column.
        packet.fields[0].key = true;
        return packet;
    }

} // namespace

using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

Tpp_special_code_f::Tpp_special_code_f(TYarvDM &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tpp_special_code_f>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    // Opened empty so that the grid built next binds to defined columns before anything is read.
    pp_special_code_cds.open(emptyCatalogue());

    m_grid = new platform::datawidgets::DatasetGridView(pp_special_code_cds,
        { GridColumn::text(QStringLiteral("code"), QStringLiteral("code")).readOnly(),
            GridColumn::text(QStringLiteral("name"), QStringLiteral("name")).readOnly(),
            GridColumn::text(QStringLiteral("pp_special_code_group"), QStringLiteral("pp_special_code_group"))
                .readOnly(),
            GridColumn::text(
                QStringLiteral("pp_special_code_subgroup"), QStringLiteral("pp_special_code_subgroup"))
                .readOnly() },
        ui->gridPlace);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setNavigatorVisible(false);
    // Edit triggers are turned off as well as every column being read-only, so no cell editor ever
    // opens.
    m_grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The footer shows the number of rows, counted on the code column.
    m_grid->addFooterSummary(platform::datawidgets::DatasetGridView::Summary::Count, QStringLiteral("code"));
    ui->gridLayout->addWidget(m_grid);

    connect(ui->cxButton4, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { cxButton4Click(); }); });
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->excelFileButton, &QToolButton::clicked, this, [this] { chooseExcelFile(); });
}

Tpp_special_code_f::~Tpp_special_code_f() = default;

void Tpp_special_code_f::cxButton4Click()
{
    // Each search closes the list and reloads the whole catalogue ordered by code, then name;
    // nothing filters it.
    pp_special_code_cds.close();
    pp_special_code_cds.open(
        m_dm.GetCDSData(QStringLiteral("select * from pp_special_code order by code,name")).value());
}

// The file may be chosen; no command reads it.
void Tpp_special_code_f::chooseExcelFile()
{
    // The dialog starts from the path already typed in the box. A cancelled dialog returns an
    // empty name, which leaves the box unchanged.
    const QString file = QFileDialog::getOpenFileName(this, QString(), ui->excelFileName->text(),
        QStringLiteral("All files (*.xls) (*.xls);;All files (*.xlsx) (*.xlsx)"));
    if (!file.isEmpty())
        ui->excelFileName->setText(file);
}

} // namespace vintrak
