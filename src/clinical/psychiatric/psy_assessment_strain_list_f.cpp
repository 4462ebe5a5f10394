/*
 * Lists a patient's ST-5 assessments in a read-only grid and opens the assessment window for a new
 * or the selected one. exec runs FormShow first. FormShow shows the patient's name, loads the
 * list, reloads it whenever the HN field's text changes, and schedules a one-shot check half a
 * second later that opens a new assessment when none is dated today. Each assessment window runs
 * modally and is destroyed before the list reloads. Export writes the list, as the grid shows it,
 * to an .xls file in the services' export folder and opens that file.
 */
#include "clinical/psychiatric/psy_assessment_strain_list_f.h"

#include "clinical/psychiatric/StrainAssessment.h"
#include "clinical/psychiatric/psy_assessment_strain_f.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "platform/format/Clock.h"
#include "platform/os/ShellOpener.h"
#include "ui_psy_assessment_strain_list_f.h"

#include <QDir>
#include <QTableView>

namespace vintrak {

using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

Tpsy_assessment_strain_list_f::Tpsy_assessment_strain_list_f(StrainListServices services, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tpsy_assessment_strain_list_f>())
    , m_services(std::move(services))
{
    ui->setupUi(this);
    QList<GridColumn> columns;
    for (const strain::ListColumn &column : strain::listColumns()) {
        // A column with no field becomes the row-number column; every other column is read-only
        // text bound to its field.
        columns << (column.field.isEmpty() ? GridColumn::rowNumber(column.caption)
                                           : GridColumn::text(column.caption, column.field).readOnly());
    }
    m_grid = new platform::datawidgets::DatasetGridView(m_list, columns, this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setNavigatorVisible(false);
    m_grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The footer counts the listed records by their assessment id.
    m_grid->addFooterSummary(
        platform::datawidgets::DatasetGridView::Summary::Count, QStringLiteral("psy_assessment_strain_id"));
    ui->gridLayout->addWidget(m_grid);

    const auto onClick = [this](QPushButton *button, void (Tpsy_assessment_strain_list_f::*handler)()) {
        connect(button, &QPushButton::clicked, this,
            [this, handler] { runGuarded(this, [=, this] { (this->*handler)(); }); });
    };
    onClick(ui->newButton, &Tpsy_assessment_strain_list_f::newClick);
    onClick(ui->editButton, &Tpsy_assessment_strain_list_f::editClick);
    onClick(ui->exportButton, &Tpsy_assessment_strain_list_f::exportClick);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid->tableView(), &QAbstractItemView::doubleClicked, this,
        [this] { runGuarded(this, [this] { editClick(); }); });
}

Tpsy_assessment_strain_list_f::~Tpsy_assessment_strain_list_f()
{
    // Cancels a check that is still pending so it cannot run against a destroyed window. A check
    // that has already fired has cleared m_timer1 and is skipped here.
    if (m_timer1)
        m_services.scheduler.cancel(*m_timer1);
}

int Tpsy_assessment_strain_list_f::exec()
{
    if (!runGuarded(this, [this] { FormShow(); }))
        return QDialog::Rejected;
    return QDialog::exec();
}

void Tpsy_assessment_strain_list_f::FormShow()
{
    ui->hnedit->setText(fhn);
    ui->vnedit->setText(fvn);
    ui->ptname_full->setText(strain::patientName(m_services.dm, fhn));
    reload();
    connect(ui->hnedit, &QLineEdit::textChanged, this, [this] { runGuarded(this, [this] { reload(); }); });
    m_timer1 = m_services.scheduler.schedule(std::chrono::milliseconds(500), [this] {
        // Cleared first, so the destructor never cancels a task that has already fired, even when
        // Timer1Timer throws or keeps a modal window open.
        m_timer1.reset();
        runGuarded(this, [this] { Timer1Timer(); });
    });
}

void Tpsy_assessment_strain_list_f::Timer1Timer()
{
    // Counts against the clock service's date. For example, a patient whose only assessment is
    // dated yesterday gets 0 here, so a new assessment window opens.
    if (strain::assessmentsOn(m_services.dm, fhn, m_services.dm.clock().now().date()) == 0)
        newClick();
}

void Tpsy_assessment_strain_list_f::reload()
{
    m_list.open(strain::assessmentList(m_services.dm, fhn));
}

void Tpsy_assessment_strain_list_f::newClick()
{
    // Empty ids make the assessment window create the register row if the patient has none, and
    // then a new assessment.
    openAssessment(QString(), QString());
}

void Tpsy_assessment_strain_list_f::editClick()
{
    // An empty list has no current record, so edit and double-click do nothing.
    if (m_list.isEmpty())
        return;
    openAssessment(m_list.value(QStringLiteral("psy_register_id")).toString(),
        m_list.value(QStringLiteral("psy_assessment_strain_id")).toString());
}

void Tpsy_assessment_strain_list_f::openAssessment(const QString &registerId, const QString &assessmentId)
{
    {
        // Scoped so the window is destroyed before the reload.
        Tpsy_assessment_strain_f assessment(m_services.dm, m_services.questions, this);
        assessment.fvn = fvn;
        assessment.fhn = fhn;
        assessment.fpsy_register_id = registerId;
        assessment.fpsy_assessment_strain_id = assessmentId;
        assessment.exec();
    }
    // Reloads whatever the window's outcome was: saved, deleted, cancelled, or refused by exec.
    reload();
}

void Tpsy_assessment_strain_list_f::exportClick()
{
    if (m_list.isEmpty())
        return;
    // The file name comes from today's date, so every export made on the same day gets the same
    // path.
    const QString path
        = QDir(m_services.exportFolder).filePath(strain::exportFileName(m_services.dm.clock().now()));
    platform::xls::writeXlsFile(strain::listSheet(m_list), path);
    // Recorded before the shell is asked to open the file.
    m_exportedFile = path;
    m_services.opener.openFile(path);
}

} // namespace vintrak
