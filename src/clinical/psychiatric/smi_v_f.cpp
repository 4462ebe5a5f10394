/*
 * Edits the visit's SMI-V screening through an SmiRecord that the constructor creates and the
 * first show opens with fvn and fhn. All four answer radio groups are bound to the same header
 * field, psych_smi_active. Each question also has a checkbox grid of items, kept hidden until the
 * record reports a yes answer. The header's rowChanged and reset signals re-check that visibility.
 * Save writes the record and takes its header id back into fpsych_smi_id before closing.
 */
#include "clinical/psychiatric/smi_v_f.h"

#include "clinical/psychiatric/PsychRecords.h"
#include "platform/datawidgets/DataControls.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_smi_v_f.h"

#include <QTableView>

namespace vintrak {

using platform::datawidgets::GridColumn;
using platform::datawidgets::runGuarded;

Tsmi_v_f::Tsmi_v_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("แบบคัดกรองผู้ป่วยจิตเวชที่มีความเสี่ยงสูง SMI-V"), parent)
    , ui(std::make_unique<Ui::Tsmi_v_f>())
    , m_dm(dm)
{
    ui->setupUi(this);
    m_record = std::make_unique<SmiRecord>(m_dm);
    m_answers = { ui->answer1, ui->answer2, ui->answer3, ui->answer4 };
    QVBoxLayout *const places[] = { ui->itemsLayout1, ui->itemsLayout2, ui->itemsLayout3, ui->itemsLayout4 };
    for (int question = 0; question < SmiRecord::kQuestionCount; ++question) {
        // The ticked and unticked values are the same SmiRecord constants that the item grids use
        // for their check column.
        m_answers[question]->setItems(
            { { QStringLiteral("มี"), SmiRecord::kTicked }, { QStringLiteral("ไม่มี"), SmiRecord::kUnticked } },
            2);
        // The grid works directly on the record's items dataset for this question.
        auto *grid = new platform::datawidgets::DatasetGridView(m_record->items(question),
            { GridColumn::check(
                  QStringLiteral("Check"), QStringLiteral("active"), SmiRecord::kTicked, SmiRecord::kUnticked)
                    .grey(SmiRecord::kUnticked),
                GridColumn::text(QStringLiteral("หัวข้อ"), QStringLiteral("psych_smi_type_name")).readOnly() },
            this);
        grid->setObjectName(QStringLiteral("itemGrid%1").arg(question + 1));
        grid->setNavigatorVisible(false);
        // Hidden until showItemGrids finds a yes answer.
        grid->setVisible(false);
        places[question]->addWidget(grid);
        m_grids[question] = grid;
    }
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { saveClick(); }); });
    // Both signals refresh visibility: reset covers loading, and rowChanged covers an edited
    // answer.
    connect(&m_record->header(), &platform::dataset::ClientDataset::rowChanged, this,
        [this] { showItemGrids(); });
    connect(&m_record->header(), &platform::dataset::ClientDataset::reset, this, [this] { showItemGrids(); });
}

Tsmi_v_f::~Tsmi_v_f() = default;

void Tsmi_v_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!std::exchange(m_shown, true))
        runGuarded(this, [this] { FormShow(); });
}

void Tsmi_v_f::FormShow()
{
    ui->heading->setText(psychPatientHeading(m_dm, fhn, fvn));
    m_record->open(fvn, fhn);
    fpsych_smi_id = m_record->headerId();
    // Set only after open() returns. If open throws, the grids stay hidden and Save just closes
    // the window.
    m_opened = true;
    for (platform::datawidgets::DbRadioGroup *answer : m_answers)
        answer->bindField(m_record->header(), QStringLiteral("psych_smi_active"));
    showItemGrids();
    // Enabled as in the other record windows, but a screening is never deleted from here.
    ui->deleteButton->setEnabled(true);
    // The baseline covers the header, all four item sets and the details, so a change in any of
    // them counts as unsaved.
    m_shownValues.take({ &m_record->header(), &m_record->items(0), &m_record->items(1), &m_record->items(2),
        &m_record->items(3), &m_record->details() });
}

void Tsmi_v_f::showItemGrids()
{
    // Signals emitted during open() arrive while m_opened is still false and leave the grids
    // hidden; the call in FormShow then settles their visibility.
    const bool yes = m_opened && m_record->answeredYes();
    for (auto *grid : m_grids)
        grid->setVisible(yes);
}

// A refused change keeps the window open with the change pending.
void Tsmi_v_f::saveClick()
{
    if (m_opened) {
        const SaveResult result = m_record->save();
        if (!result.ok()) {
            platform::datawidgets::showError(this, result.message());
            return;
        }
        fpsych_smi_id = m_record->headerId(); // another workstation's header, when it was taken
    }
    accept();
}

} // namespace vintrak
