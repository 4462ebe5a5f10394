/*
 * Shows a modal dialog of two date edits: chooseDateRange fills them from the given range, centres
 * the dialog on the main window, runs it and, once accepted, reads both dates back exactly as they
 * stand.
 */
#include "lookup/GetDateRangeInputForm.h"

#include "lookup/DialogPlacement.h"
#include "platform/datawidgets/DateDisplay.h"
#include "ui_GetDateRangeInputForm.h"

// Resources of a static library are registered only on request.
static void initDateRangeResources()
{
    Q_INIT_RESOURCE(GetDateRangeInputForm);
}

namespace vintrak {

using platform::datawidgets::DateDisplay;
using platform::datawidgets::editFormat;

TGetDateRangeInputForm::TGetDateRangeInputForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::TGetDateRangeInputForm>())
{
    // Runs on every construction and before setupUi, so the form's resources are registered before
    // the widgets that refer to them are built.
    initDateRangeResources();
    m_ui->setupUi(this);
    // Both edits use the shared date-only format from editFormat.
    for (QDateEdit *edit : { m_ui->dxDateEdit1, m_ui->dxDateEdit2 })
        edit->setDisplayFormat(editFormat(DateDisplay::Date));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TGetDateRangeInputForm::~TGetDateRangeInputForm() = default;

void TGetDateRangeInputForm::setRange(const DateRange &range)
{
    m_ui->dxDateEdit1->setDate(range.first);
    m_ui->dxDateEdit2->setDate(range.last);
}

DateRange TGetDateRangeInputForm::range() const
{
    return { m_ui->dxDateEdit1->date(), m_ui->dxDateEdit2->date() };
}

std::optional<DateRange> chooseDateRange(QWidget *mainWindow, const DateRange &shown)
{
    // The dialog lives on the stack for one modal exec; any result other than Accepted, such as
    // Cancel or Escape, gives nullopt.
    TGetDateRangeInputForm dialog(mainWindow);
    dialog.setRange(shown);
    centreOn(dialog, mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.range();
}

} // namespace vintrak
