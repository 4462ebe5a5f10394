/*
 * Shows a modal dialog of two dates, each with its own time: chooseDateTimeRange sets the dates,
 * leaves both times at the 00:00 the constructor gave them, centres the dialog and, once accepted,
 * joins each date with its time into a QDateTime.
 */
#include "lookup/GetDateTimeRangeInputForm.h"

#include "lookup/DialogPlacement.h"
#include "platform/datawidgets/DateDisplay.h"
#include "ui_GetDateTimeRangeInputForm.h"

namespace vintrak {

using platform::datawidgets::DateDisplay;
using platform::datawidgets::editFormat;

TGetDateTimeRangeInputForm::TGetDateTimeRangeInputForm(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TGetDateTimeRangeInputForm>())
{
    m_ui->setupUi(this);
    for (QDateEdit *edit : { m_ui->cxDateEdit1, m_ui->cxDateEdit2 })
        edit->setDisplayFormat(editFormat(DateDisplay::Date));
    // Times are set to midnight here only, and setDates never touches them, so a shown range
    // starts at 00:00 unless the user changes the times.
    for (QTimeEdit *edit : { m_ui->cxTimeEdit1, m_ui->cxTimeEdit2 }) {
        edit->setDisplayFormat(editFormat(DateDisplay::Time));
        edit->setTime(QTime(0, 0));
    }
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TGetDateTimeRangeInputForm::~TGetDateTimeRangeInputForm() = default;

void TGetDateTimeRangeInputForm::setDates(const DateRange &dates)
{
    m_ui->cxDateEdit1->setDate(dates.first);
    m_ui->cxDateEdit2->setDate(dates.last);
}

DateTimeRange TGetDateTimeRangeInputForm::range() const
{
    // Each moment is the date joined to its time in local time: 5 March with 08:30 gives 5 March
    // 08:30.
    return { QDateTime(m_ui->cxDateEdit1->date(), m_ui->cxTimeEdit1->time()),
        QDateTime(m_ui->cxDateEdit2->date(), m_ui->cxTimeEdit2->time()) };
}

std::optional<DateTimeRange> chooseDateTimeRange(QWidget *mainWindow, const DateRange &shown)
{
    // Runs like chooseDateRange: one modal exec on the stack, with nullopt for anything but
    // Accepted.
    TGetDateTimeRangeInputForm dialog(mainWindow);
    dialog.setDates(shown);
    centreOn(dialog, mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.range();
}

} // namespace vintrak
