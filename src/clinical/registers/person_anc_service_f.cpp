/*
 * Dialog for one postpartum check. The constructor sets control ranges and routes its buttons
 * through runGuarded. The first non-spontaneous show creates a PostpartumCare from the public id
 * fields, opens it, writes the check id back, binds the controls and takes a snapshot for the
 * unsaved-changes test. Save and delete hand their outcome to finish.
 */
#include "clinical/registers/person_anc_service_f.h"

#include "data/YarvDM.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_person_anc_service_f.h"

#include <QShowEvent>

namespace vintrak {

using platform::datawidgets::runGuarded;

Tperson_anc_service_f::Tperson_anc_service_f(
    TYarvDM &dm, UserQuestions &questions, VisitChooser chooseVisit, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("บันทึกหลังคลอด"), parent)
    , ui(std::make_unique<Ui::Tperson_anc_service_f>())
    , m_dm(dm)
    , m_chooseVisit(std::move(chooseVisit))
{
    ui->setupUi(this);
    ui->care_date->setDateOnly(true);
    ui->care_time->setTimeOnly(true);
    ui->preg_care_number->setRange(0, 99);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    connect(ui->deleteButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { deleteClick(); }); });
}

Tperson_anc_service_f::~Tperson_anc_service_f() = default;

void Tperson_anc_service_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows from the window system and any show after the first leave the loaded check
    // alone.
    if (event->spontaneous() || m_care)
        return;
    runGuarded(this, [this] {
        m_care = std::make_unique<PostpartumCare>(m_dm, FPersonID, FPersonANCID, FPersonANCPregCareID);
        m_care->open();
        // Written back so a new check's counter id is visible to whoever opened the window.
        FPersonANCPregCareID = m_care->pregCareId();
        bindControls();
        // Taken after binding, so hasUnsavedChanges compares later edits against the values first
        // shown.
        m_shownValues.take({ &m_care->cds });
    });
}

void Tperson_anc_service_f::bindControls()
{
    using platform::datawidgets::LookupSource;
    platform::dataset::ClientDataset &row = m_care->cds;
    const LookupSource normal { &m_care->lcds, QStringLiteral("lookup_id"), QStringLiteral("lookup_name") };
    const LookupSource levels { &m_care->levelcds, QStringLiteral("lookup_id"),
        QStringLiteral("lookup_name") };
    ui->anc_preg_care_location_id->setLookup({ &m_care->LocationCDs,
        QStringLiteral("anc_preg_care_location_id"), QStringLiteral("anc_preg_care_location_name") });
    for (auto *box : { ui->uterus_level_normal, ui->lochia_normal, ui->nipple_normal, ui->perineum_normal })
        box->setLookup(normal);
    for (auto *box : { ui->albumin_level, ui->sugar_level })
        box->setLookup(levels);
    // Each box is bound to the column named like its objectName, so renaming a control changes the
    // field it edits.
    for (auto *box : { ui->anc_preg_care_location_id, ui->uterus_level_normal, ui->lochia_normal,
             ui->nipple_normal, ui->perineum_normal, ui->albumin_level, ui->sugar_level })
        box->bindField(row, box->objectName());
    ui->care_date->bindField(row, QStringLiteral("care_date"));
    ui->care_time->bindField(row, QStringLiteral("care_time"));
    ui->preg_care_number->bindField(row, QStringLiteral("preg_care_number"));
    ui->real_preg_care->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    ui->real_preg_care->bindField(row, QStringLiteral("real_preg_care"));
    for (auto *edit : { ui->bps, ui->bpd, ui->rr, ui->temperature })
        edit->bindField(row, edit->objectName());
    ui->advice_text->bindField(row, QStringLiteral("advice_text"));
}

void Tperson_anc_service_f::saveClick()
{
    // m_care is null when showing failed before it was made; the click then does nothing.
    if (m_care)
        finish(m_care->save(m_chooseVisit));
}

void Tperson_anc_service_f::deleteClick()
{
    if (m_care)
        finish(m_care->remove());
}

// The message is shown before any close. A successful save or delete has no message and closes the
// dialog as accepted.
void Tperson_anc_service_f::finish(const CareOutcome &outcome)
{
    if (!outcome.message.isEmpty())
        platform::datawidgets::showError(this, outcome.message);
    if (outcome.close)
        accept();
}

void openPostpartumRecord(
    TYarvDM &dm, UserQuestions &questions, const VisitChooser &chooseVisit, QWidget *parent)
{
    // The pregnancy is resolved first; a refusal is shown and no window opens.
    const PostpartumMother mother = findPostpartumMother(dm, dm.session().hn);
    if (!mother.refusal.isEmpty()) {
        platform::datawidgets::showError(parent, mother.refusal);
        return;
    }
    // FPersonANCPregCareID stays 0, so this path always starts a new check.
    Tperson_anc_service_f window(dm, questions, chooseVisit, parent);
    window.FPersonID = mother.personId;
    window.FPersonANCID = mother.personAncId;
    window.exec();
}

} // namespace vintrak
