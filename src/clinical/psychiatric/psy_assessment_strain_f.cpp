/*
 * Edits one ST-5 assessment. exec runs FormShow before the dialog appears; FormShow reads the
 * patient's name, opens a StrainAssessment and binds the date, total and note widgets to its
 * assessment row. Each of the five radio rows passes its chosen position to the assessment, which
 * recomputes the total and its result text at once. The rows are filled from the stored choices
 * before the unsaved-change baseline is taken. Saving is refused until all five questions are
 * answered, and save and delete close the window only when they succeed.
 */
#include "clinical/psychiatric/psy_assessment_strain_f.h"

#include "clinical/psychiatric/StrainAssessment.h"
#include "data/UserMessages.h"
#include "data/UserQuestions.h"
#include "data/YarvDM.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_psy_assessment_strain_f.h"

namespace vintrak {

using platform::datawidgets::DbRadioGroup;
using platform::datawidgets::runGuarded;

namespace {

    // Builds the four options of one row, with values 0 to 3; only the caption of option 2 differs
    // between rows.
    QList<DbRadioGroup::Item> options(const char *often)
    {
        return { { QStringLiteral("0.ไม่เคยเลย"), 0 }, { QStringLiteral("1.เป็นครั้งคราว"), 1 },
            { QString::fromUtf8(often), 2 }, { QStringLiteral("3.เป็นประจำ"), 3 } };
    }

} // namespace

Tpsy_assessment_strain_f::Tpsy_assessment_strain_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("แบบประเมินความเครียด ST-5"), parent)
    , ui(std::make_unique<Ui::Tpsy_assessment_strain_f>())
    , m_dm(dm)
    , m_questions(questions)
{
    ui->setupUi(this);
    ui->cxDBDateEdit1->setDateOnly(true);
    ui->psy_assessment_strain_note->setRange(0, 15);
    // The total is what the answers give, never typed.
    ui->psy_assessment_strain_note->setReadOnly(true);
    ui->psy_assessment_strain_note->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_rows
        = { ui->cxRadioGroup1, ui->cxRadioGroup2, ui->cxRadioGroup3, ui->cxRadioGroup4, ui->cxRadioGroup5 };
    for (int row = 0; row < strain::kQuestionCount; ++row) {
        // The fourth row words "often" without "เป็น".
        m_rows[row]->setItems(options(row == 3 ? "2.บ่อยๆ" : "2.เป็นบ่อยๆ"), strain::kOptionCount);
        // Changes made before FormShow has opened an assessment are ignored. After that, the row's
        // item index is passed to setChoice as its position.
        connect(m_rows[row], &DbRadioGroup::valueChanged, this, [this, row] {
            if (m_assessment)
                runGuarded(this, [this, row] { m_assessment->setChoice(row, m_rows[row]->itemIndex()); });
        });
    }
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    connect(ui->deleteButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { deleteClick(); }); });
}

Tpsy_assessment_strain_f::~Tpsy_assessment_strain_f() = default;

int Tpsy_assessment_strain_f::exec()
{
    // When FormShow throws, for an unregistered patient or a database error, runGuarded returns
    // false. The dialog is then never shown, and exec returns Rejected.
    if (!runGuarded(this, [this] { FormShow(); }))
        return QDialog::Rejected;
    return QDialog::exec();
}

void Tpsy_assessment_strain_f::FormShow()
{
    ui->hnedit->setText(fhn);
    ui->vnedit->setText(fvn);
    ui->ptname_full->setText(strain::patientName(m_dm, fhn));
    auto assessment
        = std::make_unique<StrainAssessment>(m_dm, fhn, fpsy_register_id, fpsy_assessment_strain_id);
    // The assessment is stored only after open() succeeds, so a failure leaves m_assessment null
    // and Save does nothing.
    assessment->open();
    m_assessment = std::move(assessment);
    // Writes back the ids that open() settled on, which can be a newly made register row or a new
    // assessment id, so the opener's fields name the stored rows.
    fpsy_register_id = m_assessment->registerId();
    fpsy_assessment_strain_id = m_assessment->assessmentId();

    auto &row = m_assessment->assessment();
    ui->cxDBDateEdit1->bindField(row, QStringLiteral("psy_assessment_strain_date"));
    ui->psy_assessment_strain_note->bindField(row, QStringLiteral("psy_assessment_strain_evaluate_id"));
    ui->resultEdit->bindField(row, QStringLiteral("psy_assessment_strain_note"));
    ui->noteMemo->bindField(row, QStringLiteral("psy_assessment_strain_note"));
    for (int r = 0; r < strain::kQuestionCount; ++r) {
        const int position = m_assessment->choice(r);
        // A stored choice of -1 means unanswered and clears the row with a null value instead of
        // selecting a position.
        m_rows[r]->setValue(position >= 0 ? QVariant(position) : QVariant());
    }
    // The baseline covers the register row, the assessment and its answers, so an edit to any of
    // them counts as unsaved. Anything that open() itself set up comes before the baseline and
    // does not count.
    m_shownValues.take({ &m_assessment->registerRow(), &row, &m_assessment->answers() });
}

void Tpsy_assessment_strain_f::saveClick()
{
    if (!m_assessment)
        return;
    // canSave is false while any row has no choice. The message asks for the answers, and the
    // window stays open with its edits.
    if (!m_assessment->canSave()) {
        m_dm.messages().showMessage(QStringLiteral("กรุณาตอบคำถาม !"));
        return;
    }
    const SaveResult result = m_assessment->save();
    if (!result.ok()) {
        platform::datawidgets::showError(this, result.message());
        return;
    }
    accept();
}

void Tpsy_assessment_strain_f::deleteClick()
{
    if (!m_questions.confirmWarning(QStringLiteral("กรุณายืนยันการลบข้อมูล ?")))
        return;
    if (m_assessment) {
        const SaveResult result = m_assessment->remove();
        if (!result.ok()) {
            platform::datawidgets::showError(this, result.message());
            return;
        }
    }
    accept();
}

} // namespace vintrak
