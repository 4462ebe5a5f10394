#pragma once

#include "clinical/RecordWindow.h"
#include "clinical/UnsavedWork.h"

#include <memory>

namespace Ui {
class Trabies_36_f;
}

namespace vintrak {

namespace platform::datawidgets {
    class DatasetGridView;
} // namespace platform::datawidgets
namespace platform::ini {
    class IniFileStorage;
} // namespace platform::ini

class RabiesReport;
class TYarvDM;
class UserQuestions;

// The rabies exposure report of one visit: the body positions and how each was exposed,
// the animal, and the care before treatment. The opener sets fvn and fhn; the report is read
// when the window shows and stored by "บันทึก" in one transaction.
class Trabies_36_f final : public RecordWindow {
    Q_OBJECT
public:
    // `settings` keeps the print box between runs.
    Trabies_36_f(TYarvDM &dm, UserQuestions &questions, platform::ini::IniFileStorage &settings,
        QWidget *parent = nullptr);
    ~Trabies_36_f() override;

    QString fvn;
    QString fhn;

    // The report once the window has shown; none before.
    RabiesReport *report() const { return m_report.get(); }
    platform::datawidgets::DatasetGridView *positionGrid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    bool hasUnsavedChanges() const override { return m_shownValues.changed(); }
    void saveChanges() override { saveClick(); }

private:
    void FormShow();
    void bindControls();
    void saveClick();
    void printBoxClick(bool checked);

    std::unique_ptr<Ui::Trabies_36_f> ui;
    TYarvDM &m_dm;
    platform::ini::IniFileStorage &m_settings;
    std::unique_ptr<RabiesReport> m_report;
    platform::datawidgets::DatasetGridView *m_grid = nullptr;
    bool m_shown = false;
    ShownValues m_shownValues;
};

} // namespace vintrak
