/*
 * A dialog around one Icd10Formula: the keyword combo picks a formula, the grid shows the visit's
 * diagnoses including newly added ones, and the save button stores them. The formula is opened on
 * the first show using fvn and fhn. The diagnoses shown at that point become the baseline that
 * hasUnsavedChanges compares against.
 */
#include "clinical/checklists/icd10_for_Special_pp_f.h"

#include "data/YarvDM.h"
#include "platform/datawidgets/DatasetGridView.h"
#include "platform/datawidgets/ErrorGuard.h"
#include "ui_icd10_for_Special_pp_f.h"

#include <QVBoxLayout>

namespace vintrak {

namespace {

    using platform::datawidgets::GridColumn;
    using platform::datawidgets::runGuarded;

} // namespace

Ticd10_for_Special_pp_f::Ticd10_for_Special_pp_f(TYarvDM &dm, UserQuestions &questions, QWidget *parent)
    : RecordWindow(questions, QStringLiteral("บันทึก ICD10 (สูตร)"), parent)
    , m_ui(std::make_unique<Ui::Ticd10_for_Special_pp_f>())
    , m_formula(dm)
{
    m_ui->setupUi(this);
    // The combo offers the distinct keywords, and choose receives its display text.
    m_ui->cxLookupComboBox1->setLookup(
        { &m_formula.icd10doctor_cds(), QStringLiteral("keyword"), QStringLiteral("keyword") });

    // Only the date column is left editable. The name column shows each code's name from the
    // active ICD-10 list.
    const QList<GridColumn> columns {
        GridColumn::text(QStringLiteral("id"), QStringLiteral("ovst_diag_id")).readOnly(),
        GridColumn::text(QStringLiteral("icd10"), QStringLiteral("icd10")).readOnly(),
        GridColumn::lookup(QStringLiteral("icd10 name"), QStringLiteral("icd10"),
            { &m_formula.icd101_cds(), QStringLiteral("code"), QStringLiteral("name") })
            .readOnly(),
        GridColumn::text(QStringLiteral("diagtype"), QStringLiteral("diagtype")).readOnly(),
        GridColumn::text(QStringLiteral("icd103"), QStringLiteral("icd103")).readOnly(),
        GridColumn::text(QStringLiteral("doctor"), QStringLiteral("doctor")).readOnly(),
        GridColumn::text(QStringLiteral("วันที่"), QStringLiteral("vstdate")),
    };
    m_grid = new platform::datawidgets::DatasetGridView(m_formula.ovstdiag_cds(), columns, m_ui->gridPlace);
    m_grid->setNavigatorVisible(false);
    m_grid->setFillColumn(2); // "icd10 name": as wide as its longest name, or as the room left
    auto *place = new QVBoxLayout(m_ui->gridPlace);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(m_grid);

    connect(m_ui->chooseButton, &QPushButton::clicked, this,
        [this] { runGuarded(this, [this] { m_formula.choose(m_ui->cxLookupComboBox1->displayText()); }); });
    connect(m_ui->saveButton, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { save(); }); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

Ticd10_for_Special_pp_f::~Ticd10_for_Special_pp_f() = default;

void Ticd10_for_Special_pp_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The data opens only once, so a window that is hidden and shown again keeps its pending rows
    // and its baseline.
    if (m_opened)
        return;
    m_opened = true;
    runGuarded(this, [this] { m_formula.open(fvn, fhn); });
    // This runs outside the guard, so the baseline is taken even when opening failed, from
    // whatever the dataset holds.
    m_shownValues.take({ &m_formula.ovstdiag_cds() });
}

// A failure keeps the window open with the changes pending, so the user may try again.
void Ticd10_for_Special_pp_f::save()
{
    const SaveResult result = m_formula.save();
    if (!result.ok()) {
        platform::datawidgets::showError(this, result.message());
        return;
    }
    // Only a successful save closes the window as accepted.
    accept();
}

} // namespace vintrak
