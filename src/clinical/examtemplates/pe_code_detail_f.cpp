/*
 * The dialog that edits one template's name and doctor. On showing, FormShow loads the doctors for
 * the lookup, opens a PeCodeTemplate for fcode, binds the fields, and records the shown values.
 * Save stores the template and accepts the dialog. Delete asks first, removes the template, and
 * closes the dialog.
 */
#include "clinical/examtemplates/pe_code_detail_f.h"

#include "clinical/examtemplates/PeCodeTemplate.h"
#include "data/UserQuestions.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_pe_code_detail_f.h"

namespace vintrak {

using platform::datawidgets::runGuarded;

Tpe_code_detail_f::Tpe_code_detail_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("แก้ไขรายการ pe"), parent)
    , ui(std::make_unique<Ui::Tpe_code_detail_f>())
    , m_dm(dm)
    , m_questions(questions)
{
    ui->setupUi(this);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    connect(ui->deleteButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { deleteClick(); }); });
}

Tpe_code_detail_f::~Tpe_code_detail_f() = default;

void Tpe_code_detail_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The template is loaded only while none exists, so later show events keep the open template
    // and any typing in it.
    if (!m_template)
        runGuarded(this, [this] { FormShow(); });
}

void Tpe_code_detail_f::FormShow()
{
    // The doctors are opened before the lookup is set, so the combo box has rows to name from.
    m_doctors.open(peCodeDoctors(m_dm));
    ui->doctor->setLookup({ &m_doctors, QStringLiteral("code"), QStringLiteral("name") });
    m_template = std::make_unique<PeCodeTemplate>(m_dm, fcode);
    m_template->open();
    ui->name->bindField(m_template->dataset(), QStringLiteral("name"));
    ui->doctor->bindField(m_template->dataset(), QStringLiteral("doctor"));
    // The opening stamps hos_guid: that is the program's, not the user's.
    m_shownValues.take({ &m_template->dataset() }, { QStringLiteral("hos_guid") });
}

void Tpe_code_detail_f::saveClick()
{
    // Without a template there is nothing to store, but the dialog still closes as accepted.
    if (m_template)
        m_template->save();
    accept();
}

void Tpe_code_detail_f::deleteClick()
{
    // Cancel closes too, but not over typed work without asking.
    if (!m_template || !m_questions.confirmWarning(QStringLiteral("ยืนยันการลบ !!"))) {
        reject();
        return;
    }
    m_template->remove();
    // The template was removed, so closing should not ask about unsaved typing.
    closeWithoutAsking();
}

} // namespace vintrak
