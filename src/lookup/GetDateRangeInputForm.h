#pragma once

#include "lookup/DateRange.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TGetDateRangeInputForm;
}

namespace vintrak {

// Two dates without time, `dxDateEdit1` to `dxDateEdit2`. "ตกลง" accepts, "ยกเลิก" cancels;
// the title bar has no buttons.
class TGetDateRangeInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TGetDateRangeInputForm(QWidget *parent = nullptr);
    ~TGetDateRangeInputForm() override;

    void setRange(const DateRange &range);
    DateRange range() const;

private:
    std::unique_ptr<Ui::TGetDateRangeInputForm> m_ui;
};

// Shows the dialog centred on `mainWindow` with `shown`; the dates after "ตกลง", none when
// it was cancelled.
std::optional<DateRange> chooseDateRange(QWidget *mainWindow, const DateRange &shown);

} // namespace vintrak
