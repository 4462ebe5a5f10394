#pragma once

#include "lookup/DateRange.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TGetDateTimeRangeInputForm;
}

namespace vintrak {

// Two moments, each a date (`cxDateEdit1`, `cxDateEdit2`) and a time (`cxTimeEdit1`,
// `cxTimeEdit2`); the times start at 00:00. "ตกลง" accepts, "ยกเลิก" cancels.
class TGetDateTimeRangeInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetDateTimeRangeInputForm(QWidget *parent = nullptr);
    ~TGetDateTimeRangeInputForm() override;

    void setDates(const DateRange &dates); // the times stay as they are
    DateTimeRange range() const; // each date with its time

private:
    std::unique_ptr<Ui::TGetDateTimeRangeInputForm> m_ui;
};

// Shows the dialog centred on `mainWindow` with the dates of `shown` and the times at
// 00:00; the two moments after "ตกลง", none when it was cancelled.
std::optional<DateTimeRange> chooseDateTimeRange(QWidget *mainWindow, const DateRange &shown);

} // namespace vintrak
