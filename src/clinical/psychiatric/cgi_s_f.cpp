/*
 * Shows and edits a visit's CGI-S rating through a CgiRecord that is made and opened on the first
 * show, after the opener has set fvn and fhn. The form's widgets bind to the record's dataset row.
 * The values shown at that moment become the baseline for the unsaved-change check. Save and
 * delete run through runGuarded, so an error they throw is shown in the window; a refused save or
 * remove keeps the window open, and success closes it with accept.
 */
#include "clinical/psychiatric/cgi_s_f.h"

#include "clinical/psychiatric/PsychRecords.h"
#include "data/UserQuestions.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_cgi_s_f.h"

namespace vintrak {

using platform::datawidgets::runGuarded;

Tcgi_s_f::Tcgi_s_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : RecordWindow(questions,
        QStringLiteral("แบบบันทึกประเมิน CGI - Severity of illness (CGI-S) ประเมินความรุนแรงของอาการทางจิต"),
        parent)
    , ui(std::make_unique<Ui::Tcgi_s_f>())
    , m_dm(dm)
    , m_questions(questions)
{
    ui->setupUi(this);
    ui->cgis_score->setItems(
        { { QStringLiteral("1. Normal, not at all ill"), 1 },
            { QStringLiteral("2. Borderline mentally ill"), 2 }, { QStringLiteral("3. Mildly ill"), 3 },
            { QStringLiteral("4. Moderately ill"), 4 }, { QStringLiteral("5. Markedly ill"), 5 },
            { QStringLiteral("6. Severely ill"), 6 }, { QStringLiteral("7. Extremely ill"), 7 } },
        2);
    // Clinic values are stored as the strings "1" to "4", unlike the integer values 1 to 7 of the
    // score items.
    ui->clinic->setItems({ { QStringLiteral("1. นิติจิตเวช"), QStringLiteral("1") },
        { QStringLiteral("2. จิตเวชยา/สารเสพติด"), QStringLiteral("2") },
        { QStringLiteral("3. จิตเวชเด็กและวัยรุ่น"), QStringLiteral("3") },
        { QStringLiteral("4. จิตเวชสูงอายุ"), QStringLiteral("4") } });
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    connect(ui->deleteButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { deleteClick(); }); });
}

Tcgi_s_f::~Tcgi_s_f() = default;

void Tcgi_s_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // std::exchange sets m_shown and returns its old value, so FormShow runs on the first show
    // only. Later shows neither reopen the record nor reset the baseline.
    if (!std::exchange(m_shown, true))
        runGuarded(this, [this] { FormShow(); });
}

void Tcgi_s_f::FormShow()
{
    ui->heading->setText(psychPatientHeading(m_dm, fhn, fvn));
    // The record is stored only after open() succeeds. If open throws, m_record stays null, and
    // save and delete then simply close the window.
    auto record = std::make_unique<CgiRecord>(m_dm, fvn, fhn);
    record->open();
    m_record = std::move(record);
    auto &row = m_record->dataset();
    ui->pdx->bindField(row, QStringLiteral("pdx"));
    ui->dx0->bindField(row, QStringLiteral("dx0"));
    ui->dx1->bindField(row, QStringLiteral("dx1"));
    ui->cgis_score->bindField(row, QStringLiteral("cgis_score"));
    ui->clinic->bindField(row, QStringLiteral("clinic"));
    ui->deleteButton->setEnabled(true);
    // Taken after binding, so the values loaded at opening count as unchanged and only later edits
    // make hasUnsavedChanges true.
    m_shownValues.take({ &row });
}

// A refused change keeps the window open with the change pending.
void Tcgi_s_f::saveClick()
{
    if (m_record) {
        const SaveResult result = m_record->save();
        if (!result.ok()) {
            platform::datawidgets::showError(this, result.message());
            return;
        }
    }
    accept();
}

void Tcgi_s_f::deleteClick()
{
    // A declined confirmation returns before the record is touched, and the window stays open.
    if (!m_questions.confirmWarning(QStringLiteral("Confirm delete !")))
        return;
    if (m_record) {
        const SaveResult result = m_record->remove();
        if (!result.ok()) {
            platform::datawidgets::showError(this, result.message());
            return;
        }
    }
    accept();
}

} // namespace vintrak
