/*
 * Lists the templates in a read-only grid with the doctor looked up by code. Add and Edit open the
 * detail editor modally for a code. After every editor closes, the list is read again, so the grid
 * shows what was stored or deleted.
 */
#include "clinical/examtemplates/pe_code_edit_f.h"

#include "clinical/examtemplates/PeCodeTemplate.h"
#include "clinical/examtemplates/pe_code_detail_f.h"
#include "data/Counters.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_pe_code_edit_f.h"

#include <QTableView>

namespace vintrak {

using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

Tpe_code_edit_f::Tpe_code_edit_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Tpe_code_edit_f>())
    , m_dm(dm)
    , m_questions(questions)
{
    ui->setupUi(this);
    // The doctors are loaded once, when the dialog is built, because the grid's lookup column
    // needs them from the start.
    m_doctors.open(peCodeDoctors(m_dm));
    m_grid = new platform::datawidgets::DatasetGridView(m_templates,
        { GridColumn::text(QStringLiteral("code"), QStringLiteral("code")).readOnly(),
            GridColumn::lookup(QStringLiteral("แพทย์"), QStringLiteral("doctor"),
                { &m_doctors, QStringLiteral("code"), QStringLiteral("name") })
                .readOnly(),
            GridColumn::text(QStringLiteral("CC"), QStringLiteral("name")).readOnly() },
        ui->gridPlace);
    m_grid->setNavigatorVisible(false);
    m_grid->setFillColumn(2); // "CC" takes the room the code and the doctor's name leave
    m_grid->tableView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->gridLayout->addWidget(m_grid);

    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->addButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { addClick(); }); });
    connect(
        ui->editButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { editClick(); }); });
}

Tpe_code_edit_f::~Tpe_code_edit_f() = default;

void Tpe_code_edit_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show event, so a reshown dialog reads the list again.
    runGuarded(this, [this] { readList(); });
}

void Tpe_code_edit_f::readList()
{
    m_templates.open(peCodeList(m_dm));
    // Editing needs a row: an empty code would be stored as a template of its own.
    ui->editButton->setEnabled(!m_templates.isEmpty());
}

void Tpe_code_edit_f::addClick()
{
    // A new code is taken from the pe_code serial counter and passed to the editor as the code of
    // a new row.
    openEditor(QString::number(GetSerialNumber(m_dm, QStringLiteral("pe_code"))));
}

void Tpe_code_edit_f::editClick()
{
    // This guard covers calls made while the list is empty, because readList disables the button
    // only on showing.
    if (!m_templates.isEmpty())
        openEditor(m_templates.value(QStringLiteral("code")).toString());
}

void Tpe_code_edit_f::openEditor(const QString &code)
{
    {
        // The editor lives in an inner scope, so it is destroyed before the list is read again.
        Tpe_code_detail_f editor(m_dm, m_questions, this);
        editor.fcode = code;
        // exec blocks until the editor closes; readList then runs whether the editor saved,
        // deleted or was closed.
        editor.exec();
    }
    readList();
}

} // namespace vintrak
